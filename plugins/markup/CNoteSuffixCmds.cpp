#include "CNoteSuffixCmds.h"

#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoSearchAction.h>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "CGraphOperation.h"
#include "KoltaPrompt.h"
#include "MarkupMessages.h"
#include "MarkupTools.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_FdtKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CNoteSuffixAddCmd, CBaseCmdObj)
KOLTA_IMPLEMENT_DYNCREATE(CNoteSuffixEditCmd, CBaseCmdObj)

namespace {

constexpr int kFilterPmi = 512;
constexpr UINT kMsgEmpty = 24764;
constexpr UINT kMsgNotSerial = 24765;
constexpr UINT kMsgNoSuffix = 24766;
constexpr UINT kMsgTooLong = 24809;
const wchar_t kTopPath[] = L"PATH|0";

enum SuffixUpdate : int { SUFFIX_PICKED = 1, SUFFIX_CHANGED = 2, SUFFIX_CANCEL = 4 };

void Message(UINT id) {
    KoltaMessageBox(MarkupString(id), MB_OK);
}

bool IsSerialNote(const Mox_PMI* pmi) {
    return pmi && (pmi->GetType() == MoxPMIComponentBalloon || pmi->GetType() == MoxPMIWeldSpotBalloon);
}

// The first full path from the document to the kit.
SoPath* KitPath(SoKAF_MainDoc* doc, SoKAF_FdtKit* kit) {
    if (!doc || !kit) return nullptr;
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction search;
    search.setNode(kit);
    search.setInterest(SoSearchAction::FIRST);
    search.setSearchingAll(TRUE);
    search.apply(doc);
    SoBaseKit::setSearchingChildren(searching);
    SoPath* path = search.getPath();
    if (path) path->ref();
    return path;
}

// The placement path of the kit in the document: the model form (graph operations) or the
// scene store's; empty when the kit is not found.
std::wstring PlacementPath(SoKAF_MainDoc* doc, SoKAF_FdtKit* kit, bool modelForm) {
    SoPath* full = KitPath(doc, kit);
    if (!full) return {};
    std::string text;
    if (modelForm) {
        CGraphOperation::GetNodePlcPath(full, text, true);
    } else {
        ScnStoreTools::SoPathToStrPath(full, text);
    }
    full->unref();
    return LocaleToWideText(text.c_str());
}

SoKAF_FdtKit* PickedKit(const SoPath* path) {
    SoNode* tail = path ? kafFullTail(path) : nullptr;
    return tail && tail->isOfType(SoKAF_FdtKit::getClassTypeId()) ? static_cast<SoKAF_FdtKit*>(tail)
                                                                  : nullptr;
}

// Saves the document state's filter and frame selection and lets only PMI kits be picked.
void PickNotesOnly(CBaseCmdObj& cmd, int& savedFilter, bool& savedFrame) {
    if (SoKAF_MainDoc* doc = cmd.GetMainDocKit()) doc->deselectAll(TRUE);
    SoKAF_State* state = cmd.GetKAFState();
    if (!state) return;
    savedFilter = state->getSelectionFilterType();
    savedFrame = state->getFrameSelectionStatus();
    state->setFrameSelectionStatus(false);
    state->setSelectionFilterType(kFilterPmi);
}

void Restore(CBaseCmdObj& cmd, int savedFilter, bool savedFrame) {
    if (SoKAF_State* state = cmd.GetKAFState()) {
        state->setSelectionFilterType(savedFilter);
        state->setFrameSelectionStatus(savedFrame);
    }
}

// The text of the last suffix text of the note's one composite text; empty otherwise.
std::wstring CurrentSuffix(const Mox_PMI* pmi) {
    if (!pmi || pmi->GetComText().size() != 1) return {};
    std::wstring suffix;
    for (const Mox_Text* text : pmi->GetComText().front()->GetTexts())
        if (text && text->GetUsageType() == MoxTextSuffix) suffix = text->GetText();
    return suffix;
}

void NotifyChanged(CBaseCmdObj& cmd, SoKAF_FdtKit* kit, Mox_PMI* pmi) {
    RefreshNoteKit(kit);
    if (pmi && pmi->GetNode())
        cmd.SendNotify(static_cast<UINT>(CMDN_ENTITY_CHANGED), pmi->GetNode()->GetID());
    if (SoKAF_MainDoc* doc = cmd.GetMainDocKit()) doc->deselect(kit);
}

}  // namespace

