// The compact window driven over the session bus (the test runs inside its own bus, started by
// dbus-run-session) as a container drives it: a model opened, a selection reported as a signal,
// the bars and panes shown and hidden through the properties, toolbar items disabled by name, and
// the preview picture written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CBaseCmdObj.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CInPlaceFrame.h"
#include "CIpProcessEmluatorBar.h"
#include "CKoltaApp.h"
#include "CKoltaDBusAdaptor.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CTDriver.h"
#include "CToolbarLabel.h"
#include "HBhvBehaviorManager.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/BusClient.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::automation;
using namespace kolta::viewer;
namespace fs = std::filesystem;

// Keeps the signals it is connected to.
class CompactSignals : public QObject {
    Q_OBJECT
public:
    QList<QDBusMessage> received;
public slots:
    void onSignal(const QDBusMessage& message) { received << message; }
};

namespace {

class CompactBus : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs dbus-run-session";
        viewer = std::make_unique<RunningViewer>("compact_dbus", QStringList{"Kolta", "--compact"});
        ASSERT_EQ(viewer->status, 0);
        ASSERT_NE(viewer->app.GetDBusAdaptor(), nullptr);
        ASSERT_NE(viewer->app.GetCompactFrame(), nullptr);
        client = std::make_unique<BusClient>(QStringLiteral("compact-client"));
        ASSERT_TRUE(client->IsConnected());
    }
    void TearDown() override {
        client.reset();
        viewer.reset();
    }

    QDBusMessage Send(const QString& interface, const QString& member, const QVariantList& args) {
        return client->Send(viewer->app.GetDBusAdaptor()->ServiceName(),
                            QLatin1String(CKoltaDBusAdaptor::kPath), interface, member, args);
    }
    QDBusMessage Call(const QString& member, const QVariantList& args = {}) {
        return Send(QLatin1String(CKoltaDBusAdaptor::kInterface), member, args);
    }
    QDBusMessage SetProperty(const QString& name, const QVariant& value) {
        return Send(
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            {QLatin1String(CKoltaDBusAdaptor::kInterface), name, QVariant::fromValue(QDBusVariant(value))});
    }
    // The posted frame messages have been handled once this holds or the time is up.
    static bool Within(const std::function<bool()>& fact) { return koltatest::WaitUntil(fact, 10000); }
    CInPlaceFrame* compact() const { return viewer->app.GetCompactFrame(); }
    bool BarVisible(CInPlaceFrame::Bar bar) const { return compact()->GetBar(bar)->isVisible(); }
    SoKAF_MainDoc* scene() const { return viewer->doc()->GetSceneDocument(); }
    CCommandMgr* commands() const { return viewer->frame()->GetCommandHost()->GetCommandMgr(); }
    // A copy of the sample in the viewer's home, opened over the bus.
    fs::path OpenCopyOfSample(const char* name) {
        const fs::path copy = viewer->process.home.path() / name;
        fs::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", copy, fs::copy_options::overwrite_existing);
        EXPECT_EQ(Call(QStringLiteral("Open"), {QString::fromStdString(copy.string())}).arguments(),
                  QVariantList{true});
        return copy;
    }

    std::unique_ptr<RunningViewer> viewer;
    std::unique_ptr<BusClient> client;
};

}  // namespace

