// The automation interface over the session bus (the test runs inside its own bus, started by
// dbus-run-session): the running viewer serves typed methods, properties, the generic look-up
// and call, introspection data made from the tables, and its events arrive as signals.
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/sensors/SoNodeSensor.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QTimer>
#include <QTreeWidgetItem>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CAssemblyDlg.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDBusAdaptor.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "CTaggingDlg.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/UserNoteGroup.h"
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
    // A copy of the sample in the viewer's home, opened over the bus.
    QString OpenCopyOfSample(const char* name) {
        const fs::path copy = viewer->process.home.path() / name;
        fs::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", copy, fs::copy_options::overwrite_existing);
        const QString path = QString::fromStdString(copy.string());
        EXPECT_EQ(Call(QStringLiteral("Open"), {path}).arguments(), QVariantList{true});
        return path;
    }
    SoKAF_MainDoc* scene() const { return viewer->doc()->GetSceneDocument(); }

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

namespace {

// The tree items, depth first, and the one whose text starts with a name.
std::vector<QTreeWidgetItem*> TreeItems(CDragTreeCtrl* tree) {
    std::vector<QTreeWidgetItem*> items, stack;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) stack.push_back(tree->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        items.push_back(item);
        for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
    }
    return items;
}

QTreeWidgetItem* TreeItem(CDragTreeCtrl* tree, const QString& name) {
    for (QTreeWidgetItem* item : TreeItems(tree))
        if (item->text(0).startsWith(name)) return item;
    return nullptr;
}

// A left click on the label of the tree's row at that point, as the mouse makes it.
void ClickRow(CDragTreeCtrl* tree, const QPoint& at) {
    QWidget* viewport = tree->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        ProcessPendingEvents();
    }
}

QPoint LabelPoint(CDragTreeCtrl* tree, QTreeWidgetItem* item) {
    const QRect row = tree->visualItemRect(item);
    return QPoint(row.left() + 40, row.center().y());
}

}  // namespace

// The model tree follows a deletion over the bus as it follows an added model: the row of the
// deleted instance goes with it, so a click where it was and on every row left is safe (a
// click on the stale row read the freed kit). The top is never deleted.
TEST_F(AutomationBus, ADeletedInstanceLeavesTheTreeAndTheTopStays) {
    OpenCopyOfSample("delete.kaf");
    ASSERT_TRUE(WaitUntilDrawn(viewer->frame()));
    Mox_DocumentManager* model = scene()->getMoxDocManager();
    CDragTreeCtrl* tree = viewer->app.GetAssemblyDlg()->GetTree();
    tree->expandAll();
    QTreeWidgetItem* pin = TreeItem(tree, QStringLiteral("Pin"));
    ASSERT_NE(pin, nullptr);
    const QPoint pinRow = LabelPoint(tree, pin);
    const std::size_t rows = TreeItems(tree).size();
    // The pin's row and the rows of its parts.
    std::size_t pinRows = 0;
    for (std::vector<QTreeWidgetItem*> stack{pin}; !stack.empty(); ++pinRows) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        for (int i = 0; i < item->childCount(); ++i) stack.push_back(item->child(i));
    }
    Call(QStringLiteral("SelectModels"), {QStringLiteral("PATH|0|4")});
    ASSERT_EQ(scene()->getNumSelected(), 1);

    for (const char* top : {"PATH|0", "0", ""}) {
        ASSERT_EQ(Call(QStringLiteral("DeleteModelbyId"), {QLatin1String(top)}).type(),
                  QDBusMessage::ReplyMessage);
        EXPECT_EQ(TreeItems(tree).size(), rows) << top;
        EXPECT_EQ(scene()->getTopPrototype()->getNumEleChildren(), 4) << top;
        EXPECT_NE(model->GetInstanceByPath(L"PATH|0|4"), nullptr) << top;
    }
    EXPECT_FALSE(viewer->doc()->IsModified());

    Call(QStringLiteral("DeleteModelbyId"), {QStringLiteral("PATH|0|4")});
    EXPECT_EQ(model->GetInstanceByPath(L"PATH|0|4"), nullptr);
    EXPECT_EQ(CGraphOperation::GetChildByPath(scene(), "4"), nullptr);
    EXPECT_EQ(TreeItem(tree, QStringLiteral("Pin")), nullptr);
    EXPECT_EQ(TreeItems(tree).size(), rows - pinRows);
    EXPECT_EQ(scene()->getNumSelected(), 0);
    EXPECT_TRUE(viewer->doc()->IsModified());
    // A second time names nothing.
    Call(QStringLiteral("DeleteModelbyId"), {QStringLiteral("PATH|0|4")});
    EXPECT_EQ(TreeItems(tree).size(), rows - pinRows);

    ClickRow(tree, pinRow);
    for (QTreeWidgetItem* item : TreeItems(tree)) {
        const QString label = item->text(0);
        ClickRow(tree, LabelPoint(tree, item));
        if (label.startsWith(QStringLiteral("Bracket left"))) {
            EXPECT_EQ(Call(QStringLiteral("GetSelectedModels")).arguments(),
                      QVariantList{QStringLiteral("PATH|0|2,Bracket left")});
        }
    }
    EXPECT_EQ(Property(QStringLiteral("Src")).toString().isEmpty(), false);
}

