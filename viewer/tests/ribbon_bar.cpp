// The ribbon's widgets built from its layout (offscreen): commands sent by clicks and menus,
// the colour buttons, element restyling, updates, and a picture of every category.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "CCmdUI.h"
#include "CProcessEmluatorBar.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "KoltaConfig.pb.h"
#include "KoltaViewerIds.h"
#include "support/ViewerTestSupport.h"

using namespace kolta::viewer;
using namespace kolta::viewer::ribbon;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

namespace {

struct Fixture {
    std::unique_ptr<CProcessEmluatorBar> bar;
    CRibbonBar* ribbon = nullptr;
    std::vector<UINT> sent;
};

std::unique_ptr<Fixture> MakeRibbon(bool everything) {
    viewer_test::OffscreenApp();
    auto f = std::make_unique<Fixture>();
    f->bar = std::make_unique<CProcessEmluatorBar>();
    f->bar->CreateTimeSlider();
    Fixture* raw = f.get();
    f->ribbon = new CRibbonBar(f->bar.get(), [raw](UINT id) { raw->sent.push_back(id); });
    Config config;
    if (everything) {
        config.set_bcollision(true);
        config.set_bpdm(true);
        for (const char* name : {"bExampleFile", "bNetWorkDownLoad", "bConvertInline", "IncludeShapeDiff"})
            config.setUserConfigParam(name, true);
        config.setUserConfigParam("SuffixValue", std::string("-B"));
    }
    f->ribbon->Build(BuildRibbonLayout(RibbonSwitches::FromConfig(&config)));
    f->bar->resize(1280, 120);
    return f;
}

bool HasColour(const QImage& image, QRgb colour, int tolerance = 24) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                return true;
        }
    return false;
}

}  // namespace

TEST(RibbonBar, ClicksAndMenusSendTheirCommands) {
    auto f = MakeRibbon(true);
    EXPECT_EQ(f->ribbon->CategoryCount(), 8);
    EXPECT_EQ(f->bar->TabBar()->tabText(0), QString::fromStdWString(CStringTable::LoadString(62200)));
    ASSERT_TRUE(f->ribbon->FindButton(32785));
    f->ribbon->FindButton(32785)->click();
    // The split button's main part sends its own id, its menu the item's.
    QToolButton* render = f->ribbon->FindButton(32940);
    ASSERT_TRUE(render && render->menu());
    EXPECT_EQ(render->popupMode(), QToolButton::MenuButtonPopup);
    render->click();
    ASSERT_TRUE(f->ribbon->FindMenuAction(32942));
    f->ribbon->FindMenuAction(32942)->trigger();
    // The application menu and the help menu of the tab row.
    f->ribbon->FindMenuAction(57601)->trigger();
    f->ribbon->FindMenuAction(33056)->trigger();
    EXPECT_EQ(f->sent, (std::vector<UINT>{32785, 32940, 32942, 57601, 33056}));
    // The edits and combo boxes start as the layout says.
    ASSERT_TRUE(f->ribbon->FindEdit(32602) && f->ribbon->FindCombo(32974) && f->ribbon->FindCombo(33099));
    EXPECT_EQ(f->ribbon->FindEdit(32602)->text(), QStringLiteral("-B"));
    EXPECT_EQ(f->ribbon->FindCombo(32974)->currentText(), QStringLiteral("14"));
    EXPECT_EQ(f->ribbon->FindCombo(33099)->currentText(), QStringLiteral("1x"));
    EXPECT_EQ(f->ribbon->FindEdit(33101)->text(), QStringLiteral("0.0"));
    ASSERT_TRUE(f->ribbon->FindEdit(33095));
    EXPECT_FALSE(f->ribbon->FindEdit(33095)->isVisibleTo(f->bar.get()));
    f->sent.clear();
    f->ribbon->FindEdit(32602)->editingFinished();
    EXPECT_EQ(f->sent, (std::vector<UINT>{32602}));
}

