#include "CTabSpecialPartSetPage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "CMyPropertySheet.h"
#include "KoltaConfigPaths.h"
#include "KoltaFileFilters.h"
#include "TaskOptionsText.h"
#include "TaskTolerance.h"

using namespace QUORIXSOFT::KA::TASK;
using taskoptions::Named;

namespace {

const SpecialPartLayout kPageLayout = {
    1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, {150, 150, 150, 150}, false};
const SpecialPartLayout kDialogLayout = {
    1108, 1126, 1127, 1129, 1128, 1124, 1119, 1081, 1125, {150, 105, 105, 104}, true};

// A text of the string table; the dialog's fixed Chinese texts too, in English in the English
// interface.
QString PartText(bool, unsigned id) {
    return taskoptions::Text(id);
}

// The file name after the last separator of a chosen path.
QString BaseName(const QString& path) {
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

std::string Utf8(const QString& text) {
    std::string out;
    kolta::config::WideToUtf8(text.toStdWString().c_str(), out);
    return out;
}

QString FromUtf8(const std::string& text) {
    std::wstring wide;
    kolta::config::Utf8ToWide(wide, text);
    return QString::fromStdWString(wide);
}

}  // namespace

CSpecialPartEditor::CSpecialPartEditor(const SpecialPartLayout& layout, QWidget* parent)
    : QWidget(parent), m_layout(layout) {
    const bool fixed = layout.fixedTexts;
    m_level = Named(new QComboBox(this), layout.levelList);
    m_kind = Named(new QComboBox(this), layout.kindList);
    m_linearEdit = Named(new QLineEdit(this), layout.linearEdit);
    m_angularEdit = Named(new QLineEdit(this), layout.angularEdit);
    m_eliminationEdit = Named(new QLineEdit(this), layout.eliminationEdit);
    m_list = Named(new QTableWidget(0, 4, this), layout.list);
    auto* add = Named(new QPushButton(PartText(fixed, 2024), this), layout.addButton);
    auto* del = Named(new QPushButton(PartText(fixed, 2025), this), layout.deleteButton);
    auto* apply = Named(new QPushButton(PartText(fixed, 2026), this), layout.applyButton);

    auto* grid = new QGridLayout(this);
    auto label = [&](unsigned id, int labelId) {
        auto* l = new QLabel(PartText(fixed, id), this);
        if (!fixed) l->setObjectName(QString::number(labelId));
        return l;
    };
    grid->addWidget(label(2016, 1257), 0, 0);
    grid->addWidget(m_level, 0, 1);
    grid->addWidget(label(2017, 1258), 0, 2);
    grid->addWidget(m_kind, 0, 3);
    grid->addWidget(label(2018, 1259), 1, 0);
    grid->addWidget(m_linearEdit, 1, 1);
    grid->addWidget(label(2019, 1279), 1, 2);
    grid->addWidget(label(2022, 1261), 2, 0);
    grid->addWidget(m_angularEdit, 2, 1);
    grid->addWidget(label(2023, 1262), 2, 2);
    grid->addWidget(label(2020, 1263), 3, 0);
    grid->addWidget(m_eliminationEdit, 3, 1);
    grid->addWidget(label(2021, 1280), 3, 2);
    grid->addWidget(m_list, 4, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(apply);
    grid->addLayout(buttons, 5, 0, 1, 5);
    grid->setColumnStretch(4, 1);

    m_list->setHorizontalHeaderLabels(
        {PartText(fixed, 2066), PartText(fixed, 2067), PartText(fixed, 2068),
         fixed ? taskoptions::Text("剔除零件", "Part elimination") : taskoptions::Text(2069)});
    for (int c = 0; c < 4; ++c) m_list->setColumnWidth(c, layout.columnWidths[c]);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);

    auto refill = [this] {
        ReadControls();
        FillList();
    };
    connect(m_level, qOverload<int>(&QComboBox::currentIndexChanged), this, refill);
    connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), this, refill);
    connect(add, &QPushButton::clicked, this, [this] { AddParts(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(apply, &QPushButton::clicked, this, [this] {
        if (ReadControls()) ApplyToSelected();
    });
}

void CSpecialPartEditor::Init() {
    const bool fixed = m_layout.fixedTexts;
    const QSignalBlocker quietLevel(m_level);
    const QSignalBlocker quietKind(m_kind);
    m_level->clear();
    m_level->addItems({PartText(fixed, 2060), PartText(fixed, 2061)});
    m_level->setCurrentIndex(0);
    m_kind->clear();
    m_kind->addItems(
        {PartText(fixed, 2062), PartText(fixed, 2063), PartText(fixed, 2064), PartText(fixed, 2065)});
    m_kind->setCurrentIndex(taskoptions::kKindEntity);
    ShowMembers();
    FillList();
}

bool CSpecialPartEditor::ReadControls() {
    return taskoptions::ReadNumber(m_linearEdit, m_linear) &&
           taskoptions::ReadNumber(m_angularEdit, m_angular) &&
           taskoptions::ReadNumber(m_eliminationEdit, m_elimination);
}

void CSpecialPartEditor::ShowMembers() {
    taskoptions::ShowNumber(m_linearEdit, m_linear);
    taskoptions::ShowNumber(m_angularEdit, m_angular);
    taskoptions::ShowNumber(m_eliminationEdit, m_elimination);
}

void CSpecialPartEditor::AppendRow(const QString& name, double linear, double angular, double elimination,
                                   bool atTop) {
    const int row = atTop ? 0 : m_list->rowCount();
    m_list->insertRow(row);
    const QString cells[4] = {name, taskoptions::CellNumber(linear), taskoptions::CellNumber(angular),
                              taskoptions::CellNumber(elimination)};
    for (int c = 0; c < 4; ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(row, c, item);
    }
}

void CSpecialPartEditor::FillList() {
    m_list->setRowCount(0);
    const LODToleranceConfig* level = taskoptions::FindLevel(*m_task, m_level->currentIndex());
    if (!level) return;
    // Each row goes on top, so the list shows the parts last-stored first.
    for (const ToleranceConfig& part : level->specialparttolcfg()) {
        const ToleranceParam& p = taskoptions::ShownParam(part, m_kind->currentIndex());
        AppendRow(FromUtf8(part.straddinfo()), p.dlinertol(), p.dangletol(), p.deliminate_minlen(), true);
    }
}

int CSpecialPartEditor::FindPart(int level, const std::string& name) const {
    const LODToleranceConfig* setting = taskoptions::FindLevel(*m_task, level);
    if (!setting) return -1;
    for (int i = 0; i < setting->specialparttolcfg_size(); ++i)
        if (setting->specialparttolcfg(i).straddinfo() == name) return i;
    return -1;
}

void CSpecialPartEditor::AddParts() {
    if (!ReadControls() || !m_chooser) return;
    const bool fixed = m_layout.fixedTexts;
    const QStringList files =
        m_chooser(QStringLiteral("File Open"), FileFiltersFromText(PartText(fixed, 2080)));
    const int level = m_level->currentIndex();
    const int kind = m_kind->currentIndex();
    for (const QString& file : files) {
        const QString name = BaseName(file);
        const std::string utf8 = Utf8(name);
        if (name.isEmpty() || FindPart(level, utf8) >= 0) continue;
        LODToleranceConfig* setting = taskoptions::EnsureLevel(*m_task, level);
        if (!setting) return;
        ToleranceConfig* part = setting->add_specialparttolcfg();
        taskoptions::StoreKind(*part, kind, {m_linear, m_angular, m_elimination});
        part->set_straddinfo(utf8);
        AppendRow(name, m_linear, m_angular, m_elimination, false);
    }
    ShowMembers();
}

void CSpecialPartEditor::DeleteSelected() {
    const int level = m_level->currentIndex();
    std::set<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) rows.insert(index.row());
    for (int row : rows) {
        const int at = FindPart(level, Utf8(m_list->item(row, 0)->text()));
        if (at >= 0)
            taskoptions::EnsureLevel(*m_task, level)->mutable_specialparttolcfg()->DeleteSubrange(at, 1);
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_list->removeRow(*it);
}

void CSpecialPartEditor::ApplyToSelected() {
    const int level = m_level->currentIndex();
    const int kind = m_kind->currentIndex();
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) {
        const int at = FindPart(level, Utf8(m_list->item(index.row(), 0)->text()));
        if (at < 0) continue;
        ToleranceConfig* part = taskoptions::EnsureLevel(*m_task, level)->mutable_specialparttolcfg(at);
        taskoptions::StoreKind(*part, kind, {m_linear, m_angular, m_elimination});
    }
    FillList();
}

// ---- The page

CTabSpecialPartSetPage::CTabSpecialPartSetPage()
    : CTaskPropertyPage(1013, taskoptions::Text("特殊件设置", "Special Parts")) {}

void CTabSpecialPartSetPage::BuildControls() {
    setWindowTitle(taskoptions::Text(2015));
    m_editor = new CSpecialPartEditor(kPageLayout, this);
    m_editor->SetChooser([this](const QString& title, const QStringList& filters) {
        return m_pSheet->ChooseFiles(title, filters);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
}

void CTabSpecialPartSetPage::ReadTask() {
    m_editor->SetTask(m_pTask);
    m_editor->Init();
}

bool CTabSpecialPartSetPage::CheckControls() {
    return m_editor->ReadControls();
}

void CTabSpecialPartSetPage::StoreControls() {
    if (m_editor->ReadControls()) m_editor->ApplyToSelected();
}

// ---- The dialog

CSpecialModelTolSet::CSpecialModelTolSet(const ConvertConfig& task, QWidget* parent)
    : QDialog(parent), m_task(task) {
    setObjectName(QStringLiteral("1006"));
    setWindowTitle(taskoptions::Text("特殊零件公差设置", "Special Part Tolerances"));
    m_editor = new CSpecialPartEditor(kDialogLayout, this);
    m_editor->SetTask(&m_task);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(taskoptions::Text("完成", "Done"), QDialogButtonBox::AcceptRole);
    buttons->addButton(taskoptions::Text("取消", "Cancel"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSpecialModelTolSet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSpecialModelTolSet::reject);
    SetChooser({});
    m_editor->Init();
}

void CSpecialModelTolSet::SetChooser(CSpecialPartEditor::Chooser chooser) {
    if (!chooser)
        chooser = [this](const QString& title, const QStringList& filters) {
            return taskoptions::ChooseFilesWithDialog(this, title, filters);
        };
    m_editor->SetChooser(std::move(chooser));
}

void CSpecialModelTolSet::accept() {
    if (m_editor->ReadControls()) QDialog::accept();
}
