#include "CKoltaDBusAdaptor.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QVariantList>
#include <string>

#include "Mox_FileCheck.h"
#include "Mox_Platform.h"

namespace kolta::automation {

namespace {

const char* Signature(AutoType type) {
    switch (type) {
        case AutoType::Bool:
            return "b";
        case AutoType::Short:
            return "n";
        case AutoType::Long:
            return "i";
        case AutoType::Double:
            return "d";
        case AutoType::Bstr:
        case AutoType::BstrRef:
            return "s";
        default:
            return "";
    }
}

QString Escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString ArgName(const AutoParam& param, std::size_t index) {
    return param.name.empty() ? QStringLiteral("arg%1").arg(index) : QString::fromStdString(param.name);
}

QVariant ToVariant(const CAutoValue& value) {
    switch (value.Type()) {
        case AutoType::Bool:
            return QVariant(value.AsBool());
        case AutoType::Short:
            return QVariant::fromValue<short>(static_cast<short>(value.AsLong()));
        case AutoType::Long:
            return QVariant(value.AsLong());
        case AutoType::Double:
            return QVariant(value.AsDouble());
        case AutoType::Bstr:
        case AutoType::BstrRef:
            return QVariant(QString::fromStdWString(value.AsBstr()));
        default:
            return QVariant();
    }
}

// A D-Bus argument as an automation value; false for a type the interface never carries.
bool FromVariant(QVariant variant, CAutoValue& out) {
    if (variant.userType() == qMetaTypeId<QDBusVariant>()) variant = variant.value<QDBusVariant>().variant();
    switch (static_cast<int>(variant.type())) {
        case QMetaType::Bool:
            out = CAutoValue::Bool(variant.toBool());
            return true;
        case QMetaType::Short:
        case QMetaType::UChar:
            out = CAutoValue::Short(static_cast<std::int16_t>(variant.toInt()));
            return true;
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            out = CAutoValue::Double(variant.toDouble());
            return true;
        case QMetaType::QString:
            out = CAutoValue::Bstr(variant.toString().toStdWString());
            return true;
        default:
            return false;
    }
}

bool FromVariants(const QVariantList& variants, std::vector<CAutoValue>& out) {
    for (const QVariant& item : variants) {
        CAutoValue value;
        if (!FromVariant(item, value)) return false;
        out.push_back(value);
    }
    return true;
}

QString ErrorName(HRESULT status) {
    switch (status) {
        case DISP_E_MEMBERNOTFOUND:
            return QStringLiteral("com.quorixsoft.Kolta.Error.MemberNotFound");
        case DISP_E_UNKNOWNNAME:
            return QStringLiteral("com.quorixsoft.Kolta.Error.UnknownName");
        case DISP_E_BADPARAMCOUNT:
            return QStringLiteral("com.quorixsoft.Kolta.Error.BadParamCount");
        case DISP_E_TYPEMISMATCH:
            return QStringLiteral("com.quorixsoft.Kolta.Error.TypeMismatch");
        case RPC_E_CALL_REJECTED:
            return QStringLiteral("com.quorixsoft.Kolta.Error.Busy");
        default:
            return QStringLiteral("com.quorixsoft.Kolta.Error.Failed");
    }
}

// A parameter that names one file.
bool IsPathParam(const AutoMemberInfo& info, std::size_t index) {
    if (info.kind == AutoMemberInfo::Kind::Property) return info.name == "Src";
    // Its fileName is a list of files, ";" between them.
    if (info.name == "ExportNoteByFilePath" || index >= info.params.size()) return false;
    const std::string& name = info.params[index].name;
    return name == "fileName" || name == "filePath" || name == "strFilePath";
}

// The text of an argument as it arrived, or null for one that is no text.
const QString* TextOf(const QVariant& variant, QVariant& unwrapped) {
    unwrapped =
        variant.userType() == qMetaTypeId<QDBusVariant>() ? variant.value<QDBusVariant>().variant() : variant;
    return unwrapped.userType() == QMetaType::QString ? static_cast<const QString*>(unwrapped.constData())
                                                      : nullptr;
}

// Why the argument is too large, or an empty text.
QString TooLarge(const QVariant& argument, bool path) {
    QVariant unwrapped;
    const QString* text = TextOf(argument, unwrapped);
    if (!text) return QString();
    if (path) {
        // UTF-8 needs at least one byte a character and at most three for a UTF-16 unit.
        if (text->size() >= PATH_MAX || (text->size() * 3 >= PATH_MAX && text->toUtf8().size() >= PATH_MAX))
            return QStringLiteral("a path of %1 characters (the limit is %2 bytes)")
                .arg(text->size())
                .arg(PATH_MAX - 1);
        return QString();
    }
    if (text->size() > CKoltaDBusAdaptor::kMaxTextLength)
        return QStringLiteral("a text of %1 characters (the limit is %2)")
            .arg(text->size())
            .arg(CKoltaDBusAdaptor::kMaxTextLength);
    return QString();
}

QDBusMessage StatusError(const QDBusMessage& message, HRESULT status) {
    if (status == RPC_E_CALL_REJECTED)
        return message.createErrorReply(
            ErrorName(status),
            QStringLiteral("The user is answering a question about the document in the viewer; "
                           "the call was refused and nothing changed. Try again when it is answered."));
    return message.createErrorReply(
        ErrorName(status),
        QStringLiteral("0x%1").arg(static_cast<std::uint32_t>(status), 8, 16, QLatin1Char('0')));
}

// Events go out as signals of the event interface.
class SignalSink : public IAutomationEventSink {
public:
    explicit SignalSink(QDBusConnection connection) : m_connection(std::move(connection)) {}
    HRESULT OnEvent(DISPID, const std::string& name, const std::vector<CAutoValue>& args) override {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(CKoltaDBusAdaptor::kPath),
            QString::fromLatin1(CKoltaDBusAdaptor::kEventInterface), QString::fromStdString(name));
        QVariantList values;
        for (const CAutoValue& value : args) values << ToVariant(value);
        signal.setArguments(values);
        return m_connection.send(signal) ? S_OK : E_FAIL;
    }

private:
    QDBusConnection m_connection;
};

}  // namespace

