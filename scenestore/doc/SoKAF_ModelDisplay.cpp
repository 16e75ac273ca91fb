#include "doc/SoKAF_ModelDisplay.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "CMathTransform.h"
#include "Mox_Camera.h"
#include "Mox_Node.h"
#include "Mox_PlaneSurface.h"
#include "Mox_View.h"
#include "coinext/KafVertexProperty.h"
#include "coinext/ScreenSpace.h"
#include "coinext/SoClipPickElement.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/KafPayloadKitHooks.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "doc/SoKAF_ClipDepthKit.h"
#include "doc/SoKAF_ModelDisplayP.h"
#include "doc/SoKAF_NodeKit.h"

namespace {

constexpr float kQuadTransparency = 0.8f;
constexpr float kSameTolerance = 0.001f;  // squared distance of points taken as one

bool isUnsetDirection(const MOX_DIR32& d) {
    return d.x == -1.0f && d.y == -1.0f && d.z == -1.0f;
}

// The box's eight corners: x from the maximum when bit 2 of k is set, y for bit 1, z for bit 0.
SbVec3f boxCorner(const SbBox3f& box, int k) {
    const SbVec3f& lo = box.getMin();
    const SbVec3f& hi = box.getMax();
    return SbVec3f((k & 4) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1], (k & 1) ? hi[2] : lo[2]);
}

SbVec3f applyFrame(const double m[4][4], const SbVec3f& p) {
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
    return SbVec3f(float(out[0]), float(out[1]), float(out[2]));
}

SoMaterial* quadMaterial(const SbColor& colour) {
    auto* material = new SoMaterial;
    material->diffuseColor.setValue(colour);
    material->transparency = kQuadTransparency;
    return material;
}

// Lit on both sides.
SoShapeHints* quadHints() {
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = SoShapeHints::UNKNOWN_SHAPE_TYPE;
    return hints;
}

// The unit of v; false for a null vector.
bool unitOf(SbVec3f v, SbVec3f& unit) {
    if (!(v.normalize() > 0.0f)) return false;
    unit = v;
    return true;
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_ModelDisplay);

namespace {
SoKAF_EntityKit* createViewKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit) {
    return new SoKAF_ModelDisplay(state, nodeKit);
}
int buildViewKit(SoKAF_EntityKit* kit, Mox_View* view) {
    if (!kit || !kit->isOfType(SoKAF_ModelDisplay::getClassTypeId())) return -1;
    return static_cast<SoKAF_ModelDisplay*>(kit)->serializeFromMOX_View(view, false);
}
}  // namespace

void SoKAF_ModelDisplay::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_ModelDisplay, SoKAF_EntityKit);
    KafViewKitHooks hooks;
    hooks.create = createViewKit;
    hooks.build = buildViewKit;
    kafSetViewKitHooks(hooks);
}

SoKAF_ModelDisplay::SoKAF_ModelDisplay(SoKAF_State* state, SoKAF_NodeKit* nodeKit)
    : SoKAF_EntityKit(state, nodeKit, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_ModelDisplay);
    KAF_KIT_ADD_CATALOG_ENTRY(planeSeparator, SoSeparator, TRUE, topSeparator, depthSeparator, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(depthSeparator, SoSeparator, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(indexedFaceMaterial, SoMaterial, TRUE, planeSeparator, indexedFaceShapeHints,
                              TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(indexedFaceShapeHints, SoShapeHints, TRUE, planeSeparator, indexedFaceSet,
                              TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(indexedFaceSet, SoIndexedFaceSet, TRUE, planeSeparator, indexedLineMaterial,
                              TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(indexedLineMaterial, SoMaterial, TRUE, planeSeparator, indexedLineShapeHints,
                              TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(indexedLineShapeHints, SoShapeHints, TRUE, planeSeparator, indexedLineSet,
                              TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(indexedLineSet, SoIndexedLineSet, TRUE, planeSeparator, "", TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(depthSet, SoKAF_ClipDepthKit, TRUE, depthSeparator, "", TRUE);

    KAF_KIT_ADD_FIELD(viewTypeEm, (VIEW_USAGE_UNKNOWN));
    KAF_KIT_ADD_FIELD(kaf_Camera, (nullptr));
    KAF_KIT_ADD_FIELD(isActive, (FALSE));
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_UNKNOWN);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_GENERAL_VIEW);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_KA_BASE_VIEW);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_KA_USER_VIEW);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_KA_USER_CLIPVIEW);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_KA_OTHER_VIEW);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_PROE_BASE_VIEW);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_PROE_USER_VIEW);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_DEFAULT_VIEW);
    KAF_KIT_DEFINE_ENUM_VALUE(SoKAF_ModelDisplay, VIEW_USAGE_USER_CLIPPLANE);
    SO_KIT_SET_SF_ENUM_TYPE(viewTypeEm, SoKAF_ModelDisplay);
    SO_KIT_INIT_INSTANCE();

    m_p = new SoKAF_ModelDisplayP(this);
    SoKAF_ModelDisplay::initData();
}

