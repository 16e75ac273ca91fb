#include "CMeasureFrameCmd.h"

#include "SoKAF_State.h"

namespace {

constexpr int kFrameFilter = kFilterLines | kFilterFaces;
constexpr UINT kTipFirstPoint = 24722;

}  // namespace

CMeasureFrameCmd::CMeasureFrameCmd() : m_pRecord(new MeasureCmdRecord) {
    m_pRecord->owner = this;
}

CMeasureFrameCmd::~CMeasureFrameCmd() {
    delete m_pRecord;
}

void CMeasureFrameCmd::Init() {
    CBaseCmdObj::Init();
    if (SoKAF_State* state = GetKAFState()) {
        m_nSavedFilter = state->getSelectionFilterType();
        state->setSelectionFilterType(kFrameFilter);
    }
    m_pRecord->targetProto = MeasureTargetPrototype(m_pMainDocKit);
    ReadMeasureColours(*this, *m_pRecord);
}

int CMeasureFrameCmd::Run() {
    CBaseCmdObj::Run();
    if (!m_pRecord->tempNode) m_pRecord->tempNode = CreateMeasureTempNode(m_pMainDocKit);
    SendTips(kTipFirstPoint);
    return 0;
}

void CMeasureFrameCmd::Finish() {
    if (SoKAF_State* state = GetKAFState()) state->setSelectionFilterType(m_nSavedFilter);
    RemoveMeasureTempNode(m_pMainDocKit, m_pRecord->tempNode);
    SendTips(kTipReady);
    CBaseCmdObj::Finish();
}

void CMeasureFrameCmd::Mouse_LButtonDown(SoEventCallback*) {}

void CMeasureFrameCmd::Location2EventCB(SoEventCallback*) {}

void CMeasureFrameCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

long CMeasureFrameCmd::SelectioningCB(const SoPickedPoint*) {
    return 0;
}

void CMeasureFrameCmd::UpdateDataCmd(const UpdateDataType&, const SoKAF_Value&) {}
