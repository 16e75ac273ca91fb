// Arcs between model space and the plane of their own circle.
#include "CArithmeticOfPMI.h"

#include <cmath>
#include <memory>

#include "CDimSymUitity.h"
#include "CMathGeolib.h"
#include "CMathTransform.h"
#include "CMathVector.h"
#include "Mox_Ellipse.h"
#include "PmiAnnotationPlane.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kProbeAngle = 0.034906585;  // two degrees either side of the start point

void FromPoint(const MOX_PNT32& p, double* out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

MOX_PNT32 ToPoint(const double* p) {
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

void Map(const double M[4][4], double* p) {
    double out[3];
    CMathTransform::zfpt00(3, 1, 3, p, M, out);
    p[0] = out[0], p[1] = out[1], p[2] = out[2];
}

}  // namespace

Mox_CurveEntity* CArithmeticOfPMI::Project3DTo2D(Mox_CurveEntity* curve, double* matrix) {
    if (!curve || curve->GetCurveType() != MoxCurveEllipse || !matrix) return nullptr;
    Mox_Ellipse* arc = static_cast<Mox_Ellipse*>(curve);

    const double tolerance[2] = {0.01, 0.00026};
    double O[3], X[3], Y[3], Z[3];
    PMI3DPlnDef(5, arc, nullptr, nullptr, tolerance, O, X, Y, nullptr);
    CMathVector::zqvt03(X, Y, Z);
    double M[4][4], Minv[4][4];
    if (CMathTransform::zfmx03(O, Z, X, M, Minv) != 0) return nullptr;

    float major = 0, minor = 0;
    arc->GetRadius(major, minor);
    const double r = major;
    if (!(r > 0) || !std::isfinite(r)) return nullptr;
    MOX_PNT32 start{}, end{};
    arc->GetCoordinatePnt(start, end);
    double S[3], E[3], C[3], n[3], u0[3], u1[3];
    FromPoint(start, S);
    FromPoint(end, E);
    FromPoint(arc->GetCenterPoint(), C);
    const MOX_DIR32 normal = arc->GetNormal();
    n[0] = normal.x, n[1] = normal.y, n[2] = normal.z;
    for (int k = 0; k < 3; ++k) {
        u0[k] = (S[k] - C[k]) / r;
        u1[k] = (E[k] - C[k]) / r;
    }

    const MOX_DIR32 u0f{static_cast<float>(u0[0]), static_cast<float>(u0[1]), static_cast<float>(u0[2])};
    const MOX_PNT32 centre = arc->GetCenterPoint();
    const float rf = static_cast<float>(r);
    double plus[3], minus[3];
    FromPoint(
        CDimSymUitity::ComputeVecByAngle(normal, u0f, static_cast<float>(kProbeAngle), centre, centre, rf),
        plus);
    FromPoint(
        CDimSymUitity::ComputeVecByAngle(normal, u0f, static_cast<float>(-kProbeAngle), centre, centre, rf),
        minus);
    double theta = 0, phi = 0, probe[3];
    CMathVector::zqvt13(u0, u1, n, theta);
    for (int k = 0; k < 3; ++k) probe[k] = (plus[k] - C[k]) / r;
    CMathVector::zqvt13(probe, u1, n, phi);

    Map(M, S);
    Map(M, E);
    Map(M, C);
    Map(M, plus);
    Map(M, minus);

    auto result = std::make_unique<Mox_Ellipse>(*arc);
    const double a1 = std::atan2(S[1] - C[1], S[0] - C[0]);
    const double a2 = std::atan2(E[1] - C[1], E[0] - C[0]);

    // The side of the arc: away from the chord's foot, or past it for an arc over pi.
    double F[3] = {0, 0, 0}, t = 0, d = 0;
    CMathGeolib::zhpl01(2, C, 3, S, E, 0.01, 0.00026, F, t, d);
    if (d < 0.1) {
        // The chord runs through the centre: probe two degrees beside the start point.
        const double* from = phi < kPi ? plus : minus;
        CMathGeolib::zhpl01(2, C, 3, from, E, 0.01, 0.00026, F, t, d);
    }
    double m[3] = {F[0] - C[0], F[1] - C[1], 0}, length = 0, unit[3];
    CMathVector::zqvt04(3, m, length, unit);
    if (theta > kPi)
        for (double& c : unit) c = -c;
    double Q[3];
    for (int k = 0; k < 3; ++k) Q[k] = C[k] + r * unit[k];
    double n2[3];
    CDimSymUitity::GetNoraml(C, S, Q, n2);

    result->SetParameter(static_cast<float>(a1), static_cast<float>(a2));
    result->SetCenterPoint(ToPoint(C));
    result->SetCoordiantePnt(ToPoint(S), ToPoint(E));
    result->SetNormal({static_cast<float>(n2[0]), static_cast<float>(n2[1]), static_cast<float>(n2[2])});
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) matrix[row * 4 + col] = Minv[row][col];
    return result.release();
}

int CArithmeticOfPMI::Project2DTo3D(const std::vector<MOX_PNT32>& points, double* matrix,
                                    std::vector<MOX_PNT32>& out) {
    if (!matrix) return 0;
    double M[4][4];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) M[row][col] = matrix[row * 4 + col];
    out.reserve(out.size() + points.size());
    for (const MOX_PNT32& p : points) {
        double q[3];
        FromPoint(p, q);
        Map(M, q);
        out.push_back(ToPoint(q));
    }
    return static_cast<int>(points.size());
}
