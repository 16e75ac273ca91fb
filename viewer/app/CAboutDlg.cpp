#include "CAboutDlg.h"

#include <Inventor/Qt/SoQt.h>
#include <Inventor/SoDB.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "UpdateCheck.h"

using namespace kolta::viewer;

namespace {

using kolta::platform::Text;

QLabel* AddLine(QVBoxLayout* layout, QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

// The model-format version the viewer writes.
constexpr const char* kKafVersion = "2.354";
// Debian's longest copyright files (Qt's) stay below this.
constexpr qint64 kMostLicenceBytes = 4 << 20;

}  // namespace

const std::vector<CAboutDlg::Library>& CAboutDlg::Libraries() {
    // What the viewer, its plug-ins and its converter link or load, with the licences of
    // Debian's copyright files.
    static const std::vector<Library> libraries = {
        {"Coin3D", "三维场景", "the 3-D scene", "BSD-3-Clause", "libcoin80c"},
        {"SoQt", "Qt 中的三维视图", "the 3-D view in Qt", "BSD-3-Clause", "libsoqt520"},
        {"Qt 5", "窗口、对话框与 D-Bus", "windows, dialogs and D-Bus", "LGPL-3.0 or GPL-2.0", "libqt5core5a"},
        {"Open CASCADE Technology", "转换 STEP 与 IGES，轨迹拟合", "STEP and IGES conversion, the track fit",
         "LGPL-2.1 with the Open CASCADE exception", "libocct-foundation-7.6"},
        {"CGAL", "剖面封口的三角化", "triangulating section caps",
         "GPL-3.0-or-later (2-D triangulation), LGPL-3.0-or-later (kernel)", "libcgal-dev"},
        {"Protocol Buffers", "配置文件", "the configuration files", "BSD-3-Clause", "libprotobuf32"},
        {"LZ4", "KAF 快速压缩", "fast KAF compression", "BSD-2-Clause", "liblz4-1"},
        {"LZMA SDK", "KAF 高质量压缩", "small KAF compression", "public domain", "lzma-dev"},
        {"TinyXML", "动画、批注与物料清单的 XML", "animation, note and bill-of-material XML", "Zlib",
         "libtinyxml2.6.2v5"},
        {"FFmpeg", "导出 AVI 视频", "AVI video export", "LGPL-2.1-or-later; Debian's build GPL-2.0-or-later",
         "libavcodec59"},
        {"libgsf", ".tprt/.tasm 包", ".tprt and .tasm packages", "LGPL-2.1", "libgsf-1-114"},
        {"FreeType", "场景中的文字", "texts in the scene", "FreeType License or GPL-2.0", "libfreetype6"},
        {"Fontconfig", "场景中的字体", "fonts in the scene", "MIT-style (Keith Packard)", "libfontconfig1"},
        {"simage", "场景中的图片", "pictures in the scene", "BSD-style", "libsimage20"},
    };
    return libraries;
}

QString CAboutDlg::Version() {
    return QStringLiteral(KOLTA_VERSION);
}

QString CAboutDlg::NoticesHtml() {
    QString html = QStringLiteral("<p>") +
                   Text("Kolta 版权所有 © QuorixSoft，保留所有权利。本程序按原样提供，不附带任何担保。",
                        "Kolta is copyright © QuorixSoft, all rights reserved. It is provided as is, "
                        "without warranty of any kind.") +
                   QStringLiteral("</p><p>") +
                   Text(
                       "Kolta 使用下列第三方软件，各自遵循其许可证（点击查看 Debian 提供的全文）。"
                       "Debian 构建的 CGAL 二维三角化与 FFmpeg 遵循 GNU GPL："
                       "与它们一同分发的 Kolta 须遵守 GPL 的条款。",
                       "Kolta uses the third-party software below, each under its own licence (click for "
                       "the whole text as Debian ships it). CGAL's 2-D triangulation and Debian's "
                       "FFmpeg are under the GNU GPL: a copy of Kolta distributed with them follows the "
                       "GPL's terms.") +
                   QStringLiteral("</p><table cellspacing=\"0\" cellpadding=\"3\">");
    html += QStringLiteral(
                "<tr><th align=\"left\">%1</th><th align=\"left\">%2</th><th align=\"left\">%3</th></tr>")
                .arg(Text("软件", "Software"), Text("用途", "Used for"), Text("许可证", "Licence"));
    for (const Library& library : Libraries()) {
        const QString copyright =
            QStringLiteral("/usr/share/doc/%1/copyright").arg(QLatin1String(library.package));
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td><a href=\"file://%3\">%4</a></td></tr>")
                    .arg(QString::fromUtf8(library.name), Text(library.useChinese, library.useEnglish),
                         copyright.toHtmlEscaped(), QString::fromUtf8(library.licence).toHtmlEscaped());
    }
    html += QStringLiteral("</table><p>") +
            Text("通用许可证全文位于 /usr/share/common-licenses/。",
                 "The common licence texts are in /usr/share/common-licenses/.") +
            QStringLiteral("</p>");
    return html;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(Text(IDS_ABOUT_TITLE));
    auto* layout = new QVBoxLayout(this);
    QLabel* name = AddLine(layout, this, QStringLiteral("Kolta"), "name");
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    AddLine(layout, this, Text("软件版本：", "Version ") + Version(), "version1038");
    AddLine(layout, this, Text("KAF版本：", "KAF format version ") + QLatin1String(kKafVersion),
            "kafVersion1037");
    AddLine(layout, this, Text(IDS_ABOUT_NOTICE), "notice1234");
    AddLine(layout, this,
            Text("基于 Qt %1、%2 与 SoQt %3。", "Built on Qt %1, %2 and SoQt %3.")
                .arg(QLatin1String(qVersion()), QLatin1String(SoDB::getVersion()),
                     QLatin1String(SoQt::getVersionString())),
            "libraries");
    auto* notices = new QTextBrowser(this);
    notices->setObjectName(QStringLiteral("notices"));
    notices->setOpenLinks(false);
    notices->setHtml(NoticesHtml());
    notices->setMinimumSize(620, 320);
    layout->addWidget(notices, 1);

    auto* buttons = new QDialogButtonBox(this);
    // A licence's whole text shows in place of the list, as written (line breaks kept).
    QPushButton* back = buttons->addButton(Text("全部许可证", "All licences"), QDialogButtonBox::ResetRole);
    back->setObjectName(QStringLiteral("allLicences"));
    back->hide();
    connect(notices, &QTextBrowser::anchorClicked, this, [notices, back](const QUrl& url) {
        QFile file(url.toLocalFile());
        if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly)) return;
        notices->setPlainText(QString::fromUtf8(file.read(kMostLicenceBytes)));
        back->show();
    });
    connect(back, &QPushButton::clicked, this, [notices, back] {
        notices->setHtml(NoticesHtml());
        back->hide();
    });
    QPushButton* update = buttons->addButton(Text(IDS_ABOUT_UPDATE), QDialogButtonBox::ActionRole);
    update->setObjectName(QStringLiteral("update1028"));
    QPushButton* ok = buttons->addButton(Text(IDS_ABOUT_OK), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(update, &QPushButton::clicked, this, [] {
        // Without an update agent beside the program the answer is said, not left out.
        if (kolta::shell::RunUpdateCheck(2) == -1)
            KoltaMessageBox(Text("未配置更新服务：Kolta 的更新来自系统的软件包管理器。",
                                 "No update service is configured: Kolta's updates come from the system's "
                                 "package manager.")
                                .toStdWString(),
                            MB_OK | MB_ICONINFORMATION);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