// Src written with a foreign CAD file converts it through the converter and opens the model it
// writes; a conversion that fails says so and keeps the model that was shown.
TEST_F(AutomationBus, SrcConvertsAForeignFileAndAFailedConversionKeepsTheModel) {
    const fs::path home = viewer->process.home.path();
    const QString shown = OpenCopyOfSample("shown.kaf");
    // A stand-in converter: the sample as the converted model, or a failure for "broken" inputs.
    const fs::path converter = home / "convert.sh";
    {
        std::ofstream script(converter);
        script << "#!/bin/sh\ncase \"$1\" in *broken*) exit 1;; esac\n"
               << "cp '" << KOLTA_SAMPLES << "/bracket-assembly.kaf' \"$2/$(basename \"$1\").kaf\"\n";
    }
    fs::permissions(converter, fs::perms::owner_all);
    viewer->app.m_pConfig->setUserConfigParam("ConverterProgram", converter.string());
    struct Case {
        const char* file;
        bool converts;
    };
    const Case cases[] = {{"broken.step", false}, {"gear.step", true}, {"broken.igs", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path input = home / c.file;
        std::ofstream(input) << "ISO-10303-21;\n";
        SoKAF_ComponentKit* before = scene()->getTopPrototype();
        // Whether the shown model's scene went: a new one may take its address.
        bool gone = false;
        SoNodeSensor watch([](void*, SoSensor*) {}, nullptr);
        watch.setDeleteCallback([](void* flag, SoSensor*) { *static_cast<bool*>(flag) = true; }, &gone);
        watch.attach(before);
        viewer->process.prompts.clear();
        // A conversion that fails is an error to the caller.
        ASSERT_EQ(Send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                       {QLatin1String(CKoltaDBusAdaptor::kInterface), QStringLiteral("Src"),
                        QVariant::fromValue(QDBusVariant(QString::fromStdString(input.string())))})
                      .type(),
                  c.converts ? QDBusMessage::ReplyMessage : QDBusMessage::ErrorMessage);
        ASSERT_TRUE(viewer->doc()->HasModel());
        EXPECT_EQ(scene()->getTopPrototype()->getNumEleChildren(), 4);
        const QString src = Property(QStringLiteral("Src")).toString();
        if (c.converts) {
            EXPECT_TRUE(src.endsWith(QStringLiteral("/gear.step.kaf"))) << src.toStdString();
            EXPECT_TRUE(gone || scene()->getTopPrototype() != before);
            EXPECT_TRUE(viewer->process.prompts.empty());
            EXPECT_EQ(viewer->doc()->GetDocData()->m_nConvertFlag, 1);
            // The tree shows the converted model.
            EXPECT_NE(TreeItem(viewer->app.GetAssemblyDlg()->GetTree(), QStringLiteral("Pin")), nullptr);
            viewer->doc()->GetDocData()->m_nConvertFlag = 0;
        } else {
            EXPECT_FALSE(gone);
            EXPECT_EQ(scene()->getTopPrototype(), before);
            ASSERT_EQ(viewer->process.prompts.size(), 1u);
            EXPECT_NE(
                QString::fromStdWString(viewer->process.prompts[0].text).indexOf(QStringLiteral("onvert")),
                -1)
                << QString::fromStdWString(viewer->process.prompts[0].text).toStdString();
        }
        if (c.file == std::string("broken.step")) {
            EXPECT_EQ(src, shown);
        }
    }
}

