// Each option page over stored configurations: what it shows, what Apply stores, and the
// edge cases of its settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "KoltaConfigPaths.h"
#include "KoltaUserParams.h"
#include "OptionsTestSupport.h"

namespace cfg = QUORIXSOFT::KOLTA::CONFIG;
namespace task = QUORIXSOFT::KA::TASK;
using kolta::config::ColorRef;
using kolta::config::kNoColour;

namespace {

// The page shown in a sheet over the stored configuration.
template <class Page>
struct PageOn {
    explicit PageOn(const cfg::KoltaConfig& stored, Page CMyPropertySheet::*member) : f(stored) {
        sheet = f.Open();
        if (!sheet) return;
        page = &(sheet->*member);
        sheet->SetActivePage(page);
    }
    OptionsFixture f;
    CMyPropertySheet* sheet = nullptr;
    Page* page = nullptr;
};

std::int32_t IntOf(const cfg::KoltaConfig& c, const char* key, std::int32_t none = -12345) {
    std::int32_t v = none;
    c.getUserConfigParamValue(key, v);
    return v;
}

const cfg::UserConfig* Entry(const cfg::KoltaConfig& c, const char* key) {
    return c.getUserParam(key);
}

}  // namespace

TEST(FilePage, AbsentSwitchesShowTickedAndApplyAppendsThemAsBooleans) {
    PageOn<CTabFilePage> p({}, &CMyPropertySheet::m_FilePage);
    ASSERT_NE(p.page, nullptr);
    for (UINT id : {2001u, 2002u, 2003u}) EXPECT_TRUE(p.page->Control<QCheckBox>(id)->isChecked()) << id;
    EXPECT_TRUE(p.page->Control<QLineEdit>(2050)->text().isEmpty());
    p.page->Control<QCheckBox>(2002)->click();
    EXPECT_TRUE(p.page->IsModified());
    ASSERT_TRUE(p.page->OnApply());
    const cfg::KoltaConfig stored = p.f.Stored();
    for (const char* key : {"bExampleFile", "bNetWorkDownLoad", "bConvertInline"}) {
        const cfg::UserConfig* e = Entry(stored, key);
        ASSERT_NE(e, nullptr) << key;
        EXPECT_EQ(e->valuetype(), cfg::UserConfig::emBool) << key;
        EXPECT_TRUE(e->has_boolvalue()) << key;
        EXPECT_EQ(e->boolvalue(), std::string(key) != "bNetWorkDownLoad") << key;
    }
}

TEST(FilePage, AddressesRoundTripWholeInUtf8AndWindowsTextReads) {
    cfg::KoltaConfig stored;
    // Written by the Windows viewer in its code page (GBK "下载").
    stored.setUserConfigParam("strNetWorkDownLoadAddress", std::string("http://a/\xCF\xC2\xD4\xD8"));
    PageOn<CTabFilePage> p(stored, &CMyPropertySheet::m_FilePage);
    ASSERT_NE(p.page, nullptr);
    EXPECT_EQ(p.page->Control<QLineEdit>(2050)->text(), QString::fromUtf8("http://a/下载"));
    // Longer than the Windows buffer: kept whole.
    const QString longAddress =
        QStringLiteral("https://example.org/") + QString(300, QLatin1Char('x')) + QString::fromUtf8("/转换");
    p.page->Control<QLineEdit>(2051)->setText(longAddress);
    ASSERT_TRUE(p.page->OnApply());
    std::string text;
    ASSERT_TRUE(p.f.Stored().getUserConfigParamValue("strConverInlineAddress", text));
    EXPECT_EQ(text, longAddress.toStdString());
    ASSERT_TRUE(p.f.Stored().getUserConfigParamValue("strNetWorkDownLoadAddress", text));
    EXPECT_EQ(text, "http://a/下载");
}

