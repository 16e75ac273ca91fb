#include "CKoltaDoc.h"

#include <QDebug>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CArchive.h"
#include "CEmbeddingState.h"
#include "CGraphOperation.h"
#include "CKoltaDocData.h"
#include "CMessageTarget.h"
#include "CModelSaver.h"
#include "CSealsManager.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "HttpModelDownload.h"
#include "IDocFrame.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_File.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_SafeFile.h"
#include "Mox_UserData.h"
#include "Mox_Utility.h"
#include "ShellText.h"
#include "View3DInventorViewer.h"
#include "core/KafEditNotice.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return text;
}

// The extension of the file name: from its last dot, empty without one.
std::wstring Extension(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return path.substr(dot);
}

// The document the scene operations and the recorder report their changes to.
CKoltaDoc* g_changeListener = nullptr;

void SceneChanged(SoKAF_MainDoc* scene) {
    if (g_changeListener) g_changeListener->NoteModelChange(scene);
}

void AnimationChanged(void* data) {
    auto* doc = static_cast<CKoltaDoc*>(data);
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    // Only the animations of this document's model.
    if (doc && recorder->GetAEManager() &&
        recorder->GetAEManager() == doc->GetDocData()->GetAnimationManager())
        doc->NoteModelChange();
}

void AutoSaveFailed(void* data) {
    auto* doc = static_cast<CKoltaDoc*>(data);
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    if (doc && recorder->GetAEManager() &&
        recorder->GetAEManager() == doc->GetDocData()->GetAnimationManager())
        doc->OnAnimationAutoSaveFailed(recorder->GetAEManager()->GetAEFilePath(), recorder->LastSaveError());
}

bool SameBytes(const fs::path& file, const unsigned char* bytes, std::uint64_t size) {
    std::error_code ec;
    if (fs::file_size(file, ec) != size || ec) return false;
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(file.string(), special)) return false;
    std::ifstream in(file, std::ios::binary);
    std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return held.size() == size && std::equal(held.begin(), held.end(), reinterpret_cast<const char*>(bytes));
}

}  // namespace

CKoltaDoc::CKoltaDoc() : m_pDocData(std::make_unique<CKoltaDocData>(this)) {
    InstallCommands();
    g_changeListener = this;
    CGraphOperation::m_pModelChanged = &SceneChanged;
    // The kits' mouse edits are told the way the scene operations' changes are.
    kafEditNotice() = [] { CGraphOperation::ModelChanged(nullptr); };
    NS_AnimEngine::CAnimationAPI::GetInstance()->SetAnimationChangedCB(&AnimationChanged, this);
    NS_AnimEngine::CAnimationAPI::GetInstance()->SetAutoSaveFailedCB(&AutoSaveFailed, this);
}

CKoltaDoc::~CKoltaDoc() {
    if (g_changeListener != this) return;
    g_changeListener = nullptr;
    CGraphOperation::m_pModelChanged = nullptr;
    kafEditNotice() = nullptr;
    NS_AnimEngine::CAnimationAPI::GetInstance()->SetAnimationChangedCB(nullptr, nullptr);
    NS_AnimEngine::CAnimationAPI::GetInstance()->SetAutoSaveFailedCB(nullptr, nullptr);
}

void CKoltaDoc::OnAnimationAutoSaveFailed(const std::wstring& file, int error) {
    // Said once a model: every later edit would fail the same way.
    if (m_bAnimationSaveFailureTold) return;
    m_bAnimationSaveFailureTold = true;
    if (!error) {
        std::error_code ec;
        const fs::path path = Mox_Platform::WStringToPath(file);
        error = fs::is_directory(path, ec) ? EISDIR : fs::exists(path, ec) ? EEXIST : EIO;
    }
    const QString text =
        QString::fromStdWString(CStringTable::LoadString(IDS_AE_AUTOSAVE_FAILED))
            .arg(QString::fromStdWString(file), QString::fromStdWString(CModelSaver::FailureReason(error)));
    KoltaMessageBox(text.toStdWString(), MB_OK | MB_ICONWARNING);
}

