#include "CRenameSealDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CMessageTarget.h"
#include "COptionPage.h"
#include "KoltaConfigText.h"
#include "OptionPages.h"

CRenameSealDlg::CRenameSealDlg(const std::wstring& name, HWND page, QWidget* parent)
    : QDialog(parent), m_strName(name), m_hPage(page) {
    setObjectName(QStringLiteral("dialog377"));
    setWindowTitle(QString::fromStdWString(kolta::config::GetCachedText(5450)));
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel(QString::fromStdWString(kolta::config::GetCachedText(5400)), this);
    label->setObjectName(QStringLiteral("2300"));
    m_pEdit = new QLineEdit(QString::fromStdWString(m_strName), this);
    m_pEdit->setObjectName(QStringLiteral("2350"));
    m_pEdit->setMinimumWidth(220);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_pEdit, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QString::fromUtf8(COptionPage::TemplateText("确定", "OK")), this);
    auto* cancel = new QPushButton(QString::fromUtf8(COptionPage::TemplateText("取消", "Cancel")), this);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CRenameSealDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CRenameSealDlg::reject);
}

void CRenameSealDlg::accept() {
    const std::wstring name = m_pEdit->text().toStdWString();
    ::SendMessage(m_hPage, CTabSealPage::kRenameMessage, reinterpret_cast<WPARAM>(name.c_str()), 0);
    QDialog::accept();
}