TEST(DisplayPage, StoredFieldsShowAndApplyStoresThemBack) {
    struct Case {
        const char* name;
        int renderMode, antialiasing;
        int renderShown, antialiasingShown;  // combo selection
    } cases[] = {
        {"in range", 3, 2, 3, 2},
        {"outside", 7, -2, -1, -1},
    };
    for (const Case& c : cases) {
        cfg::KoltaConfig stored;
        stored.set_irendermode(c.renderMode);
        stored.set_iantialiasing(c.antialiasing);
        stored.set_bcoordinate(false);
        stored.mutable_rgb_backgroudcolor()->set_ir(10);
        stored.mutable_rgb_backgroudcolor()->set_ig(20);
        stored.mutable_rgb_backgroudcolor()->set_ib(30);
        PageOn<CTabDisplayPage> p(stored, &CMyPropertySheet::m_DisplayPage);
        ASSERT_NE(p.page, nullptr) << c.name;
        CTabDisplayPage& page = *p.page;
        EXPECT_EQ(page.Control<QComboBox>(1452)->currentIndex(), c.renderShown) << c.name;
        EXPECT_EQ(page.Control<QComboBox>(1453)->currentIndex(), c.antialiasingShown) << c.name;
        EXPECT_EQ(page.Control<QComboBox>(1452)->itemText(4), QStringLiteral("Transparent"));
        EXPECT_EQ(page.Control<QComboBox>(1453)->itemText(0), QStringLiteral("Close"));
        EXPECT_FALSE(page.Control<QCheckBox>(1001)->isChecked()) << c.name;
        EXPECT_TRUE(page.Control<QCheckBox>(1400)->isChecked()) << c.name;  // schema default
        EXPECT_EQ(page.Control<CColorButton>(1550)->GetColor(), kolta::config::MakeColorRef(10, 20, 30));
        // The absent highlight colour shows its schema default and is created for the next write.
        EXPECT_EQ(page.Control<CColorButton>(1450)->GetColor(), kolta::config::MakeColorRef(255, 0, 0));
        EXPECT_TRUE(p.f.config->has_rgb_highlight());
        EXPECT_TRUE(p.f.config->rgb_highlight().has_ir());
        ASSERT_TRUE(page.OnApply()) << c.name;
        const cfg::KoltaConfig s = p.f.Stored();
        EXPECT_EQ(s.irendermode(), c.renderShown) << c.name;
        EXPECT_EQ(s.iantialiasing(), c.antialiasingShown) << c.name;
        EXPECT_TRUE(s.has_bshowmodelborder() && s.has_bdisplaypartname() && s.has_bsearchallhighlight());
        EXPECT_EQ(s.rgb_backgroudcolor().ig(), 20);
        EXPECT_FALSE(s.rgb_backgroudcolor().has_ia());
        EXPECT_EQ(s.rgb_highlight().ir(), 255);
    }
}

TEST(DisplayPage, ChoosingTheSameColourStillMarksThePageModified) {
    PageOn<CTabDisplayPage> p({}, &CMyPropertySheet::m_DisplayPage);
    ASSERT_NE(p.page, nullptr);
    CColorButton* background = p.page->Control<CColorButton>(1550);
    ASSERT_EQ(background->GetColor(), kolta::config::MakeColorRef(255, 255, 255));
    EXPECT_FALSE(p.page->IsModified());
    // The white of the palette, clicked as a user does.
    const auto& colours = CColorButton::StandardColors();
    const auto white = std::find(colours.begin(), colours.end(), kolta::config::MakeColorRef(255, 255, 255));
    ASSERT_NE(white, colours.end());
    auto* cell = background->Palette()->findChild<QToolButton*>(
        QStringLiteral("colour%1").arg(int(white - colours.begin())));
    ASSERT_NE(cell, nullptr);
    cell->click();
    EXPECT_TRUE(p.page->IsModified());
    EXPECT_TRUE(p.sheet->GetButton(CPropertySheetBase::kApply)->isEnabled());
    ASSERT_TRUE(p.page->OnApply());
    EXPECT_EQ(p.f.Stored().rgb_backgroudcolor().SerializeAsString(),
              p.f.config->rgb_backgroudcolor().SerializeAsString());
    EXPECT_EQ(p.f.Stored().rgb_backgroudcolor().ir(), 255);
}

