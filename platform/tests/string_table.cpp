#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "CStringTable.h"
#include "KoltaTestText.h"
#include "QtTestApp.h"

namespace {

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    void TearDown() override { CStringTable::SetLanguage(UiLanguage::Chinese); }
};

TEST_F(StringTableTest, BuiltInSectionsLoadWholeAndChineseIsComplete) {
    for (const std::string& error : CStringTable::BuiltInErrors()) ADD_FAILURE() << error;
    EXPECT_GT(CStringTable::Count(UiLanguage::Chinese), 400u);
    EXPECT_GT(CStringTable::Count(UiLanguage::English), 300u);
    // Every English text has its Chinese one: the Chinese table is the complete one.
    for (UINT id = 0; id <= 0xFFFF; ++id) {
        std::wstring en, zh;
        if (!CStringTable::Find(UiLanguage::English, id, en)) continue;
        EXPECT_TRUE(CStringTable::Find(UiLanguage::Chinese, id, zh)) << id;
    }
}

TEST_F(StringTableTest, LoadsTheTextOfTheChosenLanguage) {
    struct Case {
        UINT id;
        const wchar_t* chinese;
        const wchar_t* english;
    } cases[] = {
        {62202, L"前视图", L"Front"},
        {62210, L"自适应视图", L"Zoom Fit"},
        {4808, L"写入配置文件出错！", L"Write Configuration Error!"},
        {4806, L"PMI", L"Markup"},
        {365, L"装配仿真编辑器", L"Keyframe Editor"},
        {62903, L"确定要退出系统吗？", L"Are you sure to Exit ?"},
        {63112, L"结束：", L"    End:"},                         // leading blanks kept
        {62225, L"背景色", L"Background Color "},                // trailing blank kept
        {32956, L"显示/隐藏PMI\nPMI", L"Unhide/Hide PMI\nPMI"},  // prompt, line break, tool-tip
        {5203, L"在线转换：", L"Online Conversion:"},
        {62995, L"全屏", L"Full Screen"},
        {63134, L"隐藏", L"Hide"},
        {65030, L"仅中文", L"仅中文"},  // no English text: the Chinese one
    };
    ASSERT_TRUE(CStringTable::AddSection(UiLanguage::Chinese, "65030 \"仅中文\"\n"));
    for (const Case& c : cases) {
        CStringTable::SetLanguage(UiLanguage::Chinese);
        EXPECT_EQ(CStringTable::LoadString(c.id), c.chinese) << c.id;
        CStringTable::SetLanguage(UiLanguage::English);
        EXPECT_EQ(CStringTable::LoadString(c.id), c.english) << c.id;
    }
    std::wstring text = L"left over";
    EXPECT_FALSE(CStringTable::Find(UiLanguage::English, 65030, text));
    EXPECT_TRUE(text.empty());
}

// The English interface is English throughout: every id of the built-in Chinese sections has an
// English text, and no built-in English section holds a CJK character.
TEST_F(StringTableTest, EveryBuiltInTextHasAnEnglishTextWithoutCjk) {
    const QDir chinese(QStringLiteral(":/kolta/strings/zh")), english(QStringLiteral(":/kolta/strings/en"));
    ASSERT_FALSE(chinese.entryList(QDir::Files).isEmpty());
    ASSERT_EQ(chinese.entryList(QDir::Files), english.entryList(QDir::Files));
    for (const QString& name : chinese.entryList(QDir::Files)) {
        QFile file(chinese.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QByteArray id = line.trimmed().split(' ').value(0);
            if (id.isEmpty() || id.startsWith('#')) continue;
            std::wstring text;
            EXPECT_TRUE(CStringTable::Find(UiLanguage::English, id.toUInt(), text))
                << name.toStdString() << ": " << line.toStdString();
        }
    }
    for (const QString& name : english.entryList(QDir::Files)) {
        QFile file(english.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        int lineNo = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            ++lineNo;
            EXPECT_EQ(koltatest::FindCjk(QString::fromUtf8(line).toStdWString()), std::wstring::npos)
                << name.toStdString() << ":" << lineNo << ": " << line.toStdString();
        }
    }
}