SoKAF_ModelDisplay::~SoKAF_ModelDisplay() {
    if (m_p->editTarget && m_p->editTarget != this) m_p->editTarget->unref();
    delete m_p;
}

int SoKAF_ModelDisplay::initData() {
    return inherited::initData();
}

// --- view and camera ---

SoKAF_ModelDisplay* SoKAF_ModelDisplay::createFromMoxView(SoKAF_State* state, SoKAF_NodeKit* nodeKit,
                                                          Mox_View* view, int* result) {
    auto* kit = new SoKAF_ModelDisplay(state, nodeKit);
    const int rc = kit->serializeFromMOX_View(view, false);
    if (result) *result = rc;
    return kit;
}

int SoKAF_ModelDisplay::serializeFromMOX_View(Mox_View* view, bool) {
    if (!view) return 0;
    attachMoxObj(view);
    setKAFName(view->GetName());
    setID(view->GetID());
    viewTypeEm = int(view->GetUsageType());
    transparency = view->GetTransparency();
    const Mox_Camera* camera = view->GetCamera();
    if (!camera) return 0;
    zoomFactor = camera->GetZoomFactor();
    return buildCamera(camera);
}

int SoKAF_ModelDisplay::buildCamera(const Mox_Camera* camera) {
    const MOX_DIR32 target = camera->GetTargetVector();
    const MOX_DIR32 up = camera->GetUpVector();
    SbMatrix rotation = SbMatrix::identity();
    if (isUnsetDirection(target) || isUnsetDirection(up)) {
        const MOX_MTX32 stored = camera->GetMatrix();
        bool none = true;
        for (float v : stored.m) none = none && v == -1.0f;
        if (none) return -2;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) rotation[row][col] = stored.m[row * 4 + col];
    } else {
        // Rows: right = target x up, up, back = -target; the camera looks along the target.
        const SbVec3f t(target.x, target.y, target.z);
        const SbVec3f u(up.x, up.y, up.z);
        const SbVec3f x = t.cross(u);
        const SbVec3f rows[3] = {x, u, -t};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) rotation[row][col] = rows[row][col];
            rotation[row][3] = 0.0f;
        }
    }
    SoCamera* made = nullptr;
    switch (camera->GetProjectType()) {
        case 1:
            made = new SoOrthographicCamera;
            break;
        case 2:
            made = new SoPerspectiveCamera;
            break;
        default:
            return -3;
    }
    const MOX_PNT32 eye = camera->GetOriginPoint();
    made->orientation = SbRotation(rotation);
    made->position.setValue(eye.x, eye.y, eye.z);
    kaf_Camera = made;
    return 0;
}

SoCamera* SoKAF_ModelDisplay::getCamera() const {
    SoNode* node = kaf_Camera.getValue();
    return node && node->isOfType(SoCamera::getClassTypeId()) ? static_cast<SoCamera*>(node) : nullptr;
}

float SoKAF_ModelDisplay::getZoomFactor() const {
    return zoomFactor;
}

void SoKAF_ModelDisplay::setZoomFactor(float factor) {
    zoomFactor = factor;
}

float SoKAF_ModelDisplay::getTransparency() const {
    return transparency;
}

