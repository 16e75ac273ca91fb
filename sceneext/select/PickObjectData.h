#pragma once

#include <Inventor/SbLinear.h>

#include "SceneExtExport.h"

// A pick as a value: its kind, the picked point and the camera matrix at the time of the pick.
class SCENEEXT_API PickObjectData {
public:
    enum PickTypeEnum { PICK_NONE = 0, PICK_POINT = 1, PICK_EDGE = 2, PICK_FACE = 3, PICK_OBJECT = 4 };

    // A new record is a pick of no kind at the origin with the identity camera matrix.
    PickObjectData();
    ~PickObjectData();
    PickObjectData(const PickObjectData& other);
    PickObjectData& operator=(const PickObjectData& other);

    void SetType(PickTypeEnum type) { m_type = type; }
    PickTypeEnum GetType() const { return m_type; }
    void SetPoint(SbVec3f point) { m_point = point; }
    SbVec3f GetPoint() const { return m_point; }
    void SetCameraMatrix(SbMatrix matrix) { m_cameraMatrix = matrix; }
    SbMatrix GetCameraMatrix() const { return m_cameraMatrix; }

private:
    PickTypeEnum m_type;
    SbVec3f m_point;
    SbMatrix m_cameraMatrix;
};
