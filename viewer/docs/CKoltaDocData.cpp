#include "CKoltaDocData.h"

#include <Inventor/SoPath.h>

#include <QApplication>
#include <QDebug>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cwctype>
#include <fstream>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CDocDialogs.h"
#include "CEmbeddingState.h"
#include "CGraphOperation.h"
#include "CHelper.h"
#include "CKoltaDoc.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "IDocFrame.h"
#include "KoltaPrompt.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_Types.h"
#include "Mox_UserData.h"
#include "ShellFolders.h"
#include "SoKAF_SelectManager.h"
#include "TavrelPackage.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "geometry/MeshTools.h"

using namespace kolta::viewer;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::CAnimEngineManager;
using NS_AnimEngine::HBhvBehaviorManager;

namespace fs = std::filesystem;

SoKAF_MainDoc* CKoltaDocData::s_pActiveMainDoc = nullptr;
int CKoltaDocData::s_nVideoMemoryNoRemind = 0;

namespace {

// The scene classes before the first scene document (does nothing once they are there).
SoKAF_MainDoc* NewSceneDocument() {
    initSceneStoreClass();
    return new SoKAF_MainDoc;
}

// Models above this size (in megabytes) warn on a machine with little video memory.
constexpr double kLargeModelMegabytes = 20.0;
constexpr unsigned kLowVideoMemoryMegabytes = 500;

}  // namespace

OpenMemoryProbe OpenMemoryProbe::System() {
    OpenMemoryProbe probe;
    probe.checkMemory = &CHelper::CheckMemory;
    probe.videoMemory = &CHelper::QueryVideoMemory;
    probe.warnVideoMemory = [](int& doNotRemind) {
        CMessageDlg dialog(doNotRemind, QApplication::activeWindow());
        dialog.exec();
    };
    return probe;
}

CKoltaDocData::CKoltaDocData(CKoltaDoc* owner)
    : m_pOwner(owner),
      m_pMainDoc(NewSceneDocument()),
      m_pSelectManager(nullptr),
      m_pAEManager(new CAnimEngineManager("2.354", "1153")) {
    m_pMainDoc->ref();
    m_pMainDoc->setSelectPolicy(SoSelection::SHIFT);
    m_pMainDoc->addSelectionCallback(&CKoltaDocData::OnSelection, this);
    m_pMainDoc->addDeselectionCallback(&CKoltaDocData::OnDeselection, this);
    // A click selects what the scene state's selection filter allows at the picked point.
    m_pSelectManager = new SoKAF_SelectManager(m_pMainDoc);
    m_pMainDoc->setPickFilterCallback(&SoKAF_SelectManager::SelectionFilterCB, m_pSelectManager, 1);
    m_pMainDoc->addHighlightCallback(&SoKAF_SelectManager::HighlightPathCB, m_pSelectManager);
    m_pMainDoc->addDehighlightCallback(&SoKAF_SelectManager::DeHighlightPathCB, m_pSelectManager);
    m_pMainDoc->addSelectionCallback(&SoKAF_SelectManager::SelectionPathCB, m_pSelectManager);
    m_pMainDoc->addDeselectionCallback(&SoKAF_SelectManager::DeSelectionPathCB, m_pSelectManager);
    Publish(m_pMainDoc);
}

CKoltaDocData::~CKoltaDocData() {
    m_pMainDoc->removeSelectionCallback(&CKoltaDocData::OnSelection, this);
    m_pMainDoc->removeDeselectionCallback(&CKoltaDocData::OnDeselection, this);
    m_pMainDoc->setPickFilterCallback(nullptr, nullptr, 1);
    m_pMainDoc->removeHighlightCallback(&SoKAF_SelectManager::HighlightPathCB, m_pSelectManager);
    m_pMainDoc->removeDehighlightCallback(&SoKAF_SelectManager::DeHighlightPathCB, m_pSelectManager);
    m_pMainDoc->removeSelectionCallback(&SoKAF_SelectManager::SelectionPathCB, m_pSelectManager);
    m_pMainDoc->removeDeselectionCallback(&SoKAF_SelectManager::DeSelectionPathCB, m_pSelectManager);
    delete m_pSelectManager;
    m_pMainDoc->clearData();
    m_pMainDoc->unref();
    if (s_pActiveMainDoc == m_pMainDoc) Publish(nullptr);
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    if (recorder && recorder->GetAEManager() == m_pAEManager) recorder->SetAEManager(nullptr);
    delete m_pAEManager;
}

