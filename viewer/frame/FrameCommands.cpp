// The frame's own ribbon commands: markup settings (text height, colour, suffix), the
// clip-plane option, document management, help and web pages, the model comparison and
// the starters of markup commands by class name.
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cwchar>

#include "CCmdUI.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CMainFrame.h"
#include "CPdmClient.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "CViewContext.h"
#include "FrameText.h"
#include "IFrameReceivers.h"
#include "KoltaConfig.pb.h"
#include "KoltaPrompt.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "Mox_ComText.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_Text.h"
#include "pmi/SoKAF_FdtKit.h"

using namespace kolta::viewer;
using kolta::platform::Text;

namespace {

bool SameNoCase(const std::wstring& a, const char* b) {
    return QString::fromStdWString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// True when the service answered; otherwise says why not.
bool Answered(const PdmAnswer& answer) {
    if (!answer.available)
        KoltaMessageBox(IDS_PDM_NOT_AVAILABLE, MB_OK);
    else if (!answer.ok)
        KoltaMessageBox(IDS_PDM_FAILED, MB_OK);
    return answer.available && answer.ok;
}

}  // namespace

FramePdmCalls FramePdmCalls::Bus() {
    return {&CallPdmLogIn, &CallPdmLogOut, &CallPdmOpen, [] { return CallPdmAssemble({}); }};
}

void CMainFrame::RegisterRibbonCommands() {
    m_commands[ID_TEXT_HEIGHT] = [this] { OnTextHeight(); };
    m_commands[ID_TEXT_COLOR] = [this] { OnTextColor(); };
    m_commands[ID_NOTE_SUFFIX] = [this] { OnSuffix(); };
    auto markupEnabled = [this](CCmdUI& ui) { ui.Enable(m_pReceivers->HasModelManager()); };
    for (UINT id : {ID_TEXT_HEIGHT, ID_TEXT_COLOR, ID_NOTE_SUFFIX}) m_updates[id] = markupEnabled;
    m_commands[ID_USER_NOTE_LINE] = [this] { m_pCommandHost->RunCommand(ID_USER_NOTE); };
    // The tolerance edits follow the last selected dimension: enabled and showing its
    // tolerances while there is one, disabled and empty otherwise.
    for (UINT id : {ID_SUPERSCRIPT, ID_SUBSCRIPT}) {
        m_commands[id] = [this, id] { OnToleranceEdit(id); };
        m_updates[id] = [this, id](CCmdUI& ui) {
            QLineEdit* edit = m_pRibbon ? m_pRibbon->FindEdit(id) : nullptr;
            std::wstring upper, lower;
            const void* dimension = m_pReceivers->SelectedDimension(&upper, &lower);
            ui.Enable(dimension != nullptr);
            if (!edit) return;
            const auto shown = quintptr(dimension);
            if (edit->property("toleranceOf").value<quintptr>() == shown && dimension) return;
            edit->setProperty("toleranceOf", QVariant::fromValue(shown));
            edit->setText(QString::fromStdWString(id == ID_SUPERSCRIPT ? upper : lower));
        };
    }

    m_commands[ID_CLIP_CREATE] = [this] { m_pReceivers->SetClipPlaneOption(1); };
    m_commands[ID_CLIP_CREATE_ADD] = [this] { m_pReceivers->SetClipPlaneOption(2); };
    m_updates[ID_CLIP_CREATE] = [this](CCmdUI& ui) {
        // Enabled again once a model is there: the button keeps the state of the last update.
        ui.Enable(m_pReceivers->HasModelManager());
        if (!m_pReceivers->HasModelManager()) return;
        if (m_pReceivers->GetClipPlaneOption() != 1 && m_pReceivers->ClipPlaneCount() < 3) {
            ui.SetCheck(0);
            return;
        }
        m_pReceivers->SetClipPlaneOption(1);
        ui.SetCheck(1);
    };
    m_updates[ID_CLIP_CREATE_ADD] = [this](CCmdUI& ui) {
        const int count = m_pReceivers->ClipPlaneCount();
        const bool offered = m_pReceivers->HasModelManager() && (count == 1 || count == 2);
        ui.Enable(offered);
        ui.SetCheck(offered && m_pReceivers->GetClipPlaneOption() == 2 ? 1 : 0);
    };

    m_commands[ID_PDM_LOGIN] = [this] { OnPdmLogIn(); };
    m_commands[ID_PDM_LOGOUT] = [this] { OnPdmLogOut(); };
    m_commands[ID_PDM_OPEN] = [this] { OnPdmOpen(); };
    m_commands[ID_PDM_ASSEMBLE] = [this] { OnPdmAssemble(); };

    for (UINT id = ID_HELP_PAGE; id <= ID_SAMPLE_WEB; ++id)
        m_commands[id] = [this, id] { OpenProgramPage(id); };
    // A sample that is not installed, or an address the configuration lacks, greys its entry and
    // says why in its tool-tip.
    for (UINT id : {ID_SAMPLE_PPT, ID_SAMPLE_WORD, ID_SAMPLE_WEB})
        m_updates[id] = [this, id](CCmdUI& ui) {
            const QString file = ProgramPageFile(id);
            const bool there = QFileInfo(file).isFile();
            ui.Enable(there);
            // The folder, not the file: the office samples carry Chinese names.
            DescribeEntry(id, there ? QString()
                                    : Text("未安装此示例（应位于 %1）。",
                                           "This sample is not installed (it would be in %1).")
                                          .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        };
    for (UINT id : {ID_CONVERT_ONLINE, ID_NETWORK_MODELS}) {
        m_commands[id] = [this, id] { OpenConfiguredPage(id); };
        m_updates[id] = [this, id](CCmdUI& ui) {
            QUrl url;
            const bool configured = ParseWebAddress(ConfiguredAddress(id), url);
            ui.Enable(configured);
            DescribeEntry(id, configured ? QString()
                                         : Text("配置中没有此项的网址（选项 > 常规 > 文件）。",
                                                "The configuration has no address for this entry (Options > "
                                                "General > File)."));
        };
    }

    m_commands[ID_MODEL_COMPARE] = [this] {
        if (m_pCommandHost->RunCommand(ID_COMPARE_MODELS) != 1) return;
        for (UINT pane : {IDW_MODEL_TREE_PANE, IDW_PROPERTY_PANE, IDW_VIEWS_PANE, IDW_COLLABORATION_PANE})
            if (QDockWidget* dock = GetPane(pane)) dock->hide();
    };
}

// ---- markup settings ----

std::wstring CMainFrame::GetPmiTextHeightText(SoPath* path) {
    SoKAF_FdtKit* kit = FindPmiKitInPath(path);
    Mox_PMI* pmi = kit ? kit->getAttchMoxPMI() : nullptr;
    if (!pmi || pmi->GetComText().empty() || !pmi->GetComText().front()) return {};
    const std::vector<Mox_Text*> texts = pmi->GetComText().front()->GetTexts();
    if (texts.empty() || !texts.front()) return {};
    float width = 0, height = 0;
    texts.front()->GetCharWidthHeight(width, height);
    wchar_t text[64];
    std::swprintf(text, 64, L"%.1f", double(height));
    return text;
}

unsigned int CMainFrame::GetPmiColorRef(SoPath* path) {
    SoKAF_FdtKit* kit = FindPmiKitInPath(path);
    Mox_PMI* pmi = kit ? kit->getAttchMoxPMI() : nullptr;
    if (!pmi) return 0;
    const MOX_RGBA32 c = pmi->GetColor();
    // A component not set (-1) reads as 0.
    auto byte = [](float v) { return static_cast<unsigned int>(std::clamp(v, 0.0f, 1.0f) * 255) & 0xFFu; };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16);
}

bool CMainFrame::IsPmiParallelScreen(SoPath* path) {
    SoKAF_FdtKit* kit = FindPmiKitInPath(path);
    const Mox_PMI* pmi = kit ? kit->getAttchMoxPMI() : nullptr;
    return pmi && pmi->IsParallelScreen();
}

void CMainFrame::OnTextHeight() {
    QComboBox* combo = m_pRibbon ? m_pRibbon->FindCombo(ID_TEXT_HEIGHT) : nullptr;
    if (!combo) return;
    double height = 0;
    if (ParseTextHeight(combo->currentText().toStdWString(), height) == HeightInput::Invalid) {
        KoltaMessageBox(IDS_INVALID_VALUE, MB_OK);
        combo->setEditText(QStringLiteral("3.5"));
        return;
    }
    if (!m_pReceivers->HasActiveScene()) return;
    std::wstring shown;
    height = ClampTextHeight(height, shown);
    if (!shown.empty()) combo->setEditText(QString::fromStdWString(shown));
    m_pReceivers->ApplyTextHeight(height, height / 1.41421356);
}

void CMainFrame::OnTextColor() {
    ribbon::CRibbonColorButton* button = m_pRibbon ? m_pRibbon->FindColorButton(ID_TEXT_COLOR) : nullptr;
    if (!button) return;
    const ribbon::ColorRef colour = button->GetEffectiveColor();
    m_pReceivers->ApplyTextColor(static_cast<float>(colour & 0xFF) / 255.f,
                                 static_cast<float>((colour >> 8) & 0xFF) / 255.f,
                                 static_cast<float>((colour >> 16) & 0xFF) / 255.f);
}

void CMainFrame::OnSuffix() {
    QLineEdit* edit = m_pRibbon ? m_pRibbon->FindEdit(ID_NOTE_SUFFIX) : nullptr;
    if (!edit) return;
    const std::wstring suffix = TrimWhite(edit->text().toStdWString());
    edit->setText(QString::fromStdWString(suffix));
    if (suffix == L"*") {
        KoltaMessageBox(IDS_SUFFIX_REFUSED, MB_OK);
        edit->clear();
        return;
    }
    m_pReceivers->ApplySuffix(suffix);
}

namespace {

// A tolerance as typed: digits, ".", "+" and "-" apart from blanks and tabs; empty passes.
bool ToleranceText(const QString& text) {
    for (const QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('+') && c != QLatin1Char('-') &&
            c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

}  // namespace

void CMainFrame::OnToleranceEdit(UINT id) {
    QLineEdit* edit = m_pRibbon ? m_pRibbon->FindEdit(id) : nullptr;
    QLineEdit* other =
        m_pRibbon ? m_pRibbon->FindEdit(id == ID_SUPERSCRIPT ? ID_SUBSCRIPT : ID_SUPERSCRIPT) : nullptr;
    if (!edit || edit->text().isEmpty()) return;
    if (other && other->text().isEmpty()) other->setText(QStringLiteral("0"));
    const std::wstring text = edit->text().toStdWString();
    if (m_pReceivers->SetSelectedTolerance(id == ID_SUPERSCRIPT, text))
        edit->setText(QString::fromStdWString(text));
}

void CMainFrame::OnToleranceEdited(UINT id) {
    QLineEdit* edit = m_pRibbon ? m_pRibbon->FindEdit(id) : nullptr;
    if (!edit || ToleranceText(edit->text())) return;
    KoltaMessageBox(IDS_INVALID_VALUE, MB_OK);
    edit->clear();
    QLineEdit* other = m_pRibbon->FindEdit(id == ID_SUPERSCRIPT ? ID_SUBSCRIPT : ID_SUPERSCRIPT);
    if (other && other->text() == QStringLiteral("0")) other->clear();
}

LRESULT CMainFrame::SetSuffixText(const std::wstring& text) {
    QLineEdit* edit = m_pRibbon ? m_pRibbon->FindEdit(ID_NOTE_SUFFIX) : nullptr;
    const std::wstring suffix = TrimWhite(text);
    if (suffix.empty() || suffix == L"*") {
        if (suffix == L"*") KoltaMessageBox(IDS_SUFFIX_REFUSED, MB_OK);
        if (edit) edit->clear();
        return -1;
    }
    if (!edit) return 0;
    edit->setText(QString::fromStdWString(suffix));
    OnSuffix();
    return 0;
}

// ---- document management ----

void CMainFrame::OnPdmLogIn() {
    const PdmAnswer answer = m_pdm.logIn();
    if (!Answered(answer)) return;
    if (SameNoCase(answer.text, "true"))
        KoltaMessageBox(IDS_PDM_LOGGED_IN, MB_OK);
    else if (SameNoCase(answer.text, "login"))
        KoltaMessageBox(IDS_PDM_ALREADY_IN, MB_OK);
}

void CMainFrame::OnPdmLogOut() {
    const PdmAnswer answer = m_pdm.logOut();
    if (Answered(answer))
        KoltaMessageBox(SameNoCase(answer.text, "true") ? IDS_PDM_LOGGED_OUT : IDS_PDM_NOT_LOGGED_IN, MB_OK);
}

void CMainFrame::OnPdmOpen() {
    const PdmAnswer answer = m_pdm.open();
    if (!Answered(answer) || answer.text.empty() || answer.text == L"cancel") return;
    if (answer.text == L"null" || answer.text == L"NULL") {
        KoltaMessageBox(IDS_PDM_NOT_CONVERTED, MB_OK);
        return;
    }
    if (m_openFile) m_openFile(Mox_Platform::WStringToPath(answer.text));
}

void CMainFrame::OnPdmAssemble() {
    if (!m_pReceivers->WarnIfNoAssembly()) return;
    const PdmAnswer answer = m_pdm.assemble();
    if (!Answered(answer)) return;
    // One path a line.
    for (const QString& path :
         QString::fromStdWString(answer.text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (path.endsWith(QLatin1String(".kaf"), Qt::CaseInsensitive))
            m_pReceivers->InsertModelFile(path.toStdWString());
}

// ---- pages ----

bool CMainFrame::OpenUrl(const QUrl& url) {
    if (m_openUrl) return m_openUrl(url);
    // The desktop's own program for the address, given as one argument. xdg-open says with
    // status 1 to 3 that it could not start one (no program for the type, a missing file); 4
    // also comes from a program it waited for that ended badly, which the user saw.
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString();
    auto* opener = new QProcess(this);
    connect(opener, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), opener,
            [opener, target](int status, QProcess::ExitStatus how) {
                opener->deleteLater();
                if (how != QProcess::NormalExit || status < 1 || status > 3) return;
                KoltaMessageBox(
                    Text("无法打开 %1：桌面上没有程序能打开它（xdg-open 状态 %2）。",
                         "%1 cannot be opened: no program of the desktop opens it (xdg-open status %2).")
                        .arg(target)
                        .arg(status)
                        .toStdWString(),
                    MB_OK | MB_ICONWARNING);
            });
    opener->start(QStringLiteral("xdg-open"), {target});
    if (opener->waitForStarted(5000)) return true;
    delete opener;
    return QDesktopServices::openUrl(url);
}

void CMainFrame::OpenHelp() {
    std::wstring configured;
    if (m_pConfig)
        QUORIXSOFT::KOLTA::CONFIG::getUserConfigParamText(*m_pConfig, "strHelpAddress", configured);
    QString file;
    const QUrl url = HelpAddress(configured, QCoreApplication::applicationDirPath(), file);
    if (!url.isValid()) {
        KoltaMessageBox(
            Text("找不到用户指南：%1 不存在。", "The user guide cannot be found: %1 is not there.")
                .arg(file)
                .toStdWString(),
            MB_OK | MB_ICONWARNING);
        return;
    }
    if (!OpenUrl(url))
        KoltaMessageBox(Text("无法打开用户指南 %1：没有程序能打开它。",
                             "The user guide %1 cannot be opened: no program opens it.")
                            .arg(url.isLocalFile() ? url.toLocalFile() : url.toString())
                            .toStdWString(),
                        MB_OK | MB_ICONWARNING);
}

QString CMainFrame::ProgramPageFile(UINT id) {
    // Samples in the program's folder; the office samples have no viewer here.
    QString file;
    switch (id) {
        case ID_SAMPLE_PPT:
            file = QStringLiteral("/samplefiles/Kolta浏览器格式文件嵌入PPT实例.ppt");
            break;
        case ID_SAMPLE_WORD:
            file = QStringLiteral("/samplefiles/Kolta浏览器格式文件嵌入word实例.doc");
            break;
        default:
            file = QStringLiteral("/samplefiles/KoltaOCX.html");
            break;
    }
    return QCoreApplication::applicationDirPath() + file;
}

void CMainFrame::DescribeEntry(UINT id, const QString& why) {
    QAction* action = m_pRibbon ? m_pRibbon->FindMenuAction(id) : nullptr;
    QWidget* button = m_pRibbon ? m_pRibbon->FindButton(id) : nullptr;
    if (action && action->toolTip() != why) {
        // An empty tool-tip gives the action's own text back.
        action->setToolTip(why);
        for (QWidget* widget : action->associatedWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget)) menu->setToolTipsVisible(true);
    }
    if (button) {
        if (!why.isEmpty()) {
            if (!button->property("ownToolTip").isValid())
                button->setProperty("ownToolTip", button->toolTip());
            button->setToolTip(why);
        } else if (button->property("ownToolTip").isValid()) {
            button->setToolTip(button->property("ownToolTip").toString());
        }
    }
}

std::wstring CMainFrame::ConfiguredAddress(UINT id) const {
    std::wstring address;
    if (m_pConfig)
        QUORIXSOFT::KOLTA::CONFIG::getUserConfigParamText(
            *m_pConfig, id == ID_CONVERT_ONLINE ? "strConverInlineAddress" : "strNetWorkDownLoadAddress",
            address);
    return address;
}

void CMainFrame::OpenProgramPage(UINT id) {
    if (id == ID_HELP_PAGE) {
        OpenHelp();
        return;
    }
    const QFileInfo info(ProgramPageFile(id));
    if (!info.isFile()) {
        KoltaMessageBox(IDS_PAGE_INVALID, MB_OK);
        return;
    }
    OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void CMainFrame::OpenConfiguredPage(UINT id) {
    if (!m_pConfig) return;
    QUrl url;
    if (!ParseWebAddress(ConfiguredAddress(id), url)) {
        KoltaMessageBox(IDS_NO_WEB_ADDRESS, MB_OK);
        return;
    }
    OpenUrl(url);
}

// ---- starters by class name ----

void CMainFrame::LoadPendingPlugins() {
    if (CCommandMgr* manager = m_pCommandHost->GetCommandMgr()) manager->LoadPendingModules();
}

bool CMainFrame::StartByClassName(const char* className, const IFrameReceivers::CommandParams& params,
                                  UINT preferredId) {
    if (!m_pReceivers->HasActiveScene()) return false;
    // Only classes a loaded command module registered; the modules still to come load first.
    LoadPendingPlugins();
    if (!CRuntimeClass::FromName(className)) return false;
    return m_pReceivers->StartCommand(className, params, preferredId);
}

bool CMainFrame::RunNoteCommand() {
    if (!m_pReceivers->HasActiveScene()) return false;
    LoadPendingPlugins();
    // The note class serves several commands: the component note is meant here.
    const UINT id = m_pReceivers->CommandIdOfClass("NoteCmd", ID_COMPONENT_NOTE);
    if (!id) return false;
    m_pCommandHost->RunCommand(id);
    return true;
}

bool CMainFrame::StartNoteCommandWithColors() {
    if (!m_pReceivers->HasActiveScene()) return false;
    const CCommandHost::MarkupSettings markup = CCommandHost::ReadMarkupSettings(m_pConfig);
    m_pReceivers->SetTopDisplay(markup.topmost);
    return StartByClassName("NoteCmd",
                            {{L"KoltaCfg_PMI_HLColor", SoKAF_Value(markup.pmiHighlight, "")},
                             {L"KoltaCfg_PMI_DispColor", SoKAF_Value(markup.pmiDisplay, "")},
                             {L"KoltaCfg_PMI_EnvelopeBackColor", SoKAF_Value(markup.envelopeBack, "")},
                             {L"KoltaCfg_PMI_EnvelopeFrameColor", SoKAF_Value(markup.envelopeFrame, "")}},
                            ID_SERIAL_NUMBER);
}

bool CMainFrame::StartMagneticLineCommand() {
    if (!m_pReceivers->HasActiveScene()) return false;
    const CCommandHost::MarkupSettings markup = CCommandHost::ReadMarkupSettings(m_pConfig);
    m_pReceivers->SetTopDisplay(markup.topmost);
    // The class the markup module registers (the automation's old name is registered by none).
    return StartByClassName("CMagneticLineCmd",
                            {{L"KoltaCfg_Magneticline_HLColor", SoKAF_Value(markup.magneticHighlight, "")},
                             {L"KoltaCfg_Magneticline_DispColor", SoKAF_Value(markup.magneticDisplay, "")}});
}

bool CMainFrame::StartNoteSuffixAddCommand() {
    std::wstring suffix;
    if (m_pConfig) QUORIXSOFT::KOLTA::CONFIG::getUserConfigParamText(*m_pConfig, "SuffixValue", suffix);
    return StartByClassName("CNoteSuffixAddCmd", {{L"KoltaCfg_PMI_Suffix", SoKAF_Value(suffix, "")}});
}

bool CMainFrame::StartNoteSuffixEditCommand() {
    return StartByClassName("CNoteSuffixEditCmd", {});
}

void CMainFrame::RunAnnotationCommand(int mode) {
    if (mode == 0 && !IsSubPartOpen() && m_pReceivers->IsModelLoaded())
        m_pCommandHost->RunCommand(ID_USER_NOTE);
}
