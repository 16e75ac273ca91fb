#include "CAddLeaderCmd.h"

#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoGroup.h>

#include <vector>

#include "BC_Utility.h"
#include "CDimSymUitity.h"
#include "CGraphOperation.h"
#include "MessageIds.h"
#include "Mox_PMI.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_SymbolKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CAddLeaderCmd, CBaseCmdObj)

namespace {

enum LeaderUpdate : int { LEADER_PREVIEW = 1, LEADER_COMMIT = 2 };

MOX_PNT32 ToPoint(const SbVec3f& v) {
    return MOX_PNT32{v[0], v[1], v[2]};
}

}  // namespace

CAddLeaderCmd::CAddLeaderCmd() = default;
CAddLeaderCmd::~CAddLeaderCmd() = default;

void CAddLeaderCmd::Init() {
    CBaseCmdObj::Init();
    if (!m_pMainDocKit) {
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return;
    }
    const int selected = m_pMainDocKit->getNumSelected();
    SoPath* path = selected > 0 ? m_pMainDocKit->getPath(selected - 1) : nullptr;
    SoNode* tail = path ? kafFullTail(path) : nullptr;
    if (!tail || !tail->isOfType(SoKAF_FdtKit::getClassTypeId())) return;
    m_pKit = static_cast<SoKAF_FdtKit*>(tail);
    m_pPMI = m_pKit->getAttchMoxPMI();
    SoNode* sub = m_pKit->getSub2DEntity();
    if (sub && sub->isOfType(SoKAF_SymbolKit::getClassTypeId()))
        m_pSymbol = static_cast<SoKAF_SymbolKit*>(sub);
}

int CAddLeaderCmd::Run() {
    CBaseCmdObj::Run();
    if (!m_pKit || !m_pPMI || !m_pSymbol) PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
    return 0;
}

void CAddLeaderCmd::Finish() {
    CBaseCmdObj::Finish();
}

void CAddLeaderCmd::postAt(SoEventCallback* cb, int type) {
    SbVec3f point;
    if (const SoPickedPoint* pick = cb->getPickedPoint()) {
        point = pick->getPoint();
    } else if (BC_Utility::location2ProjectPoint(m_pIVOViewer, cb->getEvent()->getPosition(), point,
                                                 nullptr) != 0) {
        return;
    }
    PostUpdateData(UpdateDataType(type), SoKAF_Value(point, ""));
}

void CAddLeaderCmd::Location2EventCB(SoEventCallback* cb) {
    postAt(cb, LEADER_PREVIEW);
}

void CAddLeaderCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    postAt(cb, LEADER_COMMIT);
}

void CAddLeaderCmd::createLeader(const SbVec3f& point) {
    if (!m_pSymbol || m_pSymbol->getLeaderNum() <= 0) return;
    // The symbol kit keeps its leaders in a group part.
    SoNode* part = m_pSymbol->getPart("leaders", FALSE);
    SoNode* first = nullptr;
    if (part && part->isOfType(SoGroup::getClassTypeId())) {
        auto* leaders = static_cast<SoGroup*>(part);
        if (leaders->getNumChildren() > 0) first = leaders->getChild(0);
    } else if (part && part->isOfType(SoNodeKitListPart::getClassTypeId())) {
        auto* leaders = static_cast<SoNodeKitListPart*>(part);
        if (leaders->getNumChildren() > 0) first = leaders->getChild(0);
    }
    if (!first || !first->isOfType(SoKAF_LeaderKit::getClassTypeId())) return;
    const std::vector<SbVec3f> points = static_cast<SoKAF_LeaderKit*>(first)->getPoints();
    if (points.size() < 2) return;
    if (!m_pLeader) {
        int index = 0;
        m_pSymbol->createLeader(m_pLeader, index);
        if (!m_pLeader) return;
    }
    m_pLeader->createLeader({{point, points[1]}});
}

void CAddLeaderCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) {
    SbVec3f point;
    if (value.getValue(point) != 0) return;
    const int kind = static_cast<int>(type);
    if (kind == LEADER_PREVIEW) {
        createLeader(point);
        return;
    }
    if (kind != LEADER_COMMIT) return;
    createLeader(point);
    if (m_pLeader && m_pPMI) {
        const std::vector<SbVec3f> ends = m_pLeader->getPoints();
        if (ends.size() >= 2) {
            std::vector<Mox_Leader*> leaders = m_pPMI->GetLeaders();
            const std::vector<MOX_PNT32> line{ToPoint(ends[0]), ToPoint(ends[1])};
            CDimSymUitity::FillLeaderData(line, ToPoint(ends[0]), leaders, true, false);
            m_pPMI->SetLeaders(leaders);
            CGraphOperation::ModelChanged(m_pMainDocKit);
        }
    }
    PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
}
