// The automation interface over the session bus (the test runs inside its own bus, started by
// dbus-run-session): the running viewer serves typed methods, properties, the generic look-up
// and call, introspection data made from the tables, and its events arrive as signals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <filesystem>
#include <fstream>

#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDBusAdaptor.h"
#include "CKoltaDoc.h"
#include "CStringTable.h"
#include "support/BusClient.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::automation;
namespace fs = std::filesystem;

// Keeps the signals of the event interface.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    QList<QDBusMessage> signals_;
public slots:
    void onSignal(const QDBusMessage& message) { signals_ << message; }
};

namespace {

// A sink that fails every event, connected before the bus's own.
struct FailingSink : IAutomationEventSink {
    int calls = 0;
    HRESULT OnEvent(DISPID, const std::string&, const std::vector<CAutoValue>&) override {
        ++calls;
        return E_FAIL;
    }
};

class AutomationBus : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs dbus-run-session";
        viewer = std::make_unique<RunningViewer>("automation_dbus", QStringList{"Kolta"});
        ASSERT_EQ(viewer->status, 0);
        CStringTable::SetLanguage(UiLanguage::English);
        ASSERT_NE(viewer->app.GetDBusAdaptor(), nullptr);
        EXPECT_EQ(viewer->app.GetDBusAdaptor()->ServiceName(), QLatin1String(CKoltaDBusAdaptor::kService));
        client = std::make_unique<BusClient>(QStringLiteral("automation-client"));
        ASSERT_TRUE(client->IsConnected());
    }
    void TearDown() override {
        client.reset();
        viewer.reset();
    }

    // A call from the client's own connection while the viewer's event loop turns.
    QDBusMessage Send(const QString& interface, const QString& member, const QVariantList& args) {
        return client->Send(QLatin1String(CKoltaDBusAdaptor::kService),
                            QLatin1String(CKoltaDBusAdaptor::kPath), interface, member, args);
    }
    QDBusMessage Call(const QString& member, const QVariantList& args = {}) {
        return Send(QLatin1String(CKoltaDBusAdaptor::kInterface), member, args);
    }
    QVariant Property(const QString& name) {
        const QDBusMessage reply =
            Send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QLatin1String(CKoltaDBusAdaptor::kInterface), name});
        return reply.arguments().isEmpty() ? QVariant()
                                           : reply.arguments()[0].value<QDBusVariant>().variant();
    }
    void Listen(SignalRecorder& recorder, const char* name) {
        ASSERT_TRUE(client->Connection().connect(QString(), QLatin1String(CKoltaDBusAdaptor::kPath),
                                                 QLatin1String(CKoltaDBusAdaptor::kEventInterface),
                                                 QLatin1String(name), &recorder,
                                                 SLOT(onSignal(QDBusMessage))));
    }
    static void WaitForSignals(SignalRecorder& recorder, int count) {
        koltatest::WaitUntil([&recorder, count] { return recorder.signals_.size() >= count; }, 10000);
    }

    std::unique_ptr<RunningViewer> viewer;
    std::unique_ptr<BusClient> client;
};

}  // namespace

