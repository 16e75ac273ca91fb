#pragma once

#include <Inventor/actions/SoAction.h>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

// Sums the enclosed volumes of the meshes below a node. The total accumulates across
// applications: use a fresh action per question.
class SCENESTORE_API SoComputeVolumeAction : public SoAction {
    typedef SoAction inherited;
    KAF_ACTION_HEADER(SoComputeVolumeAction);

public:
    static void initClass();
    SoComputeVolumeAction();
    ~SoComputeVolumeAction() override;

    void addMeshVolume(double volume) { m_total += volume; }
    double getTotalVolume() const { return m_total; }

private:
    double m_total = 0.0;
};
