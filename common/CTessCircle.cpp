// Arc tessellation and the angular leader arcs of dimensions.
#include "CTessCircle.h"

#include <Inventor/SbMatrix.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>

#include "CMathVector.h"
#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kTwoDegrees = 0.03490658503988659;
// More steps than this means a sweep of many turns: nothing sensible to draw.
constexpr double kMaxSteps = 1.0e6;

int SenseOf(const Mox_Ellipse* arc) {
    return arc->GetNormal().z > 0 ? 1 : -1;
}

float SecondRadius(const Mox_Ellipse* arc) {
    float major = 0, minor = 0;
    arc->GetRadius(major, minor);
    return minor;
}

float FirstRadius(const Mox_Ellipse* arc) {
    float major = 0, minor = 0;
    arc->GetRadius(major, minor);
    return major;
}

Mox_Ellipse* AsEllipse(Mox_CurveEntity* curve) {
    return curve && curve->GetCurveType() == MoxCurveEllipse ? static_cast<Mox_Ellipse*>(curve) : nullptr;
}

void ToDouble(const MOX_PNT32& p, double* out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

double Distance3(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// C + r * unit(p - C); p itself when it sits on the centre.
void ProjectOnCircle(const double* c, double r, const double* p, double* out) {
    double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    double length = 0, unit[3];
    if (CMathVector::zqvt04(3, d, length, unit) != 0) {
        for (int k = 0; k < 3; ++k) out[k] = p[k];
        return;
    }
    for (int k = 0; k < 3; ++k) out[k] = c[k] + r * unit[k];
}

bool InRange(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

// The decimal number at the start of a text, as the C runtime's wide atof reads it but
// independent of the locale; 0 when there is none.
double LeadingNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    std::string ascii;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if ((c >= L'0' && c <= L'9') || c == L'.' || c == L'+' || c == L'-' || c == L'e' || c == L'E')
            ascii.push_back(static_cast<char>(c));
        else
            break;
    }
    const char* first = ascii.c_str();
    const char* last = first + ascii.size();
    if (first != last && *first == '+') ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0;
}

}  // namespace

bool CTessCircle::MakeArcDiscretization(MOX_PNT32 centre, float radius, double startAngle, double endAngle,
                                        double sweep, int direction, std::vector<MOX_PNT32>& points) {
    const int sense = direction == 1 ? 1 : -1;
    double s = sweep;
    if (!(sweep > 0)) {
        if (startAngle == endAngle)
            s = kTwoPi;
        else if (sense == 1)
            s = startAngle < endAngle ? endAngle - startAngle : kTwoPi - (startAngle - endAngle);
        else
            s = startAngle < endAngle ? kTwoPi - (endAngle - startAngle) : startAngle - endAngle;
    }
    const double steps = s / kTwoDegrees;
    if (!std::isfinite(steps) || !std::isfinite(startAngle) || !std::isfinite(endAngle) || steps > kMaxSteps)
        return true;
    // Angles far apart make a sweep far below zero; it is drawn in four steps like any other
    // short or backward sweep, and never converted.
    int n = steps >= 4 ? static_cast<int>(steps) : 0;
    double step = kTwoDegrees;
    if (n < 4) {
        n = 4;
        step = s / 4;
    }
    points.reserve(points.size() + n + 1);
    for (int i = 0; i <= n; ++i) {
        double a = startAngle + i * step * sense;
        if (a < 0) a += kTwoPi;
        if (a > kTwoPi) a -= kTwoPi;
        if (i == n) a = endAngle;
        points.push_back({static_cast<float>(centre.x + radius * std::cos(a)),
                          static_cast<float>(centre.y + radius * std::sin(a)), 0.0f});
    }
    return true;
}

bool CTessCircle::GetCircleAngleParameter(unsigned dim, MOX_PNT32 point, MOX_PNT32 centre, float radius,
                                          double& angle) {
    if (dim != 2) return false;
    const double c = (static_cast<double>(point.x) - centre.x) / radius;
    if (!std::isfinite(c)) return false;
    if (c > 1) {
        if (c - 1 >= 0.1) return false;
        angle = kTwoPi;
    } else if (c < -1) {
        if (std::fabs(c + 1) >= 0.1) return false;
        angle = kPi;
    } else {
        const double a = std::acos(c);
        angle = static_cast<double>(point.y) - centre.y >= 0 ? a : kTwoPi - a;
    }
    return true;
}