TEST(RibbonBar, ColourButtons) {
    auto f = MakeRibbon(true);
    CRibbonColorButton* text = f->ribbon->FindColorButton(32600);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetColor(), 0xFF0000u);
    EXPECT_EQ(f->ribbon->FindColorButton(33065)->GetColor(), 0x0000FFu);
    text->Choose(0x00FF00);
    EXPECT_EQ(text->GetEffectiveColor(), 0x00FF00u);
    // The automatic entry leaves no colour: commands take the automatic black.
    text->Choose(kNoColor);
    EXPECT_EQ(text->GetColor(), kNoColor);
    EXPECT_EQ(text->GetEffectiveColor(), 0u);
    EXPECT_EQ(f->sent, (std::vector<UINT>{32600, 32600}));
    // Automatic, the palette, other colours.
    ASSERT_TRUE(text->menu());
    EXPECT_EQ(text->menu()->actions().size(), 3);
    EXPECT_EQ(CRibbonColorButton::Palette().size(), 40u);
}

TEST(RibbonBar, ElementInfoAndUpdates) {
    auto f = MakeRibbon(false);
    f->ribbon->SetRibbonElementInfo(0, L"x", L"y", nullptr);  // nothing
    QToolButton* render = f->ribbon->FindButton(32940);
    f->ribbon->SetRibbonElementInfo(22, L"Wire", L"tip", render);
    EXPECT_EQ(render->text(), QStringLiteral("Wire"));
    EXPECT_EQ(render->toolTip(), QStringLiteral("tip"));
    const QImage want = CRibbonBar::Icon(":/ribbon/render-wireframe.svg").pixmap(32).toImage();
    EXPECT_EQ(render->icon().pixmap(32).toImage(), want);

    QToolButton* front = f->ribbon->FindButton(32785);
    f->ribbon->UpdateCommandUI([](CCmdUI& ui) {
        if (ui.m_nID == 32785)
            ui.Enable(false);
        else if (ui.m_nID == 32940)
            ui.SetCheck(1);
        else
            return false;
        return true;
    });
    EXPECT_FALSE(front->isEnabled());
    EXPECT_TRUE(render->isChecked());
    EXPECT_TRUE(f->ribbon->FindButton(32788)->isEnabled());  // nobody answered: unchanged
}

TEST(RibbonBar, PictureOfEveryCategory) {
    const QString dir = QStringLiteral(KOLTA_SHOT_DIR);
    QDir().mkpath(dir);
    for (bool english : {false, true}) {
        CStringTable::SetLanguage(english ? UiLanguage::English : UiLanguage::Chinese);
        auto f = MakeRibbon(true);
        f->bar->show();
        for (int i = 0; i < f->ribbon->CategoryCount(); ++i) {
            f->bar->TabBar()->setCurrentIndex(i);
            QApplication::processEvents();
            const QImage shot = f->bar->grab().toImage();
            shot.save(QStringLiteral("%1/ribbon-%2-%3.png").arg(dir, english ? "en" : "zh").arg(i));
            EXPECT_GT(shot.width(), 600);
        }
        // Probes: the front-view icon carries its orange face, the wireframe of the seal its red.
        f->bar->TabBar()->setCurrentIndex(0);
        QApplication::processEvents();
        EXPECT_TRUE(HasColour(f->ribbon->FindButton(32785)->grab().toImage(), qRgb(0xe6, 0x7e, 0x22)));
        // A generic action from the icon theme is found.
        EXPECT_FALSE(f->ribbon->FindButton(32782)->icon().isNull());
        f->bar->TabBar()->setCurrentIndex(2);
        QApplication::processEvents();
        EXPECT_TRUE(HasColour(f->ribbon->FindButton(24716)->grab().toImage(), qRgb(0xd6, 0x27, 0x28)));
        QMenu* main = f->ribbon->MainButton()->menu();
        main->popup(QPoint(0, 0));
        QApplication::processEvents();
        main->grab().save(QStringLiteral("%1/ribbon-%2-main.png").arg(dir, english ? "en" : "zh"));
        main->close();
    }
    CStringTable::SetLanguage(UiLanguage::Chinese);
}

namespace {

// The scroll values that bring each panel of a category's row to where the first one stands.
std::vector<int> PanelEdges(QScrollArea* scroll) {
    std::vector<int> edges;
    for (QObject* child : scroll->widget()->children())
        if (auto* panel = qobject_cast<QWidget*>(child); panel && !panel->isHidden())
            edges.push_back(panel->x());
    std::sort(edges.begin(), edges.end());
    const int first = edges.empty() ? 0 : edges.front();
    for (int& edge : edges) edge -= first;
    return edges;
}

void Wheel(QScrollArea* scroll, int delta) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &event);
}

}  // namespace

