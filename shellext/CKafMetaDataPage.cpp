#include "CKafMetaDataPage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "KafMetaDataTypes.h"
#include "KafPrompt.h"
#include "KafPropertyTexts.h"
#include "Mox_DocumentManager.h"
#include "Mox_FileCheck.h"
#include "Mox_MetaData.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"

namespace {

// What the user may type into a field; texts read from the file are never cut.
constexpr int kTypedLimit = 260;
constexpr int kNoLimit = std::numeric_limits<int>::max();
constexpr int kColumnWidth = 60;

enum Column { ColumnTitle, ColumnType, ColumnValue, ColumnUnits, ColumnCount };

QString ToQString(const std::wstring& text) {
    return QString::fromStdString(Mox_Platform::WStringToString(text));
}

std::wstring ToWide(const QString& text) {
    return Mox_Platform::StringToWString(text.toStdString());
}

bool Readable(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::string special;
    return Mox_FileCheck::IsRegularFile(path, special);
}

// A file without any write permission counts as read-only even for a user who could write
// it anyway (root): its owner has said it must not change.
bool ReadOnly(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

KafText LoadProblemOf(MOX_STATUS status) {
    switch (status) {
        case MOX_NEED_PASSWORD:
        case MOX_ERR_PASSWORD:
            return KafText::NeedPassword;
        case MOX_ERR_NOT_KAF:
            return KafText::NotKaf;
        case MOX_ERR_NEWER_VERSION:
            return KafText::NewerVersion;
        default:
            return KafText::LoadFailed;
    }
}

}  // namespace

struct CKafMetaDataPageP {
    std::string path;
    std::unique_ptr<Mox_DocumentManager> doc;
    Mox_ProtoType* proto = nullptr;  // the first top prototype, owned by the document
    bool readOnly = false;
    bool changed = false;
    bool modifyMode = false;  // button 320 modifies the entry named in the name field
    int clickedRow = -1;
    bool focusGiven = false;
    QString problem;

    QLabel* nameLabel = nullptr;
    QLabel* typeLabel = nullptr;
    QLabel* valueLabel = nullptr;
    QLabel* unitsLabel = nullptr;
    QLabel* listLabel = nullptr;
    QLabel* problemLabel = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* type = nullptr;
    QLineEdit* value = nullptr;
    QComboBox* yesNo = nullptr;
    QLineEdit* units = nullptr;
    QTableWidget* list = nullptr;
    QPushButton* addModify = nullptr;
    QPushButton* remove = nullptr;

