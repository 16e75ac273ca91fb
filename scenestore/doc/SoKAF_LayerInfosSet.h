#pragma once

#include <Inventor/fields/SoMFNode.h>

#include "core/SoKAF_BaseKit.h"

class Mox_LayerInfosSet;
class SoKAF_ComponentKit;
class SoKAF_Layer;
class SoKAF_LayerInfosSetP;

// The layer table of a prototype in the scene: one layer kit per model layer, in the model's
// order, and the default layer, which is written back into the model table it was filled from.
class SCENESTORE_API SoKAF_LayerInfosSet : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_LayerInfosSet);

public:
    SoMFNode elementLayers;  // the layer kits, referenced

    static void initClass();
    explicit SoKAF_LayerInfosSet(SoKAF_State* state = nullptr, SoKAF_ComponentKit* component = nullptr);

    int initData() override;

    // Attaches the table and appends one layer kit per model layer to those held; -1 for null.
    int serializeFromMoxLayerInfosSet(Mox_LayerInfosSet* set);

    int getDefaultLayer() const;
    // Also into the attached model table, so that it is saved with the model.
    void setDefaultLayer(int layer);
    Mox_LayerInfosSet* getAttachMoxLayerInfosSet() const;

    int getLayerNumber() const;
    SoKAF_Layer* getLayerByIndex(int index) const;
    // The first layer kit of the ID, or null.
    SoKAF_Layer* getLayerById(int id) const;

protected:
    ~SoKAF_LayerInfosSet() override;

private:
    SoKAF_LayerInfosSetP* m_p;
};
