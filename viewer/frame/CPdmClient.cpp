#include "CPdmClient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>

namespace kolta {
namespace viewer {

const char* const kPdmService = "com.vortiq.MenuCommand";
const char* const kPdmPath = "/MenuCommand";
const char* const kPdmInterface = "com.vortiq.MenuCommand";

namespace {

// A call that fails fast when nobody serves the name.
PdmAnswer Call(const char* method, const QVariantList& arguments = {}) {
    PdmAnswer answer;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return answer;
    QDBusConnectionInterface* names = bus.interface();
    if (!names || !names->isServiceRegistered(QString::fromLatin1(kPdmService)).value()) return answer;
    answer.available = true;
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(kPdmService), QString::fromLatin1(kPdmPath),
                                       QString::fromLatin1(kPdmInterface), QString::fromLatin1(method));
    message.setArguments(arguments);
    const QDBusReply<QString> reply = bus.call(message, QDBus::Block, 10000);
    if (!reply.isValid()) {
        answer.error = reply.error().message().toStdWString();
        return answer;
    }
    answer.ok = true;
    answer.text = reply.value().toStdWString();
    return answer;
}

}  // namespace

PdmAnswer CallPdmOpen() {
    return Call("Open");
}

PdmAnswer CallPdmAssemble(const std::vector<std::wstring>& files) {
    QStringList list;
    for (const std::wstring& f : files) list << QString::fromStdWString(f);
    return Call("Assemble", {list});
}

PdmAnswer CallPdmLogIn() {
    return Call("LogIn");
}

PdmAnswer CallPdmLogOut() {
    return Call("LogOut");
}

}  // namespace viewer
}  // namespace kolta
