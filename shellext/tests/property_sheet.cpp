// The properties dialog around the page: Apply follows the page's changes, OK writes them,
// Cancel leaves the file as the last Apply made it, and a failed write keeps the dialog open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "CKafMetaDataPage.h"
#include "CKafPropertySheet.h"
#include "KafPropertyTexts.h"
#include "KoltaTestBytes.h"
#include "support/KafPropsFixture.h"

using namespace kafprops;

namespace {

class KafPropertySheet : public ::testing::Test {
protected:
    void SetUp() override {
        OffscreenApp();
        path = dir.File("bracket.kaf");
        ASSERT_TRUE(WriteModel(path, ThreeEntries()));
    }
    static QPushButton* Button(CKafPropertySheet& sheet, QDialogButtonBox::ButtonRole role) {
        for (QAbstractButton* b : sheet.findChild<QDialogButtonBox*>()->buttons()) {
            if (sheet.findChild<QDialogButtonBox*>()->buttonRole(b) == role)
                return static_cast<QPushButton*>(b);
        }
        return nullptr;
    }
    static void Show(CKafPropertySheet& sheet) {
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        QApplication::processEvents();
    }
    std::size_t Entries() const {
        std::vector<Entry> entries;
        return ReadEntries(path, entries) ? entries.size() : 0;
    }
    koltatest::TempFolder dir;
    std::string path;
};

}  // namespace

TEST_F(KafPropertySheet, ShowsThePageOnItsTabUnderTheFileName) {
    CKafPropertySheet sheet(path);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("bracket.kaf 属性"));
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("KAF属性信息"));
    EXPECT_EQ(tabs->widget(0), sheet.Page());
    EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
}

TEST_F(KafPropertySheet, ApplyWritesAndCancelDoesNotUndoIt) {
    CKafPropertySheet sheet(path);
    Show(sheet);
    PageDriver d(*sheet.Page());
    d.Submit("Colour", "文本", "Blue", "");
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
    EXPECT_EQ(Entries(), 3u);
    QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
    EXPECT_EQ(Entries(), 4u);

    // A later edit is dropped by Cancel; the applied one stays.
    d.ClickRow(0);
    QTest::mouseClick(d.Delete(), Qt::LeftButton);
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
    const auto applied = FileBytes(path);
    QTest::mouseClick(Button(sheet, QDialogButtonBox::RejectRole), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(FileBytes(path), applied);
}

TEST_F(KafPropertySheet, OkWritesOnlyWhenThereAreChanges) {
    const auto before = FileBytes(path);
    struct stat old {};
    ASSERT_EQ(::stat(path.c_str(), &old), 0);
    {
        CKafPropertySheet sheet(path);
        Show(sheet);
        QTest::mouseClick(Button(sheet, QDialogButtonBox::AcceptRole), Qt::LeftButton);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, old.st_ino);  // not rewritten
    }
    CKafPropertySheet sheet(path);
    Show(sheet);
    PageDriver d(*sheet.Page());
    d.ClickRow(1);
    QTest::mouseClick(d.Delete(), Qt::LeftButton);
    QTest::mouseClick(Button(sheet, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(Entries(), 2u);
    EXPECT_NE(FileBytes(path), before);
}

TEST_F(KafPropertySheet, AFailedWriteKeepsTheDialogOpen) {
    PromptRecorder prompts;
    CKafPropertySheet sheet(path);
    Show(sheet);
    PageDriver d(*sheet.Page());
    d.Submit("Colour", "文本", "Blue", "");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    QTest::mouseClick(Button(sheet, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(Entries(), 3u);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    QTest::mouseClick(Button(sheet, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(Entries(), 4u);
}

// A picture of the dialog in both languages, with a row clicked, for the eye.
TEST_F(KafPropertySheet, Screenshots) {
    ASSERT_TRUE(WriteModel(path, {{L"Material", MoxMetaDataText, L"Steel", L""},
                                  {L"质量", MoxMetaDataReal, L"2.5", L"kg"},
                                  {L"Checked", MoxMetaDataBool, L"NO", L""}}));
    QDir().mkpath(KOLTA_SHOT_DIR);
    for (KafTextLanguage language : {KafTextLanguage::Chinese, KafTextLanguage::English}) {
        SetKafTextLanguage(language);
        CKafPropertySheet sheet(path);
        Show(sheet);
        PageDriver(*sheet.Page()).ClickRow(2);
        QApplication::processEvents();
        const QString file = QStringLiteral(KOLTA_SHOT_DIR "/kaf_properties_%1.png")
                                 .arg(language == KafTextLanguage::Chinese ? "zh" : "en");
        EXPECT_TRUE(sheet.grab().save(file));
    }
    SetKafTextLanguage(KafTextLanguage::Chinese);
}
