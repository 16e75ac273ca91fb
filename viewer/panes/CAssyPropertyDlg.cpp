#include "CAssyPropertyDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CStringTable.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

CAssyPropertyDlg::CAssyPropertyDlg(SoKAF_MainDoc* doc, QWidget* parent) : QWidget(parent), m_pDoc(doc) {
    setObjectName(QStringLiteral("propertyPane"));
    m_pSearch = new QLineEdit(this);
    m_pSearch->setObjectName(QStringLiteral("propertySearch"));
    m_pSearch->setClearButtonEnabled(true);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("propertyList"));
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    m_pList->setHeaderHidden(true);
    m_pList->setRootIsDecorated(true);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setAlternatingRowColors(true);
    m_pList->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_pDescription = new QLabel(this);
    m_pDescription->setObjectName(QStringLiteral("propertyDescription"));
    m_pDescription->setWordWrap(true);
    m_pDescription->setMinimumHeight(36);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_pSearch);
    layout->addWidget(m_pList, 1);
    layout->addWidget(m_pDescription);
    connect(m_pSearch, &QLineEdit::textChanged, this, [this](const QString& text) { Filter(text); });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        m_pDescription->setText(
            item && item->parent() ? item->text(0) + QStringLiteral("\n") + item->toolTip(1) : QString());
    });
    installEventFilter(this);
    m_pSearch->installEventFilter(this);
    m_pList->installEventFilter(this);
    SoKAF_MainDoc* first = m_pDoc;
    m_pDoc = nullptr;
    SetDocument(first);
}

CAssyPropertyDlg::~CAssyPropertyDlg() {
    SetDocument(nullptr);
}

void CAssyPropertyDlg::SetDocument(SoKAF_MainDoc* doc) {
    if (doc == m_pDoc) return;
    if (m_pDoc) {
        m_pDoc->removeSelectionCallback(SelectionCB, this);
        m_pDoc->removeDeselectionCallback(DeselectionCB, this);
    }
    m_pDoc = doc;
    ShowProperties(nullptr);
    if (m_pDoc) {
        m_pDoc->addSelectionCallback(SelectionCB, this);
        m_pDoc->addDeselectionCallback(DeselectionCB, this);
    }
}

void CAssyPropertyDlg::ShowProperties(SoKAF_DocElementKit* kit) {
    m_pList->clear();
    m_pDescription->clear();
    if (!kit) return;
    SoKAF_InfoKit* info = kit->getKAF_Info(false);
    if (!info) return;
    SoKAF_InfoKit::AttributeList values;
    info->listAllAttributesWithVal(values);
    if (values.empty()) return;
    auto* group = new QTreeWidgetItem({QString::fromStdWString(CStringTable::LoadString(62902))});
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    group->setFlags(Qt::ItemIsEnabled);
    for (const auto& [key, value] : values) {
        // Integers "%d", floats and doubles "%f", 64-bit integers and wide strings; unsigned
        // numbers (the part's id) in decimal; others empty.
        QString text = QString::fromStdWString(value.valueToString());
        unsigned int number = 0;
        if (value.getValType() == KAF_VALUE_UINT && value.getValue(number) == 0)
            text = QString::number(number);
        // An id row without its id tells the user nothing.
        if (key == "KAF_ID" && text.isEmpty()) continue;
        auto* row = new QTreeWidgetItem(group, {QString::fromUtf8(key.c_str()), text});
        row->setToolTip(1, text);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    m_pList->addTopLevelItem(group);
    group->setExpanded(true);
    m_pList->resizeColumnToContents(0);
    Filter(m_pSearch->text());
}

std::vector<std::pair<std::wstring, std::wstring>> CAssyPropertyDlg::Rows() const {
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    for (int g = 0; g < m_pList->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_pList->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            rows.emplace_back(group->child(i)->text(0).toStdWString(),
                              group->child(i)->text(1).toStdWString());
    }
    return rows;
}

void CAssyPropertyDlg::Filter(const QString& text) {
    for (int g = 0; g < m_pList->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_pList->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* row = group->child(i);
            row->setHidden(!text.isEmpty() && !row->text(0).contains(text, Qt::CaseInsensitive) &&
                           !row->text(1).contains(text, Qt::CaseInsensitive));
        }
    }
}

void CAssyPropertyDlg::SelectionCB(void* data, SoPath* path) {
    auto* self = static_cast<CAssyPropertyDlg*>(data);
    if (!path) return;
    if (self->m_pDoc && self->m_pDoc->getNumSelected() >= 2) {
        self->ShowProperties(nullptr);
        return;
    }
    SoNode* tail = kafFullTail(path);
    if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) return;
    auto* component = static_cast<SoKAF_ComponentKit*>(tail);
    if (component->typeEnum.getValue() != SoKAF_ComponentKit::PrototypeComponentType)
        component = component->getPrototype();
    self->ShowProperties(component);
}

void CAssyPropertyDlg::DeselectionCB(void* data, SoPath*) {
    static_cast<CAssyPropertyDlg*>(data)->ShowProperties(nullptr);
}

void CAssyPropertyDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

bool CAssyPropertyDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return true;
    }
    return QWidget::eventFilter(watched, event);
}
