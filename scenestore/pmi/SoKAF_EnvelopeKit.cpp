#include "pmi/SoKAF_EnvelopeKit.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <utility>

#include "Mox_Envelope.h"
#include "coinext/SoFace2DSet.h"
#include "coinext/SoLine2DSet.h"
#include "core/SoKAF_InfoKit.h"
#include "pmi/EnvelopeOutline.h"
#include "pmi/UserNoteXml.h"

class SoKAF_EnvelopeKitP {
public:
    explicit SoKAF_EnvelopeKitP(SoKAF_EnvelopeKit* o) : owner(o) {}
    SoKAF_EnvelopeKit* owner;
    int width = 0;
    int height = 0;
    int orientation = 0;
    // Builders without a type draw rectangles, so a kit starts as one.
    int shapeType = kafenvelope::Rectangle;
    SbVec3f start{0, 0, 0};
};

namespace {

constexpr MoxAnchorTypeEnum kFrameAnchor = static_cast<MoxAnchorTypeEnum>(6);

SoVertexProperty* newVertices(const kafenvelope::Outline& points) {
    auto* vp = new SoVertexProperty;
    vp->normal.setValue(SbVec3f(0, 0, -1));
    vp->normalBinding = SoVertexProperty::OVERALL;
    vp->vertex.setNum(static_cast<int>(points.size()));
    SbVec3f* v = vp->vertex.startEditing();
    for (size_t i = 0; i < points.size(); ++i) v[i] = SbVec3f(points[i][0], points[i][1], 0);
    vp->vertex.finishEditing();
    return vp;
}

void fillSet(SoScreenSet* set, const kafenvelope::Outline& points) {
    set->setCoordType(1);
    set->setRenderOnTopFlag(false);
    set->vertexProperty = newVertices(points);
    set->numVertices.setValue(static_cast<int32_t>(points.size()));
}

// Writes points over a set's vertices, keeping its point count.
void overwrite(SoScreenSet* set, const kafenvelope::Outline& points) {
    auto* vp = static_cast<SoVertexProperty*>(set->vertexProperty.getValue());
    if (!vp) return;
    const int n = std::min(vp->vertex.getNum(), static_cast<int>(points.size()));
    SbVec3f* v = vp->vertex.startEditing();
    for (int i = 0; i < n; ++i) v[i] = SbVec3f(points[size_t(i)][0], points[size_t(i)][1], 0);
    vp->vertex.finishEditing();
}

SbColor rgb(const MOX_RGBA32& c) {
    return SbColor(c.r, c.g, c.b);
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_EnvelopeKit);

void SoKAF_EnvelopeKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_EnvelopeKit, SoKAF_EntityKit);
}

