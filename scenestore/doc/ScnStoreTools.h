#pragma once

#include <Inventor/SbBox2s.h>
#include <Inventor/SbVec3f.h>

#include <string>

#include "Mox_Types.h"
#include "SceneStoreExport.h"

class SbMatrix;
class SbViewportRegion;
class SoNode;
class Mox_CurveEntity;
class SoFullPath;
class SoNode;
class SoPath;

// Static tools shared by the scene kits, the actions and the commands.
class SCENESTORE_API ScnStoreTools {
public:
    // Scene path below root for a bare hexadecimal placement path ("1|1a"; empty for the top
    // prototype). The path starts at root and ends at the instance kit of the last ID, or at the
    // top prototype kit for the empty text. -1 (and an empty path) when a level is not found.
    static int StrPathToSoPath(SoNode* root, const std::string& text, SoPath& path);
    // The bare hexadecimal placement path of the instance kits after the path's first component
    // kit; -1 (text unchanged) without a component kit.
    static int SoPathToStrPath(const SoPath* path, std::string& text);
    // Whether b holds a's first component kit and both agree node by node from there to the tail.
    static bool IsPathEqual(const SoFullPath* a, const SoFullPath* b);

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
