#pragma once

// The marker kit and the PMI kit's marker list as the measurement mark builders of ScnStoreTools
// reach them. The marker kit registers these from its initClass; while nothing is registered the
// builders make no marks and report false.

#include <Inventor/SbMatrix.h>
#include <Inventor/SbVec3f.h>

#include "SceneStoreExport.h"

class Mox_CurveEntity;
class SoKAF_EntityDetail;
class SoKAF_EntityKit;
class SoKAF_FdtKit;
class SoKAF_Marker;
class SoKAF_State;

struct KafMarkerHooks {
    // A new, unreferenced marker on the state; null when none can be made.
    SoKAF_Marker* (*create)(SoKAF_State* state) = nullptr;
    // Frees a marker that no PMI kit took.
    void (*discard)(SoKAF_Marker* marker) = nullptr;
    void (*clear)(SoKAF_Marker* marker, bool notify) = nullptr;
    void (*appendFromEntityDetail)(SoKAF_Marker* marker, const SoKAF_EntityDetail& detail) = nullptr;
    void (*setTransMat)(SoKAF_Marker* marker, const SbMatrix& matrix) = nullptr;
    // A curve kit of the curve; with endPoints a line also gets its two end points as points.
    int (*appendCurve)(SoKAF_Marker* marker, const Mox_CurveEntity* curve, bool endPoints) = nullptr;
    void (*appendPoint)(SoKAF_Marker* marker, const SbVec3f& point) = nullptr;
    // Point colour red when true, yellow when false.
    void (*setColor)(SoKAF_Marker* marker, bool red) = nullptr;
    void (*appendPlane)(SoKAF_Marker* marker, const SbVec3f& point, const SbVec3f& normal,
                        double size) = nullptr;
    // Hands the marker to the PMI kit, which keeps it.
    int (*appendToPmi)(SoKAF_FdtKit* pmi, SoKAF_Marker* marker) = nullptr;
    // The node entity as a PMI kit; null for any other kit.
    SoKAF_FdtKit* (*pmiKitOf)(SoKAF_EntityKit* entity) = nullptr;
};

// Registration replaces what was registered before; an empty record removes it.
SCENESTORE_API void kafSetMarkerHooks(const KafMarkerHooks& hooks);
SCENESTORE_API const KafMarkerHooks& kafMarkerHooks();
