#include "CPropertyGridCtrl.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Role {
    kKindRole = Qt::UserRole,
    kOptionsRole,
    kDescriptionRole,
    kOriginalRole,
    kGroupRole,
};

// The value column's editors: a drop list of the options, or a line edit (taking only a number
// for a number).
class ValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const int kind = index.data(kKindRole).toInt();
        if (kind == CPropertyGridCtrl::kOptions) {
            auto* combo = new QComboBox(parent);
            combo->addItems(index.data(kOptionsRole).toStringList());
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        if (kind == CPropertyGridCtrl::kNumber) {
            auto* validator = new QDoubleValidator(edit);
            validator->setLocale(QLocale::c());
            edit->setValidator(validator);
        }
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString value = index.data(Qt::DisplayRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(combo->findText(value));
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(value);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::DisplayRole);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, edit->text(), Qt::DisplayRole);
        }
    }
};

}  // namespace

CPropertyGridCtrl::CPropertyGridCtrl(QWidget* parent) : QWidget(parent) {
    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(2);
    m_tree->setAlternatingRowColors(false);
    m_tree->setRootIsDecorated(true);
    m_tree->setIndentation(14);
    m_tree->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_tree->setItemDelegateForColumn(1, new ValueDelegate(m_tree));
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setColumnWidth(0, 200);

    auto* area = new QFrame(this);
    area->setFrameShape(QFrame::StyledPanel);
    m_descriptionName = new QLabel(area);
    QFont bold = m_descriptionName->font();
    bold.setBold(true);
    m_descriptionName->setFont(bold);
    m_description = new QLabel(area);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->addWidget(m_descriptionName);
    areaLayout->addWidget(m_description, 1);
    area->setMinimumHeight(64);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_tree, 1);
    layout->addWidget(area);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ShowDescription(item); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 1) MarkChanged(item);
    });
}

void CPropertyGridCtrl::SetHeader(const QString& name, const QString& value) {
    m_tree->setHeaderLabels({name, value});
}

QTreeWidgetItem* CPropertyGridCtrl::AddGroup(const QString& name, QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent, QStringList(name))
                        : new QTreeWidgetItem(m_tree, QStringList(name));
    item->setData(0, kGroupRole, true);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setFirstColumnSpanned(true);
    QFont bold = m_tree->font();
    bold.setBold(true);
    item->setFont(0, bold);
    const QBrush shade(palette().color(QPalette::Button));
    item->setBackground(0, shade);
    item->setBackground(1, shade);
    return item;
}

QTreeWidgetItem* CPropertyGridCtrl::AddProperty(QTreeWidgetItem* group, const QString& name,
                                                const QString& value, const QString& description,
                                                ValueKind kind, const QStringList& options) {
    const QSignalBlocker quiet(m_tree);
    auto* item = new QTreeWidgetItem(group, QStringList({name, value}));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    item->setData(1, kKindRole, options.isEmpty() ? (kind == kOptions ? kText : kind) : kOptions);
    item->setData(1, kOptionsRole, options);
    item->setData(1, kOriginalRole, value);
    item->setData(0, kDescriptionRole, description);
    return item;
}

void CPropertyGridCtrl::ExpandAll() {
    m_tree->expandAll();
}

QString CPropertyGridCtrl::Value(const QTreeWidgetItem* property) const {
    return property->text(1);
}

bool CPropertyGridCtrl::SetValue(QTreeWidgetItem* property, const QString& value) {
    if (Kind(property) == kOptions && !Options(property).contains(value)) return false;
    property->setText(1, value);  // marked by itemChanged
    return true;
}

bool CPropertyGridCtrl::IsChanged(const QTreeWidgetItem* property) const {
    return property->text(1) != property->data(1, kOriginalRole).toString();
}

QStringList CPropertyGridCtrl::Options(const QTreeWidgetItem* property) const {
    return property->data(1, kOptionsRole).toStringList();
}

CPropertyGridCtrl::ValueKind CPropertyGridCtrl::Kind(const QTreeWidgetItem* property) const {
    return static_cast<ValueKind>(property->data(1, kKindRole).toInt());
}

void CPropertyGridCtrl::Select(QTreeWidgetItem* property) {
    m_tree->setCurrentItem(property, 1);
}

QString CPropertyGridCtrl::DescriptionText() const {
    return m_descriptionName->text() + '\n' + m_description->text();
}

void CPropertyGridCtrl::ShowDescription(QTreeWidgetItem* item) {
    m_descriptionName->setText(item ? item->text(0) : QString());
    m_description->setText(item ? item->data(0, kDescriptionRole).toString() : QString());
}

void CPropertyGridCtrl::MarkChanged(QTreeWidgetItem* item) {
    if (item->data(0, kGroupRole).toBool()) return;
    const QSignalBlocker quiet(m_tree);
    QFont font = m_tree->font();
    font.setBold(IsChanged(item));
    item->setFont(1, font);
}
