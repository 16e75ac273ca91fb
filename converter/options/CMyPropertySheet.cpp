#include "CMyPropertySheet.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "CTabConvertPages.h"
#include "CTabLogPages.h"
#include "CTabSpecialPartSetPage.h"
#include "CTabTolerancePages.h"
#include "KoltaConfigPaths.h"
#include "Mox_Platform.h"
#include "TaskFile.h"
#include "TaskOptionsText.h"

namespace {

// The general category and the advanced mode's caption, in the dialogs' language.
QString GeneralCategory() {
    return taskoptions::Text("常规", "General");
}
QString AdvancedCaption() {
    return taskoptions::Text("高级", "Advanced");
}
constexpr int kPageRole = Qt::UserRole;

bool FileExists(const std::wstring& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(Mox_Platform::WStringToPath(path), ec);
}

}  // namespace

CMyPropertySheet::CMyPropertySheet(const std::wstring& taskFile, QWidget* parent)
    : QDialog(parent), m_strTaskFile(taskFile), m_chooser(&taskoptions::ChooseFilesWithDialog) {
    setWindowTitle(taskoptions::Text("参数设定", "Conversion Settings"));
    m_pages = {new CTabConvertPage,
               new CTabLogPage,
               new CTabColorPage,
               new CTabFilePage,
               new CTabLODPage,
               new CTabTolSetPage,
               new CTabSpecialPartSetPage,
               new CTabConfigFilePage,
               new CTabConvertGeneralPage,
               new CTabPrecisionGeneralPage,
               new CTabOtherGeneralPage};
    m_strDefaultFile = GetDefaultTaskFile();

    if (!m_strTaskFile.empty() && ParseConfigFile(m_strTaskFile, m_taskFromFile))
        m_task = m_taskFromFile;
    else
        ParseConfigFile(m_strDefaultFile, m_task);  // a failed read leaves an empty task

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setFixedWidth(150);
    m_stack = new QStackedWidget(this);
    for (CTaskPropertyPage* page : m_pages) m_stack->addWidget(page);

    m_modeButton = new QPushButton(AdvancedCaption(), this);
    m_modeButton->setObjectName(QString::number(kModeButtonId));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(taskoptions::Text(taskoptions::kTextOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(taskoptions::Text(taskoptions::kTextCancel));

    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addWidget(m_stack, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_modeButton);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnTreeItem(item); });
    connect(m_modeButton, &QPushButton::clicked, this, [this] { ToggleMode(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CMyPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMyPropertySheet::reject);

    ShowMode(false);
}

CMyPropertySheet::~CMyPropertySheet() = default;

bool CMyPropertySheet::InMode(int index) const {
    return m_advanced ? index < kConvertGeneral : index >= kConvertGeneral;
}

void CMyPropertySheet::AddCategory(const QString& title, std::initializer_list<int> pages) {
    auto* category = new QTreeWidgetItem(m_tree, QStringList(title));
    category->setData(0, kPageRole, *pages.begin());
    for (int index : pages) {
        auto* item = new QTreeWidgetItem(category, QStringList(m_pages[index]->Caption()));
        item->setData(0, kPageRole, index);
    }
    category->setExpanded(true);
}

void CMyPropertySheet::ShowMode(bool advanced) {
    m_advanced = advanced;
    m_syncingTree = true;
    m_tree->clear();
    if (advanced) {
        for (int i = kConvert; i <= kConfigFile; ++i) m_pages[i]->Attach(this, &m_task);
        GetPageOf<CTabConfigFilePage>(kConfigFile)->SetTaskFile(m_strTaskFile);
        using taskoptions::Text;
        AddCategory(Text(2087), {kConvert, kLog, kColor, kFile});
        AddCategory(Text(2088), {kLOD, kTolSet, kSpecialPartSet});
        AddCategory(Text(2089), {kConfigFile});
    } else {
        for (int i = kConvertGeneral; i <= kOtherGeneral; ++i) m_pages[i]->Attach(this, &m_task);
        GetPageOf<CTabOtherGeneralPage>(kOtherGeneral)->SetTaskFile(m_strTaskFile);
        AddCategory(GeneralCategory(), {kConvertGeneral, kPrecisionGeneral, kOtherGeneral});
    }
    m_syncingTree = false;
    m_active = -1;
    SetActivePage(advanced ? kConvert : kConvertGeneral);
}

bool CMyPropertySheet::ToggleMode() {
    if (m_active >= 0 && !m_pages[m_active]->CheckControls()) return false;
    const bool advanced = !m_advanced;
    for (int i = 0; i < kPageCount; ++i)
        if (InMode(i)) m_pages[i]->Deactivate();
    m_modeButton->setText(advanced ? GeneralCategory() : AdvancedCaption());
    ShowMode(advanced);
    return true;
}

bool CMyPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= kPageCount || !InMode(index)) return false;
    if (index != m_active && m_active >= 0 && !m_pages[m_active]->CheckControls()) return false;
    m_active = index;
    m_pages[index]->Activate();
    m_stack->setCurrentWidget(m_pages[index]);
    m_syncingTree = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->parent() && (*it)->data(0, kPageRole).toInt() == index) {
            m_tree->setCurrentItem(*it);
            break;
        }
    }
    m_syncingTree = false;
    return true;
}

void CMyPropertySheet::OnTreeItem(QTreeWidgetItem* item) {
    if (m_syncingTree || !item) return;
    if (!SetActivePage(item->data(0, kPageRole).toInt())) SetActivePage(m_active);  // back to the shown page
}

void CMyPropertySheet::WriteTaskFiles() {
    if (m_bUpdateDefault && FileExists(m_strDefaultFile)) m_writes.Write(m_strDefaultFile, m_task);
    m_writes.Write(m_strTaskFile, m_task);
}

void CMyPropertySheet::SetFileChooser(TaskFileChooser chooser) {
    m_chooser = chooser ? std::move(chooser) : TaskFileChooser(&taskoptions::ChooseFilesWithDialog);
}

QStringList CMyPropertySheet::ChooseFiles(const QString& title, const QStringList& nameFilters) {
    return m_chooser(this, title, nameFilters);
}

void CMyPropertySheet::accept() {
    for (int i = 0; i < kPageCount; ++i) {
        if (!InMode(i) || !m_pages[i]->IsCreated()) continue;
        if (!m_pages[i]->CheckControls()) {
            SetActivePage(i);
            return;
        }
    }
    m_writes.Clear();
    for (int i = 0; i < kPageCount; ++i)
        if (InMode(i) && m_pages[i]->IsCreated()) m_pages[i]->OnApply();
    if (m_writes.Report()) QDialog::accept();
}
