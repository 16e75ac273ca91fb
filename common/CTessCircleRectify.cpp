// Corrections applied to dimension texts and frames before they are drawn.
#include <Inventor/SbLine.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "CMathGeolib.h"
#include "CPMIUtilityLib.h"
#include "CTessCircle.h"
#include "Mox_ComText.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_OutFrame.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_Text.h"

namespace {

constexpr double kLengthTol = 0.01;
constexpr double kAngleTol = 0.00026;
constexpr float kExtension = 2.8f;

Mox_PolyLine* AsPolyLine(Mox_CurveEntity* curve) {
    return curve && curve->GetCurveType() == MoxCurvePolyLine ? static_cast<Mox_PolyLine*>(curve) : nullptr;
}

Mox_Line* AsLine(Mox_CurveEntity* curve) {
    return curve && curve->GetCurveType() == MoxCurveLine ? static_cast<Mox_Line*>(curve) : nullptr;
}

void ToDouble(const MOX_PNT32& p, double* out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// The comparison shared by both roughness variants: moves the text off the stroke when P
// lies nearer to the text's bottom line than to the stroke.
double ClearRoughnessText(const double* P, double reference, const MOX_BOX32& box, double* direction) {
    double u[3] = {1, 0, 0};
    CTessCircle::ComputeVecDirByTxt(box, u);
    double origin[3], foot[3], t = 0, d = 0;
    ToDouble(box.p1, origin);
    if (CMathGeolib::zhpl00(3, P, 3, origin, u, kLengthTol, kAngleTol, foot, t, d) != 0) return 0;
    if (!(d < reference)) return reference;
    const double height = std::fabs(double(box.p2.y) - box.p1.y);
    if (d > 0)
        for (int k = 0; k < 3; ++k) direction[k] = (foot[k] - P[k]) / d;
    return height / 10 + (reference - d);
}

double DistanceToSegment(const double* P, const double* A, const double* B) {
    double foot[3], t = 0, d = 0;
    const int status = CMathGeolib::zhpl01(3, P, 3, A, B, kLengthTol, kAngleTol, foot, t, d);
    return status < 0 ? -1 : d;
}

}  // namespace

void CTessCircle::RectifyExtLinData(SbVec3f* end, SbVec3f* previous) {
    if (!end || !previous) return;
    const SbVec3f d = *end - *previous;
    const float e = d.length();
    if (!(e > 0)) return;  // no direction to lengthen along
    const float by = e >= 100 ? kExtension : e * 0.025f;
    *end += (d / e) * by;
}

void CTessCircle::RectifyExtLinData(Mox_PMI* pmi) {
    if (!pmi) return;
    for (Mox_Extensionline* line : pmi->GetExLines()) {
        if (!line || line->GetExLineType() != MoxExtensPolyline) continue;
        Mox_PolyLine* curve = AsPolyLine(line->GetCurve());
        if (!curve || curve->GetPoints().size() < 2) continue;
        std::vector<MOX_PNT32> points = curve->GetPoints();
        MOX_PNT32& last = points.back();
        const MOX_PNT32& before = points[points.size() - 2];
        const float dx = last.x - before.x, dy = last.y - before.y, dz = last.z - before.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!(length > 0)) continue;
        last.x += kExtension * dx / length;
        last.y += kExtension * dy / length;
        last.z += kExtension * dz / length;
        curve->SetPoints(points);
    }
}

void CTessCircle::RectifyAngleToleranceTxt(Mox_PMI* pmi) {
    if (!pmi) return;
    bool angular = pmi->GetType() == MoxPMIAngularDim;
    if (pmi->GetType() == MoxPMIDimension && !pmi->GetLeaders().empty() && pmi->GetLeaders().front()) {
        const Mox_CurveEntity* curve = pmi->GetLeaders().front()->GetCurve();
        angular = curve && curve->GetCurveType() == MoxCurveEllipse;
    }
    if (!angular || pmi->GetComText().empty() || !pmi->GetComText().front()) return;
    for (Mox_Text* text : pmi->GetComText().front()->GetTexts()) {
        if (!text || text->GetUsageType() != MoxTextTolerance) continue;
        const std::wstring s = text->GetText();
        if (s.find(L'\u00B0') == std::wstring::npos) text->SetText(s + L'\u00B0');
    }
}