CKoltaDBusAdaptor::CKoltaDBusAdaptor(CKoltaAutomation& automation, QObject* parent)
    : QDBusVirtualObject(parent), m_automation(automation), m_connection(QString()) {}

CKoltaDBusAdaptor::~CKoltaDBusAdaptor() {
    if (m_cookie) m_automation.Events().Unadvise(m_cookie);
    if (m_connection.isConnected()) {
        m_connection.unregisterObject(QString::fromLatin1(kPath));
        if (!m_service.isEmpty()) m_connection.unregisterService(m_service);
    }
}

bool CKoltaDBusAdaptor::Register(const QDBusConnection& connection, const QString& service) {
    if (!connection.isConnected()) return false;
    m_connection = connection;
    // libdbus stops reading a connection while the messages it has read and not yet freed pass
    // 63 MiB, and starts again from the thread that frees them: here the main thread, from
    // which Qt cannot enable the bus thread's socket notifier, so one large call left the
    // viewer deaf for good. A message carries at most 128 MiB; the limit goes well above it.
    using SetMaxReceived = void (*)(void*, long);
    if (auto setMax =
            reinterpret_cast<SetMaxReceived>(::dlsym(RTLD_DEFAULT, "dbus_connection_set_max_received_size")))
        if (void* raw = m_connection.internalPointer()) setMax(raw, kMaxReceivedBytes);
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kPath), this)) return false;
    QString name = service.isEmpty() ? QString::fromLatin1(kService) : service;
    if (!m_connection.registerService(name)) {
        name = QStringLiteral("%1.instance%2").arg(name).arg(::getpid());
        if (!m_connection.registerService(name)) name.clear();
    }
    m_service = name;
    m_cookie = m_automation.Events().Advise(std::make_shared<SignalSink>(m_connection));
    return true;
}