bool CTessCircle::GetCircleDiscretization(Mox_Ellipse* arc, int direction, std::vector<MOX_PNT32>& points) {
    if (!arc) return true;
    const float radius = SecondRadius(arc);
    const MOX_PNT32 centre = arc->GetCenterPoint();
    MOX_PNT32 start{}, end{};
    arc->GetCoordinatePnt(start, end);
    double a1 = 0, a2 = 0;
    GetCircleAngleParameter(2, start, centre, radius, a1);
    GetCircleAngleParameter(2, end, centre, radius, a2);
    if (direction == 0) direction = SenseOf(arc);
    return MakeArcDiscretization(centre, radius, a1, a2, 0, direction, points);
}

bool CTessCircle::GetCircleDiscretization(Mox_Ellipse* arc, double startAngle, double endAngle, double sweep,
                                          int direction, std::vector<MOX_PNT32>& points) {
    if (!arc) return true;
    if (direction == 0) direction = SenseOf(arc);
    return MakeArcDiscretization(arc->GetCenterPoint(), SecondRadius(arc), startAngle, endAngle, sweep,
                                 direction, points);
}

bool CTessCircle::GetCircleDrawData(std::vector<Mox_Leader*> leaders, std::vector<double>& startAngles,
                                    std::vector<double>& endAngles, double& sweep,
                                    std::vector<int>& directions) {
    std::vector<float> normalZ;
    for (Mox_Leader* leader : leaders) {
        if (!leader || leader->GetLeaderType() != MoxLeaderAngular) return false;
        Mox_Ellipse* arc = AsEllipse(leader->GetCurve());
        if (!arc) return false;
        const float radius = SecondRadius(arc);
        const MOX_PNT32 centre = arc->GetCenterPoint();
        MOX_PNT32 start{}, end{};
        arc->GetCoordinatePnt(start, end);
        double a1 = 0, a2 = 0;
        GetCircleAngleParameter(2, start, centre, radius, a1);
        GetCircleAngleParameter(2, end, centre, radius, a2);
        startAngles.push_back(a1);
        endAngles.push_back(a2);
        normalZ.push_back(arc->GetNormal().z);
    }
    return GetArcAngleData(startAngles, endAngles, normalZ, sweep, directions);
}

bool CTessCircle::GetArcAngleData(std::vector<double> startAngles, std::vector<double> endAngles,
                                  std::vector<float> normalZ, double& sweep, std::vector<int>& directions) {
    if (startAngles.size() != 2 || endAngles.size() != 2 || normalZ.size() != 2) return false;
    const double s0 = startAngles[0], s1 = startAngles[1];
    const float z0 = normalZ[0], z1 = normalZ[1];
    const int sigma[2] = {z0 > 0 ? 1 : -1, z1 > 0 ? 1 : -1};

    // The swept range is [lo1, hi1], or that and [lo2, hi2] when it wraps past 0.
    double lo1, hi1, lo2 = 1, hi2 = 0, size;
    if (s0 < s1 && z0 > 0 && z1 < 0) {
        lo1 = s0, hi1 = s1, size = s1 - s0;
    } else if (s0 < s1 && z0 < 0 && z1 > 0) {
        lo1 = s1, hi1 = kTwoPi, lo2 = 0, hi2 = s0, size = kTwoPi - (s1 - s0);
    } else if (s1 < s0 && z0 < 0 && z1 > 0) {
        lo1 = s1, hi1 = s0, size = s0 - s1;
    } else if (s1 < s0 && z0 > 0 && z1 < 0) {
        lo1 = s0, hi1 = kTwoPi, lo2 = 0, hi2 = s1, size = kTwoPi - (s0 - s1);
    } else {
        return false;
    }

    for (int k = 0; k < 2; ++k) {
        const double h = endAngles[k];
        if (InRange(h, lo1, hi1) || InRange(h, lo2, hi2)) {
            directions.push_back(sigma[k]);
            continue;
        }
        int flags[2] = {sigma[0], sigma[1]};
        const int atLo = s0 < s1 ? 0 : 1;
        const int atHi = 1 - atLo;
        const double lo = std::min(s0, s1), hi = std::max(s0, s1);
        if (h > hi)
            flags[std::fabs(h - hi) + size / 2 < kPi ? atHi : atLo] *= -1;
        else if (h < lo)
            flags[std::fabs(h - lo) + size / 2 < kPi ? atLo : atHi] *= -1;
        directions.clear();
        directions.push_back(flags[0]);
        directions.push_back(flags[1]);
        break;
    }
    sweep = size;
    return !directions.empty();
}