TEST(ColorButton, ThePaletteHasFourteenColumnsAndOthersFromTheTextCache) {
    OptionsTestApp();
    kolta::config::ReloadTextCache();
    CColorButton button;
    EXPECT_EQ(button.GetColor(), kNoColour);
    EXPECT_EQ(CColorButton::StandardColors().size() % CColorButton::kColumns, 0u);
    auto* others = button.Palette()->findChild<QPushButton*>(QStringLiteral("others"));
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(others->text(), QStringLiteral("Others"));
    int chosen = 0;
    button.SetChosenHandler([&] { ++chosen; });
    button.SetColor(0x123456);
    EXPECT_EQ(chosen, 0);
    button.Choose(0x00FF00);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(button.GetColor(), 0x00FF00u);

    // "Others": the full colour dialog; a confirmed colour is chosen, a cancelled one is not.
    struct Case {
        bool accept;
        ColorRef after;
        int chosen;
    } cases[] = {{true, kolta::config::MakeColorRef(10, 20, 30), 2},
                 {false, kolta::config::MakeColorRef(10, 20, 30), 2}};
    for (const Case& c : cases) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            dialog->setCurrentColor(c.accept ? QColor(10, 20, 30) : QColor(200, 200, 200));
            if (c.accept)
                dialog->accept();
            else
                dialog->reject();
        });
        others->click();
        EXPECT_TRUE(seen);
        EXPECT_EQ(button.GetColor(), c.after) << c.accept;
        EXPECT_EQ(chosen, c.chosen) << c.accept;
    }
}

TEST(NavigationPage, TheStyleRoundTripsAndAChangeAloneOffersNoApply) {
    cfg::KoltaConfig stored;
    stored.setUserConfigParam("strMouseStyle", std::int32_t(1));
    PageOn<CTabMouseNavigation> p(stored, &CMyPropertySheet::m_MouseNavigation);
    ASSERT_NE(p.page, nullptr);
    QComboBox* style = p.page->Control<QComboBox>(7014);
    EXPECT_EQ(style->currentText(), QStringLiteral("UG"));
    EXPECT_EQ(style->count(), 3);
    style->setCurrentIndex(2);
    EXPECT_FALSE(p.sheet->GetButton(CPropertySheetBase::kApply)->isEnabled());
    ASSERT_TRUE(p.page->OnApply());
    EXPECT_EQ(IntOf(p.f.Stored(), "strMouseStyle"), 2);
}

TEST(LogPage, OutputModeAndLevelEdgeCases) {
    struct Case {
        const char* name;
        int storedMode;  // -99: absent
        int storedLevel;
        int ticked;  // radio id, 0 none
        int levelShown;
        int modeApplied;
    } cases[] = {
        {"absent", -99, -99, 2402, 1, 0},
        {"buffer", 1, 0, 2403, 0, 1},
        {"realtime", 2, 2, 2404, 2, 2},
        {"unknown mode", 5, 9, 0, -1, 0},
    };
    for (const Case& c : cases) {
        cfg::KoltaConfig stored;
        if (c.storedMode != -99) stored.setUserConfigParam("LogOutputMode", std::int32_t(c.storedMode));
        if (c.storedLevel != -99) stored.setUserConfigParam("LogLevel", std::int32_t(c.storedLevel));
        PageOn<CTabLogPage> p(stored, &CMyPropertySheet::m_LogPage);
        ASSERT_NE(p.page, nullptr) << c.name;
        for (UINT id : {2402u, 2403u, 2404u})
            EXPECT_EQ(p.page->Control<QRadioButton>(id)->isChecked(), int(id) == c.ticked) << c.name << id;
        EXPECT_EQ(p.page->Control<QComboBox>(2406)->currentIndex(), c.levelShown) << c.name;
        if (c.levelShown == 1) {
            EXPECT_EQ(p.page->Control<QComboBox>(2406)->currentText(), QStringLiteral("Level1"));
        }
        ASSERT_TRUE(p.page->OnApply()) << c.name;
        EXPECT_EQ(IntOf(p.f.Stored(), "LogOutputMode"), c.modeApplied) << c.name;
        EXPECT_EQ(IntOf(p.f.Stored(), "LogLevel"), c.levelShown) << c.name;
    }
}

