// Reads take only regular files and never wait on a named pipe or a device; writes never
// replace one. Real special files: a FIFO, a socket and a folder made in a temporary folder,
// and /dev/null.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "Mox_SafeFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// A socket file bound at path; closed with the object (the file stays).
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool bound = false;

private:
    int m_fd;
};

// Opens the FIFO for writing after a while should a reader still wait on it, so that a read
// that blocks ends the test with a failure instead of a hang.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string fifo) : m_fifo(std::move(fifo)), m_thread([this] { Run(); }) {}
    ~FifoWatchdog() {
        m_done = true;
        m_thread.join();
    }
    std::atomic<bool> unblocked{false};

private:
    void Run() {
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (!m_done && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_done) return;
        const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            unblocked = true;
            ::close(fd);
        }
    }
    std::string m_fifo;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

}  // namespace

TEST(FileCheck, OnlyRegularFilesAreReadAndSpecialFilesAreNeverReplaced) {
    koltatest::TempFolder dir;
    const std::string fifo = dir.File("pipe.kaf"), folder = dir.File("folder.kaf"),
                      socket = dir.File("sock.kaf"), regular = dir.File("model.kaf"),
                      missing = dir.File("missing.kaf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const BoundSocket bound(socket);
    ASSERT_TRUE(bound.bound);
    ASSERT_TRUE(koltatest::WriteFile(regular, koltatest::Bytes{'K', 'A', 'F'}));
    const FifoWatchdog watchdog(fifo);
    struct Case {
        std::string path;
        const char* why;  // empty: the file is read
        bool writable;
    };
    const Case cases[] = {
        {regular, "", true},
        {fifo, "is a named pipe (FIFO), not a regular file", false},
        {folder, "is a folder, not a file", false},
        {socket, "is a socket, not a regular file", false},
        {"/dev/null", "is a device, not a regular file", false},
        {missing, "No such file or directory", true},
        {"", "no file given", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const auto start = Clock::now();
        const int fd = Mox_FileCheck::OpenRegularFile(c.path, error);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        if (!*c.why) {
            ASSERT_GE(fd, 0) << error;
            // A regular file reads as any other descriptor: blocking, the bytes there.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            char bytes[4] = {};
            EXPECT_EQ(::read(fd, bytes, sizeof bytes), 3);
            ::close(fd);
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(error, (c.path.empty() ? "(no file name)" : c.path) + ": " + c.why);
        }
        std::FILE* stream = Mox_FileCheck::OpenRegularStream(c.path, error);
        EXPECT_EQ(stream != nullptr, !*c.why);
        if (stream) std::fclose(stream);
        EXPECT_EQ(Mox_FileCheck::IsRegularFile(c.path, error), !*c.why);
        EXPECT_EQ(Mox_FileCheck::CanWriteFile(c.path, error), c.writable) << error;
        if (!c.writable && !c.path.empty()) {
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        }
    }
    // A save, an export or a picture onto a special file fails and leaves it as it was.
    for (const std::string& target : {fifo, folder, socket}) {
        SCOPED_TRACE(target);
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        EXPECT_FALSE(Mox_SafeFile::WriteReplacing(target, "text", 4));
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    // The KAF reader refuses a named pipe at once instead of waiting for a writer.
    Mox_DocumentManager doc;
    std::vector<Mox_ProtoType*> tops;
    const auto start = Clock::now();
    EXPECT_NE(doc.LoadCADSubFile(Mox_Platform::StringToWString(fifo), tops), MOX_SUCCESS);
    EXPECT_NE(doc.LoadDocument(Mox_Platform::StringToWString(fifo)), MOX_SUCCESS);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(watchdog.unblocked);
    EXPECT_TRUE(tops.empty());
}

// A file that turns into a named pipe after the save began is not replaced at the commit.
TEST(FileCheck, ACommitDoesNotReplaceATargetThatBecameSpecial) {
    koltatest::TempFolder dir;
    const std::string target = dir.File("late.kaf");
    Mox_SafeFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("text", 4));
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    EXPECT_FALSE(file.Commit());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
