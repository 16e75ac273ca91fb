#include "NoteCmd.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoEventCallback.h>

#include <QCursor>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <memory>

#include "BC_Utility.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "CSymbolDlg.h"
#include "KoltaScreenPlace.h"
#include "MarkupMessages.h"
#include "MarkupTools.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "PmiNoteEnvelopeBuilder.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"

KOLTA_IMPLEMENT_DYNCREATE(NoteCmd, CBaseCmdObj)

namespace {

constexpr UINT kNoteId = 24711;
constexpr UINT kLabelId = 24715;
constexpr UINT kBalloonId = 24720;
constexpr UINT kUserNoteId = 24729;
constexpr int kFilterComponents = 1;
constexpr int kDefaultBack = 12632256;
constexpr double kMinNoteHeight = 14.0;

enum NoteUpdate : int {
    NOTE_END = 0,
    NOTE_PREVIEW = 1,
    NOTE_COMMIT = 2,
    NOTE_TAKE = 3,
    NOTE_RESET = 4,
};

bool IsComponentCmd(UINT id) {
    return id == kLabelId || id == kBalloonId;
}

MoxPMITypeEnum TypeOf(UINT id) {
    switch (id) {
        case kLabelId:
            return MoxPMIComponentLabel;
        case kBalloonId:
            return MoxPMIComponentBalloon;
        case kUserNoteId:
            return MoxPMIUserNote;
        default:
            return MoxPMINote;
    }
}

SoKAF_ComponentKit* InstanceComponent(SoNode* node) {
    if (!node || !node->isOfType(SoKAF_ComponentKit::getClassTypeId())) return nullptr;
    auto* kit = static_cast<SoKAF_ComponentKit*>(node);
    return kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType ? kit : nullptr;
}

// A text parameter as UTF-8: the frame gives narrow UTF-8 strings; a wide one is taken too.
std::string NarrowParam(const CBaseCmdObj& cmd, const wchar_t* name) {
    SoKAF_Value value;
    if (cmd.GetParamValue(name, value) != 0) return {};
    std::string text;
    if (value.getValue(text) == 0) return text;
    std::wstring wide;
    if (value.getValue(wide) == 0) return QString::fromStdWString(wide).toStdString();
    return {};
}

}  // namespace

struct NoteCmdP {
    NoteCmd* owner = nullptr;
    SoKAF_NodeKit* tempNode = nullptr;
    CSymbolDlg* dialog = nullptr;
    SbColor4f highlight{0, 0, 0, 0};
    int backColour = kDefaultBack;
    int frameColour = 0;
    SbColor4f display{0, 0, 0, 0};
    std::vector<PMITextLine> lines;
    bool leader = true;
    int screenMode = 0;
    bool saveUserNotes = false;
    SoKAF_DocElementKit* component = nullptr;
    int savedFilter = 0;
    std::wstring componentPath;
    bool linesTaken = false;
    std::vector<UserNoteGroup*>* groups = nullptr;
    bool componentPicked = false;
};

NoteCmd::NoteCmd() : m_p(new NoteCmdP) {
    m_p->owner = this;
}

NoteCmd::~NoteCmd() {
    delete m_p->dialog;
    delete m_p;
}

CSymbolDlg* NoteCmd::Dialog() const {
    return m_p->dialog;
}

std::string NoteCmd::AnchorPointText(float x, float y) {
    // to_chars ignores the locale: the decimal point is always '.'.
    char buffer[96];
    auto first = std::to_chars(buffer, buffer + 40, x, std::chars_format::fixed, 6);
    if (first.ec != std::errc()) return {};
    *first.ptr = ';';
    auto second = std::to_chars(first.ptr + 1, buffer + sizeof buffer, y, std::chars_format::fixed, 6);
    if (second.ec != std::errc()) return {};
    return std::string(buffer, second.ptr);
}