double CTessCircle::ComputeDist(const SbVec3f& a, const SbVec3f& b, SbVec3f& direction) {
    const SbVec3f d = a - b;
    const float length = d.length();
    direction = length > 0 ? d / length : SbVec3f(0, 0, 0);
    return length;
}

void CTessCircle::RectifyDimensionTolerance(std::vector<SbXfBox3f>& boxes,
                                            const std::vector<Mox_Text*>& texts,
                                            std::vector<MOX_DIR32>& directions,
                                            std::vector<double>& distances, std::vector<int>& indices) {
    if (boxes.empty() || texts.empty() || !texts.front()) return;
    float width = 0, height = 0;
    texts.front()->GetCharWidthHeight(width, height);
    const double gap = height / 9.0;
    SbVec3f lo, hi;
    boxes[0].getBounds(lo, hi);
    const double A[3] = {hi[0], lo[1], 0};
    const double D[3] = {0, double(hi[1]) - lo[1], 0};
    for (std::size_t k = 1; k < boxes.size(); ++k) {
        SbVec3f corner, upper;
        boxes[k].getBounds(corner, upper);
        const double P[3] = {corner[0], corner[1], corner[2]};
        double foot[3], t = 0, d = 0;
        if (CMathGeolib::zhpl00(3, P, 3, A, D, kAngleTol, kAngleTol, foot, t, d) != 0) continue;
        if (!(d > gap)) continue;
        directions.push_back({static_cast<float>((foot[0] - P[0]) / d),
                              static_cast<float>((foot[1] - P[1]) / d),
                              static_cast<float>((foot[2] - P[2]) / d)});
        distances.push_back(d - gap);
        indices.push_back(static_cast<int>(k));
    }
}

void CTessCircle::ComputeVecDirByTxt(const MOX_BOX32& box, double* direction) {
    if (!direction) return;
    const double dx = double(box.p2.x) - box.p1.x;
    // A box without width has no bottom direction.
    direction[0] = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    direction[1] = 0;
    direction[2] = 0;
}

double CTessCircle::RectifyRugnessTxt(const std::vector<Mox_CurveEntity*>& curves, const MOX_BOX32& textBox,
                                      double* direction) {
    if (curves.size() != 3 || !curves[0] || !curves[2] || !direction) return 0;
    double P[3], A[3], B[3];
    std::vector<MOX_PNT32> stroke;
    if (Mox_PolyLine* first = AsPolyLine(curves[0])) {
        Mox_PolyLine* reference = AsPolyLine(curves[2]);
        if (!reference || first->GetPoints().empty() || reference->GetPoints().size() < 2) return 0;
        ToDouble(first->GetPoints()[0], P);
        ToDouble(reference->GetPoints()[0], A);
        ToDouble(reference->GetPoints()[1], B);
        stroke = reference->GetPoints();
    } else if (Mox_Line* firstLine = AsLine(curves[0])) {
        Mox_Line* reference = AsLine(curves[2]);
        if (!reference) return 0;
        ToDouble(firstLine->GetStartPoint(), P);
        ToDouble(reference->GetStartPoint(), A);
        ToDouble(reference->GetEndPoint(), B);
        stroke = {reference->GetStartPoint(), reference->GetEndPoint()};
    } else {
        return 0;
    }
    std::vector<MOX_PNT32> cut;
    CPMIUtilityLib::DivideLeader(2, {textBox}, stroke, cut);
    if (cut.empty()) return 0;
    const double reference = DistanceToSegment(P, A, B);
    if (reference < 0) return 0;
    return ClearRoughnessText(P, reference, textBox, direction);
}