    // Programmatic fills are never cut to the typing limit.
    static void SetFieldText(QLineEdit* edit, const QString& text) {
        edit->setMaxLength(kNoLimit);
        edit->setText(text);
    }
    void SelectType(MoxMetaDataValueTypeEnum wanted) {
        const int index = type->findText(MetaDataTypeText(wanted));
        type->setCurrentIndex(index < 0 ? 0 : index);
    }
    MoxMetaDataValueTypeEnum ChosenType() const { return MetaDataTypeOfText(type->currentText()); }
};

QString CKafMetaDataPage::ControlName(ControlId id) {
    return QStringLiteral("ctl%1").arg(int(id));
}

CKafMetaDataPage::CKafMetaDataPage(const std::string& kafPath, QWidget* parent)
    : QWidget(parent), d(std::make_unique<CKafMetaDataPageP>()) {
    d->path = kafPath;
    BuildControls();
    Load(kafPath);
}

CKafMetaDataPage::~CKafMetaDataPage() = default;

void CKafMetaDataPage::BuildControls() {
    auto label = [this](KafText text, ControlId id) {
        auto* l = new QLabel(KafString(text), this);
        l->setObjectName(ControlName(id));
        return l;
    };
    auto edit = [this](ControlId id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(ControlName(id));
        e->installEventFilter(this);
        return e;
    };
    d->nameLabel = label(KafText::NameLabel, IDC_NAME_LABEL);
    d->typeLabel = label(KafText::TypeLabel, IDC_TYPE_LABEL);
    d->valueLabel = label(KafText::ValueLabel, IDC_VALUE_LABEL);
    d->unitsLabel = label(KafText::UnitsLabel, IDC_UNITS_LABEL);
    d->listLabel = label(KafText::ListLabel, IDC_LIST_LABEL);
    d->name = edit(IDC_NAME);
    d->value = edit(IDC_VALUE);
    d->units = edit(IDC_UNITS);

    d->type = new QComboBox(this);
    d->type->setObjectName(ControlName(IDC_TYPE));
    for (MoxMetaDataValueTypeEnum t : OfferedMetaDataTypes()) d->type->addItem(MetaDataTypeText(t));
    d->type->setCurrentIndex(0);

    d->yesNo = new QComboBox(this);
    d->yesNo->setObjectName(ControlName(IDC_YES_NO));
    d->yesNo->addItem(ToQString(kMetaDataYes));
    d->yesNo->addItem(ToQString(kMetaDataNo));
    d->yesNo->setCurrentIndex(0);
    d->yesNo->hide();

    d->list = new QTableWidget(0, ColumnCount, this);
    d->list->setObjectName(ControlName(IDC_LIST));
    d->list->setHorizontalHeaderLabels({KafString(KafText::ColumnName), KafString(KafText::ColumnType),
                                        KafString(KafText::ColumnValue), KafString(KafText::ColumnUnits)});
    for (int c = 0; c < ColumnCount; ++c) d->list->setColumnWidth(c, kColumnWidth);
    d->list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    d->list->verticalHeader()->hide();
    d->list->setShowGrid(true);
    d->list->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    d->list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->list->viewport()->installEventFilter(this);

    d->addModify = new QPushButton(KafString(KafText::Add), this);
    d->addModify->setObjectName(ControlName(IDC_ADD_MODIFY));
    d->remove = new QPushButton(KafString(KafText::Delete), this);
    d->remove->setObjectName(ControlName(IDC_DELETE));
    d->addModify->setEnabled(false);
    d->remove->setEnabled(false);

    d->problemLabel = new QLabel(this);
    d->problemLabel->setObjectName(QStringLiteral("problem"));
    d->problemLabel->setWordWrap(true);
    d->problemLabel->hide();

    d->nameLabel->setBuddy(d->name);
    d->typeLabel->setBuddy(d->type);
    d->valueLabel->setBuddy(d->value);
    d->unitsLabel->setBuddy(d->units);
    d->listLabel->setBuddy(d->list);

    auto* grid = new QGridLayout(this);
    grid->addWidget(d->nameLabel, 0, 0);
    grid->addWidget(d->name, 0, 1);
    grid->addWidget(d->typeLabel, 1, 0);
    grid->addWidget(d->type, 1, 1);
    grid->addWidget(d->valueLabel, 2, 0);
    grid->addWidget(d->value, 2, 1);
    grid->addWidget(d->yesNo, 2, 1);
    grid->addWidget(d->unitsLabel, 3, 0);
    grid->addWidget(d->units, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(d->addModify);
    buttons->addWidget(d->remove);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->addWidget(d->listLabel, 5, 0, 1, 2);
    grid->addWidget(d->list, 6, 0, 1, 2);
    grid->addWidget(d->problemLabel, 7, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    setMinimumSize(390, 372);  // the page's 260 x 229 dialog units

    connect(d->type, QOverload<int>::of(&QComboBox::activated), this, [this] { OnTypeChosen(); });
    connect(d->name, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
    connect(d->addModify, &QPushButton::clicked, this, [this] { OnAddModify(); });
    connect(d->remove, &QPushButton::clicked, this, [this] { OnDelete(); });
}

bool CKafMetaDataPage::LoadDocument(const std::string& kafPath, KafText& problem) {
    if (!Readable(kafPath)) {
        problem = KafText::FileMissing;
        return false;
    }
    auto doc = std::make_unique<Mox_DocumentManager>();
    // Only a clean load is edited: one that had to cut cycles out of the assembly would write
    // the mended assembly back.
    const MOX_STATUS status = doc->LoadDocumentOfSingleCADFile(Mox_Platform::PathToWString(kafPath));
    if (status != MOX_SUCCESS) {
        problem = LoadProblemOf(status);
        return false;
    }
    Mox_ProtoType* top = doc->GetTopProtoTypeByIndex(0);
    if (!top) {
        problem = KafText::NoPrototype;
        return false;
    }
    d->doc = std::move(doc);
    d->proto = top;
    return true;
}

void CKafMetaDataPage::Load(const std::string& kafPath) {
    KafText problem = KafText::LoadFailed;
    const bool loaded = LoadDocument(kafPath, problem);
    d->readOnly = loaded && ReadOnly(kafPath);
    if (!loaded || d->readOnly) d->problem = KafString(d->readOnly ? KafText::ReadOnly : problem);
    d->problemLabel->setText(d->problem);
    d->problemLabel->setVisible(!d->problem.isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{d->name, d->type, d->value, d->yesNo, d->units})
        w->setEnabled(IsEditable());
    FillList();
}

void CKafMetaDataPage::FillList() {
    d->list->clearContents();
    d->list->setRowCount(0);
    if (!d->proto) return;
    const std::vector<Mox_MetaData*>& entries = d->proto->GetAllMetaDatas();
    d->list->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const Mox_MetaData* entry = entries[static_cast<std::size_t>(row)];
        const QString texts[ColumnCount] = {ToQString(entry->GetTitle()), MetaDataTypeText(entry->GetType()),
                                            ToQString(entry->GetValue()), ToQString(entry->GetUnits())};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(c == ColumnTitle ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                    : int(Qt::AlignCenter));
            d->list->setItem(row, c, item);
        }
    }
}

bool CKafMetaDataPage::IsEditable() const {
    return d->proto && !d->readOnly;
}

QString CKafMetaDataPage::Problem() const {
    return d->problem;
}

bool CKafMetaDataPage::IsChanged() const {
    return d->changed;
}

bool CKafMetaDataPage::eventFilter(QObject* watched, QEvent* event) {
    // Only a mouse click on the list fills the fields; moving by keyboard does not.
    if (watched == d->list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) OnListClicked(d->list->indexAt(mouse->pos()).row());
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (watched == d->name || watched == d->value || watched == d->units) {
            auto* edit = static_cast<QLineEdit*>(watched);
            const bool in = event->type() == QEvent::FocusIn;
            edit->setMaxLength(in ? std::max(kTypedLimit, edit->text().size()) : kNoLimit);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CKafMetaDataPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!d->focusGiven) {
        d->focusGiven = true;
        d->name->setFocus();
    }
}

void CKafMetaDataPage::OnListClicked(int row) {
    if (!IsEditable()) return;
    d->clickedRow = row;
    if (row < 0 || row >= d->list->rowCount()) {
        d->clickedRow = -1;
        d->list->clearSelection();
        ClearFields();
        d->remove->setEnabled(false);
        return;
    }
    auto text = [this, row](int column) {
        const QTableWidgetItem* item = d->list->item(row, column);
        return item ? item->text() : QString();
    };
    CKafMetaDataPageP::SetFieldText(d->name, text(ColumnTitle));
    const MoxMetaDataValueTypeEnum rowType = MetaDataTypeOfText(text(ColumnType));
    d->SelectType(rowType);
    const bool yesNo = rowType == MoxMetaDataBool;
    if (yesNo) {
        d->yesNo->setCurrentIndex(text(ColumnValue) == ToQString(kMetaDataYes) ? 0 : 1);
    } else {
        CKafMetaDataPageP::SetFieldText(d->value, text(ColumnValue));
    }
    ShowYesNo(yesNo);
    CKafMetaDataPageP::SetFieldText(d->units, text(ColumnUnits));
    d->remove->setEnabled(true);
    d->addModify->setText(KafString(KafText::Modify));
}

void CKafMetaDataPage::OnTypeChosen() {
    ShowYesNo(d->ChosenType() == MoxMetaDataBool);
}

void CKafMetaDataPage::OnNameChanged() {
    d->remove->setEnabled(false);
    const QString name = d->name->text();
    if (name.isEmpty()) {
        d->addModify->setEnabled(false);
        return;
    }
    d->addModify->setEnabled(IsEditable());
    d->modifyMode = d->proto && d->proto->GetMetaDataByTitle(ToWide(name)) != nullptr;
    d->addModify->setText(KafString(d->modifyMode ? KafText::Modify : KafText::Add));
}

void CKafMetaDataPage::OnAddModify() {
    if (!IsEditable()) return;
    const std::wstring title = ToWide(d->name->text());
    if (title.empty()) return;
    const MoxMetaDataValueTypeEnum type = d->ChosenType();
    const std::wstring units = ToWide(d->units->text());
    const std::wstring typed = ToWide(type == MoxMetaDataBool ? d->yesNo->currentText() : d->value->text());
    std::wstring value;
    KafText problem = KafText::NotInteger;
    if (!CheckMetaDataValue(type, typed, value, problem)) {
        KafPrompt(this, KafString(problem));
        d->value->setFocus();
        return;
    }

    Mox_MetaData* entry = d->modifyMode ? d->proto->GetMetaDataByTitle(title) : nullptr;
    std::unique_ptr<Mox_MetaData> added;
    if (!entry) {
        added = std::make_unique<Mox_MetaData>(d->proto);
        entry = added.get();
    }
    entry->SetTitle(title);
    entry->SetType(type);
    entry->SetValue(value);
    entry->SetUnits(units);
    if (added && d->proto->AddMetaData(added.get()) == MOX_SUCCESS) added.release();

    FillList();
    d->clickedRow = -1;
    ClearFields();
    MarkChanged();
}

void CKafMetaDataPage::OnDelete() {
    if (!IsEditable() || d->clickedRow < 0 || d->clickedRow >= d->list->rowCount()) return;
    const QTableWidgetItem* item = d->list->item(d->clickedRow, ColumnTitle);
    const std::wstring title = item ? ToWide(item->text()) : std::wstring();
    if (d->proto->DelMetaDataByTitle(title) != MOX_FAILURE) {
        FillList();
        d->clickedRow = -1;
        ClearFields();
        d->remove->setEnabled(false);
    }
    MarkChanged();
}

void CKafMetaDataPage::ClearFields() {
    d->name->clear();
    d->value->clear();
    d->units->clear();
    d->type->setCurrentIndex(0);
    ShowYesNo(false);
    d->addModify->setEnabled(false);
}

void CKafMetaDataPage::ShowYesNo(bool yesNo) {
    d->value->setVisible(!yesNo);
    d->yesNo->setVisible(yesNo);
}

void CKafMetaDataPage::MarkChanged() {
    d->changed = true;
    emit changed();
}

bool CKafMetaDataPage::Apply() {
    if (!d->doc || !d->proto) return true;  // nothing loaded, nothing to write
    if (ReadOnly(d->path)) {
        KafPrompt(this, KafString(KafText::ReadOnly));
        return false;
    }
    if (d->doc->SaveDocument() != MOX_SUCCESS) {
        KafPrompt(this, KafString(KafText::SaveFailed));
        return false;
    }
    d->changed = false;
    return true;
}