TEST_F(CompactBus, AContainerOpensSelectsTogglesBarsAndDisablesItems) {
    const QString sample = QString::fromStdString(viewer_test::SampleModel().string());
    ASSERT_EQ(Call(QStringLiteral("Open"), {sample}).arguments(), QVariantList{true});
    ASSERT_TRUE(viewer->doc()->HasModel());
    EXPECT_TRUE(viewer->doc()->IsEmbedded());

    // A selection in the scene comes back as the selection signal.
    CompactSignals selected;
    ASSERT_TRUE(client->Connection().connect(
        QString(), QLatin1String(CKoltaDBusAdaptor::kPath), QLatin1String(CKoltaDBusAdaptor::kEventInterface),
        QStringLiteral("OnModelSelected"), &selected, SLOT(onSignal(QDBusMessage))));
    Call(QStringLiteral("SelectModels"), {QStringLiteral("PATH|0|4")});
    ASSERT_TRUE(Within([&] { return !selected.received.isEmpty(); }));
    EXPECT_EQ(selected.received.front().arguments(),
              (QVariantList{QStringLiteral("PATH|0|4"), QStringLiteral("Pin")}));

    // The properties and the by-name method show and hide the compact window's bars and panes.
    EXPECT_TRUE(BarVisible(CInPlaceFrame::Standard));
    ASSERT_EQ(SetProperty(QStringLiteral("ShowToolBar"), false).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(Within([&] { return !BarVisible(CInPlaceFrame::Standard); }));
    SetProperty(QStringLiteral("ShowAssemblyPanel"), false);
    EXPECT_TRUE(Within([&] { return !compact()->GetPane(IDW_MODEL_TREE_PANE)->isVisible(); }));
    SetProperty(QStringLiteral("ShowViewPanel"), false);
    EXPECT_TRUE(Within([&] { return !compact()->GetPane(IDW_VIEWS_PANE)->isVisible(); }));
    struct Case {
        const char* name;
        CInPlaceFrame::Bar bar;
    };
    const Case bars[] = {{"Toolbar", CInPlaceFrame::Standard}, {"PMI", CInPlaceFrame::Markup},
                         {"CLIP", CInPlaceFrame::Section},     {"REC", CInPlaceFrame::Animation},
                         {"ASSY", CInPlaceFrame::Assembly},    {"COLLISION", CInPlaceFrame::Clash}};
    for (const Case& c : bars) {
        EXPECT_EQ(Call(QStringLiteral("ShowHideToolBarByName"), {QLatin1String(c.name), true}).arguments(),
                  QVariantList{true});
        EXPECT_TRUE(Within([&] { return BarVisible(c.bar); })) << c.name;
        Call(QStringLiteral("ShowHideToolBarByName"), {QLatin1String(c.name), false});
        EXPECT_TRUE(Within([&] { return !BarVisible(c.bar); })) << c.name;
    }

    // Toolbar items disabled and enabled again by name.
    QAction* front = compact()->FindItem(32785);
    QAction* snapshot = compact()->FindItem(32858);
    ASSERT_TRUE(front && snapshot);
    Call(QStringLiteral("SetToolBarItemEnable"), {QStringLiteral("ViewFront"), false});
    Call(QStringLiteral("SetToolBarItemEnable"), {QStringLiteral("SavePicture"), false});
    EXPECT_TRUE(Within([&] { return !front->isEnabled() && !snapshot->isEnabled(); }));
    Call(QStringLiteral("SetToolBarItemEnable"), {QStringLiteral("ViewFront"), true});
    EXPECT_TRUE(Within([&] { return front->isEnabled(); }));
    EXPECT_FALSE(snapshot->isEnabled());
}

// A driving program hears the truth about every open the compact window cannot make: false,
// whether the model shown stays (a file refused before it is read) or has gone (a damaged one).
TEST_F(CompactBus, AFailedOpenAnswersFalse) {
    const fs::path home = viewer->process.home.path();
    const fs::path model = OpenCopyOfSample("model.kaf");
    std::ofstream(home / "bad.kaf") << "no model here\n";
    ASSERT_EQ(::mkfifo((home / "pipe.kaf").c_str(), 0600), 0);
    fs::create_directory(home / "folder.kaf");
    std::ofstream(home / "damaged.step") << "ISO-10303-21;\n";
    // A converter that fails.
    const fs::path converter = home / "convert.sh";
    std::ofstream(converter) << "#!/bin/sh\nexit 3\n";
    fs::permissions(converter, fs::perms::owner_all);
    viewer->app.m_pConfig->setUserConfigParam("ConverterProgram", converter.string());
    const struct {
        const char* name;
        bool keepsModel;
    } cases[] = {{"bad.kaf", true},    {"missing.kaf", true},  {"pipe.kaf", true},
                 {"folder.kaf", true}, {"missing.step", true}, {"damaged.step", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCopyOfSample("model.kaf");
        viewer->process.prompts.clear();
        EXPECT_EQ(
            Call(QStringLiteral("Open"), {QString::fromStdString((home / c.name).string())}).arguments(),
            QVariantList{false});
        EXPECT_EQ(viewer->doc()->HasModel(), c.keepsModel);
        EXPECT_EQ(viewer->doc()->GetPathName(), c.keepsModel ? model : fs::path());
        EXPECT_FALSE(viewer->process.prompts.empty());
    }
}

TEST_F(CompactBus, ThePreviewIsWrittenOverTheEmbeddingInterface) {
    const fs::path file = fs::path(KOLTA_SHOT_DIR) / "compact-preview.png";
    fs::create_directories(file.parent_path());
    fs::remove(file);
    const QString interface = QLatin1String(CKoltaDBusAdaptor::kEmbeddingInterface);
    const QString path = QString::fromStdString(file.string());
    // Without a model there is no picture.
    EXPECT_EQ(Send(interface, QStringLiteral("ExportPreview"), {path}).arguments(), QVariantList{false});
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(Call(QStringLiteral("Open"), {QString::fromStdString(viewer_test::SampleModel().string())})
                  .arguments(),
              QVariantList{true});
    EXPECT_EQ(Send(interface, QStringLiteral("ExportPreview"), {path}).arguments(), QVariantList{true});
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(1280, 1280));
    // Not black: the background in the corner, the model's colours over a good part of it.
    const QRgb background = image.pixel(2, 2);
    EXPECT_GT(qRed(background) + qGreen(background) + qBlue(background), 60);
    int model = 0;
    for (int y = 0; y < 1280; y += 16)
        for (int x = 0; x < 1280; x += 16)
            if (ColourDistance(image.pixel(x, y), background) > 30) ++model;
    EXPECT_GT(model, 80 * 80 / 40);
    // A named pipe or a device is refused with the reason, at once, and left as it is; the
    // calls after it are answered.
    viewer_test::TempHome home;
    const fs::path fifo = home.path() / "preview.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& special : {fifo, fs::path("/dev/null")}) {
        const QDBusMessage refused =
            Send(interface, QStringLiteral("ExportPreview"), {QString::fromStdString(special.string())});
        ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage) << special;
        EXPECT_TRUE(refused.errorMessage().contains(QString::fromStdString(special.string()))) << special;
        EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("not a regular file")))
            << refused.errorMessage().toStdString();
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Send(interface, QStringLiteral("ExportPreview"), {path}).arguments(), QVariantList{true});
    // A wrong argument type is not this method.
    EXPECT_EQ(Send(interface, QStringLiteral("ExportPreview"), {42}).type(), QDBusMessage::ErrorMessage);
    const QDBusMessage introspection =
        Send(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    EXPECT_TRUE(introspection.arguments().value(0).toString().contains(
        QStringLiteral("<interface name=\"com.quorixsoft.Kolta.Embedding\">")));
}