bool CTessCircle::IsPntOnArc(const float* point, Mox_Ellipse* arc) {
    if (!point || !arc) return false;
    const double r = FirstRadius(arc);
    double c[3], a[3], b[3], n[3], p[3] = {point[0], point[1], point[2]};
    MOX_PNT32 start{}, end{};
    arc->GetCoordinatePnt(start, end);
    ToDouble(arc->GetCenterPoint(), c);
    ToDouble(start, a);
    ToDouble(end, b);
    const MOX_DIR32 normal = arc->GetNormal();
    n[0] = normal.x, n[1] = normal.y, n[2] = normal.z;

    double x[3];
    ProjectOnCircle(c, r, p, x);
    double ua[3], ub[3];
    for (int k = 0; k < 3; ++k) {
        ua[k] = (a[k] - c[k]) / r;
        ub[k] = (b[k] - c[k]) / r;
    }
    double theta = 0;
    CMathVector::zqvt13(ua, ub, n, theta);
    double m[3], cm[3];
    for (int k = 0; k < 3; ++k) {
        m[k] = (a[k] + b[k]) / 2;
        cm[k] = m[k] - c[k];
    }
    double length = 0, unit[3];
    if (CMathVector::zqvt04(3, cm, length, unit) != 0 || length <= 0.01) return true;  // a half circle
    const double side = theta > kPi ? -1 : 1;
    double key[3];
    for (int k = 0; k < 3; ++k) key[k] = c[k] + side * r * unit[k];
    return Distance3(key, x) <= Distance3(key, a);
}

void CTessCircle::UpdateTessCricleData(const std::vector<Mox_Leader*>& leaders, const MOX_PNT32& point,
                                       Mox_PMI* pmi, std::vector<MOX_PNT32>& points) {
    if (!pmi || pmi->GetPMISource() != MoxPMIFromCAD) return;
    if (pmi->GetType() != MoxPMIAngularDim && pmi->GetType() != MoxPMIDimension) return;
    if (leaders.empty() || !leaders.front()) return;
    Mox_Ellipse* arc = AsEllipse(leaders.front()->GetCurve());
    if (!arc) return;

    double c[3], p[3], onCircle[3], a[3], b[3];
    ToDouble(arc->GetCenterPoint(), c);
    ToDouble(point, p);
    ProjectOnCircle(c, FirstRadius(arc), p, onCircle);
    const float projected[3] = {static_cast<float>(onCircle[0]), static_cast<float>(onCircle[1]),
                                static_cast<float>(onCircle[2])};
    if (IsPntOnArc(projected, arc)) return;

    MOX_PNT32 start{}, end{};
    arc->GetCoordinatePnt(start, end);
    ToDouble(start, a);
    ToDouble(end, b);
    const MOX_PNT32 target{projected[0], projected[1], projected[2]};
    Mox_Ellipse prolongation;
    prolongation.SetCenterPoint(arc->GetCenterPoint());
    float major = 0, minor = 0;
    arc->GetRadius(major, minor);
    prolongation.SetRadius(major, minor);
    MOX_DIR32 normal = arc->GetNormal();
    if (Distance3(onCircle, a) < Distance3(onCircle, b)) {
        prolongation.SetCoordiantePnt(start, target);
        normal = {-normal.x, -normal.y, -normal.z};
    } else {
        prolongation.SetCoordiantePnt(end, target);
    }
    prolongation.SetNormal(normal);
    GetCircleDiscretization(&prolongation, 0, points);
}

