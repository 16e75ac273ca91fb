#include "CTransformEdit.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoRotateCylindricalDragger.h>
#include <Inventor/draggers/SoRotateSphericalDragger.h>
#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/nodes/SoCube.h>

#include <cmath>

#include "AssemblyOpsCmd.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "Mox_GeometryAttribute.h"
#include "SoCenterballDragger2.h"
#include "SoDraggerPackKit.h"
#include "SoRotateCylindricalDraggerExt.h"
#include "SoTranslate1DraggerExt.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_FaceSetKit.h"

using kolta::platform::Text;

namespace {

SbMatrix Placement(const SbVec3f& t, const SbRotation& r, const SbVec3f& s) {
    SbMatrix m;
    m.setTransform(t, r, s);
    return m;
}

SbMatrix Translation(const SbVec3f& t) {
    SbMatrix m;
    m.setTranslate(t);
    return m;
}

SbVec3f Row3(const SbMatrix& m) {
    return SbVec3f(m[3][0], m[3][1], m[3][2]);
}

void SetRow3(SbMatrix& m, const SbVec3f& t) {
    for (int i = 0; i < 3; ++i) m[3][i] = t[i];
}

SbVec3f PointBy(const SbMatrix& m, const SbVec3f& p) {
    SbVec3f out;
    m.multVecMatrix(p, out);
    return out;
}

SbVec3f DirectionBy(const SbMatrix& m, const SbVec3f& v) {
    SbVec3f out;
    m.multDirMatrix(v, out);
    return out;
}

SbRotation RotationOf(const SbMatrix& m) {
    SbVec3f t, s;
    SbRotation r, so;
    m.getTransform(t, r, s, so);
    return r;
}

// The placement without its scale.
SbMatrix Unscaled(const SbMatrix& m) {
    SbVec3f t, s;
    SbRotation r, so;
    m.getTransform(t, r, s, so);
    return Placement(t, r, SbVec3f(1, 1, 1));
}

SbVec3f Vec(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}

SbVec3f Vec(const MOX_DIR32& p) {
    return SbVec3f(p.x, p.y, p.z);
}

bool IsInstanceKit(SoNode* node) {
    return node && node->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
           static_cast<SoKAF_ComponentKit*>(node)->typeEnum.getValue() ==
               SoKAF_ComponentKit::InstanceComponentType;
}

// The world placement of the nearest instance above the held path; identity without one.
KAF_FULL_PATH_ACCESS bool ParentPlacement(SoKAF_MainDoc* doc, SoFullPath* path, SbMatrix& out) {
    out = SbMatrix::identity();
    SoFullPath* copy = static_cast<SoFullPath*>(path->copy());
    copy->ref();
    copy->truncate(copy->getLength() - 1);
    while (copy->getLength() > 0 && !IsInstanceKit(copy->getTail())) copy->truncate(copy->getLength() - 1);
    const bool found = copy->getLength() > 0;
    if (found) CGraphOperation::GetInsMatrixBySoPath(doc, copy, out, true, true);
    copy->unref();
    return found;
}

// The translator bar as a thin rod along the axis.
void ThinRod(SoDragger* dragger) {
    SoNode* translator = dragger->getPart("translator", TRUE);
    if (!translator) return;
    SoSearchAction search;
    search.setType(SoCube::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::FIRST);
    search.setSearchingAll(TRUE);
    search.apply(translator);
    if (SoPath* found = search.getPath()) {
        auto* cube = static_cast<SoCube*>(kafFullTail(found));
        cube->height = 0.03f;
        cube->depth = 0.03f;
    }
}

void ReleaseGrabber(SoDragger* dragger) {
    if (SoHandleEventAction* action = dragger ? dragger->getHandleEventAction() : nullptr)
        action->releaseGrabber();
}

}  // namespace

// What the centre-ball's translation is measured from: its centre changers move its field
// `center`, not the motion matrix, so a move is the ball centre's travel in the pack's frame.
class CTransformEditP {
public:
    SbVec3f startBallCentre{0, 0, 0};
};

CTransformEdit::CTransformEdit(View3DInventorViewer* viewer, Mox_DocumentManager* manager)
    : m_pViewer(viewer),
      m_pDocManager(manager),
      m_pPlacementDoc(CGraphOperation::m_pActiveMainDocKit),
      m_pSelectionDoc(CGraphOperation::m_pActiveMainDocKit),
      d(std::make_unique<CTransformEditP>()) {}

CTransformEdit::~CTransformEdit() {
    ClearSelection();
}