void CKoltaDocData::Publish(SoKAF_MainDoc* doc) {
    s_pActiveMainDoc = doc;
    CGraphOperation::m_pActiveMainDocKit = doc;
    CGraphOperation::m_pActiveSceneGraph = doc;
}

HBhvBehaviorManager* CKoltaDocData::GetCurrentAnimation() const {
    return m_pAEManager ? m_pAEManager->GetCurrentAE() : nullptr;
}

void CKoltaDocData::SetEmbeddingState(std::unique_ptr<CEmbeddingState> state) {
    m_pEmbeddingState = std::move(state);
}

void CKoltaDocData::Clear() {
    m_pEmbeddingState.reset();
    m_strSourceAddress.clear();
    m_pAEManager->DeleteAllAniq();
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    if (recorder && recorder->GetAEManager() == m_pAEManager) recorder->SetAEManager(nullptr);
    m_pMainDoc->clearData();
    Publish(nullptr);
}

void CKoltaDocData::ConfigureState() {
    SoKAF_State* state = m_pMainDoc->getKAFState();
    if (!state || !m_pConfig) return;
    const auto& c = *m_pConfig;
    state->setHighPerformanceFlg(c.busevbo(), c.busedisplaylist(), c.busevolumecull(), c.busehide(),
                                 c.busetsl(), c.buseautonorm());
    state->setUseLOD(c.buselod());
    // The configured render mode before the scene is built: set once the scene is there (as the
    // document does after the open), the change would notify every instance of every prototype.
    state->setRenderMod(static_cast<SoKAF_State::RenderModEnum>(RenderModeFromConfig(c.irendermode())));
    // The fixed area stays in force whatever the configuration holds.
    state->setScreenArea(450000.0f);
    std::int32_t mode = 0, level = 1;
    c.getUserConfigParamValue("LogOutputMode", mode);
    c.getUserConfigParamValue("LogLevel", level);
    state->setUserConfig("LogOutputMode", SoKAF_Value(int(mode), "LogOutputMode"));
    state->setUserConfig("LogLevel", SoKAF_Value(int(level), "LogLevel"));
}

bool CKoltaDocData::CheckMemoryBeforeOpen(const std::wstring& path) {
    const OpenMemoryProbe system = OpenMemoryProbe::System();
    const auto& videoMemory = m_probe.videoMemory ? m_probe.videoMemory : system.videoMemory;
    const auto& warn = m_probe.warnVideoMemory ? m_probe.warnVideoMemory : system.warnVideoMemory;
    const auto& checkMemory = m_probe.checkMemory ? m_probe.checkMemory : system.checkMemory;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(Mox_Platform::WStringToPath(path), ec);
    if (!ec && double(size) / 1024 / 1024 > kLargeModelMegabytes) {
        const unsigned megabytes = videoMemory();
        // The open goes on whatever the user answers there.
        if (megabytes != 0 && megabytes < kLowVideoMemoryMegabytes && !s_nVideoMemoryNoRemind)
            warn(s_nVideoMemoryNoRemind);
    }
    return checkMemory(path) != 1 || KoltaMessageBox(IDS_LOW_MEMORY_ASK, MB_YESNO | MB_ICONWARNING) == IDYES;
}

namespace {

bool IsStlPath(const std::wstring& path) {
    if (path.size() < 4) return false;
    std::wstring ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return ext == L".stl";
}

}  // namespace

