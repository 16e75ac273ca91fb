// The document-management calls over the session bus: without a bus or a service they say
// that nothing is available; a service's answers come back as text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CPdmClient.h"

using namespace kolta::viewer;

namespace {

// A private session bus for this test program, started before the first use of the bus.
class PrivateBus {
public:
    PrivateBus() {
        int out[2];
        if (pipe(out) != 0) return;
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // The bus ends with the test program, should it end without its destructors.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            dup2(out[1], 1);
            close(out[0]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
            _exit(127);
        }
        close(out[1]);
        char buffer[512] = {};
        ssize_t n = read(out[0], buffer, sizeof buffer - 1);
        close(out[0]);
        if (n <= 0) return;
        m_address.assign(buffer, std::size_t(n));
        while (!m_address.empty() && (m_address.back() == '\n' || m_address.back() == '\r'))
            m_address.pop_back();
        setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    }
    ~PrivateBus() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

PrivateBus& Bus() {
    static PrivateBus bus;
    static int argc = 1;
    static char name[] = "pdm_client";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    return bus;
}

// Answers every call of the interface with the method's name and its first argument.
class FakePdm : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QString text = message.member();
        if (!message.arguments().isEmpty())
            text += QLatin1Char(':') + message.arguments().front().toStringList().join('|');
        connection.send(message.createReply(text));
        return true;
    }
};

}  // namespace

TEST(PdmClient, WithoutTheServiceNothingIsAvailable) {
    ASSERT_FALSE(Bus().address().empty()) << "dbus-daemon did not start";
    for (const PdmAnswer& a : {CallPdmOpen(), CallPdmLogIn(), CallPdmLogOut(), CallPdmAssemble({L"a.kaf"})}) {
        EXPECT_FALSE(a.available);
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(a.text.empty());
    }
}

TEST(PdmClient, ServiceAnswersComeBackAsText) {
    ASSERT_FALSE(Bus().address().empty());
    // The service lives on its own connection, served by a thread of its own.
    QThread serviceThread;
    serviceThread.start();
    FakePdm fake;
    fake.moveToThread(&serviceThread);
    QDBusConnection service =
        QDBusConnection::connectToBus(QString::fromStdString(Bus().address()), QStringLiteral("fake-pdm"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerVirtualObject(QString::fromLatin1(kPdmPath), &fake));
    ASSERT_TRUE(service.registerService(QString::fromLatin1(kPdmService)));

    const PdmAnswer open = CallPdmOpen();
    EXPECT_TRUE(open.available);
    EXPECT_TRUE(open.ok) << QString::fromStdWString(open.error).toStdString();
    EXPECT_EQ(open.text, L"Open");
    const PdmAnswer assemble = CallPdmAssemble({L"/data/a.kaf", L"/data/零件 b.kaf"});
    EXPECT_EQ(assemble.text, L"Assemble:/data/a.kaf|/data/零件 b.kaf");
    EXPECT_EQ(CallPdmLogOut().text, L"LogOut");

    service.unregisterService(QString::fromLatin1(kPdmService));
    service.unregisterObject(QString::fromLatin1(kPdmPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-pdm"));
    serviceThread.quit();
    serviceThread.wait();
}