TEST(LogPage, ARadioButtonClickTicksItAloneAndMarksThePage) {
    PageOn<CTabLogPage> p({}, &CMyPropertySheet::m_LogPage);
    ASSERT_NE(p.page, nullptr);
    p.page->Control<QRadioButton>(2404)->click();
    EXPECT_TRUE(p.page->IsModified());
    EXPECT_FALSE(p.page->Control<QRadioButton>(2402)->isChecked());
    EXPECT_TRUE(p.page->Control<QRadioButton>(2404)->isChecked());
}

TEST(PlayPage, TheSpeedListSelectsTheWholePartOfTheStoredSpeed) {
    struct Case {
        float stored;
        int shown;
        float applied;
    } cases[] = {{4.0f, 3, 4.0f},   {1.5f, 1, 1.0f},   {0.5f, 0, 0.5f}, {3.0f, 3, 4.0f},
                 {100.0f, 3, 4.0f}, {-1.0f, -1, 0.0f}, {NAN, -1, 0.0f}, {INFINITY, 3, 4.0f}};
    for (const Case& c : cases) {
        cfg::KoltaConfig stored;
        stored.set_fplayspeed(c.stored);
        PageOn<CTabPlayPage> p(stored, &CMyPropertySheet::m_PlayPage);
        ASSERT_NE(p.page, nullptr) << c.stored;
        EXPECT_EQ(p.page->Control<QComboBox>(1350)->currentIndex(), c.shown) << c.stored;
        ASSERT_TRUE(p.page->OnApply()) << c.stored;
        EXPECT_FLOAT_EQ(p.f.Stored().fplayspeed(), c.applied) << c.stored;
        EXPECT_TRUE(p.f.Stored().has_fplayspeed());
    }
}

TEST(PlayPage, AnIntervalOutsideTheRangeIsResetWhenTheEditLosesTheFocus) {
    PageOn<CTabPlayPage> p({}, &CMyPropertySheet::m_PlayPage);
    ASSERT_NE(p.page, nullptr);
    QLineEdit* delay = p.page->Control<QLineEdit>(1351);
    EXPECT_EQ(delay->text(), QStringLiteral("10"));
    struct Case {
        const char* typed;
        const char* after;
        bool message;
    } cases[] = {{"20000", "10", true}, {"5000", "5000", false},        {"9", "10", true},
                 {"", "10", true},      {"99999999999999", "10", true}, {"250", "250", false}};
    for (const Case& c : cases) {
        p.f.prompts.clear();
        delay->setText(QString::fromLatin1(c.typed));
        p.page->CheckDelay();
        EXPECT_EQ(delay->text().toStdString(), c.after) << c.typed;
        EXPECT_EQ(p.f.prompts.size(), c.message ? 1u : 0u) << c.typed;
        if (c.message) {
            EXPECT_EQ(
                p.f.prompts[0],
                L"The interference interval time must be between 10 and 5000 ms. Please enter it again.");
        }
    }
    // Only digits can be typed.
    EXPECT_NE(delay->validator(), nullptr);
    QString text = QStringLiteral("12a");
    int at = 0;
    EXPECT_EQ(delay->validator()->validate(text, at), QValidator::Invalid);
    // Apply takes the edit as it stands.
    delay->setText(QStringLiteral("300"));
    ASSERT_TRUE(p.page->OnApply());
    EXPECT_EQ(IntOf(p.f.Stored(), "CollisionDelay"), 300);
}