void CKoltaDoc::NoteModelChange(SoKAF_MainDoc* scene) {
    SoKAF_MainDoc* own = GetSceneDocument();
    if (!own || (scene && scene != own) || !own->getMoxDocManager()) return;
    m_bModified = true;
}

CSealsManager* CKoltaDoc::GetSeals() {
    if (!m_pSeals) {
        m_pSeals = std::make_unique<CSealsManager>();
        m_pSeals->ReadFromXML();
    }
    return m_pSeals.get();
}

void CKoltaDoc::ReloadSeals() {
    if (m_pSeals)
        m_pSeals->ReadFromXML();
    else
        GetSeals();
}

SoKAF_MainDoc* CKoltaDoc::GetSceneDocument() const {
    return m_pDocData->GetSceneDocument();
}

bool CKoltaDoc::HasModel() const {
    // A KAF model or the mesh of an STL file (which has no model document).
    SoKAF_MainDoc* scene = GetSceneDocument();
    return scene && scene->getTopPrototype();
}

NS_AnimEngine::HBhvBehaviorManager* CKoltaDoc::GetCurrentAnimation() const {
    return m_pCurrentAnimation ? m_pCurrentAnimation : m_pDocData->GetCurrentAnimation();
}

void CKoltaDoc::SetConfig(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config) {
    m_pConfig = config;
    m_pDocData->SetConfig(config);
}

HWND CKoltaDoc::GetFrameWindow() const {
    if (m_hFrameWindow) return m_hFrameWindow;
    return m_pFrame ? m_pFrame->GetMessageWindow() : nullptr;
}

LRESULT CKoltaDoc::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const {
    const HWND frame = GetFrameWindow();
    if (!frame || !::IsWindow(frame)) return 0;
    return ::SendMessage(frame, message, wParam, lParam);
}

void CKoltaDoc::SendResetMessages() {
    SendToFrame(WM_FRAME_CLEAR_NOTE_GROUPS);
    SendToFrame(WM_FRAME_REBUILD_MODEL_TREE);
    SendToFrame(WM_FRAME_REBUILD_VIEWS_PANE);
    SendToFrame(WM_FRAME_REBUILD_COLLABORATION);
    SendToFrame(WM_FRAME_END_COMMANDS);
    if (!m_bEmbedded) SendToFrame(WM_FRAME_UNWRAP_VIEW);
    SendToFrame(WM_FRAME_KEY_EDITOR);
}

bool CKoltaDoc::OnNewDocument() {
    if (!SaveModified()) return false;
    DeleteContents();
    m_bModified = false;
    SendResetMessages();
    return true;
}

void CKoltaDoc::DeleteContents() {
    SendToFrame(WM_FRAME_END_COMMANDS);
    m_pDocData->Clear();
    m_path.clear();
    m_modelPath.clear();
    m_nModelShown = 0;
    m_bAnimationSaveFailureTold = false;
}

bool CKoltaDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CEmbeddingState* state = m_pDocData->GetEmbeddingState();
        View3DInventorViewer* viewer = m_pFrame ? m_pFrame->GetActiveViewer() : nullptr;
        if (state && viewer) state->SetCamera(viewer->getCamera());
        CEmbeddingState::WriteObject(ar, state);
        return ar.Ok();
    }
    std::unique_ptr<CEmbeddingState> state(CEmbeddingState::ReadObject(ar));
    if (!ar.Ok()) return false;
    m_pDocData->SetEmbeddingState(std::move(state));
    return true;
}

UINT CKoltaDoc::FileProblem(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return IDS_REASON_NOT_FOUND;
    if (fs::is_directory(status)) return IDS_REASON_FOLDER;
    if (!fs::is_regular_file(status)) return IDS_REASON_NOT_REGULAR;
    // Opened as every read opens, so that a file swapped for a pipe meanwhile cannot block.
    std::string error;
    if (!Mox_FileCheck::IsRegularFile(path.native(), error))
        return errno == EACCES || errno == EPERM ? IDS_REASON_NO_PERMISSION : IDS_REASON_UNREADABLE;
    return 0;
}

