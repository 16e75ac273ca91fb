#include "geometry/SoKAF_Marker.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/lists/SoDetailList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/system/gl.h>

#include "Mox_Line.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/KafMarkerHooks.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_InfoKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"

class SoKAF_MarkerP {
public:
    explicit SoKAF_MarkerP(SoKAF_Marker* o) : owner(o), details(4) {}
    // The list deletes the details it holds.
    void clearDetails() { details.truncate(0); }
    SoKAF_Marker* owner;
    SoDetailList details;  // copies, owned by the list
    bool content = false;
};

KAF_KIT_SOURCE(SoKAF_Marker);

void SoKAF_Marker::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_Marker, SoKAF_EntityKit);
    // The mark builders of the scene tools reach markers through these; the PMI kit adds its own.
    KafMarkerHooks hooks = kafMarkerHooks();
    hooks.create = [](SoKAF_State* state) { return new SoKAF_Marker(state); };
    hooks.discard = [](SoKAF_Marker* marker) {
        marker->ref();
        marker->unref();
    };
    hooks.clear = [](SoKAF_Marker* marker, bool notify) { marker->clearMarker(notify); };
    hooks.appendFromEntityDetail = [](SoKAF_Marker* marker, const SoKAF_EntityDetail& detail) {
        marker->appendFromEntityDetail(&detail);
    };
    hooks.setTransMat = [](SoKAF_Marker* marker, const SbMatrix& matrix) { marker->setTransMat(matrix); };
    hooks.appendCurve = [](SoKAF_Marker* marker, const Mox_CurveEntity* curve, bool endPoints) {
        return marker->appendCurve(curve, endPoints);
    };
    hooks.appendPoint = [](SoKAF_Marker* marker, const SbVec3f& point) { marker->appendPoint(point); };
    hooks.setColor = [](SoKAF_Marker* marker, bool red) { marker->setColor(red); };
    hooks.appendPlane = [](SoKAF_Marker* marker, const SbVec3f& point, const SbVec3f& normal, double size) {
        marker->appendPlane(point, normal, size);
    };
    kafSetMarkerHooks(hooks);
}