void NoteCmd::setFilter(int filter) {
    if (SoKAF_State* state = GetKAFState()) state->setSelectionFilterType(filter);
}

void NoteCmd::Init() {
    CBaseCmdObj::Init();
    const UINT id = GetID();
    const bool user = id == kUserNoteId;
    ReadColourParam(*this, user ? L"KoltaCfg_UserNote_HLColor" : L"KoltaCfg_PMI_HLColor", m_p->highlight);
    ReadColourParam(*this, user ? L"KoltaCfg_UserNote_DispColor" : L"KoltaCfg_PMI_DispColor", m_p->display);
    m_p->highlight[3] = m_p->display[3] = 0;
    SoKAF_Value value;
    if (user) {
        bool save = false;
        if (GetParamValue(L"saveusernotetokaf", value) == 0 && value.getValue(save) == 0)
            m_p->saveUserNotes = save;
        void* groups = nullptr;
        if (GetParamValue(L"UserNodeGroupList", value) == 0 && value.getValue(&groups) == 0)
            m_p->groups = static_cast<std::vector<UserNoteGroup*>*>(groups);
    }
    int colour = 0;
    if (GetParamValue(L"KoltaCfg_PMI_EnvelopeBackColor", value) == 0 && value.getValue(colour) == 0)
        m_p->backColour = colour;
    if (GetParamValue(L"KoltaCfg_PMI_EnvelopeFrameColor", value) == 0 && value.getValue(colour) == 0)
        m_p->frameColour = colour;
    if (SoKAF_State* state = GetKAFState()) m_p->savedFilter = state->getSelectionFilterType();
    m_nResetFilter = m_p->savedFilter;
    if (IsComponentCmd(id)) {
        setFilter(kFilterComponents);
        m_p->component = nullptr;
        if (m_pMainDocKit) m_pMainDocKit->deselectAll(TRUE);
        m_nResetFilter = kFilterComponents;
    }
    m_Anchor = m_TextPos = SbVec3f(0, 0, 0);
}

int NoteCmd::Run() {
    CBaseCmdObj::Run();
    if (!m_p->tempNode) m_p->tempNode = CreateMeasureTempNode(m_pMainDocKit);
    if (GetID() != kLabelId && !m_p->dialog) {
        QWidget* parent = m_pIVOViewer ? m_pIVOViewer->getWidget() : nullptr;
        m_p->dialog = new CSymbolDlg(parent ? parent->window() : nullptr, this, 0);
        m_p->dialog->setWindowFlags(Qt::Tool);
        m_p->dialog->SetColours(m_p->backColour, m_p->frameColour);
        m_p->dialog->setWindowTitle(QString::fromStdWString(MarkupString(24757)));
        m_p->dialog->Prepare();
    }
    return 0;
}

void NoteCmd::Finish() {
    setFilter(m_p->savedFilter);
    RemoveMeasureTempNode(m_pMainDocKit, m_p->tempNode);
    if (m_p->dialog) m_p->dialog->hide();
    CBaseCmdObj::Finish();
}

