#pragma once

#include <Inventor/SbBox2s.h>
#include <Inventor/SbVec3f.h>

#include <string>

#include "Mox_Types.h"
#include "SceneStoreExport.h"
#include "SoKAF_Value.h"

class SbMatrix;
class SbViewVolume;
class SbViewportRegion;
class Mox_CurveEntity;
class Mox_GeometryAttribute;
class Mox_Leader;
class Mox_Line;
class Mox_ProtoType;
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

    // Unit of a metadata text: "kg" kilogram, "mm" or "MM" millimetre, anything else none.
    static KAF_value_unit getUnitType(const std::wstring& text);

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
    // Moves a plane, cylinder or cone attribute by the matrix; -1 for other types or null.
    static int TransMox_Surf(const SbMatrix& matrix, Mox_GeometryAttribute* attribute);
    // A new curve (no prototype, caller owns it) for a line or ellipse edge attribute; null for
    // other types and null. The ellipse takes the attribute's frame, its Z direction as normal.
    static Mox_CurveEntity* Mox_GeoAttribToCurveEntity(const Mox_GeometryAttribute* attribute);
    // A new copy of a polyline, ellipse or line (null for other curves and null), made for
    // prototype: with one it registers a new ID there, without one it keeps the source's ID.
    static Mox_CurveEntity* Mox_CurveCopy(const Mox_CurveEntity* curve, Mox_ProtoType* prototype);
    // A new attribute of the source's type with all its values; null for an unknown type or null.
    static Mox_GeometryAttribute* Mox_GeoAttribCopy(const Mox_GeometryAttribute* attribute);
    // A dashed line of twice halfLength centred on point along direction; caller owns it.
    static Mox_Line* CreateAxisEnity(const MOX_DIR32& direction, const MOX_PNT32& point, double halfLength);
    // 1 when the leader's first segment, read from its second point back to its first, points
    // against +x (more than a right angle); 0 otherwise, without a leader or a polyline segment.
    static int ComputeTxtDirection(Mox_Leader* leader, const SbViewVolume& volume);
    // Screen box in pixels of the screen texts under node, measured in normalised device
    // coordinates around the first text's origin (which maps to the viewport's centre). Minimum
    // above maximum when the node has no extent.
    static SbBox2s getText2DBoundingBoxToScreen(const SbViewportRegion& viewport, SoNode* node);

private:
    ScnStoreTools() = delete;
};
