// The value types as the page names them, and the check of values against their type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "KafMetaDataTypes.h"
#include "KafPropertyTexts.h"
#include "support/KafPropsFixture.h"

TEST(KafMetaDataTypes, TextsOfTheTypesBothWays) {
    struct Case {
        MoxMetaDataValueTypeEnum type;
        const char* chinese;
        const char* english;
    } cases[] = {{MoxMetaDataBool, "是/否", "Yes/No"}, {MoxMetaDataInteger, "整数", "Integer"},
                 {MoxMetaDataReal, "实数", "Real"},    {MoxMetaDataText, "文本", "Text"},
                 {MoxMetaDataNotSet, "", ""},          {static_cast<MoxMetaDataValueTypeEnum>(9), "", ""}};
    for (KafTextLanguage language : {KafTextLanguage::Chinese, KafTextLanguage::English}) {
        SetKafTextLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            const QString text =
                QString::fromUtf8(language == KafTextLanguage::Chinese ? c.chinese : c.english);
            EXPECT_EQ(MetaDataTypeText(c.type), text);
            EXPECT_EQ(MetaDataTypeOfText(text), text.isEmpty() ? MoxMetaDataNotSet : c.type);
        }
    }
    SetKafTextLanguage(KafTextLanguage::Chinese);
    EXPECT_EQ(MetaDataTypeOfText(QStringLiteral("Text")), MoxMetaDataNotSet);
}

TEST(KafMetaDataTypes, ValuesAreCheckedAgainstTheirType) {
    struct Case {
        MoxMetaDataValueTypeEnum type;
        std::wstring value;
        bool ok;
        std::wstring stored;
    } cases[] = {
        {MoxMetaDataInteger, L"42", true, L"42"},
        {MoxMetaDataInteger, L"\t-42 ", true, L"-42"},
        {MoxMetaDataInteger, L"+7", true, L"+7"},
        {MoxMetaDataInteger, L"9223372036854775807", true, L"9223372036854775807"},
        {MoxMetaDataInteger, L"9223372036854775808", false, L""},
        {MoxMetaDataInteger, L"4 2", false, L""},
        {MoxMetaDataInteger, L"0x10", false, L""},
        {MoxMetaDataInteger, L"１２", false, L""},  // full-width digits
        {MoxMetaDataInteger, L"+-1", false, L""},
        {MoxMetaDataInteger, L"", false, L""},
        {MoxMetaDataReal, L"2.5", true, L"2.5"},
        {MoxMetaDataReal, L"-1e3", true, L"-1e3"},
        {MoxMetaDataReal, L".5", true, L".5"},
        {MoxMetaDataReal, L"3", true, L"3"},
        {MoxMetaDataReal, L"2,5", false, L""},
        {MoxMetaDataReal, L"1e400", false, L""},
        {MoxMetaDataReal, L"inf", false, L""},
        {MoxMetaDataReal, L"2.5kg", false, L""},
        {MoxMetaDataBool, L"YES", true, L"YES"},
        {MoxMetaDataBool, L"NO", true, L"NO"},
        {MoxMetaDataBool, L"yes", false, L""},
        {MoxMetaDataText, L" any text, 2,5 ", true, L" any text, 2,5 "},
        {MoxMetaDataNotSet, L"x", true, L"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::string(c.value.begin(), c.value.end()));
        std::wstring stored;
        KafText problem = KafText::PageTitle;
        EXPECT_EQ(CheckMetaDataValue(c.type, c.value, stored, problem), c.ok);
        if (c.ok) {
            EXPECT_EQ(stored, c.stored);
        } else {
            const KafText expected = c.type == MoxMetaDataInteger ? KafText::NotInteger
                                     : c.type == MoxMetaDataReal  ? KafText::NotReal
                                                                  : KafText::NotYesNo;
            EXPECT_EQ(problem, expected);
        }
    }
}

TEST(KafMetaDataTypes, EveryTextIsThereInBothLanguages) {
    for (KafTextLanguage language : {KafTextLanguage::Chinese, KafTextLanguage::English}) {
        SetKafTextLanguage(language);
        for (int id = int(KafText::PageTitle); id <= int(KafText::NotYesNo); ++id)
            EXPECT_FALSE(KafString(static_cast<KafText>(id)).isEmpty()) << id;
    }
    SetKafTextLanguage(KafTextLanguage::Chinese);
}

// The language follows the locale of messages as the viewer's does: zh gives Chinese, anything
// else (C, C.UTF-8, English, none) English.
TEST(KafTextLanguage, TheLocaleOfMessagesChoosesIt) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, bool>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.emplace_back(value ? value : "", value != nullptr);
    }
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        KafTextLanguage expected;
    } cases[] = {
        {nullptr, nullptr, "C", KafTextLanguage::English},
        {nullptr, nullptr, "C.UTF-8", KafTextLanguage::English},
        {nullptr, nullptr, "POSIX", KafTextLanguage::English},
        {nullptr, nullptr, nullptr, KafTextLanguage::English},
        {nullptr, nullptr, "en_US.UTF-8", KafTextLanguage::English},
        {nullptr, nullptr, "zh_CN.UTF-8", KafTextLanguage::Chinese},
        {nullptr, "zh_TW.UTF-8", "C", KafTextLanguage::Chinese},
        {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", KafTextLanguage::English},
        {"", "", "zh_CN", KafTextLanguage::Chinese},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", KafTextLanguage::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (std::size_t i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(KafLanguageFromLocale(), c.expected);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (saved[i].second)
            setenv(names[i], saved[i].first.c_str(), 1);
        else
            unsetenv(names[i]);
    }
}