struct CNoteSuffixAddCmdP {
    CNoteSuffixAddCmd* owner = nullptr;
    std::wstring suffix;
    std::wstring path;
    bool savedFrame = false;
};

struct CNoteSuffixEditCmdP {
    CNoteSuffixEditCmd* owner = nullptr;
    std::wstring path;
    CNoteSuffixEditDlg* dialog = nullptr;
    bool savedFrame = false;
};

CNoteSuffixAddCmd::CNoteSuffixAddCmd() : m_p(new CNoteSuffixAddCmdP) {
    m_p->owner = this;
}

CNoteSuffixAddCmd::~CNoteSuffixAddCmd() {
    delete m_p;
}

void CNoteSuffixAddCmd::Init() {
    CBaseCmdObj::Init();
    SoKAF_Value value;
    std::string narrow;
    std::wstring wide;
    if (GetParamValue(L"KoltaCfg_PMI_Suffix", value) == 0) {
        if (value.getValue(narrow) == 0) {
            m_p->suffix = LocaleToWideText(narrow.c_str());
        } else if (value.getValue(wide) == 0) {
            m_p->suffix = wide;
        }
    }
    PickNotesOnly(*this, m_nSavedFilter, m_p->savedFrame);
    if (SoKAF_State* state = GetKAFState()) state->setSuffixConfig(m_p->suffix);
}

void CNoteSuffixAddCmd::Finish() {
    Restore(*this, m_nSavedFilter, m_p->savedFrame);
    CBaseCmdObj::Finish();
}

void CNoteSuffixAddCmd::SelectionPathCB(const SoPath* path) {
    SoKAF_FdtKit* kit = PickedKit(path);
    if (!kit) return;
    m_pKit = kit;
    m_p->path = PlacementPath(m_pMainDocKit, kit, true);
    PostUpdateData(UpdateDataType(SUFFIX_CHANGED), SoKAF_Value(0, ""));
    SendTips(kTipReady);
}

void CNoteSuffixAddCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value&) {
    if (static_cast<int>(type) != SUFFIX_CHANGED || !m_pKit) return;
    Mox_PMI* pmi = m_pKit->getAttchMoxPMI();
    if (!pmi) return;
    if (!IsSerialNote(pmi)) {
        Message(kMsgNotSerial);
        return;
    }
    if (m_p->path != kTopPath) {
        Message(kMsgNoSuffix);
        return;
    }
    SoKAF_State* state = GetKAFState();
    const std::wstring suffix = state ? state->getSuffixConfig() : std::wstring();
    if (suffix.empty()) {
        Message(kMsgEmpty);
        if (m_pMainDocKit) m_pMainDocKit->deselect(m_pKit);
        return;
    }
    const int result = CGraphOperation::AddSuffix(pmi, suffix, m_pMainDocKit, false);
    if (result == CGraphOperation::SuffixNoPMI) return;
    if (result == CGraphOperation::SuffixTooLong) {
        // A suffix too long has its own message, not the one of a wrong pick.
        Message(kMsgTooLong);
        if (m_pMainDocKit) m_pMainDocKit->deselect(m_pKit);
        return;
    }
    NotifyChanged(*this, m_pKit, pmi);
}

CNoteSuffixEditCmd::CNoteSuffixEditCmd() : m_p(new CNoteSuffixEditCmdP) {
    m_p->owner = this;
}

CNoteSuffixEditCmd::~CNoteSuffixEditCmd() {
    delete m_p->dialog;
    delete m_p;
}

