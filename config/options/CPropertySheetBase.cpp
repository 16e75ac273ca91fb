#include "CPropertySheetBase.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "KoltaConfigText.h"

namespace {

// The sheet's own buttons speak the interface language, as the system's sheets do.
QString ButtonText(const char* chinese, const char* english) {
    return QString::fromUtf8(
        kolta::config::GetTextLanguage() == kolta::config::TextLanguage::Chinese ? chinese : english);
}

}  // namespace

// ---- page ----

CPropertyPageBase::CPropertyPageBase(UINT templateId, const QString& caption)
    : m_templateId(templateId), m_caption(caption) {
    setObjectName(QStringLiteral("page%1").arg(templateId));
}

bool CPropertyPageBase::OnApply() {
    m_modified = false;
    return true;
}

void CPropertyPageBase::Initialise() {
    if (m_initialised) return;
    m_initialised = true;
    OnInitDialog();
}

void CPropertyPageBase::SetModified(bool modified) {
    m_modified = modified;
    if (modified && m_onModified) m_onModified();
}

// ---- sheet ----

CPropertySheetBase::CPropertySheetBase(QWidget* parent) : QDialog(parent) {
    setModal(false);
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("navigation"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setFixedWidth(200);
    body->addWidget(m_tree);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pages"));
    body->addWidget(m_stack, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(ButtonText("确定", "OK"), this);
    m_cancel = new QPushButton(ButtonText("取消", "Cancel"), this);
    m_apply = new QPushButton(ButtonText("应用(&A)", "&Apply"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_cancel->setObjectName(QStringLiteral("2"));
    m_apply->setObjectName(QStringLiteral("12321"));
    m_ok->setDefault(true);
    m_apply->setEnabled(false);
    for (QPushButton* b : {m_ok, m_cancel, m_apply}) buttons->addWidget(b);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CPropertySheetBase::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CPropertySheetBase::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] { ApplyAll(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnItemChosen(item); });
}

CPropertySheetBase::~CPropertySheetBase() = default;

QTreeWidgetItem* CPropertySheetBase::AddTreeCategory(const QString& caption) {
    auto* item = new QTreeWidgetItem(QStringList(caption));
    m_top.push_back({item, nullptr});
    return item;
}

void CPropertySheetBase::AddTreePage(CPropertyPageBase* page, QTreeWidgetItem* category) {
    if (!page) return;
    m_pages.push_back({page, category});
    if (!category) m_top.push_back({nullptr, page});
    m_stack->addWidget(page);
    page->SetModifiedHandler([this] { OnPageModified(); });
}

void CPropertySheetBase::AddHiddenPage(CPropertyPageBase* page) {
    if (!page) return;
    m_hidden.push_back(page);
    page->setParent(this);
    page->hide();
}

CPropertyPageBase* CPropertySheetBase::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_pages[static_cast<std::size_t>(index)].page;
}

CPropertyPageBase* CPropertySheetBase::GetActivePage() const {
    return dynamic_cast<CPropertyPageBase*>(m_stack->currentWidget());
}

bool CPropertySheetBase::SetActivePage(CPropertyPageBase* page) {
    if (!page || m_stack->indexOf(page) < 0) return false;
    page->Initialise();
    m_stack->setCurrentWidget(page);
    for (const auto& [item, itemPage] : m_items)
        if (itemPage == page && m_tree->currentItem() != item) {
            const QSignalBlocker block(m_tree);
            m_tree->setCurrentItem(item);
        }
    return true;
}

QPushButton* CPropertySheetBase::GetButton(int id) const {
    switch (id) {
        case kOk:
            return m_ok;
        case kCancel:
            return m_cancel;
        case kApply:
            return m_apply;
        default:
            return nullptr;
    }
}

void CPropertySheetBase::SetNavigationWidth(int width) {
    m_tree->setFixedWidth(width);
}

QTreeWidget* CPropertySheetBase::InitNavigationControl() {
    m_tree->clear();
    m_items.clear();
    auto pageItem = [this](CPropertyPageBase* page) {
        auto* item = new QTreeWidgetItem(QStringList(page->GetCaption()));
        m_items.emplace_back(item, page);
        return item;
    };
    for (const TopEntry& top : m_top) {
        if (top.page) {
            m_tree->addTopLevelItem(pageItem(top.page));
            continue;
        }
        m_tree->addTopLevelItem(top.category);
        for (const Entry& e : m_pages)
            if (e.category == top.category) top.category->addChild(pageItem(e.page));
        top.category->setExpanded(true);
    }
    return m_tree;
}

bool CPropertySheetBase::Create() {
    InitNavigationControl();
    if (!m_pages.empty()) SetActivePage(m_pages.front().page);
    show();
    raise();
    return isVisible();
}

void CPropertySheetBase::OnItemChosen(QTreeWidgetItem* item) {
    if (!item) return;
    // A category shows its first page.
    if (item->childCount() > 0) item = item->child(0);
    for (const auto& [pageItem, page] : m_items)
        if (pageItem == item) {
            SetActivePage(page);
            return;
        }
}

void CPropertySheetBase::OnPageModified() {
    m_apply->setEnabled(true);
}

bool CPropertySheetBase::ApplyAll() {
    for (const Entry& e : m_pages) {
        if (!e.page->IsInitialised()) continue;
        if (!e.page->OnApply()) {
            SetActivePage(e.page);
            m_apply->setEnabled(true);
            return false;
        }
    }
    m_apply->setEnabled(false);
    return true;
}

void CPropertySheetBase::accept() {
    if (ApplyAll()) QDialog::accept();
}

void CPropertySheetBase::mousePressEvent(QMouseEvent* event) {
    m_dragging = event->button() == Qt::LeftButton;
    if (m_dragging) m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void CPropertySheetBase::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