SbMatrix CTransformEdit::WorldStart(int i) const {
    return Placement(m_worldStartT[i], m_worldStartR[i], m_worldStartS[i]);
}

SbMatrix CTransformEdit::LocalStart(int i) const {
    return Placement(m_localStartT[i], m_localStartR[i], m_localStartS[i]);
}

void CTransformEdit::ClearSelection() {
    for (SoFullPath* path : m_paths) path->unref();
    m_paths.clear();
    m_localStartT.clear();
    m_localStartR.clear();
    m_localStartS.clear();
    m_worldStartT.clear();
    m_worldStartR.clear();
    m_worldStartS.clear();
    m_count = 0;
}

void CTransformEdit::LoadSelection() {
    if (!m_pSelectionDoc) return;
    ClearSelection();
    const int n = m_pSelectionDoc->getNumSelected();
    for (int i = 0; i < n; ++i) {
        SoPath* path = m_pSelectionDoc->getPath(i);
        SoNode* tail = kafFullTail(path);
        if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        path->ref();
        m_paths.push_back(kafAsFull(path));
        ++m_count;
    }
    CaptureStartPlacements(false);
    CaptureStartPlacements(true);
}

void CTransformEdit::CaptureStartPlacements(bool world) {
    auto& ts = world ? m_worldStartT : m_localStartT;
    auto& rs = world ? m_worldStartR : m_localStartR;
    auto& ss = world ? m_worldStartS : m_localStartS;
    ts.clear();
    rs.clear();
    ss.clear();
    for (SoFullPath* path : m_paths) {
        SbMatrix m;
        CGraphOperation::GetInsMatrixBySoPath(m_pPlacementDoc, path, m, world, true);
        SbVec3f t, s;
        SbRotation r, so;
        m.getTransform(t, r, s, so);
        ts.push_back(t);
        rs.push_back(r);
        ss.push_back(s);
    }
}

void CTransformEdit::AddOwnCallbacks(SoDragger* dragger) {
    dragger->addStartCallback(&CTransformEdit::OnDraggerStart, this);
    dragger->addFinishCallback(&CTransformEdit::OnDraggerFinish, this);
    dragger->addMotionCallback(&CTransformEdit::OnDraggerMotion, this);
    dragger->addValueChangedCallback(&CTransformEdit::OnDraggerMotion, this);
}

void CTransformEdit::AddDraggerCallbacks(SoDraggerCB* start, SoDraggerCB* finish, SoDraggerCB* motion,
                                         void* data) {
    if (!m_pPackKit) return;
    SoDragger* dragger = m_pPackKit->getDragger();
    if (start) dragger->addStartCallback(start, data);
    if (finish) dragger->addFinishCallback(finish, data);
    if (motion) dragger->addMotionCallback(motion, data);
}

void CTransformEdit::SetPack(SoDragger* dragger, const SbMatrix& placement) {
    m_pPackKit->setDragger(dragger);
    m_pPackKit->setTrans(placement);
}

void CTransformEdit::CreateCenterball() {
    RemoveCenterball();
    RemoveDragger();
    LoadSelection();
    if (m_count == 0 || !m_pPlacementDoc) return;
    auto* ball = new SoCenterballDragger2;
    AddOwnCallbacks(ball);
    // The free spherical rotator never moves the instances.
    if (auto* rotator = static_cast<SoDragger*>(ball->getPart("rotator", TRUE)))
        ball->unregisterChildDragger(rotator);
    m_pPackKit = new SoDraggerPackKit;
    m_pPackKit->ref();
    m_pPlacementDoc->addTmpChild(m_pPackKit);
    SetPack(ball, SbMatrix::identity());
    m_pCenterball = ball;

    const int k = m_count - 1;
    SbMatrix world;
    CGraphOperation::GetInsMatrixBySoPath(m_pPlacementDoc, m_paths[k], world, true, true);
    const SbViewportRegion region = m_pViewer ? m_pViewer->getViewportRegion() : SbViewportRegion();
    SoGetBoundingBoxAction box(region);
    box.apply(m_paths[k]);
    const SbVec3f centre = box.getBoundingBox().isEmpty() ? Row3(world) : box.getBoundingBox().getCenter();
    SbMatrix placement = m_frameOrientation == 1 ? world : SbMatrix::identity();
    SetRow3(placement, centre);
    m_pPackKit->setTrans(placement);

    m_frameOrigin = centre;
    // The frame turns with the pack, so typed values and drags agree on the axes shown.
    m_frameRotation = RotationOf(placement);
    m_startMotion = ball->getMotionMatrix();
    d->startBallCentre = PointBy(m_startMotion, ball->center.getValue());
    m_pLastActiveChild = nullptr;
}

