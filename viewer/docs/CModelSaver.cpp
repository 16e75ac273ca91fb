// File > Save, File > Save As and the STL export.

#include "CModelSaver.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoShape.h>

#include <QString>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "AnimModelFiles.h"
#include "CAnimEngineManager.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "HUtilityXMLGenerator.h"
#include "KoltaPrompt.h"
#include "KoltaWriteReason.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_SaveNames.h"
#include "Mox_UserData.h"
#include "ShellFolders.h"
#include "core/KafPathAccess.h"
#include "core/SoMoxMCSerializeAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

constexpr UINT IDS_STL_NOT_SAVABLE = 62950;  // "不支持STL文件的保存！"
constexpr UINT IDS_WRITE_FAILED = 62951;     // the file or its folder cannot be written
constexpr UINT IDS_SAVE_FAILED = 62960;      // "文件保存失败！"
constexpr MOX_STATUS kWriteFailedStatus = -2013;
constexpr UINT IDS_AE_WRITE_FAILED = 64901;  // the animation file cannot be written (%s)
constexpr UINT IDS_AE_COPY_FAILED = 64902;   // the animation resources cannot be copied (%s)

constexpr UINT IDS_SAVE_REFUSED = 64912;  // "The file "%1" cannot be saved.\n%2"

}  // namespace

std::wstring CModelSaver::FailureReason(int error) {
    return kolta::platform::WriteFailureReason(error);
}

namespace {

// A save that failed: with the system's reason the file and the reason, else the message given.
void ShowSaveFailure(const std::wstring& path, const Mox_DocumentManager* manager, UINT fallback) {
    const int error = manager ? manager->GetLastSaveError() : 0;
    if (!error) {
        KoltaMessageBox(fallback, MB_OK | MB_ICONWARNING);
        return;
    }
    const QString text =
        QString::fromStdWString(CStringTable::LoadString(IDS_SAVE_REFUSED))
            .arg(QString::fromStdWString(path), QString::fromStdWString(CModelSaver::FailureReason(error)));
    KoltaMessageBox(text.toStdWString(), MB_OK | MB_ICONWARNING);
}

// The string with its %s filled, through the string table.
void ShowFormatted(UINT id, const std::wstring& value) {
    const QString text = QString::fromStdWString(CStringTable::LoadString(id));
    KoltaMessageBox(text.arg(QString::fromStdWString(value)).toStdWString(), MB_OK | MB_ICONWARNING);
}

MoxCompressTypeEnum CompressionOf(int index) {
    switch (index) {
        case 2:
            return MoxCompressLZ4;
        case 3:
            return MoxCompressLZMA;
        default:
            return MoxCompressNone;  // "默认" and "不压缩"
    }
}

bool IsKafPath(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    return dot != std::wstring::npos &&
           QString::fromStdWString(path.substr(dot)).toLower() == QLatin1String(".kaf");
}

}  // namespace

std::wstring CModelSaver::DefaultSaveName(const std::wstring& loadPath) {
    return Mox_DefaultSaveName(loadPath);
}

std::wstring CModelSaver::DefaultSaveFolder(const std::wstring& loadPath) {
    if (loadPath.empty() || IsInTemporaryFolder(loadPath)) return {};
    const std::filesystem::path folder = Mox_Platform::WStringToPath(loadPath).parent_path();
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return {};
    return Mox_Platform::PathToWString(std::filesystem::absolute(folder, ec));
}

std::wstring CModelSaver::KafTargetPath(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) return path + L".kaf";
    QString tail = QString::fromStdWString(path.substr(dot + 1)).toLower();
    return tail == QLatin1String("kaf") ? path : path + L".kaf";
}

std::wstring CModelSaver::ReplaceExtension(const std::wstring& path, const std::wstring& suffix) {
    return NS_AnimEngine::ReplaceModelExtension(path, suffix);
}

bool CModelSaver::IsInTemporaryFolder(const std::wstring& path) {
    if (path.empty()) return false;
    const std::filesystem::path work = kolta::shell::GetTempWorkDir();
    if (work.empty()) return false;
    std::error_code ec;
    const std::filesystem::path file =
        std::filesystem::weakly_canonical(Mox_Platform::WStringToPath(path), ec);
    if (ec) return false;
    const std::filesystem::path root = std::filesystem::weakly_canonical(work, ec);
    if (ec) return false;
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f)
        if (f == file.end() || *f != *r) return false;
    return f != file.end();
}

bool CModelSaver::CopyAnimationResources(const std::wstring& loadPath, const std::wstring& savedPath,
                                         std::wstring& error) {
    return NS_AnimEngine::CopyAnimationResources(loadPath, savedPath, error);
}

std::vector<_triVtx> CModelSaver::CollectWorldTriangles(SoNode* scene) {
    return MeshTools::CollectWorldTriangles(scene);
}

bool CModelSaver::ExportStl(const std::wstring& path, SoNode* scene, bool ascii) {
    const std::string file = Mox_Platform::WStringToPath(path).native();
    if (MeshTools::WriteSTL(file.c_str(), CollectWorldTriangles(scene), ascii) == MeshTools::STL_OK)
        return true;
    KoltaMessageBox(IDS_WRITE_FAILED, MB_OK | MB_ICONWARNING);
    return false;
}

void CModelSaver::StoreDisplayState() const {
    SoMoxMCSerializeAction action;
    action.setStoringFlg(1);
    action.apply(m_host.GetSceneDocument());
}

void CModelSaver::AddAnimationUserData(Mox_DocumentManager* manager) const {
    NS_AnimEngine::StoreAnimationUserData(manager, m_host.GetAnimationManager());
}

