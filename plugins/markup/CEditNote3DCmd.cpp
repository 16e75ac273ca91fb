#include "CEditNote3DCmd.h"

#include <Inventor/SoPath.h>

#include <QWidget>

#include "CSymbolDlg.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CEditNote3DCmd, CBaseCmdObj)

namespace {

constexpr float kMinHeight = 14.0f;

}  // namespace

struct CEditNote3DCmdP {
    CEditNote3DCmd* owner = nullptr;
    SoKAF_NodeKit* tempNode = nullptr;
    CSymbolDlg* dialog = nullptr;
    Mox_PMI* pmi = nullptr;
};

CEditNote3DCmd::CEditNote3DCmd() : m_p(new CEditNote3DCmdP) {
    m_p->owner = this;
}

CEditNote3DCmd::~CEditNote3DCmd() {
    delete m_p->dialog;
    if (m_pPath) m_pPath->unref();
    delete m_p;
}

void CEditNote3DCmd::Init() {
    CBaseCmdObj::Init();
    if (!m_pMainDocKit || m_pMainDocKit->getNumSelected() <= 0) return;
    SoPath* path = m_pMainDocKit->getPath(m_pMainDocKit->getNumSelected() - 1);
    SoNode* tail = path ? kafFullTail(path) : nullptr;
    if (!tail || !tail->isOfType(SoKAF_FdtKit::getClassTypeId())) return;
    m_pPath = path;
    m_pPath->ref();
    m_pKit = static_cast<SoKAF_FdtKit*>(tail);
    m_p->pmi = m_pKit->getAttchMoxPMI();
}

int CEditNote3DCmd::Run() {
    CBaseCmdObj::Run();
    if (!m_p->tempNode) m_p->tempNode = CreateMeasureTempNode(m_pMainDocKit);
    Mox_PMI* pmi = m_p->pmi;
    if (!pmi) {
        // Nothing to edit: the command ends at once.
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return 0;
    }
    QWidget* parent = m_pIVOViewer ? m_pIVOViewer->getWidget() : nullptr;
    m_p->dialog = new CSymbolDlg(parent ? parent->window() : nullptr, this, 1);
    m_p->dialog->SetPMI(pmi);
    if (!pmi->IsParallelScreen()) {
        pmi->SetParallelScreen(true);
        for (Mox_ComText* comText : pmi->GetComText())
            for (Mox_Text* text : comText->GetTexts()) {
                float width = 0, height = 0;
                text->GetCharWidthHeight(width, height);
                if (height < kMinHeight) text->SetCharWidthHeight(width, kMinHeight);
            }
    }
    m_p->dialog->Prepare();
    m_p->dialog->exec();
    return 0;
}

void CEditNote3DCmd::Finish() {
    RemoveMeasureTempNode(m_pMainDocKit, m_p->tempNode);
    delete m_p->dialog;
    m_p->dialog = nullptr;
    CBaseCmdObj::Finish();
}

void CEditNote3DCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value&) {
    const int kind = static_cast<int>(type);
    if (kind == 1 || kind == 4) return;
    if (kind == CSymbolDlg::SYMBOL_TAKE) {
        if (!m_p->pmi || !m_pKit) return;
        RefreshNoteKit(m_pKit);
        if (Mox_Node* node = m_p->pmi->GetNode()) {
            SendNotify(static_cast<UINT>(CMDN_ENTITY_CHANGED), node->GetID());
            if (m_pMainDocKit && m_pPath) m_pMainDocKit->deselect(m_pPath);
        }
    }
    PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
}