void NoteCmd::poppingDlg() {
    CSymbolDlg* dialog = m_p->dialog;
    if (!dialog) return;
    m_p->lines.clear();
    m_p->screenMode = 0;
    dialog->Prepare();
    if (GetID() == kUserNoteId) dialog->setWindowTitle(kolta::platform::Text("用户批注", "Annotation"));
    // Beside the cursor, and whole on the screen.
    kolta::platform::PlaceOnScreen(dialog, QCursor::pos() + QPoint(10, 10));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void NoteCmd::storeScreenPosition(const SbVec2s& at) {
    if (!m_pIVOViewer) return;
    const SbVec2s size = m_pIVOViewer->getViewportRegion().getViewportSizePixels();
    if (size[0] <= 0 || size[1] <= 0) return;
    m_fScreenX = float(at[0]) / float(size[0]);
    m_fScreenY = float(at[1]) / float(size[1]);
}

void NoteCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    const UINT id = GetID();
    const SoPickedPoint* pick = cb->getPickedPoint();
    const SbVec2s at = cb->getEvent()->getPosition();
    // Clicks wait while the text is typed.
    if (!IsComponentCmd(id) && m_p->dialog && m_p->dialog->isVisible()) return;
    if (m_Clicked.empty()) {
        if (IsComponentCmd(id) && !pick) return;
        SbVec3f point;
        if (pick) {
            point = pick->getPoint();
        } else if (BC_Utility::location2ProjectPoint(m_pIVOViewer, at, point, nullptr) != 0) {
            return;
        }
        if (!IsComponentCmd(id)) {
            poppingDlg();
            setFilter(kFilterNone);
        } else {
            const SoPath* path = pick ? pick->getPath() : nullptr;
            if (!path) {
                m_Clicked.clear();
                ClearPickedPoint();
                return;
            }
            bool onComponent = false;
            for (int i = 0; i < kafFullLength(path) && !onComponent; ++i)
                onComponent = InstanceComponent(path->getNode(i)) != nullptr;
            if (!onComponent) return;
        }
        m_Clicked.push_back(point);
        return;
    }
    storeScreenPosition(at);
    if (const SoPickedPoint* under = cb->getPickedPoint()) {
        m_TextPos = under->getPoint();
    } else if (BC_Utility::location2ProjectPoint(m_pIVOViewer, at, m_TextPos, nullptr) != 0) {
        return;
    }
    m_Anchor = m_p->leader ? m_Clicked.front() : m_TextPos;
    PostUpdateData(UpdateDataType(NOTE_COMMIT), SoKAF_Value(m_TextPos, ""));
    SendTips(kTipReady);
}

void NoteCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(NOTE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

void NoteCmd::Location2EventCB(SoEventCallback* cb) {
    if (GetID() != kLabelId && m_p->dialog && m_p->dialog->isVisible()) return;
    if (m_Clicked.size() != 1) {
        if (m_pMainDocKit && GetNumPickedPoint() == 0) m_pMainDocKit->deselectAll(TRUE);
        return;
    }
    if (m_p->lines.empty() && !(m_p->dialog && !m_p->dialog->Lines().isEmpty()) && !IsComponentCmd(GetID()))
        return;
    const SbVec2s at = cb->getEvent()->getPosition();
    storeScreenPosition(at);
    if (BC_Utility::location2ProjectPoint(m_pIVOViewer, at, m_TextPos, nullptr) != 0) return;
    m_Anchor = m_p->leader ? m_Clicked.front() : m_TextPos;
    if (!IsScheduled()) PostUpdateData(UpdateDataType(NOTE_PREVIEW), SoKAF_Value(m_TextPos, ""));
}

long NoteCmd::SelectioningCB(const SoPickedPoint* pick) {
    const SoDetail* detail = pick ? pick->getDetail() : nullptr;
    if (!detail || !detail->isOfType(SoKAF_EntityDetail::getClassTypeId())) return 1;
    if (m_Clicked.empty()) m_Clicked.push_back(pick->getPoint());
    return 0;
}

void NoteCmd::SelectionPathCB(const SoPath* path) {
    SoKAF_ComponentKit* component = path ? InstanceComponent(kafFullTail(path)) : nullptr;
    if (!component) {
        m_p->componentPicked = false;
        ClearPickedPoint();
        return;
    }
    m_p->component = component;
    std::string text;
    CGraphOperation::GetNodePlcPath(path, text, true);
    m_p->componentPath = LocaleToWideText(text.c_str());
    if (m_Clicked.size() == 1 && IsComponentCmd(GetID())) {
        PostUpdateData(UpdateDataType(NOTE_TAKE), SoKAF_Value(0, ""));
        setFilter(kFilterNone);
    }
    m_p->componentPicked = true;
}

void NoteCmd::takeLines() {
    m_p->lines.clear();
    m_p->screenMode = 0;
    m_p->linesTaken = true;
    const UINT id = GetID();
    if (id == kLabelId) {
        m_p->screenMode = 1;
        std::wstring name;
        if (m_p->component) m_p->component->getKAFName(name);
        m_p->lines.push_back(PMITextLine{0, name});
        return;
    }
    if (id == kBalloonId) {
        m_p->screenMode = 1;
        std::vector<SoKAF_NodeKit*> balloons;
        SoKAF_ComponentKit* active = m_pMainDocKit ? m_pMainDocKit->getActiveComp() : nullptr;
        if (active)
            CGraphOperation::GetPMINodeKitByType(active->getRootNode(), MoxPMIComponentBalloon, balloons);
        const int number = CGraphOperation::AllocateSNPMI(balloons, L"*");
        m_p->lines.push_back(PMITextLine{0, std::to_wstring(number)});
        return;
    }
    CSymbolDlg* dialog = m_p->dialog;
    if (!dialog) return;
    for (const QString& line : dialog->Lines()) m_p->lines.push_back(PMITextLine{0, line.toStdWString()});
    m_p->leader = dialog->Leader();
    if (dialog->Parallel()) m_p->screenMode = 1;
    if (dialog->Fixed()) m_p->screenMode = 2;
    if (m_p->lines.empty()) {
        m_Clicked.clear();
        ClearPickedPoint();
    }
    if (id != kUserNoteId) return;
    const std::string user = NarrowParam(*this, L"susername"),
                      department = NarrowParam(*this, L"sdepartment"), role = NarrowParam(*this, L"srole");
    if (user.empty() || department.empty() || role.empty()) return;
    std::wstring u, d, r;
    Utf8ToWideText(u, user);
    Utf8ToWideText(d, department);
    Utf8ToWideText(r, role);
    const std::wstring creator = MarkupString(111) + L":" + d + L" " + MarkupString(110) + L":" + r + L" " +
                                 MarkupString(109) + L":" + u;
    m_p->lines.push_back(PMITextLine{1, creator});
}

std::unique_ptr<Mox_PMI> NoteCmd::buildNote() {
    Mox_ProtoType* proto = MeasureTargetPrototype(m_pMainDocKit);
    if (!proto) return nullptr;
    auto pmi = std::make_unique<Mox_PMI>(proto);
    pmi->SetType(TypeOf(GetID()));
    pmi->SetParallelScreen(false);
    pmi->SetFix(false);
    const int mode = m_p->screenMode;
    if (mode == 1 || mode == 2) pmi->SetParallelScreen(true);
    if (mode == 2) pmi->SetFix(true);
    MOX_MTX32 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1;
    pmi->SetDefPlane(identity);
    SbVec3f anchor = m_Anchor, text = m_TextPos;
    if (mode == 2 && m_pIVOViewer && m_pIVOViewer->getCamera()) {
        // Fixed on the screen: positions in the camera's frame at the anchor.
        const SbRotation inverse = m_pIVOViewer->getCamera()->orientation.getValue().inverse();
        inverse.multVec(text - m_Anchor, text);
        anchor = SbVec3f(0, 0, 0);
    }
    double height = 0;
    if (SoKAF_State* state = GetKAFState()) {
        if (state->getFontConfig().reserved != 0) pmi->SetParallelScreen(true);
        // As the measures' texts: at least 14, so that a note stays readable on large models.
        height = std::max(state->getFontConfig().size, kMinNoteHeight);
    }
    const double a[3] = {anchor[0], anchor[1], anchor[2]}, t[3] = {text[0], text[1], text[2]};
    int status = 0;
    std::vector<PMITextLine> lines = m_p->lines;
    PMICreateNote3D(lines, a, t, mode, m_p->leader, GetID() == kBalloonId ? L"*" : L"", height, pmi.get(),
                    &status);
    const bool component = IsComponentCmd(GetID());
    CSymbolDlg* dialog = m_p->dialog;
    Envelope envelope;
    envelope.bFrame = true;
    envelope.clrBack =
        static_cast<std::uint32_t>(component || !dialog ? m_p->backColour : dialog->BackColour());
    envelope.clrFrame =
        static_cast<std::uint32_t>(component || !dialog ? m_p->frameColour : dialog->FrameColour());
    const bool stub = component || (dialog && dialog->Stub());
    const bool frame = component || (dialog && dialog->Frame());
    PMISetEnvelope(mode, m_p->leader, stub, frame, envelope, pmi.get());
    return pmi;
}

void NoteCmd::finishNote(Mox_PMI* pmi, bool commit) {
    pmi->SetPMISource(MoxPMIFromViewer);
    const bool frame = m_p->dialog && m_p->dialog->Frame();
    pmi->SetFront(GetID() == kLabelId ? true : frame);
    pmi->SetColor(ToModelColour(m_p->highlight));
    Mox_ProtoType* proto = MeasureTargetPrototype(m_pMainDocKit);
    if (m_p->screenMode == 2) {
        const std::string text = AnchorPointText(m_fScreenX, m_fScreenY);
        auto* data = new Mox_UserData(proto);
        data->SetUserData(L"AnchorPoint", 1, text.data(), text.size(), L"");
        if (pmi->AddUserData(data) != MOX_SUCCESS) delete data;
    }
    if (!commit || GetID() != kUserNoteId) return;
    const std::string user = NarrowParam(*this, L"susername"),
                      department = NarrowParam(*this, L"sdepartment"), role = NarrowParam(*this, L"srole");
    if (user.empty() || department.empty() || role.empty()) return;
    auto add = [&](const std::wstring& title, const std::wstring& value) {
        auto* meta = new Mox_MetaData(proto);
        if (!title.empty()) meta->SetTitle(title);
        meta->SetValue(value);
        if (pmi->AddMetaData(meta) != MOX_SUCCESS) delete meta;
    };
    std::wstring u, d, r;
    Utf8ToWideText(u, user);
    Utf8ToWideText(d, department);
    Utf8ToWideText(r, role);
    // The three creator entries carry the texts of their labels as titles, so that all three stay.
    add(MarkupString(109, false), u);
    add(MarkupString(111, false), d);
    add(MarkupString(110, false), r);
    add(L"Guid", LocaleToWideText(NewGuidText().c_str()));
    add(L"CreateTime", LocalTimeText());
}

void NoteCmd::attachToMagneticLines(SoKAF_FdtKit* pmiKit) {
    SoCamera* camera = m_pIVOViewer ? m_pIVOViewer->getCamera() : nullptr;
    if (!pmiKit || !camera || !m_pMainDocKit) return;
    const SbViewportRegion& region = m_pIVOViewer->getViewportRegion();
    const SbViewVolume volume = camera->getViewVolume(region.getViewportAspectRatio());
    SoComputeInterfereAction interfere(region, volume, m_pMainDocKit);
    SoType lineType = SoKAF_MagneticLineKit::getClassTypeId();
    SoComputeInterfereAction::SearchPathsByType(m_pMainDocKit, lineType, pmiKit->magneticPathList);
    interfere.apply(pmiKit);
}

void NoteCmd::commit() {
    Mox_ProtoType* proto = MeasureTargetPrototype(m_pMainDocKit);
    SoKAF_NodeKit* root = MeasureRootNodeKit(m_pMainDocKit);
    std::unique_ptr<Mox_PMI> built = proto && root ? buildNote() : nullptr;
    if (!built) return;
    const UINT id = GetID();
    Mox_PMI* pmi = built.get();
    if (id == kUserNoteId && !m_p->saveUserNotes) {
        // Kept out of the model: the note's own node carries the next user-note id, and the
        // collaboration pane takes it into a note group.
        const unsigned int noteId =
            NextUserNoteId(m_p->groups ? *m_p->groups : std::vector<UserNoteGroup*>{});
        auto* node = new Mox_Node(proto->GetDocumentManager(), proto);
        node->SetNodeType(MoxNodeTypePMI);
        node->SetID(noteId);
        node->SetPMI(built.release());
    } else {
        if (pmi->RegisterID(0) != MOX_SUCCESS || proto->AddPMI(pmi) != MOX_SUCCESS) return;
        built.release();  // the prototype owns it through its new node
    }
    finishNote(pmi, true);
    pmi->SetColor(ToModelColour(m_p->display));
    SoKAF_NodeKit* kit =
        SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, root, pmi->GetNode(), KAF_TYPE_NO_SUBTYPE);
    SoKAF_ComponentKit* active = m_pMainDocKit->getActiveComp();
    if (IsComponentCmd(id) && kit && active && active->getMoxProto()) {
        auto connector = std::make_unique<Mox_NodeConnector>(active->getMoxProto());
        connector->SetLinkProto(m_p->componentPath);
        Mox_NodeConnector* kept = connector.get();
        if (pmi->GetNode()->AddNodeConnector(kept) == MOX_SUCCESS) {
            connector.release();
            SoKAF_BaseKit* connectorKit = kit->createNodeConnector(kept);
            if (connectorKit && connectorKit->isOfType(SoKAF_NodeConnector::getClassTypeId()))
                static_cast<SoKAF_NodeConnector*>(connectorKit)->serializeFromMOX_NodeConnector(kept, false);
        }
    }
    attachToMagneticLines(MeasurePmiKit(kit));
    PostNotify(static_cast<UINT>(id == kUserNoteId ? CMDN_USERNOTE_CREATED : CMDN_PMI_CREATED),
               pmi->GetNode()->GetID());
    ClearPickedPoint();
    m_Clicked.clear();
    m_p->linesTaken = false;
    if (IsComponentCmd(id)) {
        if (m_pMainDocKit) m_pMainDocKit->deselectAll(TRUE);
        setFilter(kFilterComponents);
    }
}

