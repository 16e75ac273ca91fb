#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <memory>

#include "CKoltaAutomation.h"

namespace kolta::automation {

// The automation interface on the session bus: one method per member of the dispatch table
// (typed as the table gives them; a BSTR* argument comes back as an output), the properties
// as D-Bus properties, the generic GetIDsOfNames and Invoke, and the events as signals. The
// introspection data is generated from the tables. Calls from another user are refused.
class CKoltaDBusAdaptor : public QDBusVirtualObject {
public:
    static constexpr const char* kService = "com.quorixsoft.Kolta";
    static constexpr const char* kPath = "/com/quorixsoft/Kolta/Document";
    static constexpr const char* kInterface = "com.quorixsoft.Kolta.IKolta";
    static constexpr const char* kEventInterface = "com.quorixsoft.Kolta.IKoltaEvents";
    // The embedding's picture: ExportPreview(s fileName) -> b, a PNG of the model.
    static constexpr const char* kEmbeddingInterface = "com.quorixsoft.Kolta.Embedding";

    // What a call may carry; more is refused with org.freedesktop.DBus.Error.LimitsExceeded
    // before anything is converted. A file path (a member's fileName, filePath or strFilePath,
    // the Src property) is shorter than PATH_MAX bytes in UTF-8; any other text holds at most
    // kMaxTextLength characters; Invoke's argument array holds at most kMaxArguments values.
    static constexpr int kMaxTextLength = 4 * 1024 * 1024;
    static constexpr int kMaxArguments = 64;
    // What the connection holds of calls read and not yet answered before it stops reading.
    static constexpr long kMaxReceivedBytes = 1024L * 1024 * 1024;

    explicit CKoltaDBusAdaptor(CKoltaAutomation& automation, QObject* parent = nullptr);
    ~CKoltaDBusAdaptor() override;

    // Registers the object and takes the service name on the connection (kService, or
    // "<kService>.instance<pid>" when another viewer holds it); the events start flowing as
    // signals. False when neither worked.
    bool Register(const QDBusConnection& connection, const QString& service = QString());
    QString ServiceName() const { return m_service; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The interface description as it is introspected.
    static QString InterfaceXml(const CDispatchTable& members, const CDispatchTable& events);

private:
    bool HandleProperties(const QDBusMessage& message, const QDBusConnection& connection);
    bool HandleGeneric(const QDBusMessage& message, const QDBusConnection& connection);
    bool HandleMember(const QDBusMessage& message, const QDBusConnection& connection);
    bool HandleEmbedding(const QDBusMessage& message, const QDBusConnection& connection);
    // Sends the limits error and returns true when an argument of the member is too large.
    bool RefuseTooLarge(const QDBusMessage& message, const QDBusConnection& connection,
                        const AutoMemberInfo& info, const QVariantList& args);

    CKoltaAutomation& m_automation;
    QDBusConnection m_connection;
    QString m_service;
    unsigned m_cookie = 0;
};

}  // namespace kolta::automation
