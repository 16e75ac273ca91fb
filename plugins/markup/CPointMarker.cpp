#include "CPointMarker.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include "MessageIds.h"

KOLTA_IMPLEMENT_DYNAMIC(CPointMarker, CMessageTarget)

namespace {

constexpr UINT kPointAdded = WM_USER + 101;
constexpr int kMarkerIndex = 61;

}  // namespace

CPointMarker::CPointMarker()
    : m_pMarkerSet(new SoMarkerSet),
      m_pSensor(new SoFieldSensor(&CPointMarker::MarkerFieldChanged, this)),
      m_pCoords(new SoCoordinate3) {
    m_pMarkerSet->ref();
    m_pMarkerSet->markerIndex = kMarkerIndex;
    m_pMarkerSet->numPoints = 0;
    m_pSensor->setPriority(0);
    m_pCoords->ref();
    m_pCoords->point.setNum(0);
}

CPointMarker::~CPointMarker() {
    m_pMarkerSet->unref();
    m_pCoords->unref();
    delete m_pSensor;
    DestroyTarget();
}

bool CPointMarker::Create(HWND parent, UINT id) {
    return CreateTarget(parent, id);
}

int CPointMarker::GetNumPoints() const {
    return m_pCoords->point.getNum();
}

void CPointMarker::ClearMarkerPoints() {
    m_pCoords->point.setNum(0);
    m_pMarkerSet->numPoints = 0;
}

void CPointMarker::AddMarkerPoint(const SbVec3f& point) {
    const int count = m_pCoords->point.getNum();
    m_pCoords->point.set1Value(count, point);
    // The count before the addition, as the command that reads it expects.
    m_pMarkerSet->numPoints = count;
    ::PostMessage(GetParent(), kPointAdded, 1, 0);
}

void CPointMarker::MarkerFieldChanged(void* data, SoSensor* sensor) {
    auto* self = static_cast<CPointMarker*>(data);
    const SoField* field = static_cast<SoFieldSensor*>(sensor)->getAttachedField();
    if (field && field->isOfType(SoSFVec2s::getClassTypeId()))
        ::PostMessage(self->GetParent(), kPointAdded, 2, 0);
}