UINT CKoltaDoc::PackageProblem(UINT problem) {
    // A missing package keeps the package's own message; one that is there but cannot be read
    // (a pipe, a device, no permission) says why, as a model does.
    return problem == IDS_REASON_NOT_FOUND || problem == IDS_REASON_FOLDER ? UINT(IDS_PACKAGE_MISSING)
                                                                           : problem;
}

CKoltaDoc::OpenKind CKoltaDoc::ClassifyPath(const std::wstring& path) {
    if (path.empty()) return OpenKind::None;
    const std::wstring ext = Lower(Extension(path));
    if (ext == L".kaf" || ext == L".stl") return OpenKind::Model;
    if (ext == L".tprt" || ext == L".tasm") return OpenKind::Package;
    // Versioned names such as part.prt.3 qualify: a case-sensitive search of the whole path.
    if (path.find(L".prt") != std::wstring::npos || path.find(L".asm") != std::wstring::npos)
        return OpenKind::Convert;
    static const wchar_t* const foreign[] = {
        L".sat",   L".model", L".dlv",    L".dlv3",    L".exp",     L".session", L".catpart", L".catproduct",
        L".3dxml", L".dwg",   L".ifc",    L".igs",     L".iges",    L".ipt",     L".iam",     L".jt",
        L".obj",   L".x_t",   L".x_b",    L".xmt_txt", L".xmt_bin", L".3dm",     L".step",    L".stp",
        L".par",   L".psm",   L".sldprt", L".sldasm",  L".cgr"};
    for (const wchar_t* f : foreign)
        if (ext == f) return OpenKind::Convert;
    return OpenKind::Unsupported;
}

UINT CKoltaDoc::RefusalBeforeOpen(const std::wstring& path, int* status) {
    if (status) *status = -1;
    if (path.empty() || IsHttpAddress(path)) return 0;
    const OpenKind kind = ClassifyPath(path);
    if (kind == OpenKind::Unsupported) return IDS_UNSUPPORTED_FORMAT;
    if (const UINT problem = FileProblem(Mox_Platform::WStringToPath(path)))
        return kind == OpenKind::Package ? PackageProblem(problem) : problem;
    if (kind == OpenKind::Model && Lower(Extension(path)) == L".kaf") {
        // Only the head: a password or a damaged block shows once the model is read.
        Mox_File head(nullptr);
        const MOX_STATUS result = head.PreOpenFile(path);
        if (status) *status = result;
        switch (result) {
            case MOX_ERR_NOT_KAF:
                return IDS_UNKNOWN_KAF_FILE;
            case MOX_ERR_NEWER_VERSION:
                return IDS_NEWER_KAF_VERSION;
            default:
                break;
        }
    }
    return 0;
}

std::wstring CKoltaDoc::AbsoluteModelPath(const std::wstring& path) {
    if (path.empty() || IsHttpAddress(path)) return path;
    const fs::path given = Mox_Platform::WStringToPath(path);
    if (given.is_absolute()) return path;
    std::error_code ec;
    const fs::path whole = fs::absolute(given, ec);
    return ec ? path : Mox_Platform::PathToWString(whole.lexically_normal());
}

const std::wstring& CKoltaDoc::GetSourceAddress() const {
    return m_pDocData->m_strSourceAddress;
}

void CKoltaDoc::LogOpenFailure(const std::wstring& path, int result) {
    // The file and the reason, as the message said them, on one line for a log.
    QString reason = QString::fromStdWString(CKoltaDocData::LastOpenFailureReason()).simplified();
    if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    qWarning().noquote() << QStringLiteral("Kolta: the model %1 could not be opened%2 (status %3)")
                                .arg(QString::fromStdWString(path),
                                     reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)
                                .arg(result);
}

