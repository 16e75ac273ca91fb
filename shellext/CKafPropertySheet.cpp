#include "CKafPropertySheet.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CKafMetaDataPage.h"
#include "KafPropertyTexts.h"

CKafPropertySheet::CKafPropertySheet(const std::string& kafPath, QWidget* parent) : QDialog(parent) {
    setWindowTitle(
        KafString(KafText::WindowTitle).arg(QFileInfo(QString::fromStdString(kafPath)).fileName()));
    auto* tabs = new QTabWidget(this);
    m_page = new CKafMetaDataPage(kafPath, tabs);
    tabs->addTab(m_page, KafString(KafText::PageTitle));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(KafString(KafText::Ok), QDialogButtonBox::AcceptRole);
    buttons->addButton(KafString(KafText::Cancel), QDialogButtonBox::RejectRole);
    m_apply = buttons->addButton(KafString(KafText::Apply), QDialogButtonBox::ApplyRole);
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    connect(m_page, &CKafMetaDataPage::changed, this, [this] { m_apply->setEnabled(true); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CKafPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CKafPropertySheet::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] { ApplyChanges(); });
}

bool CKafPropertySheet::ApplyChanges() {
    if (!m_page->Apply()) return false;
    m_apply->setEnabled(false);
    return true;
}

// A failed write keeps the dialog open with its edits, so that nothing is lost silently.
void CKafPropertySheet::accept() {
    if (m_page->IsChanged() && !ApplyChanges()) return;
    QDialog::accept();
}