void CNoteSuffixEditCmd::Init() {
    CBaseCmdObj::Init();
    PickNotesOnly(*this, m_nSavedFilter, m_p->savedFrame);
}

void CNoteSuffixEditCmd::Finish() {
    Restore(*this, m_nSavedFilter, m_p->savedFrame);
    CBaseCmdObj::Finish();
}

void CNoteSuffixEditCmd::SelectionPathCB(const SoPath* path) {
    SoKAF_FdtKit* kit = PickedKit(path);
    if (!kit) return;
    m_pKit = kit;
    m_p->path = PlacementPath(m_pMainDocKit, kit, false);
    PostUpdateData(UpdateDataType(SUFFIX_PICKED), SoKAF_Value(0, ""));
}

void CNoteSuffixEditCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value&) {
    const int kind = static_cast<int>(type);
    if (kind == SUFFIX_CANCEL) {
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return;
    }
    if (!m_pKit) return;
    Mox_PMI* pmi = m_pKit->getAttchMoxPMI();
    if (kind == SUFFIX_CHANGED) {
        NotifyChanged(*this, m_pKit, pmi);
        return;
    }
    if (kind != SUFFIX_PICKED || !pmi) return;
    if (!IsSerialNote(pmi)) {
        Message(kMsgNotSerial);
        return;
    }
    const std::wstring suffix = CurrentSuffix(pmi);
    if (suffix.empty() || suffix == L"*" || (!m_p->path.empty() && m_p->path != kTopPath)) {
        Message(kMsgNoSuffix);
        return;
    }
    if (m_pMainDocKit) m_pMainDocKit->deselect(m_pKit);
    delete m_p->dialog;
    QWidget* parent = m_pIVOViewer ? m_pIVOViewer->getWidget() : nullptr;
    m_p->dialog = new CNoteSuffixEditDlg(parent ? parent->window() : nullptr, this);
    m_p->dialog->SetPMI(pmi);
    m_p->dialog->SetSuffix(suffix);
    m_p->dialog->exec();
}

CNoteSuffixEditDlg::CNoteSuffixEditDlg(QWidget* parent, CBaseCmdObj* owner)
    : QDialog(parent), m_pOwner(owner) {
    setObjectName(QStringLiteral("CNoteSuffixEditDlg"));
    setWindowTitle(QString::fromStdWString(MarkupString(24770)));
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("suffix"));
    m_pEdit->setMaxLength(int(CGraphOperation::kMaxSuffixLength));
    auto* ok = new QPushButton(QString::fromStdWString(MarkupString(24761)), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QString::fromStdWString(MarkupString(24762)), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pEdit, 0, 0, 1, 2);
    grid->addWidget(ok, 1, 0);
    grid->addWidget(cancel, 1, 1);
    connect(ok, &QPushButton::clicked, this, &CNoteSuffixEditDlg::onOk);
    connect(cancel, &QPushButton::clicked, this, &CNoteSuffixEditDlg::reject);
}

void CNoteSuffixEditDlg::SetSuffix(const std::wstring& suffix) {
    m_suffix = suffix;
    m_pEdit->setText(QString::fromStdWString(suffix));
    m_pEdit->setFocus();
}

void CNoteSuffixEditDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void CNoteSuffixEditDlg::onOk() {
    std::wstring text = m_pEdit->text().trimmed().toStdWString();
    if (text.empty()) text = L"*";
    if (text != m_suffix && m_pOwner && m_pOwner->GetMainDocKit() &&
        CGraphOperation::AddSuffix(m_pPMI, text, m_pOwner->GetMainDocKit(), true) ==
            CGraphOperation::SuffixAdded)
        m_pOwner->SendUpdateData(CBaseCmdObj::UpdateDataType(SUFFIX_CHANGED), SoKAF_Value(0, ""));
    accept();
}

void CNoteSuffixEditDlg::reject() {
    if (m_pOwner) m_pOwner->SendUpdateData(CBaseCmdObj::UpdateDataType(SUFFIX_CANCEL), SoKAF_Value(0, ""));
    QDialog::reject();
}
