#pragma once

#include <Inventor/SbBox3f.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SbXfBox3f.h>

#include <vector>

#include "KoltaCommonExport.h"
#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_Ellipse;
class Mox_Leader;
class Mox_PMI;
class Mox_Text;

// Circular arcs of PMI as polylines, the layout questions of angular dimensions, and the
// small corrections applied to dimension texts and frames before they are drawn.
//
// Everything works in annotation-plane coordinates (z = 0). Angles are radians,
// counter-clockwise from +x, kept in [0, 2pi]. A direction is +1 counter-clockwise,
// -1 clockwise, 0 "the sense of the arc's normal" (+1 when its z > 0). Point lists are
// appended to, never cleared.
class KOLTACOMMON_API CTessCircle {
public:
    // --- Arc tessellation and angular leader arcs ------------------------------------

    // The arc of the ellipse (second radius) from its start to its end point.
    static bool GetCircleDiscretization(Mox_Ellipse* arc, int direction, std::vector<MOX_PNT32>& points);
    // The circle of the ellipse between two angles; sweep 0 computes it from them.
    static bool GetCircleDiscretization(Mox_Ellipse* arc, double startAngle, double endAngle, double sweep,
                                        int direction, std::vector<MOX_PNT32>& points);
    // Points every 2 degrees (at least four steps) from start to end; z is always 0.
    static bool MakeArcDiscretization(MOX_PNT32 centre, float radius, double startAngle, double endAngle,
                                      double sweep, int direction, std::vector<MOX_PNT32>& points);
    // Angle of a point on a circle from its x alone; false for dim != 2 or a point more
    // than 10 % of the radius outside the circle in x.
    static bool GetCircleAngleParameter(unsigned dim, MOX_PNT32 point, MOX_PNT32 centre, float radius,
                                        double& angle);
    // Start and end angles of the two arc leaders of an angular dimension, the dimensioned
    // angle and one direction flag per leader. False for a leader that is not angular.
    static bool GetCircleDrawData(std::vector<Mox_Leader*> leaders, std::vector<double>& startAngles,
                                  std::vector<double>& endAngles, double& sweep,
                                  std::vector<int>& directions);
    static bool GetArcAngleData(std::vector<double> startAngles, std::vector<double> endAngles,
                                std::vector<float> normalZ, double& sweep, std::vector<int>& directions);
    static bool IsPntOnArc(const float* point, Mox_Ellipse* arc);
    // Prolongs the first leader's arc of a converted angular dimension to reach point.
    static void UpdateTessCricleData(const std::vector<Mox_Leader*>& leaders, const MOX_PNT32& point,
                                     Mox_PMI* pmi, std::vector<MOX_PNT32>& points);
    // Turns arc leaders whose sweep exceeds the dimension's value the other way round.
    static void RectifyArcData(Mox_PMI* pmi);
    // Quarter arc over the longer top or left side of the box; always true.
    static bool ComputeCircumcircle(const SbXfBox3f& box, const MOX_PNT32& unused, Mox_Ellipse& result);
    // 1 when a - b points to the left (angle from +x strictly between pi/2 and 3pi/2).
    static int SetBasLinDir(double* a, double* b);
    // 0 when a - b makes at most a right angle with the reference, else 1.
    static int SetBasLinDir(double* a, double* b, double* reference);

    // --- Dimension text and frame rectification --------------------------------------

    // Moves the end of an extension line 2.5 % of its last segment further (2.8 from a
    // segment of 100 on).
    static void RectifyExtLinData(SbVec3f* end, SbVec3f* previous);
    // Lengthens every polyline extension line of the PMI by 2.8 at its last point.
    static void RectifyExtLinData(Mox_PMI* pmi);
    // Appends the degree sign to the tolerance texts of an angle dimension.
    static void RectifyAngleToleranceTxt(Mox_PMI* pmi);
    // |a - b| and the unit from b to a (left (0, 0, 0) for coincident points).
    static double ComputeDist(const SbVec3f& a, const SbVec3f& b, SbVec3f& direction);
    // For every tolerance box (1 ...) further than h/9 from the right side of the main box
    // (0): the direction and distance that leave a gap of h/9, and its index.
    static void RectifyDimensionTolerance(std::vector<SbXfBox3f>& boxes, const std::vector<Mox_Text*>& texts,
                                          std::vector<MOX_DIR32>& directions, std::vector<double>& distances,
                                          std::vector<int>& indices);
    // Unit direction of the box's bottom side from its first to its second corner.
    static void ComputeVecDirByTxt(const MOX_BOX32& box, double* direction);
    // How far (result) and where (direction) to move a roughness text off the symbol's
    // strokes; 0 when the symbol is not of the expected form or the strokes miss the box.
    static double RectifyRugnessTxt(const std::vector<Mox_CurveEntity*>& curves, const MOX_BOX32& textBox,
                                    double* direction);
    static double RectifyRugnessTxt2(const std::vector<Mox_CurveEntity*>& curves, const MOX_BOX32& textBox,
                                     double* direction);
    static bool CheckOutFrameIntersec(const SbBox3f& a, const SbBox3f& b);
    // The overlap of two boxes (new, the caller deletes it), or null.
    static SbBox3f* ComputeIntersetBox(const SbBox3f& a, const SbBox3f& b);
    // Distance and direction between the centres of two overlapping boxes one of which
    // holds the overlap; false when they do not overlap so, or their centres nearly meet.
    static bool ComputeOffsetBox(const SbBox3f& a, const SbBox3f& b, double& distance, SbVec3f& direction);
    static bool CheckBoxEqual(const SbBox3f& a, const SbBox3f& b);
    // The distinct rectangles of the outer frames of a converted note.
    static void FilterOutFrame(Mox_PMI* pmi, std::vector<SbBox3f>& boxes);
};
