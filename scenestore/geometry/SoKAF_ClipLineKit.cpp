#include "geometry/SoKAF_ClipLineKit.h"

#include <GL/gl.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoLightModelElement.h>
#include <Inventor/elements/SoLinePatternElement.h>
#include <Inventor/elements/SoLineWidthElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoDepthBuffer.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "Mox_CurveEntity.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoKAF_InfoKit.h"
#include "geometry/KafMeshArrays.h"

namespace {

void DeleteCurves(std::vector<Mox_CurveEntity*>& curves) {
    for (Mox_CurveEntity* curve : curves) delete curve;
    curves.clear();
}

// Line sets may outlive their kit or build (a path copy holds them): they stop naming curves
// before the curves go.
void ForgetCurves(SoGroup* lines) {
    for (int i = 0; lines && i < lines->getNumChildren(); ++i) lines->getChild(i)->setUserData(nullptr);
}

bool NamesOnlyListedPoints(const std::vector<int>& polyline, std::size_t count) {
    for (int i : polyline)
        if (i < 0 || static_cast<std::size_t>(i) >= count) return false;
    return true;
}

}  // namespace

class SoKAF_ClipLineKitP {
public:
    explicit SoKAF_ClipLineKitP(SoKAF_ClipLineKit* o) : owner(o) {}
    ~SoKAF_ClipLineKitP() { DeleteCurves(curves); }
    SoKAF_ClipLineKit* owner;
    std::vector<Mox_CurveEntity*> curves;  // section curves of the line sets in clipLineList; owned
    SoColorPacker packer;
};

KAF_KIT_SOURCE(SoKAF_ClipLineKit);

void SoKAF_ClipLineKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_ClipLineKit, SoKAF_EntityKit);
}

SoKAF_ClipLineKit::SoKAF_ClipLineKit(SoKAF_State* state) : SoKAF_EntityKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_ClipLineKit);
    KAF_KIT_ADD_CATALOG_ENTRY(transMat, SoTransform, TRUE, topSeparator, depthBuf, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(depthBuf, SoDepthBuffer, TRUE, topSeparator, clipLine, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(clipLine, SoIndexedLineSet, TRUE, topSeparator, clipLineList, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(clipLineList, SoGroup, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_ClipLineKitP(this);
    SoKAF_ClipLineKit::initData();
}

SoKAF_ClipLineKit::~SoKAF_ClipLineKit() {
    ForgetCurves(static_cast<SoGroup*>(getAnyPart("clipLineList", FALSE, FALSE, FALSE)));
    delete m_p;
}

int SoKAF_ClipLineKit::initData() {
    inherited::initData();
    auto* depth = new SoDepthBuffer;
    depth->test = TRUE;
    depth->write = TRUE;
    depth->function = SoDepthBuffer::ALWAYS;
    depth->range.setValue(0.0f, 0.0f);
    setAnyPart("depthBuf", depth);
    return 0;
}

int SoKAF_ClipLineKit::serializeFromTools_ClipLine(std::vector<_vtx> points,
                                                   std::vector<std::vector<int>> polylines, bool flag) {
    return serializeFromTools_ClipLine(std::move(points), std::move(polylines), SbVec3f(0.0f, 0.0f, 1.0f),
                                       nullptr, flag);
}

int SoKAF_ClipLineKit::serializeFromTools_ClipLine(std::vector<_vtx> points,
                                                   std::vector<std::vector<int>> polylines,
                                                   const SbVec3f& normal, Mox_GeometryAttribute* attribute,
                                                   bool) {
    if (points.empty() || polylines.empty()) return -1;
    SoGroup* group = new SoGroup(static_cast<int>(polylines.size()));
    group->ref();
    auto* vp = new SoVertexProperty;
    vp->ref();
    vp->vertex.setNum(static_cast<int>(points.size()));
    SbVec3f* out = vp->vertex.startEditing();
    for (std::size_t i = 0; i < points.size(); ++i)
        out[i] = KafMeshArrays::SinglePoint(points[i].x, points[i].y, points[i].z);
    vp->vertex.finishEditing();
    // The curves of this build go to the kit only with its lines, so that no line set of the
    // lines shown ever names a deleted curve.
    std::vector<Mox_CurveEntity*> curves;
    for (const std::vector<int>& polyline : polylines) {
        // A number outside the point list would be read past its end when drawn.
        if (polyline.empty() || !NamesOnlyListedPoints(polyline, points.size())) continue;
        auto* lines = new SoIndexedLineSet;
        lines->vertexProperty = vp;
        lines->coordIndex.setValues(0, static_cast<int>(polyline.size()), polyline.data());
        if (attribute)
            if (Mox_CurveEntity* curve =
                    SoCreateClipLineAction::AnalyticSectionCurve(points, polyline, attribute, normal)) {
                lines->setUserData(curve);
                curves.push_back(curve);
            }
        group->addChild(lines);
    }
    if (group->getNumChildren() == 0) {
        group->unref();
        vp->unref();
        DeleteCurves(curves);
        return -3;
    }
    ForgetCurves(static_cast<SoGroup*>(getAnyPart("clipLineList", FALSE, FALSE, FALSE)));
    setAnyPart("clipLineList", group);
    group->unref();
    vp->unref();
    DeleteCurves(m_p->curves);
    m_p->curves = std::move(curves);

    SoKAF_InfoKit* info = getKAF_Info(true);
    info->setBaseColor(SbColor(0.0f, 0.0f, 0.0f));
    auto* style = new SoDrawStyle;
    style->lineWidth = 1.5f;
    style->linePattern = 0xFFFF;
    info->setDrawStyle(style);
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = SoShapeHints::UNKNOWN_SHAPE_TYPE;
    setAnyPart("information.shapehints", hints);
    return 0;
}

const std::vector<Mox_CurveEntity*>& SoKAF_ClipLineKit::getSectionCurves() const {
    return m_p->curves;
}

void SoKAF_ClipLineKit::setTransMatrix(const SbMatrix& matrix) {
    static_cast<SoTransform*>(getAnyPart("transMat", TRUE, FALSE, FALSE))->setMatrix(matrix);
}

void SoKAF_ClipLineKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    static const SbColor black(0.0f, 0.0f, 0.0f);
    static const float opaque = 0.0f;
    SoLightModelElement::set(state, this, SoLightModelElement::BASE_COLOR);
    SoLazyElement::setTransparency(state, this, 1, &opaque, &m_p->packer);
    SoLazyElement::setDiffuse(state, this, 1, &black, &m_p->packer);
    SoLineWidthElement::set(state, this, 1.2f);
    SoLinePatternElement::set(state, this, 0xFFFF);
    SoOverrideElement::setLightModelOverride(state, this, TRUE);
    SoOverrideElement::setDiffuseColorOverride(state, this, TRUE);
    SoOverrideElement::setLineWidthOverride(state, this, TRUE);
    SoOverrideElement::setLinePatternOverride(state, this, TRUE);
    SoOverrideElement::setTransparencyOverride(state, this, TRUE);
    // Direct GL state: a render cache above must not replay the lines without it.
    SoCacheElement::invalidate(state);
    const int planes = SoClipPlaneElement::getInstance(state)->getNum();
    for (int i = 0; i < planes; ++i) glDisable(GLenum(GL_CLIP_PLANE0 + i));
    if (getVisibleFlg()) SoBaseKit::GLRender(action);
    for (int i = 0; i < planes; ++i) glEnable(GLenum(GL_CLIP_PLANE0 + i));
    state->pop();
}
