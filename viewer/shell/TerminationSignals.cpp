#include "TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <memory>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_ended = 0;
std::unique_ptr<QSocketNotifier> g_notifier;
std::function<void(int)> g_end;

extern "C" void OnTerminationSignal(int signal) {
    if (g_ended) {
        // The ending was asked for and did not come: the signal's own action.
        std::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

void OnPipeReadable() {
    unsigned char number = 0;
    if (::read(g_pipe[0], &number, 1) != 1 || g_ended) return;
    g_ended = 1;
    if (g_end) g_end(number);
}

}  // namespace

namespace kolta {
namespace shell {

bool InstallTerminationSignals(std::function<void(int)> end) {
    RemoveTerminationSignals();
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    g_ended = 0;
    g_end = std::move(end);
    g_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(g_notifier.get(), &QSocketNotifier::activated, [] { OnPipeReadable(); });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (int signal : kSignals) installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}

void RemoveTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    if (g_pipe[0] >= 0)
        for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
    g_notifier.reset();
    g_end = nullptr;
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace shell
}  // namespace kolta