namespace {

// The current command's parameter as text: a colour's components, an integer, a text.
std::string Param(CCommandMgr* manager, const wchar_t* name) {
    CBaseCmdObj* command = manager->GetCurrentCmd();
    SoKAF_Value value;
    if (!command || command->GetParamValue(name, value) != 0) return "<absent>";
    SbColor4f colour;
    int number = 0;
    std::wstring text;
    if (value.getValue(colour) == 0)
        return QStringLiteral("%1,%2,%3,%4")
            .arg(colour[0])
            .arg(colour[1])
            .arg(colour[2])
            .arg(colour[3])
            .toStdString();
    if (value.getValue(number) == 0) return std::to_string(number);
    if (value.getValue(text) == 0) return "'" + QString::fromStdWString(text).toStdString() + "'";
    return "?";
}

}  // namespace

// The members kept for the embedded document act in the compact window: the markup commands
// start by class name with their own parameters (colours as components, numbers as numbers,
// the top-display flag on the scene state), a command already running is not started again,
// and the screenshot, the PMI switch, the tag editor and the magnetic-line properties act.
TEST_F(CompactBus, TheInPlaceMembersStartTheirCommandsInTheCompactWindow) {
    auto* config = viewer->app.m_pConfig;
    auto* highlight = config->mutable_pmi()->mutable_rgb_pmihighlightcolor();
    highlight->set_ir(200);
    highlight->set_ig(10);
    highlight->set_ib(30);
    config->setUserConfigParam("PMIEnvelopeBackColor", std::int32_t(0x123456));
    config->setUserConfigParam("MagneticlineHighLight", std::int32_t(0x0000FE));
    config->setUserConfigParam("DispTopmost", true);
    config->setUserConfigParam("SuffixValue", std::string("A"));
    // Without a model nothing starts.
    EXPECT_EQ(Call(QStringLiteral("AddNoteSuffix")).arguments(), QVariantList{false});
    EXPECT_EQ(Call(QStringLiteral("CustomScreenShot")).arguments(), QVariantList{false});
    OpenCopyOfSample("members.kaf");
    SoKAF_State* state = scene()->getKAFState();
    state->setTopDsp(false);

    struct Case {
        const char* member;
        UINT command;
        std::vector<std::pair<const wchar_t*, std::string>> params;
        bool top;  // sets the top-display flag
    };
    const Case cases[] = {
        {"CreateComponentSNNote",
         ID_SERIAL_NUMBER,
         {{L"KoltaCfg_PMI_HLColor", "200,10,30,0"},
          {L"KoltaCfg_PMI_EnvelopeBackColor", std::to_string(0x123456)},
          {L"KoltaCfg_PMI_EnvelopeFrameColor", "0"}},
         true},
        {"CreateMegneticLine",
         ID_MAGNETIC_LINE,
         {{L"KoltaCfg_Magneticline_HLColor", "254"},
          {L"KoltaCfg_Magneticline_DispColor", std::to_string(0xFF0000)}},
         true},
        {"AddNoteSuffix", ID_NOTE_SUFFIX_ADD, {{L"KoltaCfg_PMI_Suffix", "'A'"}}, false},
        {"EditNoteSuffix", ID_NOTE_SUFFIX_EDIT, {{L"KoltaCfg_PMI_Suffix", "<absent>"}}, false},
        // The component note goes through the command host: the standard parameters.
        {"CreateComponentNoteMethod", ID_COMPONENT_NOTE, {{L"KoltaCfg_PMI_HLColor", "200,10,30,0"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        state->setTopDsp(false);
        EXPECT_EQ(Call(QLatin1String(c.member)).arguments(), QVariantList{true});
        ASSERT_NE(commands()->GetCurrentCmd(), nullptr);
        EXPECT_EQ(commands()->GetCurrentCmdID(), c.command);
        EXPECT_NE(Param(commands(), L"ModelRoot"), "<absent>");
        for (const auto& [name, text] : c.params)
            EXPECT_EQ(Param(commands(), name), text) << QString::fromWCharArray(name).toStdString();
        EXPECT_EQ(state->isTopDsp(), c.top);
        // Already running: the starters start nothing; the host's note ends its command.
        const bool again = c.command == ID_COMPONENT_NOTE;
        EXPECT_EQ(Call(QLatin1String(c.member)).arguments(), QVariantList{again});
        EXPECT_EQ(commands()->GetNumRunningCmd(), again ? 0 : 1);
        commands()->TerminateAllCommand();
    }

    // The screenshot command comes up after the answer and waits for the user, who ends it
    // with Esc here.
    UINT shown = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        shown = commands()->GetCurrentCmdID();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal, &escape);
    });
    user.start(50);
    EXPECT_EQ(Call(QStringLiteral("CustomScreenShot")).arguments(), QVariantList{true});
    EXPECT_TRUE(Within([&] { return shown != 0 && commands()->GetNumRunningCmd() == 0; }));
    user.stop();
    EXPECT_EQ(shown, UINT(ID_SCREENSHOT));
    // The PMI switch of the views pane, the editors through the view.
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllPMINodeKit(scene()->getActiveComp()->getRootNode(), kits);
    ASSERT_FALSE(kits.empty());
    const QString note = QString::number(kits.front()->getID());
    EXPECT_EQ(Call(QStringLiteral("ShowHideAllPMI"), {false}).arguments(), QVariantList{true});
    EXPECT_EQ(Call(QStringLiteral("GetPMIStateById"), {note}).arguments(),
              QVariantList{note + QStringLiteral(",false;")});
    EXPECT_EQ(Call(QStringLiteral("ShowHideAllPMI"), {true}).arguments(), QVariantList{true});
    EXPECT_EQ(Call(QStringLiteral("GetPMIStateById"), {note}).arguments(),
              QVariantList{note + QStringLiteral(",true;")});
    EXPECT_EQ(Call(QStringLiteral("EditTagMethod")).arguments(), QVariantList{true});
    EXPECT_EQ(Call(QStringLiteral("MegneticLinePropertySet")).arguments(), QVariantList{true});
}