TEST_F(AutomationBus, IntrospectionDescribesTheTablesAndIsWellFormed) {
    const QDBusMessage reply =
        Send(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString xml = reply.arguments().value(0).toString();
    const char* fragments[] = {
        "<interface name=\"com.quorixsoft.Kolta.IKolta\">",
        "<method name=\"Open\">\n      <arg name=\"fileName\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"result\" type=\"b\" direction=\"out\"/>",
        "<property name=\"Src\" type=\"s\" access=\"readwrite\"/>",
        "<property name=\"DisplayMode\" type=\"n\" access=\"readwrite\"/>",
        "<arg name=\"strNewPlcPathOut\" type=\"s\" direction=\"out\"/>",
        "<method name=\"SetDimensionPoint\">",
        "<method name=\"Invoke\">",
        "<signal name=\"OnModelSelected\">\n      <arg name=\"placementPath\" type=\"s\"/>",
        "<signal name=\"OnItemCheck\">",
    };
    for (const char* fragment : fragments) EXPECT_TRUE(xml.contains(QString::fromUtf8(fragment))) << fragment;
    const fs::path file = viewer->process.home.path() / "introspect.xml";
    std::ofstream(file) << xml.toStdString();
    const RunResult lint = RunProgram("/usr/bin/xmllint", {"--noout", file.string()}, {}, 60);
    EXPECT_TRUE(lint.exited && lint.status == 0) << lint.err;
}

TEST_F(AutomationBus, TypedMembersOpenSaveAndCloseModels) {
    const QString sample = QString::fromStdString(viewer_test::SampleModel().string());
    QDBusMessage reply = Call(QStringLiteral("Open"), {sample});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments(), QVariantList{true});
    EXPECT_TRUE(viewer->doc()->HasModel());
    EXPECT_EQ(Property(QStringLiteral("Src")).toString(), sample);
    EXPECT_EQ(Call(QStringLiteral("GetModelViewList")).arguments().value(0).toString().split(';').size(), 11);

    // Visibility lists: a BOOL argument and a BOOL result.
    reply = Call(QStringLiteral("SetModelVisibility"), {QStringLiteral("PATH|0"), false});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(reply.arguments().isEmpty());
    EXPECT_EQ(Call(QStringLiteral("ShowFromName"), {QStringLiteral("Nobody"), true, false}).arguments(),
              QVariantList{false});
    EXPECT_EQ(Call(QStringLiteral("ChangeAllItemState"), {true}).type(), QDBusMessage::ReplyMessage);

    const QString saved = QString::fromStdString((viewer->process.home.path() / "copy.kaf").string());
    EXPECT_EQ(Call(QStringLiteral("Save"), {saved, false}).arguments(), QVariantList{true});
    EXPECT_TRUE(fs::exists(saved.toStdString()));
    const QString bom = QString::fromStdString((viewer->process.home.path() / "bom.xml").string());
    EXPECT_EQ(Call(QStringLiteral("ExportBOM"), {bom}).arguments(), QVariantList{true});
    const RunResult lint = RunProgram("/usr/bin/xmllint", {"--noout", bom.toStdString()}, {}, 60);
    EXPECT_TRUE(lint.exited && lint.status == 0) << lint.err;
    // A BSTR* argument comes back as an output after the result.
    reply = Call(QStringLiteral("AddModel"), {saved, QStringLiteral("PATH|0"), QStringLiteral("in")});
    EXPECT_EQ(reply.arguments(), (QVariantList{false, QStringLiteral("in")}));

    // Wrong argument types or counts are the dispatch table's errors.
    reply = Call(QStringLiteral("Open"), {42});
    EXPECT_EQ(reply.errorName(), QStringLiteral("com.quorixsoft.Kolta.Error.TypeMismatch"));
    reply = Call(QStringLiteral("Open"), {});
    EXPECT_EQ(reply.errorName(), QStringLiteral("com.quorixsoft.Kolta.Error.BadParamCount"));
    reply = Call(QStringLiteral("NoSuchMember"), {});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);

    Call(QStringLiteral("FileClose"));
    EXPECT_FALSE(viewer->doc()->HasModel());
    EXPECT_EQ(Property(QStringLiteral("Src")).toString(), QString());
}

TEST_F(AutomationBus, GenericLookUpAndInvokeAndProperties) {
    QDBusMessage reply = Call(QStringLiteral("GetIDsOfNames"), {QStringLiteral("selectioncolor")});
    EXPECT_EQ(reply.arguments(), QVariantList{33});
    reply = Call(QStringLiteral("GetIDsOfNames"), {QStringLiteral("Nothing")});
    EXPECT_EQ(reply.errorName(), QStringLiteral("com.quorixsoft.Kolta.Error.UnknownName"));
    // SelectWeld is declared but has no handler.
    reply = Call(QStringLiteral("Invoke"),
                 {73, int(DISPATCH_METHOD),
                  QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(QStringLiteral("1")))})});
    EXPECT_EQ(reply.errorName(), QStringLiteral("com.quorixsoft.Kolta.Error.MemberNotFound"));
    // GetParentObject by id, the argument in a variant.
    reply = Call(QStringLiteral("Invoke"), {14, int(DISPATCH_METHOD),
                                            QVariant::fromValue(QVariantList{QVariant::fromValue(
                                                QDBusVariant(QStringLiteral("PATH|0|1a|2b")))})});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toString(),
              QStringLiteral("PATH|0|1A"));
    // A property written by id.
    reply =
        Call(QStringLiteral("Invoke"),
             {34, int(DISPATCH_PROPERTYPUT),
              QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(QStringLiteral("li")))})});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Property(QStringLiteral("UserName")).toString(), QStringLiteral("li"));

    EXPECT_EQ(Property(QStringLiteral("IsShowContextMenu")), QVariant(true));
    EXPECT_EQ(Property(QStringLiteral("IsActivateEvent")), QVariant(false));
    reply = Send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                 {QLatin1String(CKoltaDBusAdaptor::kInterface), QStringLiteral("IsActivateEvent"),
                  QVariant::fromValue(QDBusVariant(true))});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(viewer->doc()->m_IsActivateEvent, 1);
    reply = Send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                 {QLatin1String(CKoltaDBusAdaptor::kInterface)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(qdbus_cast<QVariantMap>(reply.arguments().value(0)).size(), 18);
}

