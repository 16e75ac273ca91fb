#include "CEmbeddingState.h"

#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <memory>

#include "CArchive.h"

namespace {

void WriteCamera(CArchive& ar, SoCamera& camera, float heightField) {
    ar.WriteFloat(heightField);
    ar.WriteI32(camera.viewportMapping.getValue());
    const SbVec3f& position = camera.position.getValue();
    for (int i = 0; i < 3; ++i) ar.WriteFloat(position[i]);
    SbVec3f axis;
    float angle = 0;
    camera.orientation.getValue().getValue(axis, angle);
    for (int i = 0; i < 3; ++i) ar.WriteFloat(axis[i]);
    ar.WriteFloat(angle);
    ar.WriteFloat(camera.aspectRatio.getValue());
    ar.WriteFloat(camera.nearDistance.getValue());
    ar.WriteFloat(camera.farDistance.getValue());
    ar.WriteFloat(camera.focalDistance.getValue());
}

// Fields 4 to 11 into the camera; false when the archive ends first.
bool ReadCamera(CArchive& ar, SoCamera& camera, float& heightField) {
    std::int32_t mapping = 0;
    float position[3] = {}, axis[3] = {}, angle = 0, aspect = 0, nearDistance = 0, farDistance = 0, focal = 0;
    ar.ReadFloat(heightField);
    ar.ReadI32(mapping);
    for (float& v : position) ar.ReadFloat(v);
    for (float& v : axis) ar.ReadFloat(v);
    ar.ReadFloat(angle);
    ar.ReadFloat(aspect);
    ar.ReadFloat(nearDistance);
    ar.ReadFloat(farDistance);
    ar.ReadFloat(focal);
    if (!ar.Ok()) return false;
    camera.viewportMapping.setValue(mapping);
    camera.position.setValue(position);
    camera.orientation.setValue(SbRotation(SbVec3f(axis), angle));
    camera.aspectRatio.setValue(aspect);
    camera.nearDistance.setValue(nearDistance);
    camera.farDistance.setValue(farDistance);
    camera.focalDistance.setValue(focal);
    return true;
}

// A key outside the running type system is the bad type.
SoType TypeOfKey(std::uint16_t key) {
    return key < SoType::getNumTypes() ? SoType::fromKey(key) : SoType::badType();
}

}  // namespace

CEmbeddingState::CEmbeddingState() = default;

CEmbeddingState::~CEmbeddingState() {
    ReleaseCameras();
}

void CEmbeddingState::ReleaseCameras() {
    if (m_pOrthoCamera) m_pOrthoCamera->unref();
    if (m_pPerspCamera) m_pPerspCamera->unref();
    m_pOrthoCamera = nullptr;
    m_pPerspCamera = nullptr;
}

void CEmbeddingState::SetCamera(SoCamera* camera) {
    ReleaseCameras();
    m_bHasCamera = 0;
    if (camera && camera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        m_pOrthoCamera = new SoOrthographicCamera;
        m_pOrthoCamera->ref();
        m_pOrthoCamera->copyContents(camera, TRUE);
        m_nCameraType = std::uint16_t(SoOrthographicCamera::getClassTypeId().getKey());
        m_bHasCamera = 1;
    } else if (camera && camera->isOfType(SoPerspectiveCamera::getClassTypeId())) {
        m_pPerspCamera = new SoPerspectiveCamera;
        m_pPerspCamera->ref();
        m_pPerspCamera->copyContents(camera, TRUE);
        m_nCameraType = std::uint16_t(SoPerspectiveCamera::getClassTypeId().getKey());
        m_bHasCamera = 1;
    }
}

void CEmbeddingState::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CEmbeddingState::Store(CArchive& ar) const {
    ar.WriteString(m_strModelPath);
    ar.WriteI32(m_bHasCamera);
    if (!m_bHasCamera) return;
    ar.WriteU16(m_nCameraType);
    const SoType type = TypeOfKey(m_nCameraType);
    if (type == SoOrthographicCamera::getClassTypeId() && m_pOrthoCamera)
        WriteCamera(ar, *m_pOrthoCamera, m_pOrthoCamera->height.getValue());
    else if (type == SoPerspectiveCamera::getClassTypeId() && m_pPerspCamera)
        WriteCamera(ar, *m_pPerspCamera, m_pPerspCamera->heightAngle.getValue());
}

void CEmbeddingState::Load(CArchive& ar) {
    const SoType ortho = SoOrthographicCamera::getClassTypeId();
    const SoType persp = SoPerspectiveCamera::getClassTypeId();
    ReleaseCameras();
    if (!ar.ReadString(m_strModelPath) || !ar.ReadI32(m_bHasCamera) || !m_bHasCamera) return;
    if (!ar.ReadU16(m_nCameraType)) return;
    const SoType type = TypeOfKey(m_nCameraType);
    float heightField = 0;
    if (type == ortho) {
        auto* camera = new SoOrthographicCamera;
        camera->ref();
        if (ReadCamera(ar, *camera, heightField)) {
            camera->height.setValue(heightField);
            m_pOrthoCamera = camera;
        } else {
            camera->unref();
        }
    } else if (type == persp) {
        auto* camera = new SoPerspectiveCamera;
        camera->ref();
        if (ReadCamera(ar, *camera, heightField)) {
            camera->heightAngle.setValue(heightField);
            m_pPerspCamera = camera;
        } else {
            camera->unref();
        }
    }
}

void CEmbeddingState::WriteObject(CArchive& ar, const CEmbeddingState* state) {
    if (!state) return ar.WriteNullObject();
    ar.WriteClass(kClassName, kSchema);
    state->Store(ar);
}

CEmbeddingState* CEmbeddingState::ReadObject(CArchive& ar) {
    if (ar.ReadClass(kClassName, kSchema) != 1) return nullptr;
    auto state = std::make_unique<CEmbeddingState>();
    state->Serialize(ar);
    return ar.Ok() ? state.release() : nullptr;
}
