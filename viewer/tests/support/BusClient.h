#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

namespace viewer_test {

// A client connection of its own to the session bus, for tests that call the viewer running in
// the same process: a call waits while the viewer's event loop turns.
class BusClient {
public:
    explicit BusClient(const QString& name);
    ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    bool IsConnected() const { return m_connection.isConnected(); }
    QDBusConnection& Connection() { return m_connection; }
    // The reply, or an error reply after a minute.
    QDBusMessage Send(const QString& service, const QString& path, const QString& interface,
                      const QString& member, const QVariantList& args);

private:
    QString m_name;
    QDBusConnection m_connection;
};

}  // namespace viewer_test