Mox_View* SoKAF_ModelDisplay::getMoxView() const {
    return static_cast<Mox_View*>(getMoxObjCache());
}

void SoKAF_ModelDisplay::DelMoxObj() {
    attachMoxObj(nullptr);
}

int SoKAF_ModelDisplay::createClipPlaneFromMoxView(const SbBox3f& box) {
    if (!isClipPLane()) return -1;
    const Mox_View* view = getMoxView();
    if (!view || view->GetAllClippingPlan().empty()) return -1;
    const Mox_SurfaceEntity* first = view->GetAllClippingPlan().front();
    if (!first || first->GetType() != MoxSurfacePlane) return -1;
    const auto* surface = static_cast<const Mox_PlaneSurface*>(first);
    const MOX_DIR32 n = surface->GetNormal();
    const MOX_PNT32 o = surface->GetOrigin();
    SbVec3f normal;
    if (!unitOf(SbVec3f(n.x, n.y, n.z), normal)) return -1;
    const float offset = surface->GetDistance();
    createClipPlane(box, SbVec3f(o.x, o.y, o.z), normal, offset, surface->GetColor());
    return 0;
}

// --- the clip-plane quad ---

void SoKAF_ModelDisplay::createClipPlane(SbBox3f box, const SbVec3f& point, const SbVec3f& givenNormal,
                                         const float& offset, const MOX_RGBA32& colour) {
    SbVec3f normal;
    if (!unitOf(givenNormal, normal)) return;  // no plane without a normal
    m_p->plane = SbPlane(normal, point + offset * normal);
    m_p->clipBox = box;
    m_p->originPnt = point;

    SbVec3f corners[4] = {point, point, point, point};
    setClipPlaneCoords(box, point, normal, SbVec3f(0, 0, 0), corners);
    SbVec3f centre;
    if (getPlaneCenter(point, normal, corners, centre)) m_p->originPnt = centre;
    for (SbVec3f& corner : corners) corner += offset * normal;

    auto* vertices = new SoVertexProperty;
    vertices->vertex.setValues(0, 4, corners);

    setAnyPart("indexedFaceMaterial", quadMaterial(SbColor(colour.r, colour.g, colour.b)));
    setAnyPart("indexedFaceShapeHints", quadHints());
    auto* face = new SoIndexedFaceSet;
    face->vertexProperty = vertices;
    const int32_t faceIndex[] = {0, 1, 2, 3, -1};
    face->coordIndex.setValues(0, 5, faceIndex);
    setAnyPart("indexedFaceSet", face);

    setAnyPart("indexedLineMaterial", quadMaterial(SbColor(0.0f, 0.0f, 0.6f)));
    setAnyPart("indexedLineShapeHints", quadHints());
    auto* outline = new SoIndexedLineSet;
    outline->vertexProperty = vertices;
    const int32_t lineIndex[] = {1, 2, -1, 2, 3, -1, 3, 0, -1, 0, 1, -1};
    outline->coordIndex.setValues(0, 12, lineIndex);
    setAnyPart("indexedLineSet", outline);

    static_cast<SoKAF_ClipDepthKit*>(getAnyPart("depthSet", TRUE, FALSE, FALSE))->serializeClipDepth();
}

void SoKAF_ModelDisplay::updateClipPlane(SbVec3f point, SbVec3f givenNormal) {
    SbVec3f normal;
    if (!unitOf(givenNormal, normal)) return;
    m_p->plane = SbPlane(normal, point);
    float offset = -m_p->plane.getDistance(m_p->originPnt);
    SoVertexProperty* vertices = quadVertices();
    if (vertices && vertices->vertex.getNum() >= 4) {
        SbVec3f corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = vertices->vertex[i] - offset * normal;
        setClipPlaneCoords(m_p->clipBox, m_p->originPnt, normal, SbVec3f(0, 0, 0), corners);
        for (SbVec3f& corner : corners) corner += offset * normal;
        writeCorners(corners);
    }
    if (auto* depth = static_cast<SoKAF_ClipDepthKit*>(getAnyPart("depthSet", FALSE, FALSE, FALSE)))
        depth->updateData(m_p->originPnt, point, offset);
}