bool CTransformEdit::CreateAxisDragger(SbVec3f direction, SbVec3f origin) {
    if (m_count == 0) return false;
    RemoveCenterball();
    RemoveDragger();
    if (!m_pPlacementDoc) return false;
    m_pPackKit = new SoDraggerPackKit;
    m_pPackKit->ref();
    m_pPlacementDoc->addTmpChild(m_pPackKit);
    SbRotation r = SbRotation::identity();
    if (m_mode == ModeTranslate) {
        r = SbRotation(SbVec3f(1, 0, 0), direction);
        auto* dragger = new SoTranslate1DraggerExt;
        AddOwnCallbacks(dragger);
        ThinRod(dragger);
        m_pPackKit->setDragger(dragger);
    } else if (m_mode == ModeRotate) {
        r = SbRotation(SbVec3f(0, 1, 0), direction);
        auto* dragger = new SoRotateCylindricalDraggerExt;
        AddOwnCallbacks(dragger);
        m_pPackKit->setDragger(dragger);
    }
    m_pPackKit->setTrans(Placement(origin, r, SbVec3f(1, 1, 1)));
    m_frameOrigin = origin;
    m_frameRotation = r;
    return true;
}

bool CTransformEdit::PlaceAxisDragger(SbVec3f origin, SbVec3f direction) {
    return m_count > 0 && CreateAxisDragger(direction, origin);
}

bool CTransformEdit::SwitchAxisDragger(int type) {
    if (!m_pPackKit || m_count == 0) return false;
    const SbRotation quarter(SbVec3f(0, 0, 1), float(M_PI / 2));
    SbVec3f t, s;
    SbRotation r, so;
    m_pPackKit->getTrans().getTransform(t, r, s, so);
    SoDragger* current = m_pPackKit->getDragger();
    if (current->isOfType(SoTranslate1Dragger::getClassTypeId())) {
        const int k = m_count - 1;
        SbMatrix world;
        CGraphOperation::GetInsMatrixBySoPath(m_pPlacementDoc, m_paths[k], world, true, true);
        t = Row3(world) - m_worldStartT[k] + m_frameOrigin;
        if (type == ModeRotate) {
            r = quarter * r;
            auto* dragger = new SoRotateCylindricalDraggerExt;
            AddOwnCallbacks(dragger);
            m_pPackKit->setDragger(dragger);
        }
    } else if (current->isOfType(SoRotateCylindricalDragger::getClassTypeId()) && type == ModeTranslate) {
        r = quarter.inverse() * r;
        auto* dragger = new SoTranslate1DraggerExt;
        AddOwnCallbacks(dragger);
        ThinRod(dragger);
        m_pPackKit->setDragger(dragger);
    }
    SbMatrix placement;
    placement.setTransform(t, r, s, so);
    m_pPackKit->setTrans(placement);
    if (type != m_mode) {
        m_frameOrigin = t;
        m_frameRotation = r;
        LoadSelection();
        m_mode = type;
    }
    return true;
}

void CTransformEdit::RemoveCenterball() {
    if (!m_pPlacementDoc || !m_pPackKit || !m_pCenterball) return;
    ReleaseGrabber(m_pCenterball);
    m_pPlacementDoc->removeTempChild(m_pPackKit);
    m_pPackKit->unref();
    m_pPackKit = nullptr;
    m_pCenterball = nullptr;
}

void CTransformEdit::RemoveDragger() {
    if (!m_pPlacementDoc || !m_pPackKit) return;
    ReleaseGrabber(m_pPackKit->getDragger());
    m_pPlacementDoc->removeTempChild(m_pPackKit);
    m_pPackKit->unref();
    m_pPackKit = nullptr;
    m_pCenterball = nullptr;
}

SbMatrix CTransformEdit::GetDraggerPlacement() const {
    return m_pPackKit ? m_pPackKit->getTrans() : SbMatrix::identity();
}

void CTransformEdit::SyncFrame() {
    CaptureStartPlacements(false);
    CaptureStartPlacements(true);
    if (m_pCenterball) {
        const SbMatrix pack = Unscaled(m_pPackKit->getTrans());
        const SbMatrix motion = m_pCenterball->getMotionMatrix();
        m_frameRotation = RotationOf(motion * pack);
        m_frameOrigin = PointBy(pack, m_pCenterball->center.getValue() * m_pPackKit->getScale());
        m_startMotion = motion;
        d->startBallCentre = PointBy(motion, m_pCenterball->center.getValue());
    }
    m_pLastActiveChild = nullptr;
}

