#include "BusClient.h"

#include <QCoreApplication>
#include <QDBusPendingCall>

#include "KoltaTestWait.h"

namespace viewer_test {

BusClient::BusClient(const QString& name)
    : m_name(name), m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}

BusClient::~BusClient() {
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_name);
}

QDBusMessage BusClient::Send(const QString& service, const QString& path, const QString& interface,
                             const QString& member, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, member);
    call.setArguments(args);
    QDBusPendingCall pending = m_connection.asyncCall(call, 60000);
    koltatest::WaitUntil([&pending] { return pending.isFinished(); }, 60000);
    return pending.reply();
}

}  // namespace viewer_test