void NoteCmd::reset(bool hide) {
    m_Clicked.clear();
    ClearPickedPoint();
    setFilter(m_nResetFilter);
    if (hide && m_p->tempNode) m_p->tempNode->setVisible(false, true);
}

void NoteCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value&) {
    const int kind = static_cast<int>(type);
    if (kind == NOTE_END) {
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return;
    }
    if (GetID() == kLabelId && !m_p->componentPicked) {
        ClearPickedPoint();
        return;
    }
    switch (kind) {
        case NOTE_PREVIEW: {
            if (!m_p->linesTaken) takeLines();
            if (m_p->lines.empty()) return;
            std::unique_ptr<Mox_PMI> pmi = buildNote();
            if (!pmi) return;
            finishNote(pmi.get(), false);
            ShowMeasurePreview(m_p->tempNode, pmi.get());
            return;
        }
        case NOTE_COMMIT: {
            if (GetID() == kBalloonId) {
                SoKAF_ComponentKit* active = m_pMainDocKit ? m_pMainDocKit->getActiveComp() : nullptr;
                Mox_ProtoType* proto = active ? active->getMoxProto() : nullptr;
                if (!m_p->componentPicked || !proto || proto->GetType() != MoxProtoAssembly) {
                    ClearPickedPoint();
                    return;
                }
            }
            setFilter(m_p->savedFilter);
            if (m_p->tempNode) m_p->tempNode->setVisible(false, true);
            if (!m_p->linesTaken) takeLines();
            if (m_p->lines.empty() || (m_p->screenMode == 0 && m_Anchor.equals(m_TextPos, 0.1f))) {
                ClearPickedPoint();
                return;
            }
            commit();
            return;
        }
        case NOTE_TAKE:
            takeLines();
            return;
        case NOTE_RESET:
            reset(true);
            return;
        default:
            reset(false);
            return;
    }
}
