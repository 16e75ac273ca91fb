// The About box: the program's name and version, no placeholder, and the third-party notices,
// each naming a licence whose whole text Debian ships.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <filesystem>

#include "CAboutDlg.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

bool HasChinese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x2E80 && c.unicode() <= 0x9FFF) return true;
    return false;
}

QString AllText(const CAboutDlg& about) {
    QString text;
    for (const QLabel* label : about.findChildren<QLabel*>()) text += label->text() + QLatin1Char('\n');
    for (const QTextBrowser* browser : about.findChildren<QTextBrowser*>()) text += browser->toPlainText();
    return text + about.windowTitle();
}

}  // namespace

TEST(AboutBox, ShowsTheNameTheVersionAndTheNoticesInTheInterfaceLanguage) {
    viewer_test::OffscreenApp();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)?$")).match(CAboutDlg::Version()).hasMatch())
        << CAboutDlg::Version().toStdString();
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        CStringTable::SetLanguage(language);
        CAboutDlg about;
        const QString text = AllText(about);
        EXPECT_TRUE(text.contains(QStringLiteral("Kolta")));
        EXPECT_TRUE(text.contains(CAboutDlg::Version()));
        EXPECT_TRUE(text.contains(QStringLiteral("2.354")));
        EXPECT_FALSE(text.contains(QStringLiteral(".invalid"))) << "no placeholder address";
        EXPECT_EQ(HasChinese(text), language == UiLanguage::Chinese) << text.toStdString();
        for (const CAboutDlg::Library& library : CAboutDlg::Libraries())
            EXPECT_TRUE(text.contains(QString::fromUtf8(library.name))) << library.name;
    }
    CStringTable::SetLanguage(UiLanguage::English);
}

// Each notice points at the copyright file of a Debian package installed here: a package renamed
// by a Debian release shows up as a missing file.
TEST(AboutBox, EveryNoticeNamesAnInstalledCopyrightFile) {
    if (!fs::exists("/usr/share/doc/libcoin80c/copyright")) GTEST_SKIP() << "not a Debian system with Coin";
    for (const CAboutDlg::Library& library : CAboutDlg::Libraries()) {
        const fs::path copyright = fs::path("/usr/share/doc") / library.package / "copyright";
        EXPECT_TRUE(fs::is_regular_file(copyright)) << library.name << ": " << copyright;
        EXPECT_TRUE(
            CAboutDlg::NoticesHtml().contains(QString::fromStdString("file://" + copyright.string())));
    }
}

// A licence clicked shows its whole text in the box, line breaks kept; the button brings the list
// back.
TEST(AboutBox, ALicenceClickedShowsItsWholeText) {
    const fs::path copyright = "/usr/share/doc/libcoin80c/copyright";
    if (!fs::exists(copyright)) GTEST_SKIP() << "not a Debian system with Coin";
    viewer_test::OffscreenApp();
    CStringTable::SetLanguage(UiLanguage::English);
    CAboutDlg about;
    auto* notices = about.findChild<QTextBrowser*>(QStringLiteral("notices"));
    auto* back = about.findChild<QPushButton*>(QStringLiteral("allLicences"));
    ASSERT_TRUE(notices && back);
    const QString list = notices->toPlainText();
    emit notices->anchorClicked(QUrl::fromLocalFile(QString::fromStdString(copyright.string())));
    EXPECT_TRUE(notices->toPlainText().contains(QStringLiteral("Kongsberg Oil & Gas Technologies")));
    EXPECT_TRUE(notices->toPlainText().contains(QStringLiteral("\nLicense: BSD-3-clause\n")));
    EXPECT_FALSE(back->isHidden());
    back->click();
    EXPECT_EQ(notices->toPlainText(), list);
    EXPECT_TRUE(back->isHidden());
}

TEST(AboutBox, UpdateSaysPlainlyThatNoUpdateServiceIsConfigured) {
    viewer_test::OffscreenApp();
    const UiLanguage before = CStringTable::GetLanguage();
    CStringTable::SetLanguage(UiLanguage::English);
    std::vector<std::wstring> said;
    ScopedPromptHandler prompts([&said](const PromptRequest& r) {
        said.push_back(r.text);
        return IDOK;
    });
    CAboutDlg about;
    auto* update = about.findChild<QPushButton*>(QStringLiteral("update1028"));
    ASSERT_NE(update, nullptr);
    update->click();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0],
              L"No update service is configured: Kolta's updates come from the system's package manager.");
    CStringTable::SetLanguage(before);
}
