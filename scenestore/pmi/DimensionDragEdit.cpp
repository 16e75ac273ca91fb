#include "pmi/DimensionDragEdit.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <cmath>

#include "CDimSymUitity.h"
#include "CMathGeolib.h"
#include "CMathVector.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_SpecialLine.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_TextKit.h"

namespace {

constexpr double kLengthTol = 0.01;
constexpr double kAngleTol = 0.00026;
constexpr double kHalfPi = 1.5707963267948966;

MOX_PNT32 toMox(const SbVec3f& p) {
    return MOX_PNT32{p[0], p[1], p[2]};
}

void deleteAll(std::vector<Mox_Leader*>& leaders) {
    for (Mox_Leader* leader : leaders) delete leader;
    leaders.clear();
}

SoKAF_LeaderKit* leaderSet(SoKAF_DimensionKit* kit) {
    return static_cast<SoKAF_LeaderKit*>(kit->getPart("leaderSet", FALSE));
}

// The text kits of the dimension text, null without composite text.
SoGroup* textList(SoKAF_DimensionKit* kit, bool create) {
    auto* text = static_cast<SoKAF_CompositeTextKit*>(kit->getPart("compositeText", FALSE));
    return text ? static_cast<SoGroup*>(text->getPart("textList", create)) : nullptr;
}

bool twoDimensional(SoKAF_TextKit* text) {
    const int prep = text->textPrep.getValue();
    return prep == SoKAF_TextKit::TEXT2D || prep == SoKAF_TextKit::TEXT2D_ParallelToScreen;
}

// The arrows of a dimension keep the size they were drawn with through a rebuild: a measured
// dimension's arrows are sized for the view it was made in, while the leaders of a rebuild come
// with the builder's fixed size.
struct ArrowSize {
    bool known = false;
    float along = 0, across = 0;
};

ArrowSize drawnArrowSize(const SoKAF_LeaderKit* leaders) {
    ArrowSize size;
    if (leaders) size.known = leaders->getDrawnTerminatorSize(size.along, size.across);
    return size;
}

void keepArrowSize(const ArrowSize& size, std::vector<Mox_Leader*>& made) {
    if (!size.known) return;
    for (Mox_Leader* leader : made) {
        MoxTermTypeEnum type = 0;
        float along = 0, across = 0;
        MOX_PNT32 tip{};
        MOX_DIR32 direction{};
        leader->GetTerminator(type, along, across, tip, direction);
        if (type != 0) leader->SetTerminator(type, size.along, size.across, tip, direction);
    }
}

void rebuildLeaders(SoKAF_LeaderKit* leaders, std::vector<Mox_Leader*>& made, bool parallel,
                    const ArrowSize& size) {
    keepArrowSize(size, made);
    SbBox3f box(SbVec3f(0, 0, 0), SbVec3f(0, 0, 0));
    leaders->serializeFromMOX_Lead(made, box, 0, false, parallel);
}

}  // namespace

void KafDimensionDrag::UpdateExtendLine(SoKAF_DimensionKit* kit, std::vector<SbVec3f> first,
                                        std::vector<SbVec3f> second) {
    if (!kit) return;
    std::vector<Mox_Extensionline*> lines;
    for (const std::vector<SbVec3f>* list : {&first, &second})
        if (!list->empty())
            CDimSymUitity::FillExlineData({toMox(list->front()), toMox(list->back())}, lines, true);
    kit->setPart("extensionLineSet", nullptr);
    if (!lines.empty()) {
        std::vector<Mox_CurveEntity*> curves;
        for (Mox_Extensionline* line : lines)
            if (line->GetCurve()) curves.push_back(line->GetCurve());
        auto* curve = new SoKAF_CurveKit;
        curve->ref();
        if (curve->serializeFromMOX_Curve(curves, false) == 0) kit->setPart("extensionLineSet", curve);
        curve->unref();
    }
    for (Mox_Extensionline* line : lines) delete line;
}

