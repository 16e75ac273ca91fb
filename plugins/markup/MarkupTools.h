#pragma once

// Helpers shared by the measure, dimension and note commands: world-space copies of picked
// geometry, camera-facing planes, the relation of two lines, snapping to feature points, the
// connectors that tie a new PMI to what was picked, the layout of distances to a planar face, new
// note ids and a few texts. All coordinates are world coordinates; none keeps state.

#include <Inventor/SbMatrix.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SbViewVolume.h>

#include <memory>
#include <string>
#include <vector>

#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_GeometryAttribute;
class Mox_Line;
class Mox_PMI;
class Mox_ProtoType;
class SoCamera;
class SoDetail;
class SoKAF_NodeKit;
class SoPath;
class SoPickedPoint;
class UserNoteGroup;

// The tolerances of the measure commands: length and angle (radians).
constexpr double kMarkupLengthTol = 0.01;
constexpr double kMarkupAngleTol = 0.00026;
// How close a pick must come to a feature point to snap to it: in a view this many pixels on the
// screen, without one this distance in the model.
constexpr double kMarkupSnapDistance = 0.1;
constexpr float kMarkupSnapPixels = 6.0f;

// The reach of a snap: with a view, closer than pixels on its screen (a few pixels from an edge's
// end, however large the part and however the view foreshortens the edge); without one, closer
// than distance in the model.
struct SnapReach {
    double distance = kMarkupSnapDistance;
    bool view = false;
    SbViewVolume volume;
    SbVec2s viewport{0, 0};
    float pixels = kMarkupSnapPixels;
    bool Reaches(const double point[3], const double feature[3]) const;
};

// Relations of two lines (LineRelation).
enum MarkupLineRelation : int {
    LINES_MISSING = -3,
    LINES_COLLINEAR = -2,
    LINES_PARALLEL = -1,
    LINES_MEET = 0,
    LINES_SKEW = 1,
};

// --- points between Coin, the model and the math library ---
void ToDoubles(const SbVec3f& v, double out[3]);
void ToDoubles(const MOX_PNT32& p, double out[3]);
SbVec3f ToVec(const double p[3]);
SbVec3f ToVec(const MOX_PNT32& p);
// A straight line, or a circle or arc (the curves that have feature points).
bool IsLineOrArc(const Mox_CurveEntity* curve);

// --- picked geometry ---
// A copy of the picked curve (detail at the path's tail) moved into world space, or null; the
// caller owns it.
Mox_CurveEntity* PickCurveWorldCopy(const SoPickedPoint* pick);
// A copy of the picked face's attribute moved into world space, or null; the caller owns it.
Mox_GeometryAttribute* PickFaceWorldCopy(const SoPickedPoint* pick);
// The detail at the path's tail, with the pick's object-to-world matrix; null (matrix untouched)
// without a pick.
const SoDetail* PickDetailAndMatrix(const SoPickedPoint* pick, SbMatrix& matrix);

// --- camera ---
// The camera's orientation as a transposed 4 x 4 matrix in row order: its third column is the
// camera's Z axis (towards the viewer). The identity without a camera.
MOX_MTX32 CameraRotationMatrix(const SoCamera* camera);
// The plane through the midpoint of a and b facing the camera (normal: the viewing direction;
// -z without a camera).
SbPlane CameraPlaneThroughMidpoint(const SoCamera* camera, const SbVec3f& a, const SbVec3f& b);
// The same through the midpoint of the centres of two picked circles (the picked points where a
// pick is not on a circle or arc).
SbPlane CameraPlaneThroughCentres(const SoCamera* camera, const SoPickedPoint* first,
                                  const SoPickedPoint* second);

// --- lines ---
int LineRelation(const Mox_Line* p, const Mox_Line* q);
// Foot of the perpendicular from the point on the infinite line through the line's ends.
bool FootOnLine(const Mox_Line* line, const double point[3], double foot[3]);
// The annotation plane that the PMI construction library gives for two curves; null when curve 1
// is missing or no plane can be defined.
std::unique_ptr<SbPlane> AnnotationPlaneOfCurves(int mode, Mox_CurveEntity* first, Mox_CurveEntity* second);
// -2 a pick missing, -3 a curve missing; else the LineRelation of the two picked lines, and for
// lines that meet their plane in out (untouched when none can be defined).
int PlaneOfLinePicks(const SoPickedPoint* first, const SoPickedPoint* second, SbPlane& out);

// --- snapping ---
// A pick on a line snaps to its start, end or midpoint, a pick on a circle or arc to the points at
// 45 degree steps from the arc's start, whichever comes first within kMarkupSnapDistance.
// A caller with a view gives its reach.
bool SnapToFeaturePoint(const SoPickedPoint* pick, double out[3], const SnapReach& reach = SnapReach());
// The same for a point and a curve in one space.
bool SnapToCurveFeature(const Mox_CurveEntity* curve, const double point[3], double out[3],
                        const SnapReach& reach = SnapReach());

// --- node connectors ---
// A new connector of the PMI's node (and its scene kit under nodeKit) to the picked geometry, with
// the pick's point and normal; nothing when an input is missing.
void AddPickConnector(Mox_ProtoType* prototype, const SoPickedPoint* pick, SoKAF_NodeKit* nodeKit,
                      Mox_PMI* pmi);
// The same with a given point and normal (a snapped point) and the pick's path and detail.
void AddPickConnectorAt(Mox_ProtoType* prototype, SoKAF_NodeKit* nodeKit, const SoPath* pickPath,
                        const double point[3], const double normal[3], const SoDetail* detail, Mox_PMI* pmi);

// --- distances to a planar face: six points A, G, T at A, F, B, T at F from the text position T
// and the command's two picks; 0 on success ---
// -1 unless both picks are planar faces; else the layout's status (-2 faces not parallel, -3 in
// one plane).
int FaceFaceGeometry(const SbVec3f& text, const std::vector<const SoPickedPoint*>& picks, double out[6][3]);
// Face, then a line. -1 a pick or its geometry missing; -2 the line not parallel to the face.
int LineFaceGeometry(const SbVec3f& text, const std::vector<const SoPickedPoint*>& picks, double out[6][3]);
// Face, then a point (snap when given). -1 a pick, detail or face missing; -2 the point in the
// face's plane; -3 no layout.
int PointFaceGeometry(const SbVec3f& text, const std::vector<const SoPickedPoint*>& picks, const double* snap,
                      double out[6][3]);
// Foot of the perpendicular from the point on the picked face's plane; -1 without pick or face.
int FootOnPickedFace(const SoPickedPoint* face, const double point[3], double foot[3]);

// --- notes and texts ---
// The id of a new user note: one above the largest note id of the groups, and above 500000; 0 when
// the ids are used up.
unsigned int NextUserNoteId(const std::vector<UserNoteGroup*>& groups);
// A new random GUID as "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (upper-case); empty when none.
std::string NewGuidText();
// Multibyte text of the current C locale as wide text; empty for null or text that does not convert.
std::wstring LocaleToWideText(const char* text);
// UTF-8 into out; an empty text leaves out as it is.
void Utf8ToWideText(std::wstring& out, const std::string& text);
// The local time as "YYYY-MM-DD hh:mm:ss".
std::wstring LocalTimeText();