// A category wider than the window moves a panel at a time: its arrows and the wheel bring the
// next panel's left edge to the left of the row, and stop at both ends.
TEST(RibbonBar, ARowWiderThanTheWindowScrollsAPanelAtATime) {
    CStringTable::SetLanguage(UiLanguage::English);
    auto f = MakeRibbon(true);
    f->bar->resize(700, 120);
    f->bar->show();
    viewer_test::ProcessPendingEvents();
    auto* scroll = f->bar->Panels()->widget(0)->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the View category fits into 700 pixels";
    const std::vector<int> edges = PanelEdges(scroll);
    ASSERT_GE(edges.size(), 3u);
    const auto next = [&](int at) {
        for (int edge : edges)
            if (edge > at) return std::min(edge, bar->maximum());
        return bar->maximum();
    };
    EXPECT_EQ(bar->value(), 0);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), next(0));
    EXPECT_GT(bar->value(), 100) << "a step moves a whole panel";
    const int second = bar->value();
    Wheel(scroll, -120);  // down: on to the right
    EXPECT_EQ(bar->value(), next(second));
    Wheel(scroll, 120);
    EXPECT_EQ(bar->value(), second);
    // A fine wheel moves once its steps add up to a notch.
    Wheel(scroll, 60);
    EXPECT_EQ(bar->value(), second);
    Wheel(scroll, 60);
    EXPECT_EQ(bar->value(), 0);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(bar->value(), 0);
    for (std::size_t i = 0; i <= edges.size(); ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), bar->maximum());
    Wheel(scroll, -120);
    EXPECT_EQ(bar->value(), bar->maximum());
    CStringTable::SetLanguage(UiLanguage::Chinese);
}

// A split button that shows its last choice keeps one width, whichever choice it shows, and its
// neighbours stay where they are; one that keeps its caption keeps its own width.
TEST(RibbonBar, SplitButtonsKeepOneWidthWhateverTheyShow) {
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        CStringTable::SetLanguage(english ? UiLanguage::English : UiLanguage::Chinese);
        auto f = MakeRibbon(true);
        f->bar->resize(2400, 120);
        f->bar->show();
        viewer_test::ProcessPendingEvents();
        // The record panel's capture button shows the capture kind chosen last.
        ASSERT_NE(f->ribbon->AddPanel(62300, AnimationRecordPanel()), nullptr);
        struct Case {
            UINT split, neighbour;
            int category;
            std::vector<UINT> choices;
        } cases[] = {
            {ID_RENDER_SHADED,
             ID_STATISTICS,
             0,
             {ID_RENDER_SHADED, ID_RENDER_SHADED_EDGES, ID_RENDER_WIREFRAME, ID_RENDER_MESH,
              ID_RENDER_TRANSPARENT}},
            {ID_CAPTURE_CAMERA,
             ID_EFFECT_FADE_IN,
             1,
             {ID_CAPTURE_CAMERA, ID_CAPTURE_SELECTED, ID_CAPTURE_SECTION, ID_CAPTURE_ALL,
              ID_ZOOM_BOX_RECORD}},
        };
        for (const Case& c : cases) {
            QToolButton* split = f->ribbon->FindButton(c.split);
            QToolButton* neighbour = f->ribbon->FindButton(c.neighbour);
            ASSERT_TRUE(split && neighbour) << c.split;
            f->bar->TabBar()->setCurrentIndex(c.category);
            viewer_test::ProcessPendingEvents();
            const int width = split->width(), x = neighbour->mapTo(f->bar.get(), QPoint()).x();
            for (UINT choice : c.choices) {
                const QString caption = f->ribbon->FindMenuAction(choice)->text();
                f->ribbon->SetRibbonElementInfo(-1, caption.toStdWString(), L"", split);
                viewer_test::ProcessPendingEvents();
                EXPECT_EQ(split->width(), width) << caption.toStdString();
                EXPECT_GE(split->width(), split->sizeHint().width()) << caption.toStdString();
                EXPECT_EQ(neighbour->mapTo(f->bar.get(), QPoint()).x(), x) << caption.toStdString();
            }
        }
        // The measure split keeps its caption: it is no wider than that caption needs.
        QToolButton* distance = f->ribbon->FindButton(ID_MEASURE_DISTANCE);
        ASSERT_NE(distance, nullptr);
        f->bar->TabBar()->setCurrentIndex(2);
        viewer_test::ProcessPendingEvents();
        EXPECT_EQ(distance->width(), distance->sizeHint().width());
    }
    CStringTable::SetLanguage(UiLanguage::Chinese);
}