void SoKAF_ModelDisplay::setClipPlaneCoords(SbBox3f box, const SbVec3f& origin, const SbVec3f& normal,
                                            const SbVec3f& xDir, SbVec3f* corners) {
    if (box.isEmpty() || !corners) return;
    SbVec3f projected[8];
    for (int k = 0; k < 8; ++k) {
        const SbVec3f corner = boxCorner(box, k);
        if (!m_p->plane.intersect(SbLine(corner, corner + normal), projected[k]))
            projected[k] = corner - m_p->plane.getDistance(corner) * m_p->plane.getNormal();
    }
    SbVec3f x = xDir;
    if (x == SbVec3f(0, 0, 0)) {
        SbVec3f found;
        if (!getPlaneVec(projected, origin, found)) return;
        x = found;
    }
    // The frame's x must lie in the plane, or its z = 0 would not be the plane.
    x -= x.dot(normal) * normal;
    if (!(x.normalize() > 0.0f)) return;
    const double o[3] = {origin[0], origin[1], origin[2]};
    const double z[3] = {normal[0], normal[1], normal[2]};
    const double xd[3] = {x[0], x[1], x[2]};
    double toFrame[4][4], toWorld[4][4];
    if (CMathTransform::zfmx03(o, z, xd, toFrame, toWorld) != 0) return;

    SbVec3f lo = applyFrame(toFrame, projected[0]);
    SbVec3f hi = lo;
    for (int k = 1; k < 8; ++k) {
        const SbVec3f p = applyFrame(toFrame, projected[k]);
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    expandClpPlane(lo, hi);
    const SbVec3f inFrame[4] = {SbVec3f(lo[0], lo[1], 0), SbVec3f(hi[0], lo[1], 0), SbVec3f(hi[0], hi[1], 0),
                                SbVec3f(lo[0], hi[1], 0)};
    for (int i = 0; i < 4; ++i) corners[i] = applyFrame(toWorld, inFrame[i]);
}

bool SoKAF_ModelDisplay::getPlaneVec(SbVec3f* projected, SbVec3f origin, SbVec3f& out) {
    std::vector<SbVec3f> distinct;
    for (int k = 0; k < 8; ++k) {
        bool seen = false;
        for (const SbVec3f& d : distinct) seen = seen || (projected[k] - d).sqrLength() <= kSameTolerance;
        if (!seen) distinct.push_back(projected[k]);
    }
    if (distinct.size() >= 2) {
        out = distinct[1] - distinct[0];
        return true;
    }
    if (distinct.size() == 1) {
        out = distinct[0] - origin;
        return true;
    }
    return false;
}

bool SoKAF_ModelDisplay::getPlaneCenter(const SbVec3f& point, const SbVec3f& normal, SbVec3f* corners,
                                        SbVec3f& out) {
    if (point.sqrLength() > kSameTolerance) return false;
    const SbVec3f axes[3] = {SbVec3f(1, 0, 0), SbVec3f(0, 1, 0), SbVec3f(0, 0, 1)};
    bool onAxis = false;
    for (const SbVec3f& axis : axes) onAxis = onAxis || (normal - axis).sqrLength() <= kSameTolerance;
    if (!onAxis) return false;
    out = (corners[0] + corners[2]) / 2.0f;
    return true;
}

void SoKAF_ModelDisplay::expandClpPlane(SbVec3f& min, SbVec3f& max) {
    // Every side moves a quarter of its distance away from the frame origin.
    for (int i = 0; i < 2; ++i) {
        min[i] *= min[i] < 0.0f ? 1.25f : 0.75f;
        max[i] *= max[i] >= 0.0f ? 1.25f : 0.75f;
    }
}

bool SoKAF_ModelDisplay::getPlaneData(SbVec3f& point, SbVec3f& normal, float& distance) {
    normal = m_p->plane.getNormal();
    distance = -m_p->plane.getDistance(m_p->originPnt);
    point = m_p->originPnt + distance * normal;
    return true;
}

void SoKAF_ModelDisplay::reverseFaceIndex() {
    auto* face = static_cast<SoIndexedFaceSet*>(getAnyPart("indexedFaceSet", FALSE, FALSE, FALSE));
    if (!face) return;
    const int32_t reversed[] = {2, 1, 0, 3, -1};
    face->coordIndex.setNum(0);
    face->coordIndex.setValues(0, 5, reversed);
    SoVertexProperty* vertices = quadVertices();
    if (vertices && vertices->vertex.getNum() >= 4) {
        const SbVec3f first = vertices->vertex[0];
        vertices->vertex.set1Value(0, vertices->vertex[2]);
        vertices->vertex.set1Value(2, first);
    }
}

void SoKAF_ModelDisplay::setDepthLineVisible(bool visible) {
    static_cast<SoKAF_ClipDepthKit*>(getAnyPart("depthSet", TRUE, FALSE, FALSE))->setVisible(visible);
}

void SoKAF_ModelDisplay::setDepthKitData() {
    SbVec3f point, normal;
    float distance = 0.0f;
    getPlaneData(point, normal, distance);
    if (auto* depth = static_cast<SoKAF_ClipDepthKit*>(getAnyPart("depthSet", FALSE, FALSE, FALSE)))
        depth->updateData(m_p->originPnt, point, distance);
}

SoVertexProperty* SoKAF_ModelDisplay::quadVertices() {
    auto* face = static_cast<SoIndexedFaceSet*>(getAnyPart("indexedFaceSet", FALSE, FALSE, FALSE));
    SoNode* vp = face ? face->vertexProperty.getValue() : nullptr;
    return vp && vp->isOfType(SoVertexProperty::getClassTypeId()) ? static_cast<SoVertexProperty*>(vp)
                                                                  : nullptr;
}

void SoKAF_ModelDisplay::writeCorners(const SbVec3f* corners) {
    SoVertexProperty* vertices = quadVertices();
    if (!vertices) return;
    for (int i = 0; i < 4; ++i) vertices->vertex.set1Value(i, corners[i]);
}

// --- accessors ---

void SoKAF_ModelDisplay::setClipPlaneCapping(bool capping) {
    m_p->capping = capping;
}
bool SoKAF_ModelDisplay::getClipPlaneCapping() const {
    return m_p->capping;
}
void SoKAF_ModelDisplay::setClipPlaneCutting(bool cutting) {
    m_p->cutting = cutting;
}
bool SoKAF_ModelDisplay::getClipPlaneCutting() const {
    return m_p->cutting;
}
void SoKAF_ModelDisplay::setHighLight(bool highlight) {
    m_p->highlight = highlight;
}
bool SoKAF_ModelDisplay::getHighLight() const {
    return m_p->highlight;
}
void SoKAF_ModelDisplay::setMouseState(int state) {
    m_p->mouseState = state;
}
int SoKAF_ModelDisplay::getMouseState() const {
    return m_p->mouseState;
}
void SoKAF_ModelDisplay::setEditFlag(int flag) {
    m_p->editFlag = flag;
}
int SoKAF_ModelDisplay::getEditFlag() const {
    return m_p->editFlag;
}
void SoKAF_ModelDisplay::setPrePnt(const SbVec3f& point) {
    m_p->prePnt = point;
}
SbVec3f SoKAF_ModelDisplay::getPrePnt() const {
    return m_p->prePnt;
}
void SoKAF_ModelDisplay::setLinePnt(const SbVec3f& first, const SbVec3f& second) {
    m_p->linePnt1 = first;
    m_p->linePnt2 = second;
}
void SoKAF_ModelDisplay::getLinePnt(SbVec3f& first, SbVec3f& second) const {
    first = m_p->linePnt1;
    second = m_p->linePnt2;
}
void SoKAF_ModelDisplay::setPlane(const SbPlane& plane) {
    m_p->plane = plane;
}
SbPlane& SoKAF_ModelDisplay::getPlane() {
    return m_p->plane;
}
void SoKAF_ModelDisplay::setOriginPnt(const SbVec3f& point) {
    m_p->originPnt = point;
}
SbVec3f& SoKAF_ModelDisplay::getOriginPnt() {
    return m_p->originPnt;
}
void SoKAF_ModelDisplay::setPressTime(std::uint32_t ticks) {
    m_p->pressTime = ticks;
}
std::uint32_t SoKAF_ModelDisplay::getPressTime() const {
    return m_p->pressTime;
}
void SoKAF_ModelDisplay::setClipBox(const SbBox3f& box) {
    m_p->clipBox = box;
}
SbBox3f& SoKAF_ModelDisplay::getClipBox() {
    return m_p->clipBox;
}
bool SoKAF_ModelDisplay::isClipPLane() const {
    return viewTypeEm.getValue() == VIEW_USAGE_USER_CLIPPLANE;
}

// --- record callbacks ---

namespace {
void removeFirst(std::vector<SoKAF_ModelDisplayP::Callback>& list, SoKAF_ModelDisplay::RecordCB* callback,
                 void* userData) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->first == callback && it->second == userData) {
            list.erase(it);
            return;
        }
}
void runAll(std::vector<SoKAF_ModelDisplayP::Callback> list, SoKAF_ModelDisplay* display) {
    // A copy: a callback may add or remove callbacks.
    for (const auto& entry : list) entry.first(entry.second, display);
}
}  // namespace

