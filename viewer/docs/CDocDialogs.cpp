// The statistics dialog and the video-memory warning.

#include "CDocDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CStringTable.h"

namespace {

using kolta::platform::Text;

QPushButton* AddOk(QDialog* dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(Text(62002), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return ok;
}

}  // namespace

CDispCountDlg::CDispCountDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(63027));
    auto* layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("1022"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(m_text);
    AddOk(this, layout);
    resize(360, 220);
}

void CDispCountDlg::SetText(const QString& text) {
    m_text->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString CDispCountDlg::GetText() const {
    return m_text->toPlainText();
}

CMessageDlg::CMessageDlg(int& doNotRemind, QWidget* parent) : QDialog(parent), m_doNotRemind(doNotRemind) {
    setWindowTitle(QStringLiteral("Kolta"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Text(64910), this);
    label->setObjectName(QStringLiteral("1275"));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_box = new QCheckBox(Text(64909), this);
    m_box->setObjectName(QStringLiteral("1274"));
    m_box->setChecked(true);
    layout->addWidget(m_box);
    AddOk(this, layout);
}

void CMessageDlg::accept() {
    m_doNotRemind = m_box->isChecked() ? 1 : 0;
    QDialog::accept();
}
