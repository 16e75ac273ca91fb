#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PlatformTypes.h"

class CKoltaView;
class QMenu;
class QWidget;

// One entry of the view's context menu: a command (id and text), a separator (id 0, no
// submenu) or a submenu.
struct ViewMenuItem {
    UINT id = 0;
    std::wstring text;
    bool enabled = true;
    bool checked = false;
    std::vector<ViewMenuItem> sub;
    bool IsSeparator() const { return id == 0 && sub.empty(); }
};

// The context menu for the view's document and selection now. component is set when the
// component menu (hide, isolate, transparency, colour) takes the place of the others.
std::vector<ViewMenuItem> BuildViewContextMenu(const CKoltaView& view, bool& component);

// The menu as Qt shows it; a chosen command goes to onCommand.
QMenu* CreateViewMenu(const std::vector<ViewMenuItem>& items, QWidget* parent,
                      const std::function<void(UINT)>& onCommand);