QString CKoltaDBusAdaptor::InterfaceXml(const CDispatchTable& members, const CDispatchTable& events) {
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(QLatin1String(kInterface));
    for (const CDispatchTable::Entry& entry : members.Entries()) {
        const AutoMemberInfo& info = entry.info;
        if (info.kind == AutoMemberInfo::Kind::Property) {
            xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"readwrite\"/>\n")
                       .arg(Escaped(info.name), QLatin1String(Signature(info.result)));
            continue;
        }
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(Escaped(info.name));
        for (std::size_t i = 0; i < info.params.size(); ++i)
            xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                       .arg(ArgName(info.params[i], i), QLatin1String(Signature(info.params[i].type)));
        if (info.result != AutoType::Empty)
            xml += QStringLiteral("      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n")
                       .arg(QLatin1String(Signature(info.result)));
        for (std::size_t i = 0; i < info.params.size(); ++i)
            if (info.params[i].type == AutoType::BstrRef)
                xml += QStringLiteral("      <arg name=\"%1Out\" type=\"s\" direction=\"out\"/>\n")
                           .arg(ArgName(info.params[i], i));
        xml += QStringLiteral("    </method>\n");
    }
    xml += QStringLiteral(
        "    <method name=\"GetIDsOfNames\">\n"
        "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"dispid\" type=\"i\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"Invoke\">\n"
        "      <arg name=\"dispid\" type=\"i\" direction=\"in\"/>\n"
        "      <arg name=\"flags\" type=\"i\" direction=\"in\"/>\n"
        "      <arg name=\"args\" type=\"av\" direction=\"in\"/>\n"
        "      <arg name=\"result\" type=\"v\" direction=\"out\"/>\n"
        "      <arg name=\"argsOut\" type=\"av\" direction=\"out\"/>\n"
        "    </method>\n"
        "  </interface>\n");
    xml += QStringLiteral("  <interface name=\"%1\">\n").arg(QLatin1String(kEventInterface));
    for (const CDispatchTable::Entry& entry : events.Entries()) {
        xml += QStringLiteral("    <signal name=\"%1\">\n").arg(Escaped(entry.info.name));
        for (std::size_t i = 0; i < entry.info.params.size(); ++i)
            xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\"/>\n")
                       .arg(ArgName(entry.info.params[i], i),
                            QLatin1String(Signature(entry.info.params[i].type)));
        xml += QStringLiteral("    </signal>\n");
    }
    xml += QStringLiteral("  </interface>\n");
    xml += QStringLiteral(
               "  <interface name=\"%1\">\n"
               "    <method name=\"ExportPreview\">\n"
               "      <arg name=\"fileName\" type=\"s\" direction=\"in\"/>\n"
               "      <arg name=\"result\" type=\"b\" direction=\"out\"/>\n"
               "    </method>\n"
               "  </interface>\n")
               .arg(QLatin1String(kEmbeddingInterface));
    return xml;
}

QString CKoltaDBusAdaptor::introspect(const QString&) const {
    return InterfaceXml(m_automation.Table(), m_automation.Events().Table());
}

bool CKoltaDBusAdaptor::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    // The session bus is the user's own; a peer of another user is refused all the same.
    if (QDBusConnectionInterface* bus = connection.interface()) {
        const QDBusReply<uint> uid = bus->serviceUid(message.service());
        if (!uid.isValid() || uid.value() != ::getuid()) {
            connection.send(
                message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("another user")));
            return true;
        }
    }
    const QString interface = message.interface();
    if (interface == QLatin1String("org.freedesktop.DBus.Properties"))
        return HandleProperties(message, connection);
    if (interface == QLatin1String(kEmbeddingInterface)) return HandleEmbedding(message, connection);
    if (!interface.isEmpty() && interface != QLatin1String(kInterface)) return false;
    if (message.member() == QLatin1String("GetIDsOfNames") || message.member() == QLatin1String("Invoke"))
        return HandleGeneric(message, connection);
    return HandleMember(message, connection);
}