void CTransformEdit::GetPivot(SbVec3f& pivot, const SbMatrix& startWorld) const {
    if (m_count == 0) return;
    SbVec3f q;
    if (m_pCenterball)
        q = m_frameOrigin;
    else if (m_pPackKit)
        q = Row3(m_pPackKit->getTrans());
    else
        q = m_worldStartT[m_count - 1];
    pivot = PointBy(startWorld.inverse(), q);
}

void CTransformEdit::OnDraggerStart(void* data, SoDragger* dragger) {
    static_cast<CTransformEdit*>(data)->Started(dragger);
}

void CTransformEdit::OnDraggerFinish(void* data, SoDragger* dragger) {
    static_cast<CTransformEdit*>(data)->Finished(dragger);
}

void CTransformEdit::OnDraggerMotion(void* data, SoDragger* dragger) {
    static_cast<CTransformEdit*>(data)->Moved(dragger);
}

void CTransformEdit::Started(SoDragger* dragger) {
    if (!m_pCenterball || dragger != m_pCenterball) return;
    SoDragger* child = m_pCenterball->getActiveChild();
    if (!child || child == m_pLastActiveChild) return;
    if (child->isOfType(SoTranslate1Dragger::getClassTypeId()))
        m_mode = ModeTranslate;
    else if (child->isOfType(SoRotateCylindricalDragger::getClassTypeId()) ||
             child->isOfType(SoRotateSphericalDragger::getClassTypeId()))
        m_mode = ModeRotate;
    SyncFrame();
    m_pLastActiveChild = child;
}

void CTransformEdit::Finished(SoDragger* dragger) {
    if (!m_pCenterball || dragger != m_pCenterball) return;
    SoDragger* child = m_pCenterball->getActiveChild();
    if ((child && child->isOfType(SoRotateSphericalDragger::getClassTypeId())) ||
        (m_orientationOnly && m_mode == ModeRotate))
        SyncFrame();
}

KAF_FULL_PATH_ACCESS void CTransformEdit::Moved(SoDragger* dragger) {
    if (m_mode == ModeNone || m_count == 0 || !m_pPackKit) return;
    SbRotation turn = SbRotation::identity();
    SbVec3f move(0, 0, 0);
    const float scale = m_pPackKit->getScale();
    // The frame the move is read in: the pack's for the centre-ball, whose ball centre travels
    // in it, the axis frame otherwise.
    SbRotation moveFrame = m_frameRotation;
    if (dragger == m_pCenterball && m_pCenterball) {
        SoDragger* child = m_pCenterball->getActiveChild();
        if ((child && child->isOfType(SoRotateSphericalDragger::getClassTypeId())) ||
            (m_orientationOnly && m_mode == ModeRotate))
            return;
        const SbMatrix motion = m_pCenterball->getMotionMatrix();
        if (m_mode == ModeRotate) turn = RotationOf(motion * m_startMotion.inverse());
        if (m_mode == ModeTranslate) {
            move = (PointBy(motion, m_pCenterball->center.getValue()) - d->startBallCentre) * scale;
            moveFrame = RotationOf(m_pPackKit->getTrans());
        }
    } else if (dragger->isOfType(SoRotateCylindricalDragger::getClassTypeId())) {
        turn = static_cast<SoRotateCylindricalDragger*>(dragger)->rotation.getValue();
    } else if (dragger->isOfType(SoTranslate1Dragger::getClassTypeId())) {
        move = static_cast<SoTranslate1Dragger*>(dragger)->translation.getValue() * scale;
    } else {
        return;
    }

    const int k = m_count - 1;
    SoFullPath* path = m_paths[k];
    const SbMatrix w0 = WorldStart(k);
    const SbMatrix l0 = LocalStart(k);
    SbMatrix placed = l0;
    if (m_mode == ModeRotate) {
        SbVec3f axis;
        float angle = 0;
        turn.getValue(axis, angle);
        const SbMatrix frame = Placement(m_frameOrigin, m_frameRotation, SbVec3f(1, 1, 1));
        axis = DirectionBy(w0.inverse(), DirectionBy(frame, axis));
        SbVec3f pivot(0, 0, 0);
        GetPivot(pivot, w0);
        SbMatrix rot;
        rot.setRotate(SbRotation(axis, angle));
        placed = Translation(-pivot) * rot * Translation(pivot) * l0;
    } else if (m_mode == ModeTranslate) {
        SbVec3f world = DirectionBy(Placement(SbVec3f(0, 0, 0), moveFrame, SbVec3f(1, 1, 1)), move);
        SbMatrix parent;
        if (IsInstanceKit(path->getTail()) && ParentPlacement(m_pPlacementDoc, path, parent)) {
            SetRow3(parent, SbVec3f(0, 0, 0));
            world = PointBy(parent.inverse(), world);
        }
        SetRow3(placed, Row3(l0) + world);
    }
    CGraphOperation::SetInsMatrixBySoPath(m_pPlacementDoc, path, placed, m_userDisplacement != 0, false);
    FollowLastInstance();
}

