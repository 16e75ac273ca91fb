// The compact window driven over the session bus (the test runs inside its own bus, started by
// dbus-run-session) as a container drives it: a model opened, a selection reported as a signal,
// the bars and panes shown and hidden through the properties, toolbar items disabled by name, and
// the preview picture written.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QObject>
#include <QToolBar>
#include <filesystem>

#include "CInPlaceFrame.h"
#include "CKoltaApp.h"
#include "CKoltaDBusAdaptor.h"
#include "CKoltaDoc.h"
#include "MessageIds.h"
#include "support/BusClient.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::automation;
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
    // A wrong argument type is not this method.
    EXPECT_EQ(Send(interface, QStringLiteral("ExportPreview"), {42}).type(), QDBusMessage::ErrorMessage);
    const QDBusMessage introspection =
        Send(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    EXPECT_TRUE(introspection.arguments().value(0).toString().contains(
        QStringLiteral("<interface name=\"com.quorixsoft.Kolta.Embedding\">")));
}

#include "compact_frame_dbus.moc"
