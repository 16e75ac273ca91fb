#include "CRestriction.h"

#include <cmath>

#include "CGraphOperation.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Platform.h"
#include "core/SoKAF_EntityDetail.h"

namespace {

constexpr int kMeshFace = 4030;
constexpr float kDegree = static_cast<float>(M_PI / 180.0);

SbVec3f Origin(const SbMatrix& m) {
    return SbVec3f(m[3][0], m[3][1], m[3][2]);
}

SbVec3f Row(const SbMatrix& m, int row) {
    return SbVec3f(m[row][0], m[row][1], m[row][2]);
}

void SetOrigin(SbMatrix& m, const SbVec3f& p) {
    for (int c = 0; c < 3; ++c) m[3][c] = p[c];
}

SbVec3f Direction(const SbMatrix& m, const SbVec3f& v) {
    SbVec3f out;
    m.multDirMatrix(v, out);
    return out;
}

template <class Triple>
SbVec3f Vec(const Triple& p) {
    return SbVec3f(p.x, p.y, p.z);
}

// The rotation part of a frame that may carry a scale.
SbRotation RotationOf(const SbMatrix& m) {
    SbVec3f t, s;
    SbRotation r, so;
    m.getTransform(t, r, s, so);
    return r;
}

// The same angle about an axis carried through a frame as a direction.
SbRotation CarriedThrough(const SbRotation& rotation, const SbMatrix& frame) {
    SbVec3f axis;
    float angle = 0;
    rotation.getValue(axis, angle);
    SbVec3f carried = Direction(frame, axis);
    if (carried.length() == 0 || angle == 0) return SbRotation::identity();
    carried.normalize();
    return SbRotation(carried, angle);
}

}  // namespace

int CRestriction::GetEntityFrame(const std::wstring& path, int type, int id, SbMatrix& frame) const {
    frame = SbMatrix::identity();
    SbVec3f direction(1, 0, 0), point(0, 0, 0);
    if (path.empty()) return 0;
    SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit;
    const std::string narrow = assemblyops::WideToAnsi(path);
    SbMatrix world;
    if (!CGraphOperation::GetInsMatrixByPlcPath(doc, narrow, world, true, true)) return 0;
    if (m_kind == KindFrame) {
        frame = world;
        return 1;
    }
    if (type == kMeshFace) {
        SoKAF_EntityDetail* detail =
            CGraphOperation::GetGeoById(doc, narrow, static_cast<std::uint32_t>(id), kMeshFace);
        const Mox_GeometryAttribute* attribute = detail ? detail->getGeoAttrib() : nullptr;
        if (!attribute) return 0;
        switch (attribute->GetGeoAttrType()) {
            case MoxGeoAttrPlane: {
                const auto* plane = static_cast<const Mox_PlaneFaceAttribute*>(attribute);
                direction = Vec(plane->GetNormal());
                point = Vec(plane->GetOrigin());
                break;
            }
            case MoxGeoAttrCylinder:
            case MoxGeoAttrCone: {
                const auto* turned = static_cast<const Mox_RevolutionFaceAttribute*>(attribute);
                direction = Vec(turned->GetRevoAxis());
                point = Vec(turned->GetAxisOrigin());
                break;
            }
            default:
                break;
        }
    }
    SbVec3f worldPoint;
    world.multVecMatrix(point, worldPoint);
    MakeFrame(worldPoint, Direction(world, direction), frame);
    return 1;
}

void CRestriction::MakeFrame(const SbVec3f& point, const SbVec3f& direction, SbMatrix& frame) {
    frame.setTransform(point, SbRotation(SbVec3f(0, 0, 1), direction), SbVec3f(1, 1, 1));
}

void CRestriction::FrameToFrame(SbVec3f& translation, SbRotation& rotation, const SbMatrix& S,
                                const SbMatrix& T) {
    translation = Origin(T) - Origin(S);
    // Row vectors: the axes of S times S_rot^-1 * T_rot are the axes of T.
    rotation = RotationOf(S).inverse() * RotationOf(T);
}

void CRestriction::ApplyByMode(SbMatrix& M, const SbVec3f& pivot, const SbRotation& rotation,
                               const SbVec3f& shift) const {
    if (m_mode != ModeLocate) RotateAbout(M, pivot, rotation);
    if (m_mode != ModeOrient) ApplyTranslation(M, shift);
}

void CRestriction::Solve(SbMatrix& M, const SbMatrix& S, const SbMatrix& T) const {
    if (m_insPath.empty() || m_srcPath.empty() || m_tgtPath.empty()) return;
    SbMatrix target = T;
    const SbVec3f so = Origin(S), to = Origin(T);
    SbVec3f normal = Row(T, 2);
    if (normal.length() > 0) normal.normalize();
    if (m_kind == KindAxis) {
        // Only the axis constrains: the point on it closest to the source origin.
        SetOrigin(target, to + normal * (so - to).dot(normal));
    } else if (m_kind == KindFace) {
        // The source origin dropped onto the target face along its normal.
        SetOrigin(target, so - normal * (so - to).dot(normal));
    }
    SbVec3f shift;
    SbRotation turn;
    FrameToFrame(shift, turn, S, target);
    ApplyByMode(M, so, turn, shift);
    const SbVec3f pivot = m_mode == ModeMate ? Origin(target) : so;
    if (m_reverse == 1) ApplyReverse(pivot, M, S, T);
    SbRotation angles;
    SbVec3f offset;
    OffsetTransform(T, angles, offset);
    ApplyByMode(M, pivot, angles, offset);
}

void CRestriction::ApplyReverse(const SbVec3f& pivot, SbMatrix& M, const SbMatrix& S,
                                const SbMatrix& T) const {
    SbVec3f axis = Direction(m_mode != ModeLocate ? T : S, SbVec3f(1, 0, 0));
    if (axis.length() == 0) return;
    axis.normalize();
    RotateAbout(M, pivot, SbRotation(axis, static_cast<float>(M_PI)));
}

void CRestriction::OffsetTransform(const SbMatrix& T, SbRotation& rotation, SbVec3f& translation) const {
    const SbRotation rx(SbVec3f(1, 0, 0), m_angleOffset[0] * kDegree);
    const SbRotation ry(SbVec3f(0, 1, 0), m_angleOffset[1] * kDegree);
    const SbRotation rz(SbVec3f(0, 0, 1), m_angleOffset[2] * kDegree);
    // Row vectors: Z acts first, then Y, then X, all about fixed axes of the target frame.
    rotation = CarriedThrough(rz * ry * rx, T);
    translation = Direction(T, m_posOffset);
}

void CRestriction::ApplyTranslation(SbMatrix& M, const SbVec3f& translation) {
    for (int c = 0; c < 3; ++c) M[3][c] += translation[c];
}

void CRestriction::RotateAbout(SbMatrix& M, const SbVec3f& pivot, const SbRotation& rotation) {
    SbMatrix toPivot, turn, back;
    toPivot.setTranslate(-pivot);
    turn.setRotate(rotation);
    back.setTranslate(pivot);
    M.multRight(toPivot);
    M.multRight(turn);
    M.multRight(back);
}

void CRestriction::WorldToLocal(SbMatrix& local, SbMatrix& localInverse, const SbMatrix& parent,
                                const SbMatrix& world) {
    local = world;
    local.multRight(parent.inverse());
    localInverse = local.inverse();
}

namespace assemblyops {

std::wstring AnsiToWide(const std::string& text) {
    return Mox_Platform::StringToWString(text);
}

std::string WideToAnsi(const std::wstring& text) {
    return Mox_Platform::WStringToString(text);
}

}  // namespace assemblyops