bool CKoltaDBusAdaptor::RefuseTooLarge(const QDBusMessage& message, const QDBusConnection& connection,
                                       const AutoMemberInfo& info, const QVariantList& args) {
    for (int i = 0; i < args.size(); ++i) {
        const QString why = TooLarge(args[i], IsPathParam(info, std::size_t(i)));
        if (why.isEmpty()) continue;
        connection.send(
            message.createErrorReply(QDBusError::LimitsExceeded, QStringLiteral("%1: argument %2 is %3")
                                                                     .arg(QString::fromStdString(info.name))
                                                                     .arg(i + 1)
                                                                     .arg(why)));
        return true;
    }
    return false;
}

bool CKoltaDBusAdaptor::HandleProperties(const QDBusMessage& message, const QDBusConnection& connection) {
    const QVariantList args = message.arguments();
    const QString member = message.member();
    if (args.isEmpty() || args[0].toString() != QLatin1String(kInterface)) return false;
    if (member == QLatin1String("GetAll")) {
        QVariantMap all;
        for (const CDispatchTable::Entry& entry : m_automation.Table().Entries()) {
            if (entry.info.kind != AutoMemberInfo::Kind::Property) continue;
            CAutoValue value;
            if (m_automation.Get(entry.info.name, value) == S_OK)
                all.insert(QString::fromStdString(entry.info.name), ToVariant(value));
        }
        connection.send(message.createReply(QVariant::fromValue(all)));
        return true;
    }
    if (args.size() < 2) return false;
    const std::string name = args[1].toString().toStdString();
    const CDispatchTable::Entry* entry = m_automation.Table().FindByName(name);
    if (!entry || entry->info.kind != AutoMemberInfo::Kind::Property || entry->info.name != name) {
        connection.send(message.createErrorReply(QDBusError::UnknownProperty, QString::fromStdString(name)));
        return true;
    }
    if (member == QLatin1String("Get")) {
        CAutoValue value;
        const HRESULT status = m_automation.Get(name, value);
        connection.send(status == S_OK
                            ? message.createReply(QVariant::fromValue(QDBusVariant(ToVariant(value))))
                            : StatusError(message, status));
        return true;
    }
    if (member == QLatin1String("Set") && args.size() >= 3) {
        if (RefuseTooLarge(message, connection, entry->info, {args[2]})) return true;
        CAutoValue value;
        const HRESULT status =
            FromVariant(args[2], value) ? m_automation.Put(name, value) : DISP_E_TYPEMISMATCH;
        connection.send(status == S_OK ? message.createReply() : StatusError(message, status));
        return true;
    }
    return false;
}