void CTessCircle::RectifyArcData(Mox_PMI* pmi) {
    if (!pmi) return;
    double value = 0;
    const std::vector<Mox_ComText*>& comTexts = pmi->GetComText();
    if (!comTexts.empty() && comTexts.front()) {
        for (Mox_Text* text : comTexts.front()->GetTexts()) {
            if (!text) continue;
            const std::wstring s = text->GetText();
            const std::size_t degree = s.find(L'\u00B0');
            if (degree != std::wstring::npos && degree > 0) {
                value = LeadingNumber(s);
                break;
            }
        }
    }
    for (Mox_Leader* leader : pmi->GetLeaders()) {
        Mox_Ellipse* arc = leader ? AsEllipse(leader->GetCurve()) : nullptr;
        if (!arc) continue;
        const double r = FirstRadius(arc);
        if (!(r > 0)) continue;
        double c[3], a[3], b[3];
        MOX_PNT32 start{}, end{};
        arc->GetCoordinatePnt(start, end);
        ToDouble(arc->GetCenterPoint(), c);
        ToDouble(start, a);
        ToDouble(end, b);
        MOX_DIR32 normal = arc->GetNormal();
        const double n[3] = {normal.x, normal.y, normal.z};
        for (int k = 0; k < 3; ++k) {
            a[k] = (a[k] - c[k]) / r;
            b[k] = (b[k] - c[k]) / r;
        }
        double theta = 0;
        CMathVector::zqvt13(a, b, n, theta);
        if (theta * 180 / kPi - value > 1) {
            normal.z = -normal.z;
            arc->SetNormal(normal);
        }
    }
}

bool CTessCircle::ComputeCircumcircle(const SbXfBox3f& box, const MOX_PNT32&, Mox_Ellipse& result) {
    if (box.isEmpty()) return true;  // no corners to lay an arc over
    SbVec3f lo, hi;
    box.getBounds(lo, hi);  // the untransformed corners
    const SbMatrix& matrix = box.getTransform();
    SbVec3f p, q, r, s;
    matrix.multVecMatrix(SbVec3f(lo[0], lo[1], 0), p);
    matrix.multVecMatrix(SbVec3f(hi[0], hi[1], 0), q);
    matrix.multVecMatrix(SbVec3f(lo[0], hi[1], 0), r);
    matrix.multVecMatrix(SbVec3f(hi[0], lo[1], 0), s);
    auto unit = [](SbVec3f v) {
        const float length = v.length();
        return length > 0 ? v / length : SbVec3f(0, 0, 0);
    };
    const float top = (q - r).length();
    const float left = (p - r).length();
    SbVec3f from, to, centre;
    if (left < top) {
        from = q, to = r;
        centre = (r + (q + top * unit(s - q))) / 2;
    } else {
        from = r, to = p;
        centre = (p + (r + left * unit(q - r))) / 2;
    }
    const float radius = (centre - r).length();
    auto param = [&](const SbVec3f& v) {
        double a = std::atan2(static_cast<double>(v[1]) - centre[1], static_cast<double>(v[0]) - centre[0]);
        return a < 0 ? a + kTwoPi : a;
    };
    const double a1 = param(from), a2 = param(to);
    double turn = a2 - a1;
    if (turn < 0) turn += kTwoPi;
    const float nz = turn > kPi ? -1.0f : 1.0f;  // the short way round is clockwise
    result.SetCoordiantePnt({from[0], from[1], from[2]}, {to[0], to[1], to[2]});
    result.SetCenterPoint({centre[0], centre[1], centre[2]});
    result.SetRadius(radius, radius);
    result.SetParameter(static_cast<float>(a1), static_cast<float>(a2));
    result.SetNormal({0, 0, nz});
    return true;
}

int CTessCircle::SetBasLinDir(double* a, double* b) {
    if (!a || !b) return 0;
    double d[2] = {a[0] - b[0], a[1] - b[1]};
    const double squared = d[0] * d[0] + d[1] * d[1];
    if (squared >= 1e-18) {
        const double length = std::sqrt(squared);
        d[0] /= length;
        d[1] /= length;
    }
    const double xAxis[2] = {1, 0};
    double theta = 0;
    CMathVector::zqvt12(xAxis, d, theta);
    return theta > kPi / 2 && theta < 3 * kPi / 2 ? 1 : 0;
}

int CTessCircle::SetBasLinDir(double* a, double* b, double* reference) {
    if (!a || !b || !reference) return 0;
    const double d[3] = {a[0] - b[0], a[1] - b[1], 0};
    double length = 0, unit[3];
    CMathVector::zqvt04(3, d, length, unit);
    double theta = 0;
    CMathVector::zqvt05(3, reference, unit, theta);
    return theta >= 0 && theta <= kPi / 2 ? 0 : 1;
}