// A model view's id applies that view: its camera, and its PMI shown (all were hidden); the id,
// the name and the view-change event follow. A standard id still turns the camera.
TEST_F(AutomationBus, SetModelViewByIdAppliesTheModelViewsCameraAndDisplay) {
    OpenCopyOfSample("views.kaf");
    const QStringList entries =
        Call(QStringLiteral("GetModelViewList")).arguments().value(0).toString().split(';');
    ASSERT_GE(entries.size(), 10);
    const int isometric = entries[8].section(',', 0, 0).toInt();
    ASSERT_EQ(entries[8].section(',', 1), QStringLiteral("Isometric"));
    // The list names the model view by its own id; its scene kit carries the id of the view's node.
    Mox_ProtoType* proto = scene()->getDefaultMoxProto();
    ASSERT_NE(proto, nullptr);
    std::uint32_t nodeId = 0;
    for (std::uint64_t i = 0; i < proto->GetViewNum(); ++i)
        if (Mox_View* view = proto->GetView(i); view && int(view->GetID() | 0x2000000) == isometric)
            nodeId = std::uint32_t(view->GetNode()->GetID());
    SoKAF_NodeKit* kit = CGraphOperation::GetNodeKitById(scene(), "", nodeId);
    ASSERT_NE(kit, nullptr);
    SoCamera* stored = static_cast<SoKAF_ModelDisplay*>(static_cast<SoNode*>(kit->getNodeEnt()))->getCamera();
    ASSERT_NE(stored, nullptr);
    SignalRecorder views;
    Listen(views, "OnModelViewExtChanged");

    Call(QStringLiteral("SetPMIVisibity"), {QString(), false});
    Call(QStringLiteral("SetModelViewByID"), {0x1000002});
    WaitForSignals(views, 1);
    Call(QStringLiteral("SetModelViewByID"), {isometric});
    WaitForSignals(views, 2);
    ASSERT_EQ(views.signals_.size(), 2);
    EXPECT_EQ(views.signals_[0].arguments(), QVariantList{QStringLiteral("Back")});
    EXPECT_EQ(views.signals_[1].arguments(), QVariantList{QStringLiteral("Isometric")});
    EXPECT_EQ(Call(QStringLiteral("GetModelViewID")).arguments(), QVariantList{isometric});
    EXPECT_EQ(Property(QStringLiteral("ModelView")).toString(), QStringLiteral("Isometric"));
    SoCamera* camera = viewer->frame()->GetActiveView()->GetViewer()->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getTypeId(), stored->getTypeId());
    EXPECT_TRUE(camera->position.getValue().equals(stored->position.getValue(), 1e-3f));
    EXPECT_TRUE(camera->orientation.getValue().equals(stored->orientation.getValue(), 1e-4f));
    // The view's linked note is shown again.
    const std::vector<SoKAF_NodeKit*> pmi = [&] {
        std::vector<SoKAF_NodeKit*> kits;
        CGraphOperation::GetAllPMINodeKit(scene()->getActiveComp()->getRootNode(), kits);
        return kits;
    }();
    ASSERT_FALSE(pmi.empty());
    const QString id = QString::number(pmi.front()->getID());
    EXPECT_EQ(Call(QStringLiteral("GetPMIStateById"), {id}).arguments(),
              QVariantList{id + QStringLiteral(",true;")});
    // An id that names no view changes nothing but the id.
    Call(QStringLiteral("SetModelViewByID"), {0x2000000 | 0xFFFFF0});
    EXPECT_EQ(Property(QStringLiteral("ModelView")).toString(), QStringLiteral("Isometric"));
    EXPECT_TRUE(camera->position.getValue().equals(stored->position.getValue(), 1e-3f));
}

namespace {

// One user note of the note-file format.
const char kNoteFile[] = R"(<?xml version="1.0" encoding="utf-8" standalone="no" ?>
<KAF>
  <Header><Version /><Author /><Created>2026-01-01 10:00:00</Created><Generator>3.0</Generator></Header>
  <Model ID="1" Type="Assembly" Uri="notes.kaf">
    <Users><User Name="Li" Department="QA" Role="Checker" /></Users>
    <Notes>
      <TextNote ID="1" IsParallelScreen="false" IsFix="false" Visible="true">
        <Color R="0.000000" G="0.000000" B="1.000000" />
        <Leaders />
        <ExtendLines />
        <ProjectMatrix> 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 40.000000 0.000000 1.000000 </ProjectMatrix>
        <CompositeTexts>
          <CompositeText>
            <Texts>
              <Text Value="Check the pin">
                <TextStyle><CharHeight>3.500000</CharHeight><LineSpacing>0.500000</LineSpacing><Font Name="Sans" /><UsageType Value="0" /></TextStyle>
                <Location>0.000000 40.000000 0.000000</Location>
                <Rotation>1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 </Rotation>
              </Text>
            </Texts>
            <OuterBox>0.000000 0.000000 0.000000 10.000000 4.000000 0.000000 </OuterBox>
          </CompositeText>
        </CompositeTexts>
      </TextNote>
    </Notes>
  </Model>
</KAF>
)";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// A note file opened over the bus becomes a group of the collaboration pane under the name
// given, with its note in the scene; exporting by file path writes that group back to its file
// and a group without a file to a file it is given; damaged or repeated files add nothing.
TEST_F(AutomationBus, NoteFilesOpenIntoNamedGroupsAndExportToTheNamedFiles) {
    OpenCopyOfSample("notes.kaf");
    const fs::path home = viewer->process.home.path();
    const fs::path notes = home / "review.xml", broken = home / "broken.xml", fresh = home / "fresh.xml";
    std::ofstream(notes, std::ios::binary) << kNoteFile;
    std::ofstream(broken, std::ios::binary) << std::string(kNoteFile).substr(0, 400);
    CTaggingDlg* pane = viewer->app.GetCollaborationPane();
    const auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };
    const auto userNotes = [&] {
        return Call(QStringLiteral("GetPMIInfo"), {QString()}).arguments().value(0).toString();
    };
    const QString before = userNotes();

    Call(QStringLiteral("OpenNoteFile"), {path(notes), QStringLiteral("Review")});
    ASSERT_EQ(pane->UserNoteGroups().size(), 1u);
    UserNoteGroup* group = pane->UserNoteGroups().front();
    EXPECT_EQ(group->GroupName(), "Review");
    EXPECT_EQ(group->GetPMIList().size(), 1u);
    QTreeWidgetItem* annotations = pane->GetGroup(CTaggingDlg::GroupAnnotation);
    ASSERT_EQ(annotations->childCount(), 1);
    EXPECT_EQ(annotations->child(0)->text(0), QStringLiteral("Review"));
    EXPECT_NE(userNotes(), before);
    EXPECT_TRUE(userNotes().contains(QStringLiteral("Check the pin")));
    // Read already, damaged, missing: nothing more.
    for (const fs::path& again : {notes, broken, home / "missing.xml"})
        Call(QStringLiteral("OpenNoteFile"), {path(again), QStringLiteral("Again")});
    EXPECT_EQ(pane->UserNoteGroups().size(), 1u);
    EXPECT_EQ(annotations->childCount(), 1);

    // Back to its own file: written anew from the scene.
    fs::remove(notes);
    Call(QStringLiteral("ExportNoteByFilePath"), {path(notes)});
    ASSERT_TRUE(fs::exists(notes));
    EXPECT_NE(ReadAll(notes).find("Check the pin"), std::string::npos);
    EXPECT_EQ(ReadAll(notes).find("2026-01-01 10:00:00"), std::string::npos);
    // A group without a file takes the first file no group came from; one left over is skipped.
    group->SetFilePath("");
    Call(QStringLiteral("ExportNoteByFilePath"),
         {path(fresh) + QStringLiteral(";") + path(home / "spare.xml")});
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(home / "spare.xml"));
    EXPECT_EQ(group->GetFilePath(), fresh.string());
    EXPECT_EQ(annotations->child(0)->text(0), QStringLiteral("fresh.xml"));
    // A file that cannot be written leaves the group with the file it had.
    Call(QStringLiteral("ExportNoteByFilePath"), {path(home / "no-such-folder" / "x.xml")});
    EXPECT_EQ(group->GetFilePath(), fresh.string());

    // The exported file reads back: the group removed by its file and opened again.
    EXPECT_EQ(Call(QStringLiteral("DeleteNoteByFile"), {path(fresh)}).arguments(), QVariantList{true});
    EXPECT_TRUE(pane->UserNoteGroups().empty());
    Call(QStringLiteral("OpenNoteFile"), {path(fresh), QString()});
    ASSERT_EQ(pane->UserNoteGroups().size(), 1u);
    EXPECT_EQ(pane->UserNoteGroups().front()->GroupName(), "fresh.xml");
    EXPECT_TRUE(userNotes().contains(QStringLiteral("Check the pin")));
}