void KafDimensionDrag::UpdateArcLeaderInfo(SoKAF_DimensionKit* kit, MOX_PNT32 centre,
                                           std::vector<SbVec3f> first, std::vector<SbVec3f> second,
                                           double radius) {
    if (!kit || first.size() < 2 || second.size() < 2) return;
    std::vector<Mox_Leader*> leaders;
    CDimSymUitity::FillLeaderData(centre, toMox(first[0]), toMox(first[1]), float(radius), leaders, nullptr);
    CDimSymUitity::FillLeaderData(centre, toMox(second[0]), toMox(second[1]), float(radius), leaders,
                                  nullptr);
    CDimSymUitity::SetTerminator(leaders);
    keepArrowSize(drawnArrowSize(leaderSet(kit)), leaders);
    if (auto* text = static_cast<SoKAF_CompositeTextKit*>(kit->getPart("compositeText", FALSE))) {
        SoGetBoundingBoxAction bbox{SbViewportRegion()};
        bbox.apply(text);
        bool threeD = false;
        if (SoGroup* list = textList(kit, false))
            for (int i = 0; i < list->getNumChildren(); ++i) {
                SoNode* child = list->getChild(i);
                if (child->isOfType(SoKAF_TextKit::getClassTypeId()) &&
                    static_cast<SoKAF_TextKit*>(child)->getPart("label3d", FALSE))
                    threeD = true;
            }
        if (SoKAF_LeaderKit* set = leaderSet(kit))
            set->serializeFromMOX_Lead(leaders, bbox.getBoundingBox(), 0, false, threeD);
    }
    deleteAll(leaders);
}

void KafDimensionDrag::updateCompositeText(SoKAF_DimensionKit* kit, const SbVec3f& position, std::string text,
                                           const double& angle, int) {
    auto* composite =
        kit ? static_cast<SoKAF_CompositeTextKit*>(kit->getPart("compositeText", FALSE)) : nullptr;
    if (!composite) return;
    SoGroup* list = textList(kit, true);
    for (int i = 0; list && i < list->getNumChildren(); ++i) {
        SoNode* child = list->getChild(i);
        if (!child->isOfType(SoKAF_TextKit::getClassTypeId())) continue;
        auto* kitText = static_cast<SoKAF_TextKit*>(child);
        auto* trans = static_cast<SoTransform*>(kitText->getPart("trans", TRUE));
        trans->rotation.setValue(SbVec3f(0, 0, 1), float(angle));
        trans->translation = position;
        if (text.empty()) continue;
        if (twoDimensional(kitText)) {
            if (auto* label = static_cast<SoText2*>(kitText->getPart("label2d", FALSE)))
                label->string.set1Value(i, text.c_str());
        } else if (auto* label = static_cast<SoText3*>(kitText->getPart("label3d", FALSE))) {
            label->string.set1Value(i, text.c_str());
        }
    }
    if (SoKAF_EnvelopeKit* envelope = composite->getEnvelope()) envelope->setEnvelopeStartPos(position);
}

int KafDimensionDrag::getComtexFont(SoKAF_DimensionKit* kit, float& size, std::string& text) {
    SoGroup* list = kit ? textList(kit, false) : nullptr;
    if (!list || list->getNumChildren() == 0) return 0;
    for (int i = 0; i < list->getNumChildren(); ++i) {
        SoNode* child = list->getChild(i);
        if (!child->isOfType(SoKAF_TextKit::getClassTypeId())) return 0;
        auto* kitText = static_cast<SoKAF_TextKit*>(child);
        size = static_cast<SoFont*>(kitText->getPart("font", TRUE))->size.getValue();
        const SoMFString* strings = nullptr;
        if (twoDimensional(kitText)) {
            if (auto* label = static_cast<SoText2*>(kitText->getPart("label2d", FALSE)))
                strings = &label->string;
        } else if (auto* label = static_cast<SoText3*>(kitText->getPart("label3d", FALSE))) {
            strings = &label->string;
        }
        if (!strings || i >= strings->getNum()) return 0;
        text = (*strings)[i].getString();
    }
    return 1;
}

double KafDimensionDrag::arcTextRotation(const SbVec3f& p) {
    const double from[2] = {1, 0}, to[2] = {p[1], -p[0]};
    double angle = 0;
    return CMathVector::zqvt12(from, to, angle) == 0 ? angle : 0.0;
}