SoKAF_EnvelopeKit::SoKAF_EnvelopeKit(SoKAF_State* state) : SoKAF_EntityKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_EnvelopeKit);
    // Added from the right: each new entry takes over the left neighbour of its right sibling, so
    // that the parts follow the entity kit's information part in the order
    // fillColor, fillMaterial, envelope, frameColor, frame.
    KAF_KIT_ADD_CATALOG_ENTRY(frame, SoLine2DSet, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(frameColor, SoBaseColor, TRUE, topSeparator, frame, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(envelope, SoFace2DSet, TRUE, topSeparator, frameColor, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(fillMaterial, SoMaterial, TRUE, topSeparator, envelope, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(fillColor, SoBaseColor, TRUE, topSeparator, fillMaterial, TRUE);
    KAF_KIT_ADD_FIELD(bPositive, (0));
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_EnvelopeKitP(this);
    initData();
    SoKAF_InfoKit* info = getKAF_Info(true);
    info->setBaseColor(SbColor(0, 0, 1));
    auto* style = new SoDrawStyle;
    style->lineWidth = 1;
    info->setDrawStyle(style);
}

SoKAF_EnvelopeKit::~SoKAF_EnvelopeKit() {
    delete m_p;
}

int SoKAF_EnvelopeKit::initData() {
    // Read from the fields: a kit just made has none of them.
    const std::pair<const SoSFNode*, const char*> cleared[] = {{&fillColor, "fillColor"},
                                                               {&frameColor, "frameColor"},
                                                               {&fillMaterial, "fillMaterial"},
                                                               {&envelope, "envelope"},
                                                               {&frame, "frame"}};
    for (const auto& [field, part] : cleared)
        if (field->getValue()) setPart(part, nullptr);
    inherited::initData();
    return 1;
}

int SoKAF_EnvelopeKit::drawShape(const int& w, const int& h, const std::vector<SbVec2f>& points, bool outline,
                                 bool fill) {
    m_p->width = w;
    m_p->height = h;
    if (outline) fillSet(SO_GET_ANY_PART(this, "frame", SoLine2DSet), points);
    if (fill) {
        auto* filled = SO_GET_ANY_PART(this, "envelope", SoFace2DSet);
        fillSet(filled, points);
        filled->setDepthOffset(-0.01f);
    }
    return 0;
}

int SoKAF_EnvelopeKit::setEnvelopeWidthAndHeight(const int& w, const int& h, const int& type) {
    m_p->shapeType = type;
    return drawShape(w, h, kafenvelope::outlineOfType(type, w, h, m_p->orientation), true,
                     kafenvelope::isFilledType(type));
}

int SoKAF_EnvelopeKit::setEnvelopeWidthAndHeight(const int& w, const int& h) {
    return setRectEnvelope(w, h);
}

int SoKAF_EnvelopeKit::setEnvelopeFill(const int& w, const int& h) {
    return drawShape(w, h, kafenvelope::rectangle(w, h, m_p->orientation), false, true);
}

int SoKAF_EnvelopeKit::setEnvelopeFrame(const int& w, const int& h) {
    return drawShape(w, h, kafenvelope::rectangle(w, h, m_p->orientation), true, false);
}

int SoKAF_EnvelopeKit::setRectEnvelope(const int& w, const int& h) {
    return drawShape(w, h, kafenvelope::rectangle(w, h, m_p->orientation), true, true);
}

int SoKAF_EnvelopeKit::setCircleEnvelope(const int& w, const int& h) {
    return drawShape(w, h, kafenvelope::circle(w, h, m_p->orientation), true, true);
}

int SoKAF_EnvelopeKit::setEllipseEnvelope(const int& w, const int& h) {
    return drawShape(w, h, kafenvelope::ellipse721(w, h, m_p->orientation), true, true);
}

int SoKAF_EnvelopeKit::setEnvelopeOrientation(const int& orientation) {
    if (orientation != 0 && orientation != 1) return -1;
    if (orientation == m_p->orientation) return 0;
    m_p->orientation = orientation;
    static const SbName frameName("frame"), fillName("envelope");
    auto* frame = static_cast<SoLine2DSet*>(ownPart(this->frame, frameName, true));
    auto* fill = static_cast<SoFace2DSet*>(ownPart(envelope, fillName, true));
    if (!frame->vertexProperty.getValue() && !fill->vertexProperty.getValue()) return 0;
    kafenvelope::Outline points;
    const int w = m_p->width, h = m_p->height;
    switch (m_p->shapeType) {
        case kafenvelope::Rectangle:
            points = kafenvelope::rectangle(w, h, orientation);
            break;
        case kafenvelope::Circle:
            points = kafenvelope::circle(w, h, orientation);
            break;
        // The sets keep their point count: a typed ellipse is redrawn with its own sampling.
        case kafenvelope::Ellipse: {
            auto* vp = static_cast<SoVertexProperty*>(frame->vertexProperty.getValue());
            const bool typed = vp && vp->vertex.getNum() != 721;
            points = typed ? kafenvelope::typedEllipse(w, h, orientation)
                           : kafenvelope::ellipse721(w, h, orientation);
            break;
        }
        default:
            return 0;
    }
    overwrite(frame, points);
    overwrite(fill, points);
    return 0;
}

int SoKAF_EnvelopeKit::setEnvelopeFillFlag(const int& hidden) {
    SO_GET_ANY_PART(this, "envelope", SoFace2DSet)->setVisiable(hidden == 0);
    return 0;
}

int SoKAF_EnvelopeKit::setEnvelopeTranslate(const SbVec2f& direction, const int& pixels) {
    const float length = direction.length();
    if (length == 0.0f) return 0;
    const SbVec2f move = direction * (static_cast<float>(pixels) / length);
    SO_GET_ANY_PART(this, "frame", SoLine2DSet)->setTranslateVec(1, move);
    SO_GET_ANY_PART(this, "envelope", SoFace2DSet)->setTranslateVec(1, move);
    return 0;
}

void SoKAF_EnvelopeKit::resetEnvelopeTranslate() {
    SO_GET_ANY_PART(this, "frame", SoLine2DSet)->loadIndentity();
    SO_GET_ANY_PART(this, "envelope", SoFace2DSet)->loadIndentity();
}

int SoKAF_EnvelopeKit::setEnvelopeStartPos(const SbVec3f& point) {
    m_p->start = point;
    for (const char* part : {"frame", "envelope"}) {
        auto* set = static_cast<SoScreenSet*>(getPart(part, TRUE));
        set->setStartPosition(point);
        set->setLocationFlag(true);
    }
    return 0;
}

void SoKAF_EnvelopeKit::getEnvelopeData(SbVec3f& start, int& w, int& h) const {
    start = m_p->start;
    w = m_p->width;
    h = m_p->height;
}

void SoKAF_EnvelopeKit::setFillColor(const SbColor& color) {
    static const SbName colorName("fillColor"), materialName("fillMaterial");
    static_cast<SoBaseColor*>(ownPart(fillColor, colorName, true))->rgb = color;
    auto* material = static_cast<SoMaterial*>(ownPart(fillMaterial, materialName, true));
    material->diffuseColor = color;
    material->emissiveColor = color;
}

void SoKAF_EnvelopeKit::setFrameColor(const SbColor& color) {
    static const SbName name("frameColor");
    static_cast<SoBaseColor*>(ownPart(frameColor, name, true))->rgb = color;
}

void SoKAF_EnvelopeKit::setTransparency(const float& transparency) {
    SO_GET_ANY_PART(this, "fillMaterial", SoMaterial)->transparency = transparency;
}

void SoKAF_EnvelopeKit::setDirection(const int& side) {
    bPositive = side;
}

int SoKAF_EnvelopeKit::getDirection() const {
    return bPositive.getValue();
}

void SoKAF_EnvelopeKit::setVisbile(bool visible) {
    if (visible) {
        setPart("information.drawStyle", nullptr);
        return;
    }
    auto* style = new SoDrawStyle;
    style->style = SoDrawStyle::INVISIBLE;
    setPart("information.drawStyle", style);
}

int SoKAF_EnvelopeKit::getShapeType() const {
    return m_p->shapeType;
}

int SoKAF_EnvelopeKit::getOrientation() const {
    return m_p->orientation;
}

void SoKAF_EnvelopeKit::serializeFromMOX_EnvelopeKit(Mox_Envelope* envelope, const SbVec3f& anchor,
                                                     bool write, float* size, short* margins, int side,
                                                     int type) {
    if (!envelope) return;
    if (write) {
        envelope->SetAnchorPoint(kFrameAnchor, MOX_PNT32{anchor[0], anchor[1], anchor[2]});
        envelope->SetFrameFlag(true);
        return;
    }
    setEnvelopeStartPos(anchor);
    const SbColor background = rgb(envelope->GetBackgroundColor());
    const SbColor frameColour = rgb(envelope->GetFrameColor());
    if (size) setEnvelopeWidthAndHeight(static_cast<int>(size[0]), static_cast<int>(size[1]), type);
    setFillColor(background);
    setFrameColor(frameColour);
    resetEnvelopeTranslate();
    if (margins) {
        setEnvelopeTranslate(side == 1 ? SbVec2f(-1, 0) : SbVec2f(1, 0), margins[0]);
        setEnvelopeTranslate(SbVec2f(0, -1), margins[1]);
    }
}

void SoKAF_EnvelopeKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    SoOverrideElement::setLightModelOverride(state, nullptr, TRUE);
    SoOverrideElement::setDiffuseColorOverride(state, nullptr, FALSE);
    SoOverrideElement::setLineWidthOverride(state, nullptr, FALSE);
    inherited::GLRender(action);
    state->pop();
}

bool SoKAF_EnvelopeKit::WriteToXML(TiXmlElement* compositeText, Mox_Envelope* envelope) {
    if (compositeText && envelope) kafnotexml::AddEnvelope(compositeText, *envelope);
    return true;
}