TEST(PlayPage, SwitchesRoundTripWithTheirDefaults) {
    cfg::KoltaConfig stored;
    stored.setUserConfigParam("IsPlaySound", true);
    stored.setUserConfigParam("IsPlayColor", false);
    stored.set_bplayscene(true);
    PageOn<CTabPlayPage> p(stored, &CMyPropertySheet::m_PlayPage);
    ASSERT_NE(p.page, nullptr);
    struct Case {
        UINT id;
        const char* key;
        bool shown;
    } cases[] = {{1304, "IsPlayShowHide", true},   {1305, "IsPlayColor", false},
                 {1306, "IsPlaySound", true},      {1307, "IsPlayPic", false},
                 {1308, "IsPlayClipPlane", false}, {1309, "IsPlayCollision", false},
                 {1303, "IsPlayPosRot", true},     {1310, "IsStopPlayAfterCollision", false},
                 {1313, "IsClearClipPlane", true}};
    for (const Case& c : cases) EXPECT_EQ(p.page->Control<QCheckBox>(c.id)->isChecked(), c.shown) << c.key;
    EXPECT_TRUE(p.page->Control<QCheckBox>(1302)->isChecked());
    // The position box alone does not offer Apply.
    p.page->Control<QCheckBox>(1303)->click();
    EXPECT_FALSE(p.page->IsModified());
    p.page->Control<QCheckBox>(1307)->click();
    EXPECT_TRUE(p.page->IsModified());
    ASSERT_TRUE(p.page->OnApply());
    const cfg::KoltaConfig s = p.f.Stored();
    for (const Case& c : cases) {
        bool v = !c.shown;
        ASSERT_TRUE(s.getUserConfigParamValue(c.key, v)) << c.key;
        const bool flipped = c.id == 1303 || c.id == 1307;
        EXPECT_EQ(v, flipped ? !c.shown : c.shown) << c.key;
    }
    EXPECT_TRUE(s.bplayscene());
}