double CTessCircle::RectifyRugnessTxt2(const std::vector<Mox_CurveEntity*>& curves, const MOX_BOX32& textBox,
                                       double* direction) {
    if (curves.size() != 2 || !direction) return 0;
    Mox_PolyLine* first = AsPolyLine(curves[0]);
    Mox_PolyLine* second = AsPolyLine(curves[1]);
    if (!first || !second || first->GetPoints().empty() || second->GetPoints().empty()) return 0;
    double u[3] = {1, 0, 0};
    ComputeVecDirByTxt(textBox, u);
    const MOX_PNT32 b = first->GetPoints().back();
    const MOX_PNT32 p = second->GetPoints().front();
    const MOX_PNT32 q = second->GetPoints().back();

    const SbVec3f base(b.x, b.y, b.z);
    const SbVec3f along(static_cast<float>(u[0]), static_cast<float>(u[1]), static_cast<float>(u[2]));
    const SbLine strokeLine(base, base + along);
    const SbLine symbolLine(SbVec3f(p.x, p.y, p.z), SbVec3f(q.x, q.y, q.z));
    SbVec3f onStroke, onSymbol;
    if (!strokeLine.getClosestPoints(symbolLine, onStroke, onSymbol)) return 0;

    const MOX_PNT32 far{static_cast<float>(b.x + 1000 * u[0]), static_cast<float>(b.y + 1000 * u[1]),
                        static_cast<float>(b.z + 1000 * u[2])};
    std::vector<MOX_PNT32> cut;
    CPMIUtilityLib::DivideLeader(2, {textBox}, {b, far}, cut);
    if (cut.empty()) return 0;
    // The distance is measured to the stroke that was cut: B along the text's bottom direction.
    double P[3], A[3], B[3];
    ToDouble(p, P);
    ToDouble(b, A);
    ToDouble(far, B);
    const double reference = DistanceToSegment(P, A, B);
    if (reference < 0) return 0;
    return ClearRoughnessText(P, reference, textBox, direction);
}

bool CTessCircle::CheckOutFrameIntersec(const SbBox3f& a, const SbBox3f& b) {
    std::unique_ptr<SbBox3f> overlap(ComputeIntersetBox(a, b));
    return overlap != nullptr;
}

SbBox3f* CTessCircle::ComputeIntersetBox(const SbBox3f& a, const SbBox3f& b) {
    if (!a.intersect(b) && !b.intersect(a)) return nullptr;
    const SbVec3f& amin = a.getMin();
    const SbVec3f& amax = a.getMax();
    const SbVec3f& bmin = b.getMin();
    const SbVec3f& bmax = b.getMax();
    return new SbBox3f(std::max(amin[0], bmin[0]), std::max(amin[1], bmin[1]), std::max(amin[2], bmin[2]),
                       std::min(amax[0], bmax[0]), std::min(amax[1], bmax[1]), std::min(amax[2], bmax[2]));
}

bool CTessCircle::ComputeOffsetBox(const SbBox3f& a, const SbBox3f& b, double& distance, SbVec3f& direction) {
    distance = 0;
    direction.setValue(0, 0, 0);
    std::unique_ptr<SbBox3f> overlap(ComputeIntersetBox(a, b));
    if (!overlap) return false;
    const float volume = overlap->getVolume();
    if (volume != a.getVolume() && volume != b.getVolume()) return false;
    const SbVec3f ca = a.getCenter(), cb = b.getCenter();
    if (ca.equals(cb, 0.2f)) return false;
    const SbVec3f d = cb - ca;
    distance = d.length();
    direction = d / d.length();
    return true;
}

bool CTessCircle::CheckBoxEqual(const SbBox3f& a, const SbBox3f& b) {
    return a.getMin().equals(b.getMin(), 0.001f) && a.getMax().equals(b.getMax(), 0.001f);
}

void CTessCircle::FilterOutFrame(Mox_PMI* pmi, std::vector<SbBox3f>& boxes) {
    boxes.clear();
    if (!pmi || pmi->GetPMISource() != MoxPMIFromCAD) return;
    if (pmi->GetType() != MoxPMINote && pmi->GetType() != 19) return;
    for (Mox_OutFrame* frame : pmi->GetOutFrame()) {
        if (!frame || frame->GetFrameData().empty()) continue;
        Mox_PolyLine* outline = AsPolyLine(frame->GetFrameData().front());
        if (!outline || outline->GetPoints().size() != 5) continue;
        const MOX_PNT32 lo = outline->GetPoints()[3], hi = outline->GetPoints()[1];
        SbBox3f box;
        box.setBounds(SbVec3f(lo.x, lo.y, lo.z), SbVec3f(hi.x, hi.y, hi.z));
        const bool known = std::any_of(boxes.begin(), boxes.end(),
                                       [&](const SbBox3f& other) { return CheckBoxEqual(other, box); });
        if (!known) boxes.push_back(box);
    }
}