SoKAF_Marker::SoKAF_Marker(SoKAF_State* state) : SoKAF_EntityKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_Marker);
    KAF_KIT_ADD_CATALOG_ENTRY(transMat, SoTransform, TRUE, topSeparator, pointMarker, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(pointMarker, SoKAF_PntMarkerKit, TRUE, topSeparator, geoCurves, TRUE);
    KAF_KIT_ADD_CATALOG_LIST_ENTRY(geoCurves, SoGroup, TRUE, topSeparator, pointSep, SoKAF_CurveKit, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(pointSep, SoSeparator, TRUE, topSeparator, faceSet, FALSE);
    KAF_KIT_ADD_CATALOG_ENTRY(pointColor, SoBaseColor, TRUE, pointSep, pointSet, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(pointSet, SoPointSet, TRUE, pointSep, "", TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(faceSet, SoFaceSet, TRUE, topSeparator, lineSet, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(lineSet, SoLineSet, TRUE, topSeparator, meshFace, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(meshFace, SoBrepFaceSet, TRUE, topSeparator, meshLine, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(meshLine, SoIndexedLineSet, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(typeEnum, (NullType));
    KAF_KIT_DEFINE_ENUM_VALUE(MarkerTypeEnum, NullType);
    KAF_KIT_DEFINE_ENUM_VALUE(MarkerTypeEnum, Detail_MeshEdge);
    KAF_KIT_DEFINE_ENUM_VALUE(MarkerTypeEnum, Detail_MeshFace);
    SO_KIT_SET_SF_ENUM_TYPE(typeEnum, MarkerTypeEnum);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_MarkerP(this);
    SoKAF_Marker::initData();
}

SoKAF_Marker::~SoKAF_Marker() {
    delete m_p;
}

int SoKAF_Marker::initData() {
    inherited::initData();
    set("information.hints", "vertexOrdering  COUNTERCLOCKWISE shapeType UNKNOWN_SHAPE_TYPE");
    set("information.lightModel", "model BASE_COLOR");
    set("information.baseColor", "rgb 1.0 .0 .0");
    set("information.drawStyle", "lineWidth 3.0");
    set("information.pickStyle", "style UNPICKABLE");
    set("pointColor", "rgb 1.0 1.0 .0");
    return 0;
}

void SoKAF_Marker::setColor(bool red) {
    set("pointColor", red ? "rgb 1.0 0.0 .0" : "rgb 1.0 1.0 .0");
}

void SoKAF_Marker::setTransMat(const SbMatrix& matrix) {
    SO_GET_PART(this, "transMat", SoTransform)->setMatrix(matrix);
    m_p->content = true;
}

namespace {
SoVertexProperty* vertexPropertyOf(SoVertexShape* shape) {
    auto* vp = static_cast<SoVertexProperty*>(shape->vertexProperty.getValue());
    if (!vp || !vp->isOfType(SoVertexProperty::getClassTypeId())) {
        vp = new SoVertexProperty;
        shape->vertexProperty = vp;
    }
    return vp;
}
}  // namespace

int SoKAF_Marker::appendPoint(const SbVec3f& point) {
    SoVertexProperty* vp = vertexPropertyOf(SO_GET_PART(this, "pointSet", SoPointSet));
    vp->vertex.set1Value(vp->vertex.getNum(), point);
    m_p->content = true;
    return 0;
}

int SoKAF_Marker::appendCurve(const Mox_CurveEntity* curve, bool endPoints) {
    if (!curve) return -1;
    auto* list = SO_GET_PART(this, "geoCurves", SoNodeKitListPart);
    auto* kit = new SoKAF_CurveKit(getKAFState(), nullptr, nullptr);
    kit->ref();
    const int result = kit->serializeFromMOX_Curve(curve, false);
    if (result == 0) {
        if (SoKAF_InfoKit* info = kit->getKAF_Info(false)) {
            if (SoDrawStyle* style = info->getDrawStyle()) style->lineWidth = 2.0f;
            info->setMaterial(nullptr);
        }
        if (curve->GetCurveType() == MoxCurveLine && endPoints) {
            const auto* line = static_cast<const Mox_Line*>(curve);
            const MOX_PNT32 a = line->GetStartPoint(), b = line->GetEndPoint();
            appendPoint(SbVec3f(a.x, a.y, a.z));
            appendPoint(SbVec3f(b.x, b.y, b.z));
        }
        list->addChild(kit);
    }
    kit->unref();
    return result;
}

int SoKAF_Marker::appendCurve(SoKAF_CurveKit* curve) {
    SO_GET_PART(this, "geoCurves", SoNodeKitListPart)->addChild(curve);
    return 0;
}

int SoKAF_Marker::appendPlane(const SbVec3f& point, const SbVec3f& normal, double size) {
    const float dx = normal.dot(SbVec3f(1, 0, 0));
    const SbVec3f ref = (dx == 1.0f || dx == -1.0f) ? SbVec3f(0, 1, 0) : SbVec3f(1, 0, 0);
    const SbVec3f u = ref.cross(normal) * float(size);
    const SbVec3f v = normal.cross(ref.cross(normal)) * float(size);
    const SbVec3f corners[4] = {point - v - u, point + v - u, point + v + u, point - v + u};
    Mox_Line line;
    for (int i = 0; i < 4; ++i) {
        const SbVec3f& a = corners[i];
        const SbVec3f& b = corners[(i + 1) % 4];
        line.SetStartPoint({a[0], a[1], a[2]});
        line.SetEndPoint({b[0], b[1], b[2]});
        if (const int result = appendCurve(&line, false)) return result;
    }
    appendPoint(point);
    return 0;
}

int SoKAF_Marker::appendMeshFace(const SoKAF_EntityDetail* detail) {
    SoFaceSet* faces = SO_GET_PART(this, "faceSet", SoFaceSet);
    SoVertexProperty* vp = vertexPropertyOf(faces);
    const SoVertexProperty* source = detail->getVertexProp();
    if (!source) return 0;
    const int added = source->vertex.getNum();
    vp->vertex.setValues(vp->vertex.getNum(), added, source->vertex.getValues(0));
    if (source->normal.getNum() > 0)
        vp->normal.setValues(vp->normal.getNum(), source->normal.getNum(), source->normal.getValues(0));
    int at = faces->numVertices.getNum();
    if (at == 1 && faces->numVertices[0] == -1) at = 0;
    for (int i = 0; i + 3 <= added; i += 3) faces->numVertices.set1Value(at++, 3);
    return 0;
}

int SoKAF_Marker::appendFromEntityDetail(const SoKAF_EntityDetail* detail) {
    if (!detail) return -1;
    m_p->details.append(detail->copy());
    int result = -1;
    switch (int(detail->getEntityType())) {
        case KAF_ENTITY_MESH_EDGE:
            typeEnum = Detail_MeshEdge;
            result = appendCurve(detail->getGeoCurve(), true);
            break;
        case KAF_ENTITY_MESH_FACE:
            typeEnum = Detail_MeshFace;
            result = appendMeshFace(detail);
            break;
        case KAF_ENTITY_CURVE:
            typeEnum = 3;
            result = appendCurve(detail->getGeoCurve(), true);
            break;
        default:
            return -1;
    }
    if (result == 0) m_p->content = true;
    return result;
}

int SoKAF_Marker::serializeFromEntityDetail(const SoKAF_EntityDetail* detail, bool) {
    clearMarker(false);
    return appendFromEntityDetail(detail);
}

void SoKAF_Marker::clearMarker(bool notify) {
    if (!m_p->content) return;
    const SbBool was = enableNotify(notify);
    for (const char* part :
         {"transMat", "pointMarker", "geoCurves", "pointSet", "faceSet", "lineSet", "meshFace", "meshLine"})
        if (getAnyPart(part, FALSE, FALSE, FALSE)) setAnyPart(part, nullptr);
    m_p->clearDetails();
    if (was != SbBool(notify)) enableNotify(was);
    m_p->content = false;
}

bool SoKAF_Marker::containsEntID(unsigned int entityID) const {
    for (int i = 0; i < m_p->details.getLength(); ++i) {
        const auto* detail = static_cast<const SoKAF_EntityDetail*>(m_p->details[i]);
        if (detail && detail->getEntityID() == entityID) return true;
    }
    return false;
}

bool SoKAF_Marker::hasContent() const {
    return m_p->content;
}

void SoKAF_Marker::copyContents(const SoFieldContainer* from, SbBool copyConnections) {
    inherited::copyContents(from, copyConnections);
    if (!from || !from->isOfType(getClassTypeId())) return;
    const auto* source = static_cast<const SoKAF_Marker*>(from);
    for (int i = 0; i < source->m_p->details.getLength(); ++i)
        if (source->m_p->details[i]) m_p->details.append(source->m_p->details[i]->copy());
}

void SoKAF_Marker::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    const SoAction::PathCode code = action->getCurPathCode();
    if (code == SoAction::NO_PATH || code == SoAction::BELOW_PATH)
        SoDepthBufferElement::set(state, TRUE, TRUE, SoDepthBufferElement::ALWAYS, SbVec2f(0.0f, 0.0f));
    GLfloat size = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    glPointSize(5.0f);
    if (getVisibleFlg()) SoBaseKit::GLRender(action);
    glPointSize(size);
    state->pop();
}