void CTransformEdit::FollowLastInstance() {
    if (m_count <= 1) return;
    const int k = m_count - 1;
    SbMatrix current;
    CGraphOperation::GetInsMatrixBySoPath(m_pPlacementDoc, m_paths[k], current, true, true);
    const SbMatrix fromLast = WorldStart(k).inverse() * current;
    for (int i = 0; i < k; ++i) {
        const SbMatrix world = WorldStart(i) * fromLast;
        SbMatrix parent;
        ParentPlacement(m_pPlacementDoc, m_paths[i], parent);
        CGraphOperation::SetInsMatrixBySoPath(m_pPlacementDoc, m_paths[i], world * parent.inverse(),
                                              m_userDisplacement != 0, false);
    }
}

void CTransformEdit::GetDragValue(SbVec3f& translation, SbRotation& rotation) const {
    translation.setValue(0, 0, 0);
    rotation = SbRotation::identity();
    if (!m_pPackKit) return;
    const SbMatrix frame = Placement(SbVec3f(0, 0, 0), RotationOf(m_pPackKit->getTrans()), SbVec3f(1, 1, 1));
    const float scale = m_pPackKit->getScale();
    SoDragger* dragger = m_pPackKit->getDragger();
    auto turned = [&](const SbRotation& r) {
        SbVec3f axis;
        float angle = 0;
        r.getValue(axis, angle);
        return SbRotation(DirectionBy(frame, axis), angle);
    };
    if (m_pCenterball && dragger == m_pCenterball) {
        const SbMatrix motion = m_pCenterball->getMotionMatrix();
        if (m_mode == ModeTranslate)
            translation = DirectionBy(
                frame, (PointBy(motion, m_pCenterball->center.getValue()) - d->startBallCentre) * scale);
        else if (m_mode == ModeRotate)
            rotation = turned(RotationOf(m_startMotion.inverse() * motion));
    } else if (dragger->isOfType(SoTranslate1Dragger::getClassTypeId())) {
        translation =
            DirectionBy(frame, static_cast<SoTranslate1Dragger*>(dragger)->translation.getValue()) * scale;
    } else if (dragger->isOfType(SoRotateCylindricalDragger::getClassTypeId())) {
        rotation = turned(static_cast<SoRotateCylindricalDragger*>(dragger)->rotation.getValue());
    }
}

void CTransformEdit::ApplyTranslationValue(SbVec3f translation) {
    if (m_count == 0) {
        assemblyops::ShowMessage(Text(L"请先选择平移对象！", L"Select the parts to move first!"));
        return;
    }
    if (!m_pPackKit) return;
    const float scale = m_pPackKit->getScale();
    SoDragger* dragger = m_pPackKit->getDragger();
    if (m_pCenterball && dragger == m_pCenterball) {
        // The ball centre is put where the move takes it; its sensor would answer only later.
        const SbMatrix pack =
            Placement(SbVec3f(0, 0, 0), RotationOf(m_pPackKit->getTrans()), SbVec3f(1, 1, 1));
        const SbVec3f inPack = DirectionBy(pack.inverse(), translation) / scale;
        m_pCenterball->center =
            PointBy(m_pCenterball->getMotionMatrix().inverse(), d->startBallCentre + inPack);
        Moved(m_pCenterball);
        return;
    }
    const SbMatrix frame = Placement(SbVec3f(0, 0, 0), m_frameRotation, SbVec3f(1, 1, 1));
    const SbVec3f value = DirectionBy(frame.inverse(), translation) / scale;
    if (dragger->isOfType(SoTranslate1Dragger::getClassTypeId())) {
        static_cast<SoTranslate1Dragger*>(dragger)->translation = value;
        Moved(dragger);
    }
}

