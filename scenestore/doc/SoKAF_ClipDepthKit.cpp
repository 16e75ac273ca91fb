#include "doc/SoKAF_ClipDepthKit.h"

#include <Inventor/SbPlane.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <charconv>
#include <cmath>
#include <string>

#include "coinext/KafVertexProperty.h"
#include "core/SoKAF_InfoKit.h"
#include "pmi/SoKAF_TextKit.h"

class SoKAF_ClipDepthKitP {
public:
    explicit SoKAF_ClipDepthKitP(SoKAF_ClipDepthKit* o) : owner(o) {}
    SoKAF_ClipDepthKit* owner;
    SbVec3f symbolNormal{0.0f, 0.0f, 0.0f};
};

namespace {

constexpr float kSymbolSize = 3.36f;
constexpr MoxTermTypeEnum kFilledArrow = 4;
constexpr float kSameEndTolerance = 0.01f;  // squared distance

// "%0.3f" in every locale.
std::wstring distanceLabel(float distance) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof(text), double(distance), std::chars_format::fixed, 3);
    return std::wstring(text, result.ptr);
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_ClipDepthKit);

void SoKAF_ClipDepthKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_ClipDepthKit, SoKAF_EntityKit);
}

SoKAF_ClipDepthKit::SoKAF_ClipDepthKit(SoKAF_State* state) : SoKAF_EntityKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_ClipDepthKit);
    KAF_KIT_ADD_CATALOG_ENTRY(geomsPolyline, SoLineSet, TRUE, topSeparator, startsymbol, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(startsymbol, SoFaceSet, TRUE, topSeparator, endsymbol, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(endsymbol, SoFaceSet, TRUE, topSeparator, labeltext, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(labeltext, SoKAF_TextKit, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_ClipDepthKitP(this);
    SoKAF_EntityKit::initData();
    auto* style = new SoDrawStyle;
    style->lineWidth = 1.0f;
    getKAF_Info(true)->setDrawStyle(style);
}

SoKAF_ClipDepthKit::~SoKAF_ClipDepthKit() {
    delete m_p;
}

int SoKAF_ClipDepthKit::initData() {
    return SoKAF_EntityKit::initData();
}

bool SoKAF_ClipDepthKit::setVisible(bool visible) {
    if (visible) {
        if (SoKAF_InfoKit* info = getKAF_Info(false)) info->setDrawStyle(nullptr);
    } else {
        SoKAF_InfoKit* info = getKAF_Info(true);
        SoDrawStyle* style = info->getDrawStyle();
        if (!style) {
            style = new SoDrawStyle;
            info->setDrawStyle(style);
        }
        style->style = SoDrawStyle::INVISIBLE;
    }
    return getVisibleFlg();
}

int SoKAF_ClipDepthKit::serializeClipDepth() {
    auto* line = static_cast<SoLineSet*>(getAnyPart("geomsPolyline", TRUE, FALSE, FALSE));
    auto* ends = new SoVertexProperty;
    ends->vertex.setNum(2);
    ends->vertex.set1Value(0, SbVec3f(0, 0, 0));
    ends->vertex.set1Value(1, SbVec3f(0, 0, 0));
    line->vertexProperty = ends;
    for (const char* name : {"startsymbol", "endsymbol"}) {
        auto* symbol = static_cast<SoFaceSet*>(getAnyPart(name, TRUE, FALSE, FALSE));
        auto* vp = new SoVertexProperty;
        vp->normal.setValue(SbVec3f(0, 0, -1));
        vp->normalBinding = SoVertexProperty::OVERALL;
        symbol->vertexProperty = vp;
    }
    static_cast<SoKAF_TextKit*>(getAnyPart("labeltext", TRUE, FALSE, FALSE))->setFontSize(14);
    return 0;
}

int SoKAF_ClipDepthKit::updateData(SbVec3f& a, SbVec3f& b, float& distance) {
    if (SoVertexProperty* vp = kafVertexPropertyOf(getAnyPart("geomsPolyline", FALSE, FALSE, FALSE))) {
        vp->vertex.set1Value(0, a);
        vp->vertex.set1Value(1, b);
    }
    const bool apart = !a.equals(b, kSameEndTolerance);
    if (!apart) return 0;
    // The start symbol first: the end symbol takes the orientation it stores.
    if (SoVertexProperty* vp = kafVertexPropertyOf(getAnyPart("startsymbol", FALSE, FALSE, FALSE)))
        setSymbolPnts(vp, a, b - a, true);
    if (SoVertexProperty* vp = kafVertexPropertyOf(getAnyPart("endsymbol", FALSE, FALSE, FALSE)))
        setSymbolPnts(vp, b, a - b, false);
    if (auto* label = static_cast<SoKAF_TextKit*>(getAnyPart("labeltext", FALSE, FALSE, FALSE))) {
        label->setText({distanceLabel(distance)}, SoKAF_TextKit::TEXT2D);
        label->setLocation((a + b) / 2.0f);
    }
    return 0;
}

void SoKAF_ClipDepthKit::setSymbolPnts(SoVertexProperty* vp, SbVec3f point, SbVec3f direction, bool start) {
    if (!vp) return;
    const double length =
        std::sqrt(double(direction[0]) * direction[0] + double(direction[1]) * direction[1] +
                  double(direction[2]) * direction[2]);
    if (!(length > 0.0)) return;
    double p[3] = {point[0], point[1], point[2]};
    double u[3] = {direction[0] / length, direction[1] / length, direction[2] / length};
    float size[2] = {kSymbolSize, kSymbolSize};
    std::vector<_point> first, second;
    createEndSymbol(p, u, size, kFilledArrow, first, second, start);
    int index = 0;
    for (const std::vector<_point>* list : {&first, &second})
        for (const _point& q : *list) vp->vertex.set1Value(index++, float(q.x), float(q.y), float(q.z));
}

int SoKAF_ClipDepthKit::createEndSymbol(double point[3], double direction[3], float size[2],
                                        const MoxTermTypeEnum& type, std::vector<_point>& first,
                                        std::vector<_point>& second, bool start) {
    const float w = size[0], h = size[1];
    const SbVec3f p{float(point[0]), float(point[1]), float(point[2])};
    const SbVec3f u{float(direction[0]), float(direction[1]), float(direction[2])};
    const SbVec3f q = p + w * u;
    const SbPlane plane(u, q);
    const SbVec3f c = plane.getDistanceFromOrigin() * u;
    const SbVec3f x = (u[0] == 1.0f || u[0] == -1.0f) ? SbVec3f(0, 1, 0) : SbVec3f(1, 0, 0);
    const SbVec3f w1 = x.cross(u);
    const SbVec3f w2 = u.cross(w1);
    const SbVec3f r = c - h * w2 - h * w1;
    if (start) m_p->symbolNormal = r - q;
    const SbVec3f n = m_p->symbolNormal;
    double side[3] = {n[0], n[1], n[2]};
    CPMIESymbol symbol;
    symbol.SetESymbolInfo(w, h, point, direction, side, int(type), first, second);
    return 0;
}

void SoKAF_ClipDepthKit::setSymbolNormal(SbVec3f normal) {
    m_p->symbolNormal = normal;
}

SbVec3f SoKAF_ClipDepthKit::getSymbolNormal() const {
    return m_p->symbolNormal;
}
