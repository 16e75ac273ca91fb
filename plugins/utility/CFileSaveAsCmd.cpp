#include "CFileSaveAsCmd.h"

#include <Inventor/SoPath.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "AnimModelFiles.h"
#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "KoltaFileFilters.h"
#include "KoltaPrompt.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_SaveNames.h"
#include "Mox_Utility.h"
#include "UtilityStrings.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoMoxMCSerializeAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/MeshTools.h"

KOLTA_IMPLEMENT_DYNCREATE(CFileSaveAsCmd, CBaseCmdObj)

namespace {

constexpr UINT kFinishCmd = WM_USER + 101;
constexpr MOX_STATUS kWriteFailed = -2013;

QString Q(UINT id) {
    return QString::fromStdWString(UtilityText(id));
}

void Tell(UINT id, const QString& value = QString()) {
    KoltaMessageBox(Q(id).arg(value).toStdWString(), MB_OK | MB_ICONWARNING);
}

// A failed status: the write message for -2013, else the status itself.
void TellStatus(MOX_STATUS status) {
    if (status == kWriteFailed)
        Tell(IDS_WRITE_FAILED);
    else
        Tell(IDS_SAVE_FAILED, QString::number(status));
}

// True when the file may be written: it does not exist, or the user agrees to replace it.
bool MayWrite(const std::wstring& path) {
    std::error_code ec;
    if (!std::filesystem::exists(Mox_Platform::WStringToPath(path), ec)) return true;
    return KoltaMessageBox(Q(IDS_REPLACE_FILE).arg(QString::fromStdWString(path)).toStdWString(),
                           MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::wstring InstanceName(const SoPath* path) {
    std::wstring name;
    CGraphOperation::GetInsName(path, name);
    return name;
}

bool IsInstanceKit(const SoNode* node) {
    return node && node->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
           static_cast<const SoKAF_ComponentKit*>(node)->typeEnum.getValue() ==
               SoKAF_ComponentKit::InstanceComponentType;
}

// The dialog of this command: the standard save dialog with the split and compression choices
// for KAF files and the text or binary choice for STL files below it. Folder only, the name box
// keeps its text and takes no input: Save takes the folder shown (a folder selected in the list
// is opened first, as the dialog does with any folder).
class SaveAsDialog : public QFileDialog {
public:
    enum Use { File, FolderOnly };
    SaveAsDialog(const QString& name, UINT filter, bool kafOptions, Use use = File)
        : QFileDialog(nullptr), m_folderOnly(use == FolderOnly) {
        setOption(QFileDialog::DontUseNativeDialog);
        // Replacing files is asked once the final name is known.
        setOption(QFileDialog::DontConfirmOverwrite);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setWindowTitle(Q(IDS_SAVE_AS_TITLE));
        setNameFilters(FileFiltersFromText(Q(filter)));
        selectFile(name);
        if (m_folderOnly) {
            if (auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                box->setEnabled(false);
                // A file picked in the list would take the box's text.
                connect(box, &QLineEdit::textChanged, box, [box, name](const QString& text) {
                    if (text != name) box->setText(name);
                });
            }
        }
        if (!kafOptions) return;
        auto* panel = new QWidget(this);
        auto* row = new QHBoxLayout(panel);
        m_split = new QCheckBox(Q(IDS_SPLIT_STORAGE), panel);
        m_split->setObjectName(QStringLiteral("1185"));
        m_compressionLabel = new QLabel(Q(IDS_COMPRESSION), panel);
        m_compression = new QComboBox(panel);
        m_compression->setObjectName(QStringLiteral("1237"));
        for (UINT i = 0; i < 4; ++i) m_compression->addItem(Q(IDS_COMPRESSION_DEFAULT + i));
        m_stlLabel = new QLabel(Q(IDS_STL_FORMAT), panel);
        m_stl = new QComboBox(panel);
        m_stl->setObjectName(QStringLiteral("1240"));
        m_stl->addItems({Q(IDS_STL_BINARY), Q(IDS_STL_ASCII)});
        for (QWidget* w : {static_cast<QWidget*>(m_split), static_cast<QWidget*>(m_compressionLabel),
                           static_cast<QWidget*>(m_compression), static_cast<QWidget*>(m_stlLabel),
                           static_cast<QWidget*>(m_stl)})
            row->addWidget(w);
        row->addStretch(1);
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(panel, grid->rowCount(), 0, 1, -1);
        OnTypeChange(0);
        connect(this, &QFileDialog::filterSelected, this,
                [this](const QString& filter) { OnTypeChange(nameFilters().indexOf(filter)); });
    }

    // Position 2 is the STL type; positions past the list change nothing.
    void OnTypeChange(int position) {
        if (position < 0 || position > 3 || !m_split) return;
        m_kafChosen = position != 2;
        m_split->setVisible(m_kafChosen);
        m_compressionLabel->setVisible(m_kafChosen);
        m_compression->setVisible(m_kafChosen);
        m_stlLabel->setVisible(!m_kafChosen);
        m_stl->setVisible(!m_kafChosen);
    }

    void accept() override {
        if (!m_folderOnly) {
            QFileDialog::accept();
            return;
        }
        const QStringList files = selectedFiles();
        const QFileInfo picked(files.size() == 1 ? files.first() : QString());
        if (picked.isDir() && QDir(picked.absoluteFilePath()) != directory()) {
            setDirectory(picked.absoluteFilePath());
            return;
        }
        m_folder = directory().absolutePath().toStdWString();
        QDialog::accept();
    }

    std::wstring Path() const {
        const QStringList files = selectedFiles();
        return files.isEmpty() ? std::wstring() : files.first().toStdWString();
    }
    // The folder a folder-only dialog was accepted in.
    const std::wstring& Folder() const { return m_folder; }
    bool Split() const { return m_split && m_split->isChecked(); }
    int CompressionPosition() const { return m_compression ? m_compression->currentIndex() : 0; }
    bool StlAscii() const { return m_stl && m_stl->currentIndex() == 1; }
    bool KafChosen() const { return m_kafChosen; }

private:
    bool m_folderOnly;
    std::wstring m_folder;
    QCheckBox* m_split = nullptr;
    QLabel* m_compressionLabel = nullptr;
    QComboBox* m_compression = nullptr;
    QLabel* m_stlLabel = nullptr;
    QComboBox* m_stl = nullptr;
    bool m_kafChosen = true;
};

// Puts the prototypes' files back as they were, whatever way the save ends: each prototype
// leaves the file made for the save and goes back to its own, and the files made for the save
// leave the document.
class RegistrationGuard {
public:
    explicit RegistrationGuard(Mox_DocumentManager* manager) : m_manager(manager) {
        for (std::uint32_t i = 0; i < manager->GetFileNum(); ++i)
            m_before.push_back(manager->GetFileByIndex(i));
    }
    void Keep(Mox_ProtoType* proto) {
        for (const Entry& e : m_entries)
            if (e.proto == proto) return;
        m_entries.push_back({proto, proto->GetFile(), proto->IsCADFileTop()});
    }
    ~RegistrationGuard() {
        std::vector<Mox_File*> made;
        for (std::uint32_t i = 0; i < m_manager->GetFileNum(); ++i) {
            Mox_File* file = m_manager->GetFileByIndex(i);
            if (std::find(m_before.begin(), m_before.end(), file) == m_before.end()) made.push_back(file);
        }
        for (const Entry& e : m_entries) {
            for (Mox_File* file : made) file->TakeTopProtoType(e.proto);
            e.proto->SetCADFileTop(e.top);
            e.proto->SetFile(e.file);
        }
        // Nothing of the document names them any more: a later save under the same key makes
        // a file of its own again.
        Mox_GlobalIDManager* ids = m_manager->GetGlobalIDManger();
        for (Mox_File* file : made) {
            if (ids) {
                ids->DelFileID(file->GetFileID());
                ids->DelCADFilePath(file->GetCADFilePath());
            }
            m_manager->RemoveFile(file);
            Mox_File::LetGo(file);
        }
    }

private:
    struct Entry {
        Mox_ProtoType* proto;
        Mox_File* file;
        bool top;
    };
    Mox_DocumentManager* m_manager;
    std::vector<Mox_File*> m_before;
    std::vector<Entry> m_entries;
};

// Every prototype below the prototype, depth first, each once.
void CollectDescendants(Mox_ProtoType* proto, std::vector<Mox_ProtoType*>& out) {
    for (std::uint64_t i = 0; i < proto->GetChildInsNum(); ++i) {
        Mox_Instance* child = proto->GetChildIns(i);
        Mox_ProtoType* p = child ? child->GetProtoType() : nullptr;
        if (!p || std::find(out.begin(), out.end(), p) != out.end()) continue;
        out.push_back(p);
        CollectDescendants(p, out);
    }
}

// Marks the prototype as the top of a file of its own under the key and registers it; the
// new file, or null.
Mox_File* RegisterAsTop(Mox_ProtoType* proto, const std::wstring& key, RegistrationGuard& guard) {
    guard.Keep(proto);
    proto->SetCADFileTop(true);
    Mox_File* file = nullptr;
    return proto->RegCADFile(key, file) == MOX_SUCCESS ? file : nullptr;
}

void RegisterDescendants(Mox_ProtoType* proto, const std::wstring& target, RegistrationGuard& guard) {
    std::vector<Mox_ProtoType*> below;
    CollectDescendants(proto, below);
    for (Mox_ProtoType* p : below) RegisterAsTop(p, p->GetProtoName() + L"|" + target, guard);
}

}  // namespace

class CFileSaveAsCmdP {
public:
    explicit CFileSaveAsCmdP(CFileSaveAsCmd* owner)
        : command(owner),
          document(CGraphOperation::m_pActiveMainDocKit),
          recorder(NS_AnimEngine::CAnimationAPI::GetInstance()),
          animationManager(recorder ? recorder->GetAEManager() : nullptr) {}

    void SaveRoad(Mox_DocumentManager* manager);
    bool Inside(const SoPath* path) const;
    void Process(const SaveAsRequest& request);
    void SaveWhole(const SaveAsRequest& request);
    void SaveSingle(Mox_DocumentManager* manager, const std::string& hexPath, const std::wstring& target);
    void ExportStl(const std::wstring& path, bool ascii);

    CFileSaveAsCmd* command;
    SoKAF_MainDoc* document;
    NS_AnimEngine::CAnimationAPI* recorder;
    NS_AnimEngine::CAnimEngineManager* animationManager;
};

std::wstring CFileSaveAsCmd::DefaultDocumentName(const std::wstring& loadPath) {
    return Mox_DefaultSaveName(loadPath);
}

MoxCompressTypeEnum CFileSaveAsCmd::CompressionOf(int position) {
    return position == 2 ? MoxCompressLZ4 : position == 3 ? MoxCompressLZMA : MoxCompressNone;
}

std::wstring CFileSaveAsCmd::PartFileName(const std::wstring& name) {
    return Mox_Utility::SafeBaseName(QString::fromStdWString(name).toLower().toStdWString()) + L".kaf";
}

bool CFileSaveAsCmdP::Inside(const SoPath* path) const {
    for (int k = kafFullLength(path) - 2; k >= 1; --k) {
        if (!IsInstanceKit(kafAsFull(path)->getNode(k))) continue;
        SoPath* upTo = kafAsFull(path)->copy(0, k + 1);
        upTo->ref();
        const std::wstring name = InstanceName(upTo);
        upTo->unref();
        for (int i = 0; i < document->getNumSelected(); ++i)
            if (InstanceName(document->getPath(i)) == name) return true;
    }
    return false;
}

void CFileSaveAsCmdP::SaveRoad(Mox_DocumentManager* manager) {
    const int count = document->getNumSelected();
    if (count < 1) return;
    // Several parts: two selected paths of different names, the later one not inside another.
    bool several = false;
    for (int i = 0; i < count && !several; ++i)
        for (int j = i + 1; j < count && !several; ++j)
            several = InstanceName(document->getPath(i)) != InstanceName(document->getPath(j)) &&
                      !Inside(document->getPath(j));
    SoPath* first = document->getPath(0);
    SaveAsRequest request;
    request.manager = manager;
    if (several) {
        SaveAsDialog dialog(QStringLiteral("(default)"), IDS_PART_FILTER, false, SaveAsDialog::FolderOnly);
        if (dialog.exec() != QDialog::Accepted || dialog.Folder().empty()) return;
        request.path = dialog.Folder();
        request.severalParts = true;
        Process(request);
    } else if (CGraphOperation::GetAssyNodeFromFullPath(first) == document->getTopPrototype()) {
        SaveAsDialog dialog(
            QString::fromStdWString(CFileSaveAsCmd::DefaultDocumentName(manager->GetFileLoadPath())),
            IDS_DOCUMENT_FILTER, true);
        // In the model's folder.
        const QFileInfo model(QString::fromStdWString(manager->GetFileLoadPath()));
        if (!manager->GetFileLoadPath().empty() && model.absoluteDir().exists()) {
            dialog.setDirectory(model.absolutePath());
            dialog.selectFile(
                QString::fromStdWString(CFileSaveAsCmd::DefaultDocumentName(manager->GetFileLoadPath())));
        }
        if (dialog.exec() != QDialog::Accepted) return;
        std::wstring path = dialog.Path();
        if (path.empty()) return;
        const std::wstring ext = Mox_Platform::PathToWString(Mox_Platform::WStringToPath(path).extension());
        if (ext == L".stl" || ext == L".STL" || !dialog.KafChosen()) {
            if (ext != L".stl" && ext != L".STL") path += L".stl";
            ExportStl(path, dialog.StlAscii());
            return;
        }
        request.path = path;
        request.wholeDocument = true;
        request.saveType = dialog.Split() ? MoxFileSavePerCADFile : MoxFileSaveOneFile;
        request.compression = CFileSaveAsCmd::CompressionOf(dialog.CompressionPosition());
        Process(request);
    } else {
        std::wstring name = Mox_Platform::StringToWString(Mox_Platform::WStringToString(InstanceName(first)));
        name.erase(std::remove(name.begin(), name.end(), L'"'), name.end());
        SaveAsDialog dialog(QString::fromStdWString(name), IDS_PART_FILTER, false);
        if (dialog.exec() != QDialog::Accepted) return;
        request.path = dialog.Path();
        if (request.path.empty()) return;
        Process(request);
    }
}

void CFileSaveAsCmdP::Process(const SaveAsRequest& request) {
    if (request.severalParts) {
        std::vector<const SoNode*> kept;
        std::set<std::wstring> names;
        for (int i = 0; i < document->getNumSelected(); ++i) {
            SoPath* path = document->getPath(i);
            SoNode* tail = kafFullTail(path);
            if (!tail || !tail->isOfType(SoKAF_DocElementKit::getClassTypeId())) continue;
            const SoNode* key = tail;
            if (IsInstanceKit(tail))
                if (SoKAF_ComponentKit* proto = static_cast<SoKAF_ComponentKit*>(tail)->getPrototype())
                    key = proto;
            if (std::find(kept.begin(), kept.end(), key) != kept.end()) continue;
            kept.push_back(key);
            std::wstring name;
            static_cast<SoKAF_DocElementKit*>(tail)->getKAFName(name);
            // Two parts whose names fold to one file name get numbered names.
            std::wstring file = CFileSaveAsCmd::PartFileName(name);
            for (int n = 2; !names.insert(file).second; ++n)
                file = CFileSaveAsCmd::PartFileName(name + L"_" + std::to_wstring(n));
            const std::wstring target = Mox_Platform::PathToWString(
                Mox_Platform::WStringToPath(request.path) / Mox_Platform::WStringToPath(file));
            std::string hex;
            if (ScnStoreTools::SoPathToStrPath(path, hex) != 0) continue;
            if (MayWrite(target)) SaveSingle(request.manager, hex, target);
        }
    } else if (request.wholeDocument) {
        SaveAsRequest whole = request;
        if (!Mox_HasKafEnding(whole.path)) whole.path += L".kaf";
        if (MayWrite(whole.path)) SaveWhole(whole);
    } else {
        SoPath* first = document->getPath(0);
        std::wstring target = request.path;
        if (!Mox_HasKafEnding(target) && !Inside(first)) target += L".kaf";
        std::string hex;
        if (ScnStoreTools::SoPathToStrPath(first, hex) == 0 && MayWrite(target))
            SaveSingle(request.manager, hex, target);
    }
}

void CFileSaveAsCmdP::SaveWhole(const SaveAsRequest& request) {
    Mox_DocumentManager* manager = request.manager;
    const std::wstring loadPath = manager->GetFileLoadPath();
    SoMoxMCSerializeAction action;
    action.setStoringFlg(1);
    action.apply(document);
    manager->SetAllFilesCompressType(request.compression);
    // The animation goes into the model before it is written, so the file carries it.
    if (animationManager) NS_AnimEngine::StoreAnimationUserData(manager, animationManager);
    const MOX_STATUS status = manager->SaveDocumentAs(request.path, request.saveType);
    if (status != MOX_SUCCESS) {
        TellStatus(status);
        return;
    }
    if (!animationManager) return;
    const std::wstring aePath = NS_AnimEngine::AnimationFilePath(request.path);
    if (animationManager->WriteToFile(aePath) != 0) {
        Tell(IDS_AE_WRITE_FAILED, QString::fromStdWString(aePath));
        return;
    }
    std::wstring error;
    if (!NS_AnimEngine::CopyAnimationResources(loadPath, request.path, error))
        Tell(IDS_AE_COPY_FAILED, QString::fromStdWString(error));
}

void CFileSaveAsCmdP::SaveSingle(Mox_DocumentManager* manager, const std::string& hexPath,
                                 const std::wstring& target) {
    const std::wstring modelPath =
        Mox_PlacementPath(Mox_PlacementPath::ParseHexLevels(Mox_Platform::StringToWString(hexPath)))
            .ToDecimalText();
    Mox_Instance* instance = manager->GetInstanceByPath(modelPath);
    Mox_ProtoType* proto = instance ? instance->GetProtoType() : nullptr;
    Mox_File* file = proto ? proto->GetFile() : nullptr;
    Mox_ProtoType* top = manager->GetDefaultTopProtoType();
    Mox_File* mainFile = top ? top->GetFile() : nullptr;
    if (!file || !mainFile) return;
    RegistrationGuard guard(manager);  // every registration below is undone on the way out
    const std::wstring own = proto->GetProtoName() + L"|" + target;
    std::wstring key;
    Mox_File* newFile = nullptr;
    if (file == mainFile) {
        key += own;
        newFile = RegisterAsTop(proto, key, guard);
        if (!newFile) return;
        RegisterDescendants(proto, target, guard);
    }
    Mox_ProtoType* fileTop = file->GetTopProtoTypeByIndex(0);
    bool childInFile = false;
    for (std::uint64_t i = 0; fileTop && i < fileTop->GetChildInsNum() && !childInFile; ++i) {
        Mox_Instance* child = fileTop->GetChildIns(i);
        childInFile = child && child->GetProtoType() && child->GetProtoType()->GetFile() == file;
    }
    Mox_File* toSave = file == mainFile ? newFile : file;
    if (childInFile) {
        key += own;
        toSave = RegisterAsTop(proto, key, guard);
        if (!toSave) return;
        RegisterDescendants(proto, target, guard);
    }
    const MOX_STATUS status = manager->SaveSingleFileAs(target, toSave, MoxFileSaveOneFile);
    if (status != MOX_SUCCESS) TellStatus(status);
}

void CFileSaveAsCmdP::ExportStl(const std::wstring& path, bool ascii) {
    SoNode* scene = document->getTopPrototype() ? static_cast<SoNode*>(document->getTopPrototype())
                                                : static_cast<SoNode*>(document);
    if (!MayWrite(path)) return;
    const std::string file = Mox_Platform::WStringToPath(path).string();
    if (MeshTools::WriteSTL(file.c_str(), MeshTools::CollectWorldTriangles(scene), ascii) !=
        MeshTools::STL_OK)
        Tell(IDS_WRITE_FAILED);
}

CFileSaveAsCmd::CFileSaveAsCmd() : d(std::make_unique<CFileSaveAsCmdP>(this)) {
    OnMessage(kFinishCmd, [this](WPARAM, LPARAM) -> LRESULT {
        PostNotify(static_cast<UINT>(-4), 0);
        return 0;
    });
}

CFileSaveAsCmd::~CFileSaveAsCmd() = default;

void CFileSaveAsCmd::Init() {
    CBaseCmdObj::Init();
}

int CFileSaveAsCmd::Run() {
    CBaseCmdObj::Run();
    Mox_DocumentManager* manager = d->document ? d->document->getMoxDocManager() : nullptr;
    if (!manager)
        Tell(IDS_STL_NOT_SAVABLE);
    else
        d->SaveRoad(manager);
    SendMessage(kFinishCmd);
    return 0;
}

void CFileSaveAsCmd::Finish() {
    d->document = nullptr;
    d->animationManager = nullptr;
    CBaseCmdObj::Finish();
}