bool CKoltaDoc::OnOpenDocument(const fs::path& given, CArchive* storage) {
    // A model at an http:// address opens from its downloaded copy.
    const std::wstring address = Mox_Platform::PathToWString(given);
    if (!storage && IsHttpAddress(address)) {
        // An automation caller waits only so long for its answer.
        const fs::path local = DownloadHttpModel(
            address, m_nAutomationCalls > 0 ? kAutomationDownloadTime : std::chrono::milliseconds(0));
        if (local.empty()) {
            m_lastOpenResult = -1;
            return false;
        }
        const bool opened = OnOpenDocument(local);
        if (opened && HasModel()) m_pDocData->m_strSourceAddress = address;
        return opened;
    }
    const std::wstring path = AbsoluteModelPath(address);
    const fs::path fsPath = Mox_Platform::WStringToPath(path);
    m_requested = fsPath;
    // Nothing opens while a conversion runs; a converted model is offered for saving first and
    // stays open unless it was saved or dropped.
    const bool converting = m_pDocData->ConversionRunning();
    // A file that cannot be opened at all leaves the model shown as it is.
    if (!converting && !storage) {
        int status = -1;
        if (const UINT refusal = RefusalBeforeOpen(path, &status)) {
            CKoltaDocData::ClearLastOpenFailureReason();
            CKoltaDocData::ShowOpenFailure(path, refusal);
            LogOpenFailure(path, status);
            m_lastOpenResult = status;
            return false;
        }
    }
    m_nSelectedKind = 0;
    SendToFrame(WM_FRAME_STATUS_PANE_TEXT, 0, reinterpret_cast<LPARAM>(L""));
    if (!converting && !SaveModified()) {
        m_lastOpenResult = -2;
        return false;
    }
    if (m_pDocData->m_nConvertFlag) {
        KoltaMessageBox(IDS_CONVERSION_RUNNING, MB_OK | MB_ICONINFORMATION);
        m_lastOpenResult = -1;
        return false;
    }
    SendResetMessages();
    m_pDocData->m_strModelPath = path.empty() ? L"NULL" : path;
    DeleteContents();
    m_bModified = false;
    m_lastOpenResult = 0;
    // An embedding's own storage: the state it keeps, then the model that state names.
    if (storage && !Serialize(*storage)) {
        m_lastOpenResult = -1;
        return false;
    }
    if (CEmbeddingState* state = m_pDocData->GetEmbeddingState(); state && !state->m_strModelPath.empty()) {
        const std::wstring stored = state->m_strModelPath;
        state->m_bFromFile = false;
        m_lastOpenResult = m_pDocData->OpenModel(stored);
        m_pDocData->m_strModelPath = stored;
        if (HasModel()) {
            m_path = Mox_Platform::WStringToPath(stored);
            m_modelPath = stored;
        }
        return AfterOpen(stored);
    }
    if (path.empty()) return true;
    m_strOpenedFilePath = path;
    CKoltaDocData::ClearLastOpenFailureReason();
    int result = 0;
    switch (ClassifyPath(path)) {
        case OpenKind::Model: {
            if (const UINT problem = FileProblem(fsPath)) {
                CKoltaDocData::ShowOpenFailure(path, problem);
                result = -1;
                break;
            }
            result = m_pDocData->OpenModel(path);
            if (result == 0) {
                auto state = std::make_unique<CEmbeddingState>();
                state->m_strModelPath = path;
                state->m_bFromFile = true;
                m_pDocData->SetEmbeddingState(std::move(state));
            }
            break;
        }
        case OpenKind::Package:
            result = m_pDocData->OpenPackage(path);
            break;
        case OpenKind::Convert:
            result = m_pDocData->ConvertAndOpen(path);
            break;
        default:
            CKoltaDocData::ShowOpenFailure(path, IDS_UNSUPPORTED_FORMAT);
            result = -1;
            break;
    }
    m_lastOpenResult = result;
    if (result != 0 || !HasModel()) {
        LogOpenFailure(path, result);
        if (m_lastOpenResult == 0) m_lastOpenResult = -1;
        // Nothing of a failed open stays: an empty, untitled document with nothing to save.
        m_pDocData->Clear();
        m_path.clear();
        m_modelPath.clear();
        m_bModified = false;
        // A container keeps the object whose embedding was read; everyone else hears the truth.
        return storage != nullptr && m_bEmbedded;
    }
    m_path = fsPath;
    m_modelPath = path;
    // A converted model is new: closing it or opening another file asks to save it. The steps
    // after an open are not run for it.
    if (ClassifyPath(path) == OpenKind::Convert) {
        m_bModified = true;
        return true;
    }
    return AfterOpen(path);
}