TEST_F(StringTableTest, CodeTextsFollowTheLanguage) {
    CStringTable::SetLanguage(UiLanguage::Chinese);
    EXPECT_EQ(kolta::platform::Text("关闭", "Close"), QStringLiteral("关闭"));
    EXPECT_EQ(std::wstring(kolta::platform::Text(L"关闭", L"Close")), L"关闭");
    CStringTable::SetLanguage(UiLanguage::English);
    EXPECT_EQ(kolta::platform::Text("关闭", "Close"), QStringLiteral("Close"));
    EXPECT_EQ(std::wstring(kolta::platform::Text(L"关闭", L"Close")), L"Close");
}

TEST_F(StringTableTest, AMissingIdGivesAnEmptyText) {
    // 64999 is in no table; nor is 1.
    for (UINT id : {64999u, 1u, 0u, 65535u}) {
        std::wstring text = L"left over";
        EXPECT_FALSE(CStringTable::LoadString(id, text)) << id;
        EXPECT_TRUE(text.empty()) << id;
        EXPECT_EQ(CStringTable::LoadString(id), L"") << id;
    }
}

TEST_F(StringTableTest, TheLanguageSettingChoosesTheTable) {
    EXPECT_EQ(CStringTable::LanguageFromSetting(0), UiLanguage::Chinese);
    for (int setting : {1, 2, -1, 2052, 1033})
        EXPECT_EQ(CStringTable::LanguageFromSetting(setting), UiLanguage::English);
}

// Into the Chinese table, the complete one: the sections stay for the rest of the program, and
// every English text keeps its Chinese one.
TEST_F(StringTableTest, SectionsAreAddedWholeOrNotAtAll) {
    struct Case {
        const char* what;
        const char* section;
        bool ok;
    } cases[] = {
        {"escapes, comments, blanks, CR LF",
         "# plug-in texts\r\n\r\n  65001 \"a\\tb\\\\c \\\"q\\\"\\n\"  \r\n65002\t\"末\"\n", true},
        {"the same text again", "65001 \"a\\tb\\\\c \\\"q\\\"\\n\"\n", true},
        {"no id", "65010 \"x\"\n\"y\"\n", false},
        {"no quote", "65011 x\n", false},
        {"unterminated", "65012 \"x\n", false},
        {"escaped closing quote", "65013 \"x\\\"\n", false},
        {"unknown escape", "65014 \"\\q\"\n", false},
        {"id above 65535", "65015 \"x\"\n70000 \"y\"\n", false},
        {"more after the text", "65016 \"x\" y\n", false},
        {"not UTF-8", "65017 \"\xC3\x28\"\n", false},
        {"another text for an id the table holds", "65018 \"x\"\n62202 \"前\"\n", false},
        {"one id twice with two texts", "65019 \"x\"\n65019 \"y\"\n", false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(CStringTable::AddSection(UiLanguage::Chinese, c.section, &error), c.ok) << c.what;
        EXPECT_EQ(error.empty(), c.ok) << c.what << ": " << error;
    }
    std::wstring text;
    ASSERT_TRUE(CStringTable::Find(UiLanguage::Chinese, 65001, text));
    EXPECT_EQ(text, L"a\tb\\c \"q\"\n");
    ASSERT_TRUE(CStringTable::Find(UiLanguage::Chinese, 65002, text));
    EXPECT_EQ(text, L"末");
    for (UINT id : {65010u, 65015u, 65018u, 65019u}) {
        EXPECT_FALSE(CStringTable::Find(UiLanguage::Chinese, id, text)) << id << " of a rejected section";
    }
    EXPECT_TRUE(CStringTable::Find(UiLanguage::Chinese, 62202, text));
    EXPECT_EQ(text, L"前视图");
}

}  // namespace
