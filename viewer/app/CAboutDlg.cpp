#include "CAboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CStringTable.h"
#include "KoltaViewerIds.h"
#include "UpdateCheck.h"

using namespace kolta::viewer;

namespace {

using kolta::platform::Text;

QLabel* AddLine(QVBoxLayout* layout, QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    layout->addWidget(label);
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(Text(IDS_ABOUT_TITLE));
    auto* layout = new QVBoxLayout(this);
    AddLine(layout, this, Text("软件版本：", "Version: ") + QStringLiteral("4.0"), "version1038");
    AddLine(layout, this, Text("KAF版本：", "KAF version: ") + QStringLiteral("2.354"), "kafVersion1037");
    AddLine(layout, this, Text(IDS_ABOUT_DOWNLOAD), "download1231");
    AddLine(layout, this, Text(IDS_ABOUT_HOMEPAGE), "homepage1232");
    AddLine(layout, this, Text(IDS_ABOUT_SUPPORT_PHONE), "support1233");
    AddLine(layout, this, Text(IDS_ABOUT_NOTICE), "notice1234");
    AddLine(layout, this, Text("客服邮箱：", "Support mail:"), "mailLabel1235");
    auto* mail = new QLineEdit(QStringLiteral("support@kolta.invalid"), this);
    mail->setObjectName(QStringLiteral("mail1291"));
    mail->setReadOnly(true);
    layout->addWidget(mail);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* update = buttons->addButton(Text(IDS_ABOUT_UPDATE), QDialogButtonBox::ActionRole);
    update->setObjectName(QStringLiteral("update1028"));
    QPushButton* ok = buttons->addButton(Text(IDS_ABOUT_OK), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    layout->addWidget(buttons);
    connect(update, &QPushButton::clicked, this, [] { kolta::shell::RunUpdateCheck(2); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