bool CKoltaDBusAdaptor::HandleGeneric(const QDBusMessage& message, const QDBusConnection& connection) {
    const QVariantList args = message.arguments();
    const CDispatchTable& table = m_automation.Table();
    const auto badSignature = [&](const char* expected) {
        connection.send(message.createErrorReply(
            QDBusError::InvalidSignature,
            QStringLiteral("%1 takes (%2), not (%3)")
                .arg(message.member(), QLatin1String(expected), message.signature())));
        return true;
    };
    if (message.member() == QLatin1String("GetIDsOfNames")) {
        if (message.signature() != QLatin1String("s")) return badSignature("s");
        if (args[0].toString().size() > kMaxTextLength) {
            connection.send(message.createErrorReply(QDBusError::LimitsExceeded,
                                                     QStringLiteral("GetIDsOfNames: the name is too long")));
            return true;
        }
        DISPID id = DISPID_UNKNOWN;
        const HRESULT status = table.GetIDsOfNames(args[0].toString().toStdString(), id);
        connection.send(status == S_OK ? message.createReply(QVariant(id)) : StatusError(message, status));
        return true;
    }
    if (message.signature() != QLatin1String("iiav")) return badSignature("iiav");
    std::vector<CAutoValue> values;
    // An "av" arrives still marshalled.
    const QVariantList items = args[2].userType() == qMetaTypeId<QDBusArgument>()
                                   ? qdbus_cast<QVariantList>(args[2].value<QDBusArgument>())
                                   : args[2].toList();
    if (items.size() > kMaxArguments) {
        connection.send(message.createErrorReply(
            QDBusError::LimitsExceeded, QStringLiteral("Invoke: more than %1 arguments").arg(kMaxArguments)));
        return true;
    }
    if (const CDispatchTable::Entry* entry = table.Find(args[0].toInt()))
        if (RefuseTooLarge(message, connection, entry->info, items)) return true;
    CAutoValue result;
    const HRESULT status = FromVariants(items, values)
                               ? m_automation.Invoke(args[0].toInt(), args[1].toInt(), values, &result)
                               : DISP_E_TYPEMISMATCH;
    if (status != S_OK) {
        connection.send(StatusError(message, status));
        return true;
    }
    QVariantList outputs;
    for (const CAutoValue& value : values) outputs << QVariant::fromValue(QDBusVariant(ToVariant(value)));
    const QVariant answer = result.IsEmpty() ? QVariant(QString()) : ToVariant(result);
    connection.send(message.createReply(QVariantList{QVariant::fromValue(QDBusVariant(answer)), outputs}));
    return true;
}

bool CKoltaDBusAdaptor::HandleEmbedding(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.member() != QLatin1String("ExportPreview") || message.signature() != QLatin1String("s"))
        return false;
    const std::wstring file = message.arguments()[0].toString().toStdWString();
    // A named pipe, a device or a folder is no place for the picture: the caller is told why.
    std::string reason;
    if (!file.empty() && !Mox_FileCheck::CanWriteFile(Mox_Platform::WStringToPath(file).native(), reason)) {
        connection.send(
            message.createErrorReply(QDBusError::InvalidArgs, QString::fromLocal8Bit(reason.c_str())));
        return true;
    }
    const bool written = m_automation.ExportPreview(file);
    connection.send(message.createReply(QVariant(written)));
    return true;
}

bool CKoltaDBusAdaptor::HandleMember(const QDBusMessage& message, const QDBusConnection& connection) {
    const std::string name = message.member().toStdString();
    const CDispatchTable::Entry* entry = m_automation.Table().FindByName(name);
    if (!entry || entry->info.name != name || entry->info.kind != AutoMemberInfo::Kind::Method) {
        connection.send(message.createErrorReply(
            QDBusError::UnknownMethod, QStringLiteral("%1 has no method %2")
                                           .arg(QLatin1String(kInterface), message.member().left(200))));
        return true;
    }
    if (RefuseTooLarge(message, connection, entry->info, message.arguments())) return true;
    std::vector<CAutoValue> values;
    CAutoValue result;
    const HRESULT status = FromVariants(message.arguments(), values)
                               ? m_automation.Invoke(entry->info.id, DISPATCH_METHOD, values, &result)
                               : DISP_E_TYPEMISMATCH;
    if (status != S_OK) {
        connection.send(StatusError(message, status));
        return true;
    }
    QVariantList outputs;
    if (entry->info.result != AutoType::Empty) outputs << ToVariant(result);
    for (std::size_t i = 0; i < entry->info.params.size(); ++i)
        if (entry->info.params[i].type == AutoType::BstrRef) outputs << ToVariant(values[i]);
    connection.send(message.createReply(outputs));
    return true;
}

}  // namespace kolta::automation