void KafDimensionDrag::EditDistanceDim(SoKAF_DimensionKit* kit, SbVec3f& p) {
    auto* curve = kit ? static_cast<SoKAF_CurveKit*>(kit->getPart("extensionLineSet", FALSE)) : nullptr;
    const SoVertexProperty* vp = curve ? curve->getVertexProp() : nullptr;
    const SoLineSet* set = curve ? curve->getGeomsCurve() : nullptr;
    if (!vp || !set) return;
    std::vector<SbVec3f> firsts;
    int at = 0;
    for (int i = 0; i < set->numVertices.getNum(); ++i) {
        const int count = set->numVertices[i];
        if (count <= 0 || at + count > vp->vertex.getNum()) return;
        firsts.push_back(vp->vertex[at]);
        at += count;
    }
    if (firsts.size() < 2) return;
    const SbVec3f a = firsts[firsts.size() - 2], b = firsts.back();
    SbVec3f d = b - a;
    if (d.normalize() == 0) return;
    const double pd[3] = {p[0], p[1], p[2]}, ad[3] = {a[0], a[1], a[2]}, bd[3] = {b[0], b[1], b[2]};
    const double dd[3] = {d[0], d[1], d[2]};
    double a2[3], b2[3], signedDistance = 0;
    CMathGeolib::zhpi01(pd, ad, dd, kLengthTol, a2, signedDistance);
    CMathGeolib::zhpi01(pd, bd, dd, kLengthTol, b2, signedDistance);
    const SbVec3f aOn{float(a2[0]), float(a2[1]), float(a2[2])};
    const SbVec3f bOn{float(b2[0]), float(b2[1]), float(b2[2])};
    SbVec3f u = aOn - bOn;
    u.normalize();
    const double ud[3] = {u[0], u[1], u[2]};
    double foot[3], t = 0, distance = 0;
    if (CMathGeolib::zhpl00(3, pd, 3, a2, ud, kLengthTol, kAngleTol, foot, t, distance) == 0)
        p = SbVec3f(float(foot[0]), float(foot[1]), float(foot[2]));
    UpdateExtendLine(kit, {a, aOn}, {b, bOn});
    std::vector<Mox_Leader*> leaders;
    CDimSymUitity::FillLeaderData({toMox(aOn), toMox(p)}, toMox(aOn), leaders, true, false);
    CDimSymUitity::FillLeaderData({toMox(bOn), toMox(p)}, toMox(bOn), leaders, true, false);
    if (SoKAF_LeaderKit* set2 = leaderSet(kit)) {
        rebuildLeaders(set2, leaders, true, drawnArrowSize(set2));
        updateCompositeText(kit, p, "", 0.0);
    }
    deleteAll(leaders);
}

void KafDimensionDrag::EditRdsOrDiaDim(SoKAF_DimensionKit* kit, const SbVec3f& c, float r, SbVec3f p,
                                       int type) {
    SoKAF_LeaderKit* leaders = kit ? leaderSet(kit) : nullptr;
    if (!leaders) return;
    const ArrowSize arrows = drawnArrowSize(leaders);
    leaders->setPart("geomsPolyline", nullptr);
    SbVec3f d = p - c;
    const float length = d.length();
    d.normalize();
    float fontSize = 0;
    std::string text;
    if (!getComtexFont(kit, fontSize, text)) return;
    const bool diameter = type == SoKAF_DimensionKit::DiameterDimension;
    std::vector<Mox_Leader*> made;
    if (r < length) {
        const SbVec3f e = c + d * r;
        if (diameter) {
            CDimSymUitity::FillLeaderData({toMox(e), toMox(c)}, toMox(e), made, true, true);
            rebuildLeaders(leaders, made, false, arrows);
            const SbVec3f far = c - d * r;
            CDimSymUitity::FillLeaderData({toMox(far), toMox(p)}, toMox(far), made, true, true);
        } else {
            CDimSymUitity::FillLeaderData({toMox(e), toMox(p)}, toMox(e), made, true, true);
        }
        rebuildLeaders(leaders, made, false, arrows);
        leaders->CreateStubLine(p, float(text.size()) * fontSize * 0.7f);
    } else {
        leaders->setPart("stubline", nullptr);
        const SbVec3f near = c + d * r;
        CDimSymUitity::FillLeaderData({toMox(near), toMox(c)}, toMox(near), made, true, false);
        if (diameter) {
            const SbVec3f far = c - d * r;
            CDimSymUitity::FillLeaderData({toMox(far), toMox(c)}, toMox(far), made, true, false);
        }
        rebuildLeaders(leaders, made, false, arrows);
    }
    deleteAll(made);
    const double dd[3] = {d[0], d[1], d[2]}, x[3] = {1, 0, 0};
    double angle = 0;
    CMathVector::zqvt05(3, dd, x, angle);
    updateCompositeText(kit, p, "", angle > kHalfPi ? M_PI : 0.0);
}

