#pragma once

#include <Inventor/SbBox2s.h>
#include <Inventor/SbVec3f.h>

#include "Mox_Types.h"
#include "SceneStoreExport.h"

class SbMatrix;
class SbViewportRegion;
class SoNode;
class Mox_CurveEntity;

// Static tools shared by the scene kits, the actions and the commands.
class SCENESTORE_API ScnStoreTools {
public:
    // Angle between two n-vectors, radians; -1 for n <= 0, -2 for a degenerate vector (angle 0).
    static int Get2VecAngle(int n, const float* a, const float* b, float* angle);
    // Same or opposite direction; a zero vector is parallel to every vector.
    static bool IsParallel(SbVec3f u, SbVec3f v);
    // Circle through three points. Points collinear within a tolerance relative to their spread
    // leave the outputs untouched (callers initialise them; a zero normal means no circle).
    static void MakeCircle(MOX_PNT32 p1, MOX_PNT32 p2, MOX_PNT32 p3, double& radius, MOX_DIR32& normal,
                           MOX_PNT32& centre);
    // Moves a line, ellipse or polyline by the matrix; -1 for other curve types or null.
    static int TransMox_Curve(const SbMatrix& matrix, Mox_CurveEntity* curve);
    // Screen box in pixels of the screen texts under node, measured in normalised device
    // coordinates around the first text's origin (which maps to the viewport's centre). Minimum
    // above maximum when the node has no extent.
    static SbBox2s getText2DBoundingBoxToScreen(const SbViewportRegion& viewport, SoNode* node);

private:
    ScnStoreTools() = delete;
};