void SoKAF_ModelDisplay::addRecBeginCallback(RecordCB* callback, void* userData) {
    if (callback) m_p->recBegin.emplace_back(callback, userData);
}
void SoKAF_ModelDisplay::removeRecBeginCallback(RecordCB* callback, void* userData) {
    removeFirst(m_p->recBegin, callback, userData);
}
void SoKAF_ModelDisplay::addRecFinishCallback(RecordCB* callback, void* userData) {
    if (callback) m_p->recFinish.emplace_back(callback, userData);
}
void SoKAF_ModelDisplay::removeRecFinishCallback(RecordCB* callback, void* userData) {
    removeFirst(m_p->recFinish, callback, userData);
}
void SoKAF_ModelDisplay::excuteRecBeginCallback() {
    runAll(m_p->recBegin, this);
}
void SoKAF_ModelDisplay::excuteRecFinishCallback() {
    runAll(m_p->recFinish, this);
}

// --- traversal ---

bool SoKAF_ModelDisplay::setVisible(bool visible) {
    if (SoKAF_NodeKit* nodeKit = getNodeKit())
        if (Mox_Node* node = nodeKit->getAttchMoxNode()) node->SetDispStat(visible);
    return inherited::setVisible(visible);
}

void SoKAF_ModelDisplay::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    if (action->isOfType(SoFilledHighlightRenderAction::getClassTypeId())) {
        auto* filled = static_cast<SoFilledHighlightRenderAction*>(action);
        const int stage = filled->isHeightlighting();
        if (!filled->isRenderingVariableEntPaths() && stage == SoFilledHighlightRenderAction::STAGE_NONE) {
            if (isClipPLane()) {
                // Drawn after the rest of the scene, in the action's pass for late kits.
                filled->addVariableEntPath(action->getCurPath());
                state->pop();
                return;
            }
        } else if (stage > SoFilledHighlightRenderAction::STAGE_FILL) {
            state->pop();
            return;
        } else if (stage != SoFilledHighlightRenderAction::STAGE_NONE) {
            const float seeThrough = kQuadTransparency;
            SoLazyElement::setTransparency(state, this, 1, &seeThrough, &m_p->packer);
            SoOverrideElement::setTransparencyOverride(state, this, TRUE);
        }
    }
    // The quad shows whole: the clip planes it stands for do not cut it.
    coinext::DisableGLClipPlanes(state);
    inherited::GLRender(action);
    coinext::EnableGLClipPlanes(state);
    state->pop();
}

void SoKAF_ModelDisplay::getBoundingBox(SoGetBoundingBoxAction* action) {
    if (SoFiltPinBoundingBoxAction::isFiltPin(action)) return;
    inherited::getBoundingBox(action);
}

void SoKAF_ModelDisplay::rayPick(SoRayPickAction* action) {
    SoClipPickElement::setClipPick(action, 1);
    inherited::rayPick(action);
    SoClipPickElement::setClipPick(action, 0);
}