// The selection members give and take the host bridge's texts: an entry for every selected
// path in selection order, PMI by their node ids.
TEST_F(AutomationBus, SelectionTextsFollowTheHostBridge) {
    OpenCopyOfSample("selection.kaf");
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllPMINodeKit(scene()->getActiveComp()->getRootNode(), kits);
    ASSERT_FALSE(kits.empty());
    const QString note = QString::number(kits.front()->getID());
    Call(QStringLiteral("SelectPMI"), {note + QStringLiteral(";x;99999")});
    ASSERT_EQ(scene()->getNumSelected(), 1);
    const QString pmi = Call(QStringLiteral("GetSelectPMI")).arguments().value(0).toString();
    EXPECT_TRUE(pmi.startsWith(note + QStringLiteral(":"))) << pmi.toStdString();
    // The PMI's path is an entry of the instance text too: the top's path, no instance name.
    EXPECT_EQ(Call(QStringLiteral("GetSelectedModels")).arguments(), QVariantList{QStringLiteral("PATH|0,")});
    EXPECT_EQ(Call(QStringLiteral("GetSelectedUserNotes")).arguments(), QVariantList{QString()});
    // Handed back, the PMI text selects the same PMI.
    Call(QStringLiteral("SelectPMI"), {pmi});
    ASSERT_EQ(scene()->getNumSelected(), 1);
    EXPECT_EQ(Call(QStringLiteral("GetSelectPMI")).arguments(), QVariantList{pmi});
    Call(QStringLiteral("SelectUserNotes"), {note});
    EXPECT_EQ(scene()->getNumSelected(), 0);
}