// Esc and Delete pressed in the compact window reach neither the view nor the panes (the
// container decides); text boxes keep them, and releasing Esc still ends the running command.
TEST_F(CompactBus, EscAndDeleteAreSwallowedInTheCompactWindow) {
    OpenCopyOfSample("keys.kaf");
    WaitUntilShown(compact());
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllPMINodeKit(scene()->getActiveComp()->getRootNode(), kits);
    ASSERT_FALSE(kits.empty());
    const QString note = QString::number(kits.front()->getID());
    Call(QStringLiteral("SelectPMI"), {note});
    ASSERT_EQ(scene()->getNumSelected(), 1);
    QWidget* gl = viewer->frame()->GetActiveView()->GetViewer()->getGLWidget();
    const auto key = [](QWidget* target, QEvent::Type type, int code) {
        QKeyEvent event(type, code, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        ProcessPendingEvents();
    };
    key(gl, QEvent::KeyPress, Qt::Key_Delete);
    key(gl, QEvent::KeyRelease, Qt::Key_Delete);
    EXPECT_EQ(Call(QStringLiteral("GetPMIStateById"), {note}).arguments(),
              QVariantList{note + QStringLiteral(",true;")});
    EXPECT_TRUE(viewer->process.prompts.empty());

    ASSERT_EQ(Call(QStringLiteral("AddNoteSuffix")).arguments(), QVariantList{true});
    key(gl, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(commands()->GetNumRunningCmd(), 1);
    key(gl, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(Within([&] { return commands()->GetNumRunningCmd() == 0; }));

    QComboBox* heights = compact()->FindCombo(ID_TEXT_HEIGHT_COMBO);
    ASSERT_TRUE(heights && heights->lineEdit());
    heights->lineEdit()->setText(QStringLiteral("12"));
    heights->lineEdit()->setCursorPosition(0);
    key(heights->lineEdit(), QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(heights->lineEdit()->text(), QStringLiteral("2"));
}

namespace {

// The slider's thumb and a point on its groove at a percentage, in the slider's pixels.
QPoint ThumbCentre(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

QPoint GroovePoint(QSlider* slider, int percent) {
    const int handle = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
    const int span = slider->width() - handle;
    return QPoint(handle / 2 + QStyle::sliderPositionFromValue(0, 100, percent, span), slider->height() / 2);
}

void Mouse(QWidget* target, QEvent::Type type, const QPoint& at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    ProcessPendingEvents();
}

}  // namespace

// The sample with an animation recorded on it (the pin lifted by 40 over 2 seconds), saved and
// opened again in the compact window: the time slider puts the pin where the animation has it
// when the thumb is let go, pages by a fifth, goes to the end with the End key, keeps its
// thumb while the 200 ms update runs, and a play it paused goes on forward.
TEST_F(CompactBus, TheTimeSliderMovesThePinOfTheRecordedAnimation) {
    const fs::path model = OpenCopyOfSample("pin-lift.kaf");
    NS_AnimEngine::HBhvBehaviorManager* animation = viewer->doc()->GetCurrentAnimation();
    ASSERT_NE(animation, nullptr);
    SbMatrix own;
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(scene(), "4", own, false, true));
    const NS_AnimEngine::HPoint start(own[3][0], own[3][1], own[3][2]);
    std::string target;
    ASSERT_TRUE(NS_AnimEngine::CAnimationAPI::ConvertPlcPathToAEPlcPath("4", target, 16));
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    recorder->SetAEManager(viewer->doc()->GetDocData()->GetAnimationManager());
    recorder->m_iAutoKeyFrameLength = 20;
    animation->m_iTicksPerSecond = 10;
    ASSERT_TRUE(recorder->RecInsPosRot({target}, {"Pin lift"}, {start}, {{start.x, start.y + 40, start.z}},
                                       {NS_AnimEngine::HQuat()}, {NS_AnimEngine::HQuat()},
                                       {NS_AnimEngine::HPoint()}, false, true, animation));
    const QString path = QString::fromStdString(model.string());
    ASSERT_EQ(Call(QStringLiteral("Save"), {path, false}).arguments(), QVariantList{true});
    const fs::path aeFile = viewer->process.home.path() / "pin-liftAE.xml";
    ASSERT_TRUE(fs::exists(aeFile));
    Call(QStringLiteral("FileClose"));
    ASSERT_EQ(Call(QStringLiteral("Open"), {path}).arguments(), QVariantList{true});
    animation = viewer->doc()->GetCurrentAnimation();
    ASSERT_TRUE(animation && animation->HasAnimations());
    animation->m_iTicksPerSecond = 10;
    // The animation file stays beside the pictures, for a look at it in the program.
    fs::create_directories(KOLTA_SHOT_DIR);
    fs::copy_file(aeFile, fs::path(KOLTA_SHOT_DIR) / "compact-pin-liftAE.xml",
                  fs::copy_options::overwrite_existing);

    Call(QStringLiteral("ShowHideToolBarByName"), {QStringLiteral("REC"), true});
    ASSERT_TRUE(Within([&] { return BarVisible(CInPlaceFrame::Animation); }));
    WaitUntilShown(compact());
    CIpProcessEmluatorBar* bar = compact()->GetAnimationBar();
    QSlider* slider = bar->GetSlider();
    ASSERT_TRUE(slider && slider->isVisible());
    View3DInventorViewer* view = viewer->frame()->GetActiveView()->GetViewer();
    const auto lift = [&] {
        SbMatrix now;
        CGraphOperation::GetInsMatrixByPlcPath(scene(), "4", now, false, true);
        return now[3][1] - start.y;
    };
    Call(QStringLiteral("Play"), {QVariant::fromValue<short>(0)});
    compact()->OnIdleUpdate();
    EXPECT_EQ(slider->value(), 0);
    EXPECT_NEAR(lift(), 0, 0.01);
    const QImage before = GrabNextFrame(view, fs::path(KOLTA_SHOT_DIR) / "compact-slider-start.png");

    // A drag: nothing moves while the thumb is held, not even by the idle update.
    Mouse(slider, QEvent::MouseButtonPress, ThumbCentre(slider));
    ASSERT_TRUE(slider->isSliderDown());
    Mouse(slider, QEvent::MouseMove, GroovePoint(slider, 50));
    EXPECT_NEAR(slider->sliderPosition(), 50, 2);
    EXPECT_NEAR(lift(), 0, 0.01);
    compact()->OnIdleUpdate();
    EXPECT_NEAR(slider->sliderPosition(), 50, 2);
    Mouse(slider, QEvent::MouseButtonRelease, GroovePoint(slider, 50));
    const float half = animation->GetCurrentTickByPercentage();
    EXPECT_NEAR(half, 50, 2);
    EXPECT_NEAR(lift(), 40 * half / 100, 0.5);
    EXPECT_EQ(bar->GetTimeLabel()->text(), QString::fromStdWString(CInPlaceFrame::AnimationTimeText(
                                               animation->GetCurrentTick(), animation->m_iTicksPerSecond)));
    const QImage moved = GrabNextFrame(view, fs::path(KOLTA_SHOT_DIR) / "compact-slider-half.png");
    int changed = 0;
    for (int y = 0; y < moved.height(); y += 3)
        for (int x = 0; x < moved.width(); x += 3)
            if (before.pixel(x, y) != moved.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 50);

    // A click on the groove past the thumb pages a fifth on; End goes to the end.
    Mouse(slider, QEvent::MouseButtonPress, GroovePoint(slider, 95));
    Mouse(slider, QEvent::MouseButtonRelease, GroovePoint(slider, 95));
    EXPECT_NEAR(animation->GetCurrentTickByPercentage(), half + 20, 0.5);
    EXPECT_NEAR(lift(), 40 * (half + 20) / 100, 0.5);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(slider, &end);
    EXPECT_NEAR(animation->GetCurrentTickByPercentage(), 100, 0.01);
    EXPECT_NEAR(lift(), 40, 0.5);
    GrabNextFrame(view, fs::path(KOLTA_SHOT_DIR) / "compact-slider-end.png");

    // A play that the slider interrupts goes on forward once the thumb is let go, a reverse
    // play too.
    NS_AnimEngine::CTDriver* driver = NS_AnimEngine::CTDriver::GetDriver();
    double now = 100;
    driver->SetClock([&now] { return now; });
    animation->SetCurrentTickByPercentage(50);
    animation->ContinueReverse();
    ASSERT_TRUE(animation->m_bPlaying && animation->m_bReverse);
    Mouse(slider, QEvent::MouseButtonPress, ThumbCentre(slider));
    Mouse(slider, QEvent::MouseMove, GroovePoint(slider, 25));
    EXPECT_FALSE(animation->m_bPlaying);
    EXPECT_TRUE(bar->m_bResume);
    Mouse(slider, QEvent::MouseButtonRelease, GroovePoint(slider, 25));
    EXPECT_TRUE(animation->m_bPlaying);
    EXPECT_FALSE(animation->m_bReverse);
    EXPECT_FALSE(bar->m_bResume);
    EXPECT_NEAR(animation->GetCurrentTickByPercentage(), 25, 2);
    animation->Stop(false);
    driver->SetClock(nullptr);
}

#include "compact_frame_dbus.moc"
