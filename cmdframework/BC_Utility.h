#pragma once

// Pick and projection helpers of the commands: where a window position lies in space, which kind of
// model line set a pick hit, the vertices of the picked mesh, and a model curve moved into world
// space.

#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>

#include "CmdFrameworkExport.h"

class Mox_CurveEntity;
class SbMatrix;
class SbPlane;
class SoFullPath;
class SoPath;
class SoVertexProperty;
class View3DInventorViewer;

class CMDFRAMEWORK_API BC_Utility {
public:
    enum EntType { ENT_NONE = 0, ENT_WIRESET = 1, ENT_MESHEDGE = 2, ENT_CLIPLINE = 3 };

    // The point under the window position pos (pixels, y up): on plane when it is given and the view
    // line meets it, else on the plane at the camera's focal distance (the middle of near and far when
    // the focal distance lies outside them). 0; -1 without viewer; -2 without camera.
    static int location2ProjectPoint(View3DInventorViewer* viewer, const SbVec2s& pos, SbVec3f& out,
                                     const SbPlane* plane);
    // For a path ending in a line set: the kind of the nearest wire set (1), mesh edge kit (2) or
    // section line kit (3) above it; 0 otherwise.
    static EntType getLinSetType(const SoPath* path);
    // The vertex property of the nearest mesh kit on the path, or null.
    static SoVertexProperty* getMeshVertexProp(const SoFullPath* path);
    // Moves a line, polyline or ellipse in place by matrix (points as (x, y, z, 1) without dividing
    // by w, directions unnormalised, ellipse radii by the matrix's x scale); other curves unchanged.
    static void convertMoxCurveEntityToWord(const SbMatrix& matrix, Mox_CurveEntity* curve);
};
