#pragma once

#include <Inventor/SbBox2s.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SbVec3f.h>

#include <string>
#include <vector>

#include "Mox_Types.h"
#include "SceneStoreExport.h"
#include "core/SoKAF_Value.h"

class SbViewVolume;
class SbViewportRegion;
class Mox_CurveEntity;
class Mox_Ellipse;
class Mox_GeometryAttribute;
class Mox_Leader;
class Mox_Line;
class Mox_ProtoType;
class SoFullPath;
class SoKAF_EntityDetail;
class SoKAF_ComponentKit;
class SoKAF_FdtKit;
class SoKAF_Marker;
class SoKAF_NodeKit;
class SoKAF_State;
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
    // The world length one pixel of the viewport spans at a world point (at the near plane for a
    // point nearer than it); 0 for an empty view.
    static float PixelLength(const SbViewVolume& volume, const SbViewportRegion& viewport, const SbVec3f& at);

    // --- measurement marks (markers handed to the PMI kit, which keeps them) ---
    // A marker of the picked entity, placed by the matrix.
    static void AppendMarkForDetail(const SoKAF_EntityDetail* detail, const SbMatrix& matrix,
                                    SoKAF_State* state, SoKAF_FdtKit* pmi);
    // The picked curve, moved by the matrix, into the marker (a line with its end points).
    static void AppendMarkForDetail(const SoKAF_EntityDetail* detail, const SbMatrix& matrix,
                                    SoKAF_State* state, SoKAF_Marker* marker);
    // As the PMI-kit form above, with a second marker of the line when one is given.
    static void AppendMarkForAngle(const SoKAF_EntityDetail* detail, const SbMatrix& matrix,
                                   SoKAF_State* state, SoKAF_FdtKit* pmi, Mox_Line* line);
    // A picked arc with its cross lines and its dashed rest into the marker; false unless the
    // picked curve is an ellipse.
    static bool AppendMarkForArc(SoKAF_Marker* marker, const SoKAF_EntityDetail* detail,
                                 const SbMatrix& matrix, SoKAF_State* state);
    // A new marker of a picked line, or of an arc as above, on the node's PMI kit.
    static bool AppendMarkForArc(SoKAF_NodeKit* nodeKit, const SoKAF_EntityDetail* detail,
                                 const SbMatrix& matrix, SoKAF_State* state);
    // Two picked circles, one marker each, and the dashed line between their centres, or with
    // axis their axis lines and the perpendicular from the second centre to the first axis.
    static bool AppendAidedMarkForC2C(const std::vector<const SoKAF_EntityDetail*>& details,
                                      const std::vector<SbMatrix>& matrices, SoKAF_FdtKit* pmi,
                                      SoKAF_State* state, bool axis);
    // The two points (red or yellow) and the dashed line between them.
    static bool AppendAidedMarkForP2P(const SbVec3f& a, const SbVec3f& b, SoKAF_FdtKit* pmi,
                                      SoKAF_State* state, bool red);
    // The points, the dashed line between them and the extension of the picked line to p0 when
    // p0 lies beyond it.
    static bool AppendAidedMarkForL2L(const double* p0, const double* p1, const SoKAF_EntityDetail* detail,
                                      const SbMatrix& matrix, SoKAF_FdtKit* pmi, SoKAF_State* state,
                                      bool red);
    static bool AppendMarkForPlane(const SbVec3f& point, const SbVec3f& normal, double size,
                                   SoKAF_State* state, SoKAF_FdtKit* pmi);
    // The rectangle P0, G, P1, F between two parallel faces through P0 and P1 (sides along the
    // normal and across it). -2 when the normals are not parallel (out[0] written), -3 when P1
    // lies in P0's plane or on its normal (out[0] and out[3] written), 0 otherwise.
    static int ComputeAdiedElmForPlane(const double points[2][3], const double normals[2][3],
                                       double out[4][3]);
    // The frame of four points: solid sides A-B and C-D, dashed B-C and D-A, and with middle the
    // dashed line between the midpoints of A-B and C-D.
    static bool AppendAidedMarkForXX2Face(const double points[4][3], SoKAF_State* state, SoKAF_FdtKit* pmi,
                                          bool middle);
    // The dashed perpendicular from p0 to the axis through a along the direction, and the axis
    // segment a-b extended to its foot when the foot lies beyond it.
    static bool GenerateAxisVertLine(SoKAF_FdtKit* pmi, SoKAF_State* state, const double* p0, const double* a,
                                     const double* b, const double* direction);
    // Lines through the centre along x and along y, a third of the radius either side.
    static void PreviewCrossLinByArc(const MOX_DIR32& x, const MOX_DIR32& y, const MOX_PNT32& centre,
                                     const double radius, Mox_Line* line1, Mox_Line* line2);
    // The target becomes the source's arc run the other way round (Z reversed), dashed.
    static void PreviewSupplementByArc(const Mox_Ellipse* source, Mox_Ellipse* target);
    // Every note attached to a magnetic line of the component that is not fixed in its PMI is
    // rebuilt from its PMI, so that it follows its line. Nothing for null.
    static void UpdateAdsorbedNoteByMagneticLin(SoKAF_ComponentKit* component);

private:
    ScnStoreTools() = delete;
};
