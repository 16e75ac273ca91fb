#pragma once

#include <string>

#include "core/SoKAF_BaseKit.h"

class Mox_Layer;
class SoKAF_ComponentKit;
class SoKAF_LayerP;
class SoSelection;

// One layer of a prototype's layer table. It acts on the leaf node kits of its component that
// lie on it (group node kits are walked through, never acted on): shows or hides them, selects
// their entities and tells whether it holds any.
class SCENESTORE_API SoKAF_Layer : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_Layer);

public:
    static void initClass();
    explicit SoKAF_Layer(SoKAF_State* state = nullptr, SoKAF_ComponentKit* component = nullptr);

    int initData() override;

    // Takes the model layer's ID, name and display switch; -1 for a null layer.
    int serializeFromMoxLayer(Mox_Layer* layer);

    void setID(int id);
    int getID() const;
    // Named apart from the node name of the type system.
    const std::wstring& getLayerName() const;
    void setLayerName(const std::wstring& name);
    bool isVisible() const;

    // Shows or hides the leaves on the layer, writing their display flag into the model; the
    // layer's flag follows only when at least one leaf was set.
    void setVisible(bool visible);
    // Empties the selection, then selects the entity of every leaf on the layer.
    void setHighLight(SoSelection* selection);
    // Whether any leaf lies on the layer.
    bool hasModes();
    // Whether the node kit of that ID exists below the root node and lies on the layer.
    bool IsContainNodeKit(unsigned int id);

protected:
    ~SoKAF_Layer() override;

private:
    SoKAF_LayerP* m_p;
};
