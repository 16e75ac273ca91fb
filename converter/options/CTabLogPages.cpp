#include "CTabLogPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CMyPropertySheet.h"
#include "ConvertTaskRules.h"
#include "KoltaFileFilters.h"
#include "KoltaUserParams.h"
#include "TaskFile.h"
#include "TaskOptionsText.h"

using namespace QUORIXSOFT::KA::TASK;
using taskoptions::EntryOf;
using taskoptions::Named;
using taskoptions::Text;

namespace {

QLabel* Label(const QString& text, int id, QWidget* parent) {
    return Named(new QLabel(text, parent), id);
}

}  // namespace

// ---- Log mode

void LogModeChoice::Create(QWidget* parent, int firstId, const QString (&texts)[3]) {
    for (int i = 0; i < 3; ++i) {
        // Not exclusive by themselves: a second click on the selected one clears it.
        m_modes[i] = Named(new QRadioButton(texts[i], parent), firstId + i);
        m_modes[i]->setAutoExclusive(false);
        QObject::connect(m_modes[i], &QRadioButton::clicked, parent, [this, i] { OnModeClicked(i); });
    }
}

void LogModeChoice::ShowSelected() {
    for (int i = 0; i < 3; ++i) m_modes[i]->setChecked(i == m_selected);
}

void LogModeChoice::OnModeClicked(int mode) {
    m_selected = m_selected == mode ? -1 : mode;
    ShowSelected();
}

void LogModeChoice::Show(int logType) {
    m_selected = logType >= 0 && logType <= 2 ? logType : -1;
    ShowSelected();
}

// ---- Log page

CTabLogPage::CTabLogPage() : CTaskPropertyPage(1009, taskoptions::Text("日志", "Log")) {}

void CTabLogPage::BuildControls() {
    setWindowTitle(Text(2043));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label(Text(2044), 1217, this), 0, 0);
    const QString modes[3] = {Text(2048), Text(2049), Text(2050)};
    m_mode.Create(this, 1214, modes);
    for (int i = 0; i < 3; ++i) grid->addWidget(m_mode.Button(i), 0, 1 + i);
    grid->addWidget(Label(Text(2045), 1218, this), 1, 0);
    m_level = Named(new QComboBox(this), 1219);
    grid->addWidget(m_level, 1, 1, 1, 2);
    m_debugInfo = Named(new QCheckBox(Text(2046), this), 1211);
    m_modelCompare = Named(new QCheckBox(Text(2047), this), 1220);
    grid->addWidget(m_debugInfo, 2, 0, 1, 4);
    grid->addWidget(m_modelCompare, 3, 0, 1, 4);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(4, 1);
}

void CTabLogPage::ReadTask() {
    m_mode.Show(m_pTask->ilogtype_default());
    m_level->clear();
    for (unsigned id : {2077u, 2078u, 2079u}) m_level->addItem(Text(id));
    m_level->setCurrentIndex(EntryOf(m_level, m_pTask->iloglevel_default()));
    m_debugInfo->setChecked(
        kolta::config::GetOrSeedUserParam(*m_pTask, "Log_DebugInfoOutput", std::int32_t(1)) != 0);
    m_modelCompare->setChecked(
        kolta::config::GetOrSeedUserParam(*m_pTask, "Log_ModelCompare", std::int32_t(0)) != 0);
}

void CTabLogPage::StoreControls() {
    m_pTask->set_ilogtype_default(m_mode.Stored());
    if (m_level->currentIndex() >= 0) m_pTask->set_iloglevel_default(m_level->currentIndex());
    setUserParam(*m_pTask, "Log_DebugInfoOutput", std::int32_t(m_debugInfo->isChecked() ? 1 : 0));
    setUserParam(*m_pTask, "Log_ModelCompare", std::int32_t(m_modelCompare->isChecked() ? 1 : 0));
}

// ---- File page

CTabFilePage::CTabFilePage() : CTaskPropertyPage(1285, taskoptions::Text("KAF文件", "KAF File")) {}

void CTabFilePage::BuildControls() {
    setWindowTitle(Text(2093));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label(Text(2094), 1288, this), 0, 0);
    m_compress = Named(new QComboBox(this), 1287);
    grid->addWidget(m_compress, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

void CTabFilePage::ReadTask() {
    m_compress->clear();
    // None, LZ4, 7-Zip: the index is the stored value.
    for (unsigned id : {2095u, 2097u, 2096u}) m_compress->addItem(Text(id));
    m_compress->setCurrentIndex(0);
    const int type = kolta::config::GetOrSeedUserParam(*m_pTask, "File_CompressType", std::int32_t(0));
    if (EntryOf(m_compress, type) >= 0) m_compress->setCurrentIndex(type);
}

void CTabFilePage::StoreControls() {
    setUserParam(*m_pTask, "File_CompressType", std::int32_t(m_compress->currentIndex()));
}

// ---- Configuration-file pages

void CDefaultFilePage::SetControls(QLineEdit* path, QCheckBox* update) {
    m_path = path;
    m_path->setReadOnly(true);
    m_update = update;
    connect(m_update, &QCheckBox::clicked, this, [this](bool on) { m_pSheet->SetUpdateDefault(on); });
}

void CDefaultFilePage::ReadTask() {
    m_path->setText(QString::fromStdWString(GetDefaultTaskFile()));
    if (m_taskFile.empty()) m_pSheet->SetUpdateDefault(true);  // the default file is the only one written
    m_update->setChecked(m_pSheet->GetUpdateDefault());
    m_update->setEnabled(!m_taskFile.empty());
}

CTabConfigFilePage::CTabConfigFilePage()
    : CDefaultFilePage(1014, taskoptions::Text("配置文件", "Configuration File")) {}

void CTabConfigFilePage::BuildControls() {
    setWindowTitle(Text(2033));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label(Text(2034), 1283, this), 0, 0);
    auto* path = Named(new QLineEdit(this), 1284);
    grid->addWidget(path, 0, 1);
    auto* browse = Named(new QPushButton(Text(2035), this), 1282);
    browse->hide();
    grid->addWidget(browse, 0, 2);
    auto* update = Named(new QCheckBox(Text(2036), this), 1281);
    grid->addWidget(update, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    SetControls(path, update);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

void CTabConfigFilePage::OnBrowse() {
    const QStringList files = m_pSheet->ChooseFiles(Text(2072), FileFiltersFromText(Text(2071)));
    if (!files.isEmpty()) m_path->setText(files.last());
}

CTabOtherGeneralPage::CTabOtherGeneralPage() : CDefaultFilePage(1149, taskoptions::Text("其它", "Other")) {}

void CTabOtherGeneralPage::BuildControls() {
    auto* group = Named(new QGroupBox(taskoptions::Text("配置文件", "Configuration File"), this), 1298);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(taskoptions::Text("默认配置文件：", "Default configuration file:"), 1299, group), 0,
                    0);
    auto* path = Named(new QLineEdit(group), 1300);
    grid->addWidget(path, 0, 1);
    auto* update = Named(
        new QCheckBox(taskoptions::Text("自动更新配置文件", "Update the configuration file automatically"),
                      group),
        1211);
    grid->addWidget(update, 1, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    SetControls(path, update);
}