bool CKoltaDoc::AfterOpen(const std::wstring& path) {
    SoKAF_MainDoc* scene = GetSceneDocument();
    if (path.empty() || !scene) return true;
    SoKAF_State* state = scene->getKAFState();
    SoKAF_ComponentKit* top = scene->getTopPrototype();
    if (state && (!top || top->getNumEleChildren() > 0)) state->setSnappingFilterType("PNT", "ANY", "ANY");
    m_pDocData->LoadAnimation(path);
    ApplyAnimationOptions();
    m_nModelShown = 1;
    static const wchar_t kApplyTo[] = L"APPLYTO";
    SendToFrame(WM_FRAME_REFRESH_CLIP_ITEMS, reinterpret_cast<WPARAM>(kApplyTo), 0);
    if (m_pConfig && state) {
        state->setRenderMod(
            static_cast<SoKAF_State::RenderModEnum>(RenderModeFromConfig(m_pConfig->irendermode())));
    }
    UnpackUserNotes(Mox_Platform::WStringToPath(path));
    return true;
}

std::vector<fs::path> CKoltaDoc::UnpackUserNotes(const fs::path& modelPath) {
    std::vector<fs::path> written;
    SoKAF_MainDoc* scene = GetSceneDocument();
    Mox_ProtoType* proto = scene ? scene->getDefaultMoxProto() : nullptr;
    const fs::path folder = modelPath.parent_path();
    if (!proto || folder.empty()) return written;
    Mox_ProtoType::UserDataGroup* group = proto->GetUserDataByName(L"UserNote");
    if (!group) return written;
    for (const auto& entry : *group) {
        const Mox_UserData* data = entry.second;
        if (!data || !data->GetBytes() || data->GetSize() == 0) continue;
        // The note's file name travels as the entry's text, else as its name.
        const std::wstring base =
            Mox_Utility::SafeBaseName(data->GetText().empty() ? data->GetName() : data->GetText(), L"");
        if (base.empty()) continue;
        const fs::path name = Mox_Platform::WStringToPath(base);
        fs::path target = folder / name;
        // A different file of that name stays: the note goes beside it under a free name.
        std::error_code ec;
        if (fs::exists(target, ec)) {
            if (SameBytes(target, data->GetBytes(), data->GetSize())) continue;
            const fs::path stem = name.stem(), ext = name.extension();
            for (int n = 1; fs::exists(target, ec); ++n) {
                target = folder / stem;
                target += " (" + std::to_string(n) + ")";
                target += ext;
            }
        }
        if (Mox_SafeFile::WriteReplacing(target.string(), data->GetBytes(), data->GetSize()))
            written.push_back(target);
    }
    return written;
}

int CKoltaDoc::SelectionFilterValue(UINT id) {
    static const int values[] = {1, 4, 2, 8, 64, 32, 16, 256, 512};
    if (id < ID_SELECTION_FIRST || id > ID_SELECTION_LAST) return 0;
    return values[id - ID_SELECTION_FIRST];
}

bool CKoltaDoc::OnSelectionFilter(UINT id) {
    const int value = SelectionFilterValue(id);
    if (!value) return false;
    if (SoKAF_State* state = GetSceneDocument() ? GetSceneDocument()->getKAFState() : nullptr)
        state->setSelectionFilterType(value);
    return true;
}
