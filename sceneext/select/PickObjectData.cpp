#include "PickObjectData.h"

PickObjectData::PickObjectData()
    : m_type(PICK_NONE), m_point(0, 0, 0), m_cameraMatrix(SbMatrix::identity()) {}

PickObjectData::~PickObjectData() = default;

PickObjectData::PickObjectData(const PickObjectData& other) = default;

PickObjectData& PickObjectData::operator=(const PickObjectData& other) = default;