UINT CKoltaDocData::OpenFailureReason(const std::wstring& path, int result) {
    if (IsStlPath(path)) {
        switch (result) {
            case MeshTools::STL_ERR_OPEN:
                return IDS_REASON_UNREADABLE;
            case MeshTools::STL_ERR_FACETS:
                return IDS_REASON_NOT_STL;
            case MeshTools::STL_ERR_VALUE:
                return IDS_REASON_STL_VALUE;
            case MeshTools::STL_ERR_CHANGED:
                return IDS_REASON_STL_CHANGED;
            default:
                return IDS_REASON_DAMAGED;
        }
    }
    switch (result) {
        case MOX_ERR_NOT_KAF:
            return IDS_UNKNOWN_KAF_FILE;
        case MOX_ERR_NEWER_VERSION:
            return IDS_NEWER_KAF_VERSION;
        case MOX_ERR_PASSWORD:
            return IDS_WRONG_PASSWORD;
        case MOX_NEED_PASSWORD:
            return IDS_PASSWORD_NEEDED;
        case MOX_ERR_NO_MEMORY:
        case MOX_ERR_RECORD_ALLOC:
            return IDS_REASON_NO_MEMORY;
        case MOX_ERR_ASSEMBLY_TOO_DEEP:
            return IDS_REASON_TOO_DEEP;
        case -3:
            return IDS_REASON_NO_PART;
        default:
            // Every other status of the model library is a file it could not read through.
            return IDS_REASON_DAMAGED;
    }
}

std::wstring CKoltaDocData::OpenFailureText(const std::wstring& path, UINT reasonId) {
    return OpenFailureText(path, CStringTable::LoadString(reasonId));
}

std::wstring CKoltaDocData::OpenFailureText(const std::wstring& path, const std::wstring& reason) {
    return QString::fromStdWString(CStringTable::LoadString(IDS_OPEN_FAILED_FILE))
        .arg(QString::fromStdWString(path), QString::fromStdWString(reason))
        .toStdWString();
}

std::wstring CKoltaDocData::TooManyPlacementsReason(std::uint64_t paths) {
    // Digits in groups of three, in either language.
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    const bool uncounted = paths == ~std::uint64_t(0);
    return QString::fromStdWString(CStringTable::LoadString(uncounted ? IDS_REASON_PLACEMENTS_UNCOUNTED
                                                                      : IDS_REASON_TOO_MANY_PLACEMENTS))
        .arg(numbers.toString(qulonglong(paths)),
             numbers.toString(qulonglong(SoKAF_MainDoc::kMaxPlacementPaths)))
        .toStdWString();
}

namespace {
std::wstring& LastReason() {
    static std::wstring reason;
    return reason;
}
}  // namespace

void CKoltaDocData::ShowOpenFailure(const std::wstring& path, UINT reasonId) {
    ShowOpenFailure(path, CStringTable::LoadString(reasonId));
}

void CKoltaDocData::ShowOpenFailure(const std::wstring& path, const std::wstring& reason) {
    LastReason() = reason;
    KoltaMessageBox(OpenFailureText(path, reason), MB_OK | MB_ICONERROR);
}

const std::wstring& CKoltaDocData::LastOpenFailureReason() {
    return LastReason();
}

void CKoltaDocData::ClearLastOpenFailureReason() {
    LastReason().clear();
}

