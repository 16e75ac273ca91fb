// The ribbon's content against golden dumps, for the configuration switches.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "CKoltaConfigOption.h"
#include "CRibbonBar.h"
#include "KoltaConfig.pb.h"
#include "KoltaConfigPaths.h"
#include "RibbonLayout.h"

using namespace kolta::viewer::ribbon;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

namespace {

std::string Golden(const std::string& name) {
    return std::string(KOLTA_FIXTURES) + "/ribbon/" + name;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// KOLTA_UPDATE_GOLDEN=1 rewrites the files instead of comparing.
void ExpectGolden(const std::string& dump, const std::string& name) {
    if (std::getenv("KOLTA_UPDATE_GOLDEN")) {
        std::ofstream(Golden(name), std::ios::binary) << dump;
        return;
    }
    EXPECT_EQ(dump, ReadFile(Golden(name))) << name;
}

const RibbonElement* Find(const RibbonLayout& layout, UINT id) {
    for (const RibbonElement* e : AllElements(layout))
        if (e->id == id) return e;
    return nullptr;
}

}  // namespace

TEST(RibbonLayout, GoldenDumpsForTheSwitches) {
    struct Case {
        const char* file;
        bool noConfig;
        bool hasSave, collision, pdm;
        bool userParams;
    };
    const Case cases[] = {
        {"no_config.txt", true, true, false, false, false},
        {"no_save_no_params.txt", false, false, false, false, false},
        {"everything.txt", false, true, true, true, true},
    };
    for (const Case& c : cases) {
        Config config;
        config.set_bhassave(c.hasSave);
        config.set_bcollision(c.collision);
        config.set_bpdm(c.pdm);
        if (c.userParams) {
            for (const char* name :
                 {"bExampleFile", "bNetWorkDownLoad", "bConvertInline", "IncludeShapeDiff"})
                config.setUserConfigParam(name, true);
            config.setUserConfigParam("SuffixValue", std::string("-A件"));
        }
        ExpectGolden(
            DumpRibbonLayout(BuildRibbonLayout(RibbonSwitches::FromConfig(c.noConfig ? nullptr : &config))),
            c.file);
    }
}

TEST(RibbonLayout, SwitchesLeaveOutTheirElements) {
    Config config;
    config.set_bhassave(false);
    const RibbonLayout bare = BuildRibbonLayout(RibbonSwitches::FromConfig(&config));
    // Open, two separators, Close, Exit and the recent files.
    std::vector<ElementKind> kinds;
    std::vector<UINT> ids;
    for (const RibbonElement& e : bare.main.panels.at(0).elements) {
        kinds.push_back(e.kind);
        ids.push_back(e.id);
    }
    EXPECT_EQ(ids, (std::vector<UINT>{57601, 0, 0, 57602, 57665, 0}));
    EXPECT_EQ(kinds.back(), ElementKind::RecentFiles);
    EXPECT_EQ(bare.categories.size(), 5u);
    for (UINT id : {25217u, 33007u, 33063u, 33037u, 57603u}) EXPECT_EQ(Find(bare, id), nullptr) << id;

    // The comparison category stands without its plug-in: its button and two colours.
    config.setUserConfigParam("IncludeShapeDiff", true);
    const RibbonLayout compare = BuildRibbonLayout(RibbonSwitches::FromConfig(&config));
    ASSERT_EQ(compare.categories.size(), 6u);
    EXPECT_EQ(compare.categories.back().panels.at(0).elements.size(), 3u);
    EXPECT_EQ(Find(compare, 33065)->color, 0x0000FFu);
    EXPECT_EQ(Find(compare, 33064)->color, 0xFF0000u);
}

TEST(RibbonLayout, InitialValuesAndTexts) {
    const RibbonLayout layout = BuildRibbonLayout(RibbonSwitches::FromConfig(nullptr));
    const RibbonElement* height = Find(layout, 32974);
    ASSERT_TRUE(height);
    EXPECT_EQ(height->items.at(static_cast<size_t>(height->selected)), L"14");
    EXPECT_TRUE(height->editable);
    const RibbonElement* speed = Find(layout, 33099);
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->items.at(static_cast<size_t>(speed->selected)), L"1x");
    EXPECT_FALSE(speed->editable);
    EXPECT_EQ(Find(layout, 33101)->text, L"0.0");
    EXPECT_EQ(Find(layout, 33102)->text, L"0.0");
    EXPECT_EQ(layout.quickAccess, (std::vector<UINT>{57601, 57603}));
    // Every caption has a text in both tables (English falls back where it has none).
    for (const RibbonElement* e : AllElements(layout)) {
        if (e->kind == ElementKind::TimeSlider || e->id == 32974 || e->id == 57664) continue;
        EXPECT_FALSE(ElementCaption(*e, false).empty()) << e->id;
        EXPECT_FALSE(ElementCaption(*e, true).empty()) << e->id;
    }
}