void KafDimensionDrag::EditArcLengthDim(SoKAF_DimensionKit* kit, const SbVec3f& c, const SbVec3f& s,
                                        const SbVec3f& t, SbVec3f p) {
    if (!kit) return;
    const float radius = (p - c).length();
    SbVec3f ds = s - c, dt = t - c;
    if (ds.normalize() == 0 || dt.normalize() == 0) return;
    const SbVec3f s2 = c + ds * radius, t2 = c + dt * radius;
    UpdateExtendLine(kit, {s, s2}, {t, t2});
    UpdateArcLeaderInfo(kit, toMox(c), {s2, p}, {t2, p}, radius);
    updateCompositeText(kit, p, "", arcTextRotation(p));
}

void KafDimensionDrag::CreateSpecLine(SoKAF_DimensionKit* kit, std::vector<MOX_PNT32> first,
                                      std::vector<MOX_PNT32> second) {
    if (!kit) return;
    kit->setPart("additionnalGeoList", nullptr);
    std::vector<Mox_SpecialLine*> lines;
    for (const std::vector<MOX_PNT32>* list : {&first, &second})
        if (!list->empty())
            if (Mox_SpecialLine* line = CDimSymUitity::FillSpecLinData(*list)) lines.push_back(line);
    std::vector<Mox_CurveEntity*> curves;
    for (Mox_SpecialLine* line : lines)
        for (Mox_CurveEntity* curve : line->GetCurves())
            if (curve) curves.push_back(curve);
    if (!curves.empty()) {
        auto* group = new SoGroup;
        group->ref();
        auto* curve = new SoKAF_CurveKit(kit->getKAFState());
        curve->ref();
        if (curve->serializeFromMOX_Curve(curves, false) == 0) group->addChild(curve);
        curve->unref();
        if (group->getNumChildren() > 0) kit->setPart("additionnalGeoList", group);
        group->unref();
    }
    for (Mox_SpecialLine* line : lines) delete line;
}

void KafDimensionDrag::EditAngleDim(SoKAF_DimensionKit* kit, const SbVec3f line1[2], const SbVec3f line2[2],
                                    SbVec3f p) {
    if (!kit) return;
    double l1[2][3], l2[2][3];
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) {
            l1[i][k] = line1[i][k];
            l2[i][k] = line2[i][k];
        }
    const double pick[3] = {p[0], p[1], p[2]};
    int extensionFlags = 0, specialFlags = 0;
    double ext[4][3], special[4][3], angle = 0, vertex[3];
    if (CMathGeolib::GetAngleDimData(l1, l2, pick, extensionFlags, ext, angle, vertex) < 0) return;
    if (CMathGeolib::GetAngleDimSpecialLineData(l1, l2, specialFlags, special) < 0) return;
    auto pnt = [](const double* v) { return MOX_PNT32{float(v[0]), float(v[1]), float(v[2])}; };
    auto vec = [](const double* v) { return SbVec3f(float(v[0]), float(v[1]), float(v[2])); };
    std::vector<MOX_PNT32> s1, s2;
    if (specialFlags & 1) s1 = {pnt(special[0]), pnt(special[1])};
    if (specialFlags & 2) s2 = {pnt(special[2]), pnt(special[3])};
    CreateSpecLine(kit, s1, s2);
    std::vector<SbVec3f> e1, e2;
    if (extensionFlags & 1) e1 = {vec(ext[0]), vec(ext[1])};
    if (extensionFlags & 2) e2 = {vec(ext[2]), vec(ext[3])};
    UpdateExtendLine(kit, e1, e2);

    std::string text;
    int length = 0;
    char* raw = nullptr;
    if (CDimSymUitity::AngValToStr(angle * 180.0 / 3.141592653589793, &length, &raw) == 0 && raw) {
        std::string digits(raw);
        delete[] raw;
        if (digits.size() >= 2) digits.resize(digits.size() - 2);  // the two-byte angle mark
        text = digits + "\xC2\xB0";                                // U+00B0 in UTF-8
    }
    updateCompositeText(kit, p, text, arcTextRotation(p));
    double distance = 0;
    CMathGeolib::znpp00(3, vertex, pick, distance);
    UpdateArcLeaderInfo(kit, pnt(vertex), {vec(ext[1]), p}, {vec(ext[3]), p}, distance);
}