TEST_F(AutomationBus, EventsArriveAsSignalsBesideAFailingSink) {
    auto failing = std::make_shared<FailingSink>();
    // Connected first: the bus's own sink comes after it and must still be served.
    CKoltaEvents& events = viewer->app.GetAutomation()->Events();
    events.Advise(failing);
    SignalRecorder views, clicks;
    Listen(views, "OnModelViewExtChanged");
    Listen(clicks, "OnLButtonClick");
    ASSERT_EQ(Call(QStringLiteral("Open"), {QString::fromStdString(viewer_test::SampleModel().string())})
                  .arguments(),
              QVariantList{true});
    Call(QStringLiteral("SetModelViewByID"), {0x1000003});
    events.FireOnClickEvent(1);
    WaitForSignals(views, 1);
    WaitForSignals(clicks, 1);
    EXPECT_GE(failing->calls, 2);
    ASSERT_EQ(views.signals_.size(), 1);
    EXPECT_EQ(views.signals_[0].arguments(), QVariantList{QStringLiteral("Left")});
    ASSERT_EQ(clicks.signals_.size(), 1);
    EXPECT_TRUE(clicks.signals_[0].arguments().isEmpty());
}

#include "automation_dbus.moc"

TEST_F(AutomationBus, SelectionUserInfoAndPropertiesCarryChineseText) {
    ASSERT_EQ(Call(QStringLiteral("Open"), {QString::fromStdString(viewer_test::SampleModel().string())})
                  .arguments(),
              QVariantList{true});
    const QString user = QString::fromUtf8("李四"), department = QString::fromUtf8("工艺部"),
                  role = QString::fromUtf8("审核");
    Call(QStringLiteral("SetUserInfo"), {user, department, role});
    EXPECT_EQ(Call(QStringLiteral("GetUserInfo")).arguments(),
              QVariantList{user + ";" + department + ";" + role});

    Call(QStringLiteral("SelectModels"), {QStringLiteral("PATH|0|2;PATH|0|4")});
    EXPECT_EQ(Call(QStringLiteral("GetSelectedModels")).arguments(),
              QVariantList{QStringLiteral("PATH|0|2,Bracket left;PATH|0|4,Pin")});

    const QString title = QString::fromUtf8("材料"), value = QString::fromUtf8("不锈钢");
    EXPECT_EQ(Call(QStringLiteral("AddProperty"), {QStringLiteral("4"), title, value}).arguments(),
              QVariantList{true});
    EXPECT_EQ(
        Call(QStringLiteral("AddProperty"), {QStringLiteral("4"), title, QStringLiteral("x")}).arguments(),
        QVariantList{true});
    EXPECT_EQ(
        Call(QStringLiteral("GetPropertyValueByPropertyName"), {QStringLiteral("4"), title}).arguments(),
        QVariantList{value});
    EXPECT_EQ(Call(QStringLiteral("EditProperty"), {QStringLiteral("PATH|0|4"), title, user}).arguments(),
              QVariantList{true});
    EXPECT_EQ(
        Call(QStringLiteral("GetPropertyValueByPropertyName"), {QStringLiteral("4"), title}).arguments(),
        QVariantList{user});
    EXPECT_EQ(Call(QStringLiteral("EditProperty"), {QStringLiteral("PATH|0"), title, user}).arguments(),
              QVariantList{false});
}
