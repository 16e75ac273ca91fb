#include "CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "KoltaConfigPaths.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"

namespace fs = std::filesystem;

namespace {

const char kPendingNote[] = "KoltaCrash.pending";
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handler needs is prepared at installation.
char g_folder[3072];
std::size_t g_folderLength = 0;
long g_utcOffset = 0;  // seconds east of UTC when installed
alignas(16) char g_altStack[1 << 16];

// A small fixed buffer that the handler fills without allocating.
struct Line {
    char text[4096];
    std::size_t length = 0;

    void Put(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n && length < sizeof text; ++i) text[length++] = s[i];
    }
    void Put(const char* s) { Put(s, std::strlen(s)); }
    void Number(unsigned long long v, int minDigits, int base = 10) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < 24);
        while (n < minDigits && n < 24) digits[n++] = '0';
        while (n) Put(&digits[--n], 1);
    }
};

void WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

void PutReportName(Line& name, const std::tm& t, int ms, int number) {
    name.Put("ERLOG_");
    name.Number(static_cast<unsigned>(t.tm_year + 1900), 4);
    name.Number(static_cast<unsigned>(t.tm_mon + 1), 2);
    name.Number(static_cast<unsigned>(t.tm_mday), 2);
    name.Number(static_cast<unsigned>(t.tm_hour), 2);
    name.Number(static_cast<unsigned>(t.tm_min), 2);
    name.Number(static_cast<unsigned>(t.tm_sec), 2);
    name.Number(static_cast<unsigned>(ms), 2);
    name.Number(static_cast<unsigned>(number), 2);
    name.Put(".txt");
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + g_utcOffset;
    long long days = local / 86400;
    long long secs = local % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    std::tm t{};
    int year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    t.tm_year = year - 1900;
    t.tm_mon = static_cast<int>(month) - 1;
    t.tm_mday = static_cast<int>(day);
    t.tm_hour = static_cast<int>(secs / 3600);
    t.tm_min = static_cast<int>(secs / 60 % 60);
    t.tm_sec = static_cast<int>(secs % 60);
    const int ms = static_cast<int>(now.tv_nsec / 1000000);
    const int number = static_cast<int>((static_cast<unsigned long>(now.tv_nsec / 1000) ^ ::getpid()) % 100);

    Line name;
    PutReportName(name, t, ms, number);
    Line path;
    path.Put(g_folder, g_folderLength);
    path.Put(name.text, name.length);
    if (path.length < sizeof path.text) path.text[path.length] = '\0';

    const int fd = ::open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        Line head;
        head.Put("Kolta crashed: signal ");
        head.Number(static_cast<unsigned>(sig), 1);
        head.Put(" (");
        head.Put(SignalName(sig));
        head.Put(")\nfault address: 0x");
        head.Number(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 1, 16);
        head.Put("\nprocess: ");
        head.Number(static_cast<unsigned>(::getpid()), 1);
        head.Put("\nbacktrace:\n");
        WriteAll(fd, head.text, head.length);
        void* frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);

        Line note;
        note.Put(g_folder, g_folderLength);
        note.Put(kPendingNote);
        if (note.length < sizeof note.text) note.text[note.length] = '\0';
        const int nfd = ::open(note.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (nfd >= 0) {
            WriteAll(nfd, name.text, name.length);
            ::close(nfd);
        }
    }
    // The handler was reset on entry: the signal, raised again, ends the process as it
    // would have without us.
    errno = savedErrno;
    ::raise(sig);
}

}  // namespace

namespace kolta {
namespace shell {

fs::path GetCrashFolder() {
    const fs::path documents = kolta::config::GetDocumentsFolder();
    return documents.empty() ? documents : documents / "KoltaLog";
}

std::string CrashReportName(const std::tm& local, int milliseconds, int number) {
    Line name;
    PutReportName(name, local, milliseconds, number);
    return std::string(name.text, name.length);
}

bool InstallCrashHandler(const fs::path& folder) {
    const std::string text = folder.string() + "/";
    if (folder.empty() || text.size() >= sizeof g_folder - 64) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);  // the handler itself creates nothing
    std::memcpy(g_folder, text.data(), text.size());
    g_folderLength = text.size();

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    g_utcOffset = local.tm_gmtoff;

    // The first backtrace() loads the unwinder; do it now, not in the handler.
    void* frame[1];
    ::backtrace(frame, 1);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int sig : kSignals) ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
}

std::optional<fs::path> TakeCrashReport(const fs::path& folder) {
    const fs::path note = folder / kPendingNote;
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(note.native(), special)) return std::nullopt;
    std::ifstream in(note, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string name((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ec;
    fs::remove(note, ec);
    // The note names a file of the folder itself, nothing else.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    const fs::path report = folder / name;
    if (!fs::is_regular_file(report, ec)) return std::nullopt;
    return report;
}

std::wstring CrashNoticeText(const fs::path& report, kolta::config::TextLanguage language) {
    const std::wstring path = Mox_Platform::PathToWString(report);
    if (language == kolta::config::TextLanguage::Chinese)
        return L"Kolta上次运行时崩溃。崩溃报告已写入：\n" + path;
    return L"Kolta crashed the last time it ran. A crash report was written to:\n" + path;
}

}  // namespace shell
}  // namespace kolta