Mox_DocumentManager* CModelSaver::SavableManager() const {
    SoKAF_MainDoc* scene = m_host.GetSceneDocument();
    if (!scene) return nullptr;
    Mox_DocumentManager* manager = scene->getMoxDocManager();
    // A scene read from STL has a mesh but no model document; an empty one has nothing to save.
    if (!manager && scene->getTopPrototype()) KoltaMessageBox(IDS_STL_NOT_SAVABLE, MB_OK | MB_ICONWARNING);
    return manager;
}

bool CModelSaver::SaveModel() {
    Mox_DocumentManager* manager = SavableManager();
    if (!manager) return false;
    Mox_ProtoType* top = manager->GetDefaultTopProtoType();
    if (top && top->GetFile() && !top->GetFile()->GetFilePreview())
        if (Mox_Preview* preview = m_host.MakePreview()) top->GetFile()->SetFilePreview(preview);
    if (m_host.IsConverted()) return SaveConvertedModel();
    // The KAF file the document shows; a copy written by the automation's Save does not
    // become the target. Other documents (a package, a mesh) keep the model's own paths.
    std::wstring target = m_host.GetDocumentPath();
    if (!IsKafPath(target)) target = manager->GetFileSavePath();
    if (target.empty()) target = manager->GetFileLoadPath();
    // An unpacked package or a download lives in the work folder, which goes with the program.
    if (IsInTemporaryFolder(target) || target.empty()) return SaveConvertedModel();
    if (!top) {
        KoltaMessageBox(IDS_WRITE_FAILED, MB_OK | MB_ICONWARNING);
        return false;
    }
    return WriteModel(manager, target, manager->GetFileSaveType(), IDS_WRITE_FAILED);
}

bool CModelSaver::WriteModel(Mox_DocumentManager* manager, const std::wstring& path, MoxFileSaveTypeEnum type,
                             unsigned failure) const {
    StoreDisplayState();
    AddAnimationUserData(manager);
    const MOX_STATUS status = manager->SaveDocumentAs(path, type);
    if (status == MOX_SUCCESS) return true;
    ShowSaveFailure(path, manager, status == kWriteFailedStatus ? IDS_WRITE_FAILED : failure);
    return false;
}

bool CModelSaver::SaveModelTo(const std::wstring& path, bool distributed) {
    SoKAF_MainDoc* scene = m_host.GetSceneDocument();
    Mox_DocumentManager* manager = scene ? scene->getMoxDocManager() : nullptr;
    if (!manager) {
        KoltaMessageBox(IDS_SAVE_FAILED, MB_OK | MB_ICONWARNING);
        return false;
    }
    const MoxFileSaveTypeEnum type = distributed ? MoxFileSavePerCADFile : MoxFileSaveOneFile;
    manager->SetFileSaveType(type);
    if (manager->GetDefaultTopProtoType() && !WriteModel(manager, path, type, IDS_SAVE_FAILED)) return false;
    const std::wstring aePath = ReplaceExtension(path, L"AE.xml");
    if (NS_AnimEngine::CAnimEngineManager* animations = m_host.GetAnimationManager();
        animations && animations->WriteToFile(aePath) == -2)
        ShowFormatted(IDS_AE_WRITE_FAILED, aePath);
    return true;
}

bool CModelSaver::SaveConvertedModel() {
    Mox_DocumentManager* manager = SavableManager();
    if (!manager) return false;
    return SaveModelAs(manager);
}

bool CModelSaver::SaveModelAs(Mox_DocumentManager* manager) {
    if (!manager) return false;
    SaveAsChoice choice;
    const std::wstring& loadPath = manager->GetFileLoadPath();
    // The dialog opens beside the model: the file the document shows (a converted model's
    // source), else where the model was last saved or was loaded from.
    const std::wstring savedPath = manager->GetFileSavePath();
    std::wstring folder = DefaultSaveFolder(m_host.GetDocumentPath());
    if (folder.empty()) folder = DefaultSaveFolder(savedPath.empty() ? loadPath : savedPath);
    if (!m_host.AskSaveAs(DefaultSaveName(loadPath), folder, choice) || choice.path.empty()) return false;
    std::wstring path = choice.path;
    const std::size_t dot = path.rfind(L'.');
    const std::wstring ext = dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
    if (ext == L"STL" || ext == L"stl" || !choice.kafMode) {
        if (ext != L"STL" && ext != L"stl") path += L".stl";
        SoKAF_MainDoc* scene = m_host.GetSceneDocument();
        SoNode* shapes = scene ? static_cast<SoNode*>(scene->getTopPrototype()) : nullptr;
        // An export: the document keeps its own path and title; the file is a recent one.
        if (!ExportStl(path, shapes ? shapes : scene, choice.stlFormatIndex == 1)) return false;
        m_host.OnExported(path);
        return true;
    } else {
        path = KafTargetPath(path);
        const std::wstring loadPath = manager->GetFileLoadPath();
        manager->SetAllFilesCompressType(CompressionOf(choice.compressionIndex));
        const MoxFileSaveTypeEnum type = choice.distributed ? MoxFileSavePerCADFile : MoxFileSaveOneFile;
        if (!WriteModel(manager, path, type, IDS_WRITE_FAILED)) return false;
        const std::wstring aePath = ReplaceExtension(path, L"AE.xml");
        if (NS_AnimEngine::CAnimEngineManager* animations = m_host.GetAnimationManager();
            animations && animations->WriteToFile(aePath) == -2) {
            ShowFormatted(IDS_AE_WRITE_FAILED, aePath);
        } else {
            std::wstring error;
            if (!CopyAnimationResources(loadPath, path, error)) ShowFormatted(IDS_AE_COPY_FAILED, error);
        }
    }
    m_host.SetConverted(false);
    m_host.OnSavedAs(path);
    return true;
}
