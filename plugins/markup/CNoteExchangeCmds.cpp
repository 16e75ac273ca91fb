#include "CNoteExchangeCmds.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QWidget>

#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/UserNoteGroup.h"
#include "pmi/UserNoteXml.h"

KOLTA_IMPLEMENT_DYNCREATE(ExportUserNode, CBaseCmdObj)
KOLTA_IMPLEMENT_DYNCREATE(CImportNoteCmd, CBaseCmdObj)

namespace {

struct ExchangeText {
    const wchar_t* chinese;
    const wchar_t* english;
};

constexpr ExchangeText kExported{L"批注导出成功", L"The notes were exported."};
constexpr ExchangeText kExportFailed{L"批注导出失败", L"The notes could not be exported."};
constexpr ExchangeText kImported{L"批注导入成功", L"The notes were imported."};
constexpr ExchangeText kImportFailed{L"批注导入失败", L"The notes could not be imported."};
constexpr ExchangeText kAlreadyImported{L"已导入该批注文件", L"This note file is imported already."};
constexpr ExchangeText kOpenTitle{L"打开批注文件", L"Open Note File"};

std::wstring Text(const ExchangeText& text) {
    return CStringTable::GetLanguage() == UiLanguage::English ? text.english : text.chinese;
}

std::wstring Wide(const std::string& text) {
    return QString::fromStdString(text).toStdWString();
}

// A text parameter given narrow (UTF-8) or wide; empty when missing.
std::string TextParam(const CBaseCmdObj& cmd, const wchar_t* name) {
    SoKAF_Value value;
    if (cmd.GetParamValue(name, value) != 0) return {};
    std::string narrow;
    if (value.getValue(narrow) == 0) return narrow;
    std::wstring wide;
    if (value.getValue(wide) == 0) return QString::fromStdWString(wide).toStdString();
    return {};
}

std::vector<UserNoteGroup*>* GroupsParam(const CBaseCmdObj& cmd) {
    SoKAF_Value value;
    void* groups = nullptr;
    if (cmd.GetParamValue(L"UserNodeGroupList", value) != 0 || value.getValue(&groups) != 0) return nullptr;
    return static_cast<std::vector<UserNoteGroup*>*>(groups);
}

// The note file the user picks (in the file system's encoding); empty when cancelled.
std::string ChooseNoteFile(QWidget* parent) {
    QFileDialog dialog(parent, QString::fromStdWString(Text(kOpenTitle)));
    dialog.setObjectName(QStringLiteral("noteFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

}  // namespace

// ---- export ----

ExportUserNode::ExportUserNode() = default;
ExportUserNode::~ExportUserNode() = default;

void ExportUserNode::Init() {
    CBaseCmdObj::Init();
    m_userName = TextParam(*this, L"susername");
    m_role = TextParam(*this, L"srole");
    m_department = TextParam(*this, L"sdepartment");
    m_pGroups = GroupsParam(*this);
}

int ExportUserNode::Run() {
    CBaseCmdObj::Run();
    if (!m_pGroups || m_pGroups->empty()) {
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return 0;
    }
    std::vector<std::string> failed;
    const bool written = kafExportUserNoteGroups(m_pMainDocKit, *m_pGroups,
                                                 UserNoteAuthor{m_userName, m_department, m_role}, &failed);
    if (written) {
        KoltaMessageBox(Text(kExported), MB_OK);
    } else {
        // Every file that was not written is named, not only the last one.
        std::wstring text = Text(kExportFailed);
        for (const std::string& path : failed)
            text += L"\n" + (path.empty() ? std::wstring(L"(no file name beside the model)") : Wide(path));
        KoltaMessageBox(text, MB_OK | MB_ICONWARNING);
    }
    PostNotify(static_cast<UINT>(CMDN_NOTES_EXPORTED), 0);
    return 0;
}

// ---- import ----

CImportNoteCmd::CImportNoteCmd() = default;
CImportNoteCmd::~CImportNoteCmd() = default;

void CImportNoteCmd::Init() {
    CBaseCmdObj::Init();
    m_pGroups = GroupsParam(*this);
}

int CImportNoteCmd::Run() {
    CBaseCmdObj::Run();
    SoKAF_ComponentKit* top = m_pMainDocKit ? m_pMainDocKit->getTopPrototype() : nullptr;
    ReadFromXML reader;
    reader.m_pProto = top ? top->getMoxProto() : nullptr;
    reader.m_pMainDoc = m_pMainDocKit;
    QWidget* parent = m_pIVOViewer ? m_pIVOViewer->getWidget() : nullptr;
    const std::string path = ChooseNoteFile(parent ? parent->window() : nullptr);
    if (path.empty() || !reader.m_pProto) {
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return 0;
    }
    // Without a list from the frame the notes still go into a list of the command's own, which
    // the frame never sees; so none is read.
    if (!m_pGroups) {
        KoltaMessageBox(Text(kImportFailed), MB_OK | MB_ICONWARNING);
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return 0;
    }
    reader.m_pGroups = m_pGroups;
    std::string error;
    const UserNoteImport result = kafImportUserNoteFile(reader, path, &error);
    if (result == UserNoteImport::AlreadyImported) {
        KoltaMessageBox(Text(kAlreadyImported), MB_OK);
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return 0;
    }
    if (result != UserNoteImport::Read || m_pGroups->empty()) {
        // Nothing of the file stays: no group, no notes.
        KoltaMessageBox(Text(kImportFailed) + (error.empty() ? std::wstring() : L"\n" + Wide(error)),
                        MB_OK | MB_ICONWARNING);
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return 0;
    }
    KoltaMessageBox(Text(kImported), MB_OK);
    PostNotifyItem(static_cast<UINT>(CMDN_NOTES_IMPORTED), m_pGroups->back());
    return 0;
}