TEST(RibbonLayout, EveryOwnIconIsCompiledIn) {
    Config config;
    config.set_bcollision(true);
    config.set_bpdm(true);
    config.setUserConfigParam("IncludeShapeDiff", true);
    const RibbonLayout layout = BuildRibbonLayout(RibbonSwitches::FromConfig(&config));
    CRibbonBar::InitResources();
    std::set<std::string> missing;
    for (const RibbonElement* e : AllElements(layout))
        if (e->icon.rfind(":/", 0) == 0 && !QFile::exists(QString::fromStdString(e->icon)))
            missing.insert(e->icon);
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

// Every caption and tool-tip has an English text of its own: no Chinese in the English ribbon.
TEST(RibbonLayout, EnglishCaptionsAndTipsHaveNoChinese) {
    Config config;
    config.set_bcollision(true);
    config.set_bpdm(true);
    for (const char* name : {"bExampleFile", "bNetWorkDownLoad", "bConvertInline", "IncludeShapeDiff"})
        config.setUserConfigParam(name, true);
    const RibbonLayout layout = BuildRibbonLayout(RibbonSwitches::FromConfig(&config));
    auto chinese = [](const std::wstring& text) {
        return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
    };
    std::vector<const RibbonCategory*> categories{&layout.main};
    for (const RibbonCategory& category : layout.categories) categories.push_back(&category);
    for (const RibbonCategory* category : categories) {
        EXPECT_FALSE(chinese(CategoryCaption(*category, true))) << category->captionId;
        for (const RibbonPanel& panel : category->panels)
            EXPECT_FALSE(chinese(PanelCaption(panel, true))) << panel.captionId;
    }
    for (const RibbonElement* element : AllElements(layout)) {
        EXPECT_FALSE(chinese(ElementCaption(*element, true))) << element->id;
        if (element->id) {
            EXPECT_FALSE(chinese(TableText(true, element->id))) << "tip of " << element->id;
        }
    }
}

// Every "File > ..." entry the user guide names is in the File menu a new user gets (the shipped
// configuration beside the program).
TEST(RibbonLayout, TheFileEntriesTheGuideNamesAreInTheShippedMenu) {
    Config shipped;
    ASSERT_TRUE(
        kolta::config::ReadMessageFile(kolta::config::GetProgramFolder() / "KoltaConfig.cfg", shipped));
    const RibbonLayout layout = BuildRibbonLayout(RibbonSwitches::FromConfig(&shipped));
    std::set<std::string> entries;
    for (const RibbonPanel& panel : layout.main.panels)
        for (const RibbonElement& element : panel.elements) {
            QString caption = QString::fromStdWString(ElementCaption(element, true));
            caption.remove(QStringLiteral("..."));
            if (!caption.isEmpty()) entries.insert(caption.toStdString());
        }
    EXPECT_EQ(entries.count("Samples"), 1u) << "the bundled sample is offered";
    const QString guide = QString::fromStdString(ReadFile(std::string(KOLTA_SAMPLES) + "/../docs/guide.md"));
    ASSERT_FALSE(guide.isEmpty());
    // "File > Open (Ctrl+O)", "File > Samples...": the entry is the capitalised words after it.
    const QRegularExpression named(QStringLiteral("File > ([A-Z][a-z]+(?: [A-Z][a-z]+)*)"));
    int found = 0;
    for (auto it = named.globalMatch(guide); it.hasNext(); ++found) {
        const std::string entry = it.next().captured(1).toStdString();
        EXPECT_EQ(entries.count(entry), 1u) << "the guide names File > " << entry;
    }
    EXPECT_GE(found, 3);
}