// Paths named in Chinese with accents reach the members as the caller wrote them, whatever the
// locale: the model opens, Src gives its path back, and Save, ExportBOM and CreateSnap write there.
TEST_F(AutomationBus, MembersTakePathsNamedInChinese) {
    const fs::path folder = viewer->process.home.path() / "模型 é";
    fs::create_directory(folder);
    const fs::path model = folder / "xé 装配.kaf";
    fs::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", model);
    const auto text = [](const fs::path& path) { return QString::fromStdString(path.string()); };
    QDBusMessage reply = Call(QStringLiteral("Open"), {text(model)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments(), QVariantList{true});
    EXPECT_TRUE(viewer->doc()->HasModel());
    EXPECT_EQ(Property(QStringLiteral("Src")).toString(), text(model));

    const fs::path saved = folder / "另存 è.kaf", bom = folder / "清单 ü.xml", snap = folder / "截图 ö.png";
    EXPECT_EQ(Call(QStringLiteral("Save"), {text(saved), false}).arguments(), QVariantList{true});
    EXPECT_EQ(Call(QStringLiteral("ExportBOM"), {text(bom)}).arguments(), QVariantList{true});
    EXPECT_EQ(
        Call(QStringLiteral("CreateSnap"), {text(snap), QStringLiteral("png"), false, 0, 0}).arguments(),
        QVariantList{true});
    for (const fs::path& file : {saved, bom, snap}) EXPECT_GT(fs::file_size(file), 0u) << file;
    EXPECT_FALSE(QImage(text(snap)).isNull());
    // The saved copy opens again through the same member.
    EXPECT_EQ(Call(QStringLiteral("Open"), {text(saved)}).arguments(), QVariantList{true});
    EXPECT_EQ(Property(QStringLiteral("Src")).toString(), text(saved));
    EXPECT_TRUE(viewer->process.prompts.empty());
}

namespace {

// A stand-in converter in the folder: the sample as the converted model.
fs::path StandInConverter(const fs::path& folder) {
    const fs::path converter = folder / "convert.sh";
    std::ofstream(converter) << "#!/bin/sh\ncp '" << KOLTA_SAMPLES
                             << "/bracket-assembly.kaf' \"$2/$(basename \"$1\").kaf\"\n";
    fs::permissions(converter, fs::perms::owner_all);
    return converter;
}

QDBusMessage SetProperty(BusClient& client, const QString& name, const QVariant& value) {
    return client.Send(
        QLatin1String(CKoltaDBusAdaptor::kService), QLatin1String(CKoltaDBusAdaptor::kPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
        {QLatin1String(CKoltaDBusAdaptor::kInterface), name, QVariant::fromValue(QDBusVariant(value))});
}

}  // namespace

// A model that Src opens becomes the document's: the title, the question on close and the file
// that Yes writes all name it. A copy written by Save never becomes the file File > Save writes.
TEST_F(AutomationBus, SrcMakesTheShownModelTheDocumentsFile) {
    const fs::path home = viewer->process.home.path();
    const fs::path a = home / "a.kaf", b = home / "b.kaf", copy = home / "copy.kaf";
    OpenCopyOfSample("a.kaf");
    fs::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", b);
    EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("a.kaf - Kolta"));
    ASSERT_EQ(SetProperty(*client, QStringLiteral("Src"), QString::fromStdString(b.string())).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("b.kaf - Kolta"));
    EXPECT_EQ(viewer->doc()->GetPathName(), b);
    EXPECT_EQ(Call(QStringLiteral("Save"), {QString::fromStdString(copy.string()), false}).arguments(),
              QVariantList{true});
    const auto copyTime = fs::last_write_time(copy);
    const std::string aBytes = ReadAll(a), bBytes = ReadAll(b);
    // The Pin unticked, then File > Close as the menu runs it, answered Yes.
    Call(QStringLiteral("SetModelVisibility"), {QStringLiteral("PATH|0|4"), false});
    viewer->doc()->SetModifiedFlag(true);
    viewer->process.prompts.clear();
    viewer->frame()->OnCommand(kolta::viewer::ID_FILE_CLOSE);
    ASSERT_EQ(viewer->process.prompts.size(), 1u);
    EXPECT_EQ(viewer->process.prompts[0].text, L"Save changes to b.kaf?");
    EXPECT_FALSE(viewer->doc()->HasModel());
    EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("Kolta"));
    EXPECT_EQ(ReadAll(a), aBytes);
    EXPECT_NE(ReadAll(b), bBytes);
    EXPECT_EQ(fs::last_write_time(copy), copyTime);

    // A foreign file given to Src is what the title names while its converted model is shown.
    viewer->app.m_pConfig->setUserConfigParam("ConverterProgram", StandInConverter(home).string());
    OpenCopyOfSample("sample.kaf");
    std::ofstream(home / "screw.step") << "ISO-10303-21;\n";
    SetProperty(*client, QStringLiteral("Src"), QString::fromStdString((home / "screw.step").string()));
    ASSERT_TRUE(viewer->doc()->HasModel());
    EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("screw.step - Kolta"));
    viewer->process.prompts.clear();
    viewer->doc()->GetDocData()->m_nConvertFlag = 0;
    viewer->doc()->SetModifiedFlag(false);
}

// A Src the viewer refuses or cannot open answers an error to the caller; one that opens, none.
TEST_F(AutomationBus, ARefusedSrcAnswersAnError) {
    const fs::path home = viewer->process.home.path();
    const QString model = OpenCopyOfSample("model.kaf");
    const QString missing = QString::fromStdString((home / "missing.kaf").string());
    const QDBusMessage refused = SetProperty(*client, QStringLiteral("Src"), missing);
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), QStringLiteral("com.quorixsoft.Kolta.Error.Failed"));
    EXPECT_EQ(Property(QStringLiteral("Src")).toString(), model);
    EXPECT_EQ(SetProperty(*client, QStringLiteral("Src"), model).type(), QDBusMessage::ReplyMessage);
}