int CKoltaDocData::OpenModel(const std::wstring& path) {
    if (path.empty()) return -1;
    ConfigureState();
    if (!CheckMemoryBeforeOpen(path)) return -2;
    int result = m_pMainDoc->openDocument(path);
    // An STL file is read and built in one go.
    if (result == 1) {
        Publish(m_pMainDoc);
        if (m_pMainDoc->stlWasTruncated() && m_pOwner) {
            const std::wstring text = QString::fromStdWString(CStringTable::LoadString(IDS_STL_TRUNCATED))
                                          .arg(qulonglong(m_pMainDoc->stlFacetsRead()))
                                          .toStdWString();
            m_pOwner->SendToFrame(WM_FRAME_STATUS_PANE_TEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        return 0;
    }
    if (result != 0) {
        ShowOpenFailure(path, OpenFailureReason(path, result));
        Publish(m_pMainDoc);
        return result;
    }
    if (Mox_ProtoType* first = m_pMainDoc->getMoxProtoByIndex(0)) {
        m_pMainDoc->setDefaultMoxProto(first->GetID());
        result = m_pMainDoc->serializeFromMox_DocMgr(nullptr, false);
        // A scene that could not be built is a failed open as well.
        if (result == SoKAF_MainDoc::kErrTooManyPlacements)
            ShowOpenFailure(path, TooManyPlacementsReason(Mox_DocumentManager::PlacementPaths(first)));
        else if (result != 0)
            ShowOpenFailure(path, IDS_REASON_DAMAGED);
    } else {
        result = -3;
        ShowOpenFailure(path, IDS_REASON_NO_PART);
    }
    Publish(m_pMainDoc);
    // Outside a container the frame may put the view into tabs.
    if (m_pOwner && !m_pOwner->IsEmbedded()) {
        IDocFrame* frame = m_pOwner->GetFrame();
        m_pOwner->SendToFrame(WM_FRAME_WRAP_VIEW_IN_TABS, reinterpret_cast<WPARAM>(m_pOwner),
                              frame ? frame->GetViewWindow() : 0);
    }
    return result;
}

fs::path CKoltaDocData::PackageFolder() {
    const fs::path work = kolta::shell::GetTempWorkDir();
    return work.empty() ? work : work / "KAF";
}

int CKoltaDocData::OpenPackage(const std::wstring& path) {
    const UINT problem = CKoltaDoc::FileProblem(Mox_Platform::WStringToPath(path));
    if (problem && CKoltaDoc::PackageProblem(problem) != IDS_PACKAGE_MISSING) {
        ShowOpenFailure(path, problem);
        return -1;
    }
    // The folder is this process's own: only the models of its earlier packages are removed.
    const fs::path folder = PackageFolder();
    std::error_code ec;
    if (!folder.empty() && fs::is_directory(folder, ec))
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".kaf") fs::remove(entry.path(), ec);
    int result = -3;
    fs::path first;
    std::vector<std::string> missing;
    if (!folder.empty() && (fs::create_directories(folder, ec) || fs::is_directory(folder, ec)))
        result = kolta::package::ExtractPackage(Mox_Platform::WStringToPath(path), folder, first, &missing);
    switch (result) {
        case 0: {
            const int opened = OpenModel(Mox_Platform::PathToWString(first));
            if (!missing.empty()) ReportMissingComponents(path, missing);
            return opened;
        }
        case -1:
            ShowOpenFailure(path, IDS_PACKAGE_MISSING);
            return -1;
        case -2:
            ShowOpenFailure(path, IDS_PACKAGE_UNREADABLE);
            return -2;
        case -3:
            ShowOpenFailure(path, IDS_PACKAGE_OUTPUT_FAILED);
            return -3;
        default:
            return result;
    }
}

void CKoltaDocData::ReportMissingComponents(const std::wstring& package,
                                            const std::vector<std::string>& missing) {
    QStringList places;
    for (const std::string& place : missing) {
        places << QString::fromStdWString(Mox_Platform::PathToWString(fs::path(place)));
        qWarning().noquote() << QStringLiteral("Kolta: the component %1 of the package %2 was not found")
                                    .arg(places.back(), QString::fromStdWString(package));
    }
    if (!m_pOwner) return;
    const std::wstring text =
        QString::fromStdWString(CStringTable::LoadString(IDS_PACKAGE_COMPONENTS_MISSING))
            .arg(places.join(QStringLiteral(", ")))
            .toStdWString();
    m_pOwner->SendToFrame(WM_FRAME_STATUS_PANE_TEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void CKoltaDocData::LoadAnimation(const std::wstring& path) {
    SoKAF_ComponentKit* active = m_pMainDoc->getActiveComp();
    if (!active) return;
    m_pAEManager->DeleteAllAniq();
    if (Mox_ProtoType* top = m_pMainDoc->getDefaultMoxProto()) {
        Mox_ProtoType::UserDataGroup* group = top->GetUserDataByName(L"Animation");
        if (group && !group->empty() && group->begin()->second) {
            const Mox_UserData* entry = group->begin()->second;
            m_pAEManager->DeleteAllAniq();
            if (entry->GetBytes())
                m_pAEManager->ProcessXMLData(reinterpret_cast<const char*>(entry->GetBytes()),
                                             static_cast<std::size_t>(entry->GetSize()));
        }
    }
    const std::size_t dot = path.rfind(L'.');
    const std::wstring aePath =
        (dot == std::wstring::npos ? std::wstring() : path.substr(0, dot)) + L"AE.xml";
    HBhvBehaviorManager* current = m_pAEManager->GetCurrentAE();
    if (current && current->HasAnimations()) {
        m_pAEManager->SetAEFilePath(aePath);
    } else {
        std::error_code ec;
        const bool read = active->getNumEleChildren() > 0 &&
                          fs::exists(Mox_Platform::WStringToPath(aePath), ec) &&
                          m_pAEManager->ReadFromFile(aePath);
        if (!read) m_pAEManager->SetAEFilePath(aePath);
    }
    HBhvBehaviorManager* before = m_pAEManager->GetCurrentAE();
    if (!before) m_pAEManager->AddAniq(0, 10, 0, nullptr, nullptr, nullptr);
    std::wstring wideName;
    active->getKAFName(wideName);
    const std::string modelName = QString::fromStdWString(wideName).toStdString();
    std::string lower = modelName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const bool stl = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".stl") == 0;
    if (before && !before->GetName().empty() && before->GetName() != "DefaultName" &&
        before->GetName() != modelName && !stl) {
        KoltaMessageBox(IDS_ANIMATION_MISMATCH, MB_OK | MB_ICONWARNING);
        before->DeleteAllAnimations();
    }
    if (HBhvBehaviorManager* animation = m_pAEManager->GetCurrentAE()) animation->SetName(modelName);
    if (CAnimationAPI* recorder = CAnimationAPI::GetInstance()) recorder->SetAEManager(m_pAEManager);
}

void CKoltaDocData::OnSelection(void* data, SoPath* path) {
    auto* self = static_cast<CKoltaDocData*>(data);
    if (!path || !self) return;
    SoNode* tail = kafFullTail(path);
    const HWND frame = self->m_pOwner ? self->m_pOwner->GetFrameWindow() : nullptr;
    if (frame && ::IsWindow(frame)) {
        // The frame's handler lets go of the reference.
        path->ref();
        if (!::PostMessage(frame, WM_FRAME_SCENE_PICK, reinterpret_cast<WPARAM>(path), 0)) path->unref();
    }
    if (!tail || !self->m_pOwner) return;
    if (tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
        self->m_pOwner->m_nSelectedKind = 1;
    } else if (tail->isOfType(SoKAF_ModelDisplay::getClassTypeId())) {
        self->m_pOwner->m_nSelectedKind = 2;
        static_cast<SoKAF_ModelDisplay*>(tail)->setDepthLineVisible(true);
        if (SoKAF_State* state = self->m_pMainDoc->getKAFState()) state->setClipPlane(tail);
    }
}

void CKoltaDocData::OnDeselection(void* data, SoPath* path) {
    auto* self = static_cast<CKoltaDocData*>(data);
    if (!path || !self || !self->m_pOwner || !::IsWindow(self->m_pOwner->GetFrameWindow())) return;
    SoNode* tail = kafFullTail(path);
    if (!tail) return;
    if (tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
        self->m_pOwner->m_nSelectedKind = 0;
    } else if (tail->isOfType(SoKAF_ModelDisplay::getClassTypeId())) {
        self->m_pOwner->m_nSelectedKind = 0;
        static_cast<SoKAF_ModelDisplay*>(tail)->setDepthLineVisible(false);
        if (SoKAF_State* state = self->m_pMainDoc->getKAFState()) state->setClipPlane(nullptr);
    }
}