TEST(RecordPage, StoredLengthsSelectTheLowerItemOrNothing) {
    struct Case {
        int autoLength, total, count;
        const char *autoShown, *totalShown, *countShown;
        int autoApplied, totalApplied, countApplied;
    } cases[] = {
        {12, 2000, 25, "10", "2000", "", 10, 2000, 0},
        {50, 4499, 500, "50", "4000", "500", 50, 4000, 500},
        {55, 999, 550, "", "", "", 0, 0, 0},
        {-5, -2147483647 - 1, 2147483647, "", "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        cfg::KoltaConfig stored;
        stored.set_iautokeyframelength(c.autoLength);
        stored.set_ikeyframetotallength(c.total);
        stored.set_ianimationcount(c.count);
        PageOn<CTabRecPage> p(stored, &CMyPropertySheet::m_RecPage);
        ASSERT_NE(p.page, nullptr);
        EXPECT_EQ(p.page->Control<QComboBox>(1250)->currentText().toStdString(), c.autoShown) << c.autoLength;
        EXPECT_EQ(p.page->Control<QComboBox>(1251)->currentText().toStdString(), c.totalShown) << c.total;
        EXPECT_EQ(p.page->Control<QComboBox>(1252)->currentText().toStdString(), c.countShown) << c.count;
        EXPECT_FALSE(p.page->Control<QComboBox>(1251)->isVisible());
        ASSERT_TRUE(p.page->OnApply());
        const cfg::KoltaConfig s = p.f.Stored();
        EXPECT_EQ(s.iautokeyframelength(), c.autoApplied);
        EXPECT_EQ(s.ikeyframetotallength(), c.totalApplied);
        EXPECT_EQ(s.ianimationcount(), c.countApplied);
        EXPECT_TRUE(s.has_ianimationcount());
        bool autoSave = false;
        EXPECT_TRUE(s.getUserConfigParamValue("IsAutoSave", autoSave));
        EXPECT_TRUE(autoSave);
    }
}

TEST(ClipPlanePage, TheClipLineFollowsThePlaneUntilItHasAColourOfItsOwn) {
    struct Case {
        const char* name;
        std::int64_t plane, line;  // -2: absent
        ColorRef planeShown, lineShown;
    } cases[] = {
        {"both absent", -2, -2, 15395562, 0},
        {"plane only", 0x00336699, -2, 0x00336699, 0x00336699},
        {"plane unset", -1, -2, 15395562, 0},
        {"line unset", 0x00336699, -1, 0x00336699, 0},
        {"both", 0x00111111, 0x00222222, 0x00111111, 0x00222222},
    };
    for (const Case& c : cases) {
        cfg::KoltaConfig stored;
        if (c.plane != -2) stored.setUserConfigParam("ClipPlaneColor", std::int32_t(c.plane));
        if (c.line != -2) stored.setUserConfigParam("ClipLineColor", std::int32_t(c.line));
        PageOn<CTabClipPlanePage> p(stored, &CMyPropertySheet::m_ClipPlanePage);
        ASSERT_NE(p.page, nullptr) << c.name;
        EXPECT_EQ(p.page->Control<CColorButton>(7008)->GetColor(), c.planeShown) << c.name;
        EXPECT_EQ(p.page->Control<CColorButton>(7011)->GetColor(), c.lineShown) << c.name;
        ASSERT_TRUE(p.page->OnApply());
        EXPECT_EQ(IntOf(p.f.Stored(), "ClipPlaneColor"), std::int32_t(c.planeShown)) << c.name;
        EXPECT_EQ(IntOf(p.f.Stored(), "ClipLineColor"), std::int32_t(c.lineShown)) << c.name;
    }
}

TEST(ScenePage, TheNormalModeDisablesTheCaveOptionsAndTheOthersEnableThem) {
    PageOn<CTabHPSettingPage> p({}, &CMyPropertySheet::m_HPSettingPage);
    ASSERT_NE(p.page, nullptr);
    CTabHPSettingPage& page = *p.page;
    EXPECT_TRUE(page.Control<QCheckBox>(1613)->isVisible());
    EXPECT_FALSE(page.Control<QCheckBox>(1602)->isVisible());
    EXPECT_TRUE(page.Control<QRadioButton>(1608)->isChecked());  // schema default
    for (UINT id : {1601u, 1602u, 1603u, 1604u, 1605u, 1606u, 1612u})
        EXPECT_FALSE(page.Control<QWidget>(id)->isEnabled()) << id;
    EXPECT_EQ(page.Control<QLineEdit>(1650)->text(), QStringLiteral("450000.00"));
    page.Control<QRadioButton>(1610)->click();
    EXPECT_TRUE(page.IsModified());
    for (UINT id : {1601u, 1602u, 1606u, 1612u}) EXPECT_TRUE(page.Control<QWidget>(id)->isEnabled()) << id;
    page.Control<QRadioButton>(1608)->click();
    EXPECT_FALSE(page.Control<QWidget>(1602)->isEnabled());
    EXPECT_TRUE(page.Control<QCheckBox>(1613)->isEnabled());
    page.Control<QCheckBox>(1613)->click();
    page.Control<QLineEdit>(1650)->setText(QStringLiteral("1234.5"));
    ASSERT_TRUE(page.OnApply());
    const cfg::KoltaConfig s = p.f.Stored();
    EXPECT_TRUE(s.busetsl());
    EXPECT_TRUE(s.bnormalmodel());
    EXPECT_FALSE(s.bhp2model());
    EXPECT_TRUE(s.has_busevbo() && s.busevbo());
    EXPECT_FLOAT_EQ(s.fscreenarea(), 1234.5f);
}

TEST(ScenePage, WithoutHighPerformanceModesThePageIsUnboundAndAppliesNothing) {
    cfg::KoltaConfig stored;
    stored.set_bexisthpmode(false);
    stored.set_busetsl(true);
    PageOn<CTabHPSettingPage> p(stored, &CMyPropertySheet::m_HPSettingPage);
    ASSERT_NE(p.page, nullptr);
    EXPECT_EQ(p.page->GetConfig(), nullptr);
    EXPECT_FALSE(p.page->Control<QCheckBox>(1613)->isEnabled());
    const std::string before = ReadFile(p.f.store.ConfigPath());
    ASSERT_TRUE(p.page->OnApply());
    EXPECT_EQ(ReadFile(p.f.store.ConfigPath()), before);
    EXPECT_TRUE(p.f.reapplied.empty());
}

TEST(UpdatePage, TheBoxStandsForStrUpdateOne) {
    for (std::int32_t stored : {0, 1, 2}) {
        cfg::KoltaConfig c;
        c.setUserConfigParam("strUpdate", stored);
        PageOn<CTabUpdatePage> p(c, &CMyPropertySheet::m_UpdatePage);
        ASSERT_NE(p.page, nullptr);
        EXPECT_EQ(p.page->Control<QCheckBox>(7001)->isChecked(), stored == 1) << stored;
        ASSERT_TRUE(p.page->OnApply());
        EXPECT_EQ(IntOf(p.f.Stored(), "strUpdate"), stored == 1 ? 1 : 0) << stored;
    }
}

TEST(PmiPage, ColoursAndEnvelopesWithTheirDefaults) {
    struct Case {
        const char* name;
        std::int64_t fill, frame;  // -2 absent
        ColorRef fillShown, frameShown;
    } cases[] = {
        {"absent", -2, -2, 12632256, kNoColour},
        {"unset", -1, -1, 12632256, kNoColour},
        {"set", 0x000000FF, 0x0000FF00, 0x000000FF, 0x0000FF00},
    };
    for (const Case& c : cases) {
        cfg::KoltaConfig stored;
        if (c.fill != -2) stored.setUserConfigParam("PMIEnvelopeBackColor", std::int32_t(c.fill));
        if (c.frame != -2) stored.setUserConfigParam("PMIEnvelopeFrameColor", std::int32_t(c.frame));
        PageOn<CTabPMIPage> p(stored, &CMyPropertySheet::m_PMIPage);
        ASSERT_NE(p.page, nullptr) << c.name;
        EXPECT_EQ(p.page->Control<CColorButton>(1852)->GetColor(), c.fillShown) << c.name;
        EXPECT_EQ(p.page->Control<CColorButton>(1853)->GetColor(), c.frameShown) << c.name;
        // The sub-message and its colours are made on opening.
        EXPECT_TRUE(p.f.config->has_pmi() && p.f.config->pmi().rgb_pmidispcolor().has_ib()) << c.name;
        EXPECT_EQ(p.page->Control<CColorButton>(1851)->GetColor(), 0u);
        p.page->Control<CColorButton>(1850)->Choose(0x00ABCDEF);
        ASSERT_TRUE(p.page->OnApply());
        const cfg::KoltaConfig s = p.f.Stored();
        EXPECT_EQ(s.pmi().rgb_pmihighlightcolor().ir(), 0xEF);
        EXPECT_EQ(s.pmi().rgb_pmihighlightcolor().ib(), 0xAB);
        EXPECT_EQ(IntOf(s, "PMIEnvelopeBackColor"), std::int32_t(c.fillShown)) << c.name;
        EXPECT_EQ(IntOf(s, "PMIEnvelopeFrameColor"), std::int32_t(c.frameShown)) << c.name;
        bool top = true;
        EXPECT_TRUE(s.getUserConfigParamValue("DispTopmost", top));
        EXPECT_FALSE(top);
    }
}

TEST(MagneticLinePage, DefaultsAndStoredColours) {
    cfg::KoltaConfig stored;
    stored.setUserConfigParam("MagneticlineDisplay", std::int32_t(-1));
    PageOn<CTabMagneticLinePage> p(stored, &CMyPropertySheet::m_MagneticLinePage);
    ASSERT_NE(p.page, nullptr);
    EXPECT_EQ(p.page->Control<CColorButton>(7006)->GetColor(), 255u);
    EXPECT_EQ(p.page->Control<CColorButton>(7007)->GetColor(), 15395562u);
    p.page->Control<CColorButton>(7007)->Choose(0x00102030);
    ASSERT_TRUE(p.page->OnApply());
    EXPECT_EQ(IntOf(p.f.Stored(), "MagneticlineHighLight"), 255);
    EXPECT_EQ(IntOf(p.f.Stored(), "MagneticlineDisplay"), 0x00102030);
}

TEST(UserNotePage, TheAuthorRoundTripsInUtf8AndAnEmptyEditStoresAnEmptyText) {
    cfg::KoltaConfig stored;
    stored.mutable_pmi()->set_susername("张三");
    stored.mutable_pmi()->set_srole("Reviewer");
    PageOn<CTabUserNotePage> p(stored, &CMyPropertySheet::m_UserNotePage);
    ASSERT_NE(p.page, nullptr);
    EXPECT_EQ(p.page->Control<QLineEdit>(1950)->text(), QString::fromUtf8("张三"));
    EXPECT_TRUE(p.page->Control<QLineEdit>(1951)->text().isEmpty());
    EXPECT_EQ(p.page->Control<QLabel>(1901)->text(), QStringLiteral("User:"));
    p.page->Control<QLineEdit>(1951)->setText(QString::fromUtf8("设计部"));
    p.page->Control<QLineEdit>(1952)->clear();
    p.page->Control<QCheckBox>(1908)->click();
    ASSERT_TRUE(p.page->OnApply());
    const cfg::KoltaConfig s = p.f.Stored();
    EXPECT_EQ(s.pmi().susername(), "张三");
    EXPECT_EQ(s.pmi().sdepartment(), "设计部");
    EXPECT_TRUE(s.pmi().has_srole());
    EXPECT_EQ(s.pmi().srole(), "");
    EXPECT_TRUE(s.pmi().rgb_notehighlightcolor().has_ir());
    EXPECT_TRUE(s.has_bsaveusernotetokaf() && s.bsaveusernotetokaf());
    EXPECT_TRUE(p.f.reapplied.empty());
}

TEST(LanguagePage, TheChoiceRoundTrips) {
    cfg::KoltaConfig stored;
    stored.setUserConfigParam("strLanguage", std::int32_t(1));
    OptionsFixture f(stored);
    CMyPropertySheet* sheet = f.Open();
    ASSERT_NE(sheet, nullptr);
    CTabLanguagePage& page = sheet->m_LanguagePage;
    page.Initialise();
    EXPECT_EQ(page.Control<QComboBox>(1150)->currentText(), QStringLiteral("English"));
    page.Control<QComboBox>(1150)->setCurrentIndex(0);
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(IntOf(f.Stored(), "strLanguage"), 0);
}

TEST(ConvertPage, TolerancesAndSwitchesRoundTripThroughTheTaskFile) {
    OptionsFixture f;
    task::ConvertConfig t;
    t.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity()->set_dlinertol(0.25);
    t.mutable_lodtolsetting(0)->mutable_generaltolcfg()->mutable_tol_entity()->set_dangletol(15);
    t.set_bconvert_pmi(false);
    task::setUserParam(t, "General_ConvertBorderline", std::int32_t(0));
    const std::filesystem::path file = f.env.userFolder() / "KAFConvertConfig.cfg";
    WriteFile(file, t.SerializeAsString());
    CMyPropertySheet* sheet = f.Open();
    ASSERT_NE(sheet, nullptr);
    CTabConvertPage& page = sheet->m_ConvertPage;
    page.Initialise();
    EXPECT_EQ(page.Control<QLineEdit>(1750)->text(), QStringLiteral("0.25"));
    EXPECT_EQ(page.Control<QLineEdit>(1751)->text(), QStringLiteral("15"));
    EXPECT_FALSE(page.Control<QCheckBox>(1706)->isChecked());
    EXPECT_FALSE(page.Control<QCheckBox>(1708)->isChecked());
    EXPECT_TRUE(page.Control<QCheckBox>(1709)->isChecked());  // absent: set to 1
    page.Control<QLineEdit>(1750)->setText(QStringLiteral("0.1"));
    page.Control<QCheckBox>(1708)->click();
    const std::string viewerConfig = ReadFile(f.store.ConfigPath());
    ASSERT_TRUE(page.OnApply());
    task::ConvertConfig back;
    ASSERT_TRUE(back.ParseFromString(ReadFile(file)));
    EXPECT_DOUBLE_EQ(back.lodtolsetting(0).generaltolcfg().tol_entity().dlinertol(), 0.1);
    std::int32_t border = 0, face = 0;
    task::getUserParamValue(back, "General_ConvertBorderline", border);
    task::getUserParamValue(back, "General_Body_ConvertGeoAttribute", face);
    EXPECT_EQ(border, 1);
    EXPECT_EQ(face, 1);
    EXPECT_EQ(ReadFile(f.store.ConfigPath()), viewerConfig);
    EXPECT_TRUE(f.reapplied.empty());

    // A folder in the file's place: the write fails and says so.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "inside");
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(TempHome::Messages(), std::vector<unsigned>{kolta::config::kTextWriteConfigError});
    TempHome::Messages().clear();

    // The file gone: Apply fails with the write-error message.
    std::filesystem::remove_all(file);
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(TempHome::Messages(), std::vector<unsigned>{kolta::config::kTextWriteConfigError});
}