// Opening over the bus never asks: a converted model that was not saved is replaced, as the
// caller decides by calling Save first. The same open from the menu still asks.
TEST_F(AutomationBus, AnOpenOverTheBusAsksNothingAboutAConvertedModel) {
    const fs::path home = viewer->process.home.path();
    viewer->app.m_pConfig->setUserConfigParam("ConverterProgram", StandInConverter(home).string());
    for (const char* name : {"screw.step", "gear.step", "nut.step"})
        std::ofstream(home / name) << "ISO-10303-21;\n";
    const auto open = [&](const char* name) {
        return Call(QStringLiteral("Open"), {QString::fromStdString((home / name).string())});
    };
    ASSERT_EQ(open("screw.step").arguments(), QVariantList{true});
    EXPECT_TRUE(viewer->doc()->IsModified());
    EXPECT_EQ(viewer->doc()->GetDocData()->m_nConvertFlag, 1);
    viewer->process.prompts.clear();
    const QDBusMessage reply = open("gear.step");
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments(), QVariantList{true});
    EXPECT_TRUE(viewer->process.prompts.empty());
    EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("gear.step - Kolta"));
    // Outside a call the converted model is still offered for saving.
    EXPECT_TRUE(viewer->doc()->WillAskToSave());
    viewer->doc()->GetDocData()->m_nConvertFlag = 0;
    viewer->doc()->SetModifiedFlag(false);
}

// Arguments beyond the documented sizes are refused at once with a typed error, and the viewer
// goes on answering; a member the interface does not have is an unknown method.
TEST_F(AutomationBus, OversizedArgumentsAreRefusedAndTheViewerKeepsAnswering) {
    const QString limits = QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
    const QString hugePath = QString(64 * 1024 * 1024, QLatin1Char('a'));
    struct Case {
        const char* member;
        QVariantList args;
    };
    const Case cases[] = {
        {"Open", {hugePath}},
        {"Open", {QString(PATH_MAX, QLatin1Char('b'))}},
        // Three bytes a character in UTF-8: 1400 characters pass PATH_MAX bytes.
        {"ExportBOM", {QString(1400, QChar(0x6a21))}},
        {"Save", {QString(PATH_MAX + 1, QLatin1Char('c')), false}},
        {"SelectModels", {QString(CKoltaDBusAdaptor::kMaxTextLength + 1, QLatin1Char('1'))}},
        {"AddModel",
         {QStringLiteral("x.kaf"), QString(CKoltaDBusAdaptor::kMaxTextLength + 1, QLatin1Char('|')),
          QString()}},
    };
    for (const Case& c : cases) {
        const QDBusMessage reply = Call(QLatin1String(c.member), c.args);
        EXPECT_EQ(reply.errorName().toStdString(), limits.toStdString())
            << c.member << " " << reply.errorMessage().left(200).toStdString();
        EXPECT_TRUE(reply.errorMessage().startsWith(QLatin1String(c.member))) << c.member;
    }
    // A long path within the limit is an ordinary failure.
    const QString longPath =
        QStringLiteral("/") + QString(PATH_MAX - 100, QLatin1Char('d')) + QStringLiteral(".kaf");
    viewer->process.prompts.clear();
    EXPECT_EQ(Call(QStringLiteral("Open"), {longPath}).arguments(), QVariantList{false});
    for (const PromptRequest& prompt : viewer->process.prompts)
        EXPECT_LT(prompt.text.size(), std::size_t(2 * PATH_MAX));
    EXPECT_EQ(SetProperty(*client, QStringLiteral("Src"), hugePath).errorName(), limits);
    QVariantList many;
    for (int i = 0; i <= CKoltaDBusAdaptor::kMaxArguments; ++i) many << QVariant::fromValue(QDBusVariant(i));
    EXPECT_EQ(
        Call(QStringLiteral("Invoke"), {22, int(DISPATCH_METHOD), QVariant::fromValue(many)}).errorName(),
        limits);
    // An array carries at most 64 MiB on the bus.
    const QString bigText(2 * CKoltaDBusAdaptor::kMaxTextLength, QLatin1Char('e'));
    const QDBusMessage invoked =
        Call(QStringLiteral("Invoke"),
             {22, int(DISPATCH_METHOD),
              QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(bigText))})});
    EXPECT_EQ(invoked.errorName().toStdString(), limits.toStdString())
        << invoked.errorMessage().left(300).toStdString();
    EXPECT_EQ(Call(QStringLiteral("GetIDsOfNames"), {hugePath}).errorName(), limits);
    EXPECT_EQ(Call(QStringLiteral("GetIDsOfNames"), {1}).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"));
    EXPECT_EQ(Call(QStringLiteral("NoSuchMember")).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));

    // Still served after all of them.
    const QString sample = QString::fromStdString(viewer_test::SampleModel().string());
    EXPECT_EQ(Call(QStringLiteral("Open"), {sample}).arguments(), QVariantList{true});
    EXPECT_EQ(Property(QStringLiteral("Src")).toString(), sample);
}