void CTransformEdit::ApplyRotationValue(SbRotation rotation) {
    if (m_count == 0) {
        assemblyops::ShowMessage(Text(L"请先选择旋转对象！", L"Select the parts to rotate first!"));
        return;
    }
    if (m_mode != ModeRotate) {
        m_mode = ModeRotate;
        CaptureStartPlacements(false);
        CaptureStartPlacements(true);
    }
    if (!m_pPackKit) return;
    SbVec3f axis;
    float angle = 0;
    rotation.getValue(axis, angle);
    const SbMatrix frame = Placement(m_frameOrigin, m_frameRotation, SbVec3f(1, 1, 1));
    axis = DirectionBy(frame.inverse(), axis);
    SoDragger* dragger = m_pPackKit->getDragger();
    if (m_pCenterball && dragger == m_pCenterball) {
        // Turned about the ball centre, so that the ball stays where it is.
        const SbVec3f centre = m_pCenterball->center.getValue();
        SbMatrix turn;
        turn.setRotate(SbRotation(axis, angle));
        m_pCenterball->setMotionMatrix(Translation(-centre) * turn * Translation(centre) * m_startMotion);
        Moved(m_pCenterball);
    } else if (dragger->isOfType(SoRotateCylindricalDragger::getClassTypeId())) {
        static_cast<SoRotateCylindricalDragger*>(dragger)->rotation = SbRotation(axis, angle);
        Moved(dragger);
    }
}

int CTransformEdit::GetAttributeAxis(const Mox_GeometryAttribute* attribute, SbVec3f& direction,
                                     SbVec3f& origin) {
    if (!attribute) return 0;
    switch (attribute->GetGeoAttrType()) {
        case MoxGeoAttrPlane: {
            const auto* plane = static_cast<const Mox_PlaneFaceAttribute*>(attribute);
            direction = Vec(plane->GetNormal());
            origin = Vec(plane->GetOrigin());
            break;
        }
        // A general revolution face has its axis as well.
        case MoxGeoAttrRevolution:
        case MoxGeoAttrCylinder:
        case MoxGeoAttrCone: {
            const auto* revolution = static_cast<const Mox_RevolutionFaceAttribute*>(attribute);
            direction = Vec(revolution->GetRevoAxis());
            origin = Vec(revolution->GetAxisOrigin());
            break;
        }
        case MoxGeoAttrLine: {
            const auto* line = static_cast<const Mox_LineAttribute*>(attribute);
            const SbVec3f start = Vec(line->GetStartPoint()), end = Vec(line->GetEndPoint());
            SbVec3f along = end - start;
            if (along.normalize() == 0.0f) return 0;
            direction = along;
            origin = (start + end) / 2;
            break;
        }
        case MoxGeoAttrEllipse: {
            const auto* ellipse = static_cast<const Mox_EllipseAttribute*>(attribute);
            MOX_DIR32 x{}, y{}, z{};
            ellipse->GetXYZDir(x, y, z);
            direction = Vec(z);
            origin = Vec(ellipse->GetCenterPoint());
            break;
        }
        default:
            // A sphere or torus has no single axis.
            return 0;
    }
    return 1;
}

KAF_FULL_PATH_ACCESS int CTransformEdit::GetAxisFromPick(const SoPickedPoint* pick, SbVec3f& direction,
                                                         SbVec3f& origin) const {
    if (!pick) return 0;
    const SoFullPath* path = kafAsFull(pick->getPath());
    SoNode* kit = nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0 && !kit; --i) {
        SoNode* node = path->getNode(i);
        if (node->isOfType(SoKAF_FaceSetKit::getClassTypeId()) ||
            node->isOfType(SoKAF_EdgeSetKit::getClassTypeId()))
            kit = node;
    }
    if (!kit) return 0;
    const SoDetail* detail = pick->getDetail(kit);
    if (!detail || !detail->isOfType(SoKAF_EntityDetail::getClassTypeId())) return 0;
    const Mox_GeometryAttribute* attribute = static_cast<const SoKAF_EntityDetail*>(detail)->getGeoAttrib();
    if (!attribute) return 0;
    SbVec3f dir, at;
    if (!GetAttributeAxis(attribute, dir, at)) return 0;
    SbMatrix world;
    CGraphOperation::GetInsMatrixBySoPath(CGraphOperation::m_pActiveMainDocKit, pick->getPath(), world, true,
                                          true);
    origin = PointBy(world, at);
    direction = DirectionBy(world, dir);
    return 1;
}
