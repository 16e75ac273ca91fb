#pragma once

#include <cstdint>

class SoNode;

// What the command host and the view ask of the views pane; the pane implements it.
class CViewsPaneLink {
public:
    virtual ~CViewsPaneLink() = default;
    virtual void RebuildTree(SoNode* sceneDocument) = 0;
    virtual void AddEntityItem(std::uintptr_t id) = 0;
    virtual void LinkPmiToCurrentView(std::uintptr_t id) = 0;
    virtual void RefreshPmiItem(std::uintptr_t id) = 0;
    virtual void LinkMagneticLineToCurrentView(std::uintptr_t id) = 0;
    // The view entity of the active tab or selected item, or null.
    virtual SoNode* GetCurrentViewEntity() const = 0;
    // The view entity of a model view node id; with select it is applied (no view found: the
    // default view, else the whole model seen isometrically). Null when there is none.
    virtual SoNode* FindViewEntity(unsigned int /*viewId*/, bool /*select*/) { return nullptr; }
};