namespace {

// A file system mounted for the test and gone with it; only where the test may mount.
class ScopedMount {
public:
    ScopedMount(const fs::path& where, const char* options, unsigned long flags = 0) : m_where(where) {
        fs::create_directories(where);
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", where.c_str(), "tmpfs", flags, options) == 0;
    }
    ~ScopedMount() {
        if (m_mounted) ::umount2(m_where.c_str(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    bool mounted() const { return m_mounted; }

private:
    fs::path m_where;
    bool m_mounted = false;
};

// The process's file size limit for the scope; the signal a write beyond it raises is ignored,
// so that the write fails with EFBIG.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

}  // namespace

// A save the system refuses says which file and why: a full disk, a read-only file system, a
// folder without write permission, a missing folder, a file above the size limit.
TEST_F(AutomationBus, ARefusedSaveNamesTheFileAndTheSystemsReason) {
    const fs::path home = viewer->process.home.path();
    OpenCopyOfSample("model.kaf");
    const fs::path full = home / "full", readOnly = home / "read-only", locked = home / "locked";
    const ScopedMount fullDisk(full, "size=16k");
    const ScopedMount readOnlyDisk(readOnly, "size=1m", MS_RDONLY);
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        fs::path file;
        const char* reason;
        bool runs;
        rlim_t sizeLimit;
    };
    const Case cases[] = {
        {full / "model.kaf", "The disk is full.", fullDisk.mounted(), 0},
        {readOnly / "model.kaf", "The file system is read-only.", readOnlyDisk.mounted(), 0},
        // The owner's permissions bind every user but root.
        {locked / "model.kaf", "You have no permission to write there.", ::geteuid() != 0, 0},
        {home / "no-such-folder" / "model.kaf", "The folder does not exist.", true, 0},
        {home / "limited.kaf", "The file is larger than this system allows.", true, 4096},
    };
    for (const Case& c : cases) {
        if (!c.runs) continue;
        SCOPED_TRACE(c.file.string());
        viewer->process.prompts.clear();
        QDBusMessage reply;
        {
            std::unique_ptr<ScopedFileSizeLimit> limit;
            if (c.sizeLimit) limit = std::make_unique<ScopedFileSizeLimit>(c.sizeLimit);
            reply = Call(QStringLiteral("Save"), {QString::fromStdString(c.file.string()), false});
        }
        EXPECT_EQ(reply.arguments(), QVariantList{false});
        ASSERT_EQ(viewer->process.prompts.size(), 1u);
        const std::wstring expected = L"The file \"" + c.file.wstring() + L"\" cannot be saved.\n" +
                                      QString::fromUtf8(c.reason).toStdWString();
        EXPECT_EQ(viewer->process.prompts[0].text, expected);
        EXPECT_FALSE(fs::exists(c.file));
        // Nothing of the failed save is left beside it.
        std::error_code ec;
        const std::string temporary = "." + c.file.filename().string() + ".kolta-";
        for (const auto& entry : fs::directory_iterator(c.file.parent_path(), ec))
            EXPECT_NE(entry.path().filename().string().rfind(temporary, 0), 0u) << entry.path();
    }
    fs::permissions(locked, fs::perms::owner_all);
}

// A note linked to a part goes when the part is deleted over the bus, and only then.
TEST_F(AutomationBus, ANoteOfADeletedPartGoesWithIt) {
    OpenCopyOfSample("note-of-part.kaf");
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllPMINodeKit(scene()->getActiveComp()->getRootNode(), kits);
    ASSERT_FALSE(kits.empty());
    const unsigned int noted = kits.front()->getID();
    auto* connector = new Mox_NodeConnector(scene()->getDefaultMoxProto());
    connector->SetLinkProto(L"PATH|0|4");
    ASSERT_EQ(kits.front()->getAttchMoxNode()->AddNodeConnector(connector), MOX_SUCCESS);
    CTaggingDlg* pane = viewer->app.GetCollaborationPane();
    ASSERT_NE(pane->FindItemByData(noted, nullptr), nullptr);
    for (const char* path : {"PATH|0|2", "PATH|0|4"}) {
        ASSERT_EQ(Call(QStringLiteral("DeleteModelbyId"), {QLatin1String(path)}).type(),
                  QDBusMessage::ReplyMessage);
        const bool gone = path == std::string("PATH|0|4");
        EXPECT_EQ(CGraphOperation::GetPMIById(scene(), "", noted) == nullptr, gone) << path;
        EXPECT_EQ(pane->FindItemByData(noted, nullptr) == nullptr, gone) << path;
    }
}

namespace {

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Hides the sample's pin the way the user does: selected, then the Hide command.
void HidePin(RunningViewer& viewer) {
    SoKAF_MainDoc* scene = viewer.doc()->GetSceneDocument();
    scene->deselectAll(1);
    SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(scene, "4");
    ASSERT_NE(path, nullptr);
    scene->select(path);
    path->unref();
    ASSERT_TRUE(viewer.frame()->OnCommand(kolta::viewer::ID_HIDE_SELECTION));
}

// 1 the pin is shown, 0 hidden, -1 not there.
int PinVisible(RunningViewer& viewer) {
    SoKAF_MainDoc* scene = viewer.doc()->GetSceneDocument();
    SoPath* path = scene ? CGraphOperation::GetNodeSoPathByPlcPath(scene, "4") : nullptr;
    if (!path) return -1;
    const int visible = scene->getKAFState()->getDocEleVisible(kafAsFull(path)) ? 1 : 0;
    path->unref();
    return visible;
}

}  // namespace

// While the user answers the save question, a script's calls that would change the document
// are refused with an error that says why, reads still answer, and Yes saves the model the
// question named.
TEST_F(AutomationBus, CallsThatChangeTheDocumentWaitForTheUsersAnswer) {
    const fs::path home = viewer->process.home.path();
    const QString q = OpenCopyOfSample("q.kaf");
    const fs::path other = home / "qb.kaf", bad = home / "bad.kaf";
    fs::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", other);
    std::ofstream(bad, std::ios::binary) << "not a model";
    const std::string otherBytes = FileBytes(other), modelBytes = FileBytes(q.toStdString());
    HidePin(*viewer);
    ASSERT_TRUE(viewer->doc()->WillAskToSave());

    struct Refused {
        const char* member;
        QVariantList args;
    };
    const Refused refused[] = {
        {"Open", {QString::fromStdString(other.string())}},
        {"Open", {QString::fromStdString(bad.string())}},
        {"Save", {QString::fromStdString((home / "copy.kaf").string()), false}},
        {"FileClose", {}},
        {"ChangeAllItemState", {true}},
    };
    int questions = 0;
    QStringList errors;
    QString srcDuring;
    QVariantList viewsDuring;
    const ScopedPromptHandler answer([&](const PromptRequest& request) {
        if ((request.type & MB_TYPEMASK) != MB_YESNOCANCEL) return IDYES;
        ++questions;
        for (const Refused& r : refused) {
            const QDBusMessage reply = Call(QLatin1String(r.member), r.args);
            errors << (reply.type() == QDBusMessage::ErrorMessage
                           ? reply.errorName() + ": " + reply.errorMessage()
                           : QStringLiteral("answered"));
        }
        srcDuring = Property(QStringLiteral("Src")).toString();
        viewsDuring = Call(QStringLiteral("GetModelViewList")).arguments();
        return IDYES;
    });
    ASSERT_TRUE(viewer->frame()->OnCommand(kolta::viewer::ID_FILE_CLOSE));
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(errors.size(), int(std::size(refused)));
    for (int i = 0; i < errors.size(); ++i) {
        SCOPED_TRACE(refused[i].member);
        EXPECT_TRUE(errors[i].startsWith(QStringLiteral("com.quorixsoft.Kolta.Error.Busy: ")))
            << errors[i].toStdString();
        EXPECT_TRUE(errors[i].contains(QStringLiteral("answering a question"))) << errors[i].toStdString();
    }
    EXPECT_EQ(srcDuring, q);
    EXPECT_EQ(viewsDuring.size(), 1);
    // Yes saved the model it asked about, with its change, and closed it.
    EXPECT_FALSE(viewer->doc()->HasModel());
    EXPECT_EQ(FileBytes(other), otherBytes);
    EXPECT_FALSE(fs::exists(home / "copy.kaf"));
    EXPECT_NE(FileBytes(q.toStdString()), modelBytes);
    // Once answered, the calls are served again.
    EXPECT_EQ(Call(QStringLiteral("Open"), {q}).arguments(), QVariantList{true});
    EXPECT_EQ(PinVisible(*viewer), 0) << "the change was saved into q.kaf";
}

// During Save As the same: the script's Open is refused, and the name typed gets the model the
// dialog was opened for.
TEST_F(AutomationBus, AnOpenDuringSaveAsIsRefusedAndTheDialogSavesItsModel) {
    const fs::path home = viewer->process.home.path();
    OpenCopyOfSample("s1.kaf");
    const fs::path other = home / "s2.kaf", target = home / "typed.kaf";
    fs::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", other);
    HidePin(*viewer);
    QDBusMessage during;
    int dialogs = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialogs > 0) return;
        ++dialogs;
        during = Call(QStringLiteral("Open"), {QString::fromStdString(other.string())});
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name) name->setText(QString::fromStdString(target.string()));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll.start(20);
    ASSERT_TRUE(viewer->frame()->OnCommand(kolta::viewer::ID_FILE_SAVE_AS));
    poll.stop();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(during.errorName(), QStringLiteral("com.quorixsoft.Kolta.Error.Busy"));
    EXPECT_EQ(viewer->doc()->GetPathName(), target);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(Call(QStringLiteral("Open"), {QString::fromStdString(target.string())}).arguments(),
              QVariantList{true});
    EXPECT_EQ(PinVisible(*viewer), 0) << "typed.kaf holds s1's model with its hidden pin";
}
