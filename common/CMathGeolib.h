#pragma once

#include "KoltaCommonExport.h"

// Point, line and plane routines. Lines are a point and a direction (any length),
// segments two end points, planes a point and a unit normal. Line routines take a
// length tolerance (callers pass 0.01) and an angle tolerance in radians (0.00026).
// n is the dimension of the arithmetic, m (k) the number of components written for
// a line's own points. Status 0 is success; -9 the general failure of this class.
//
// Nearest-points record (9 doubles): [0..2] point on line 1, [3] its parameter,
// [4..6] point on line 2, [7] its parameter, [8] their distance; parameter t gives
// A + t * D with the line's own direction.
class KOLTACOMMON_API CMathGeolib {
public:
    CMathGeolib() = default;
    virtual ~CMathGeolib() = default;

    // Foot F of the perpendicular from P on the infinite line A + t * D.
    // 1 for a null direction with n = 2, m = 3 (F = A); -9 otherwise degenerate.
    static int zhpl00(int n, const double* P, int m, const double* A, const double* D, double lengthTol,
                      double angleTol, double* F, double& t, double& distance);
    // Foot on the segment AB, snapped to an end within lengthTol; t in [0, 1] on the segment.
    // 0 on the segment (or snapped and perpendicular), 1 off it, 2 A = B, -9.
    static int zhpl01(int n, const double* P, int m, const double* A, const double* B, double lengthTol,
                      double angleTol, double* F, double& t, double& distance);
    // With F, t, distance from zhpl00 (unit direction): decides whether the foot lies on AB.
    static int zhlnDa(int n, const double* P, int m, const double* A, const double* B, double lengthTol,
                      double angleTol, double* F, double& t, double& distance);
    // Distance d from A along AB as the parameter u in [0, 1]; 1 when d is off the segment.
    static int zklnDa(int m, double d, const double* A, const double* B, double& u);
    // Projection of P on the plane (O, N); 1 when |signed distance| <= tol, else 0.
    static int zhpi01(const double* P, const double* O, const double* N, double tol, double* projection,
                      double& signedDistance);
    // Nearest points of two lines. 0 record filled; 1 parallel and apart; 2 coincident; -9.
    static int znln00(int n, int m, const double* A1, const double* D1, int k, const double* A2,
                      const double* D2, double lengthTol, double angleTol, double* record);
    // Intersection of two lines. 0 they meet within lengthTol; 1 they do not; 2 coincident; -9.
    static int zxln00(int n, int m, const double* A1, const double* D1, int k, const double* A2,
                      const double* D2, double lengthTol, double angleTol, double* record);
    // Line A + t * D with the plane (O, N), 3-D. 0 found; 1 parallel and apart; 2 in the plane.
    static int zxli00(const double* A, const double* D, const double* O, const double* N, double lengthTol,
                      double angleTol, double* point, double& t);
    // Distance between two points, n = 2 or 3; -1 other n.
    static int znpp00(int n, const double* p, const double* q, double& distance);
    // Solves a0 x + a1 y = a2, b0 x + b1 y = b2; 1 when |det| < 1e-10 (solution untouched).
    static int zbeq00(const double coef[2][3], double solution[2]);
    // Point on the line at t = (P - A) . D + offset; -9 when n < 1.
    static int zlpa00(int n, const double* A, const double* D, const double* P, double offset, double* point,
                      double& t);
    // P moved by distance along the unit of D; out always has room for 3 (2-D: out[2] = 0).
    // -1 dim not 2 or 3; -2 null D.
    static int movPnt(int dim, const double* D, const double* P, double distance, double* out);

    // Layout of an angle dimension between two segments (start [0], end [1]) for the pick
    // point: extension flags (0 none, 1 line 1, 2 line 2, 3 both), lines[0]/[1] and
    // lines[2]/[3] the extension lines (their ends are the arc ends), angle and vertex.
    static int GetAngleDimData(const double line1[2][3], const double line2[2][3], const double* pick,
                               int& extensionFlags, double lines[4][3], double& angle, double* vertex);
    // Special lines from the vertex to segments that do not reach it; flags are not cleared.
    static int GetAngleDimSpecialLineData(const double line1[2][3], const double line2[2][3],
                                          int& specialFlags, double lines[4][3]);
};
