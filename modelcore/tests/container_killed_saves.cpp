// Saves killed half-way, in a child process: the target stays whole, an unnamed temporary file
// leaves nothing behind, and a named one that stays is removed by the next save of the target.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Node.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_SafeFile.h"
#include "entities_body_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kOld = "the old model";

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string ReadText(const fs::path& path) {
    const koltatest::Bytes bytes = koltatest::ReadFile(path.string());
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const fs::path& path, const std::string& text) {
    ASSERT_TRUE(koltatest::WriteFile(path.string(), koltatest::Bytes(text.begin(), text.end())));
}

// Named temporary files share the unnamed ones' switch for the scope.
class NamedTempsScope {
public:
    explicit NamedTempsScope(bool named) { Mox_SafeFile::UseUnnamedFiles(!named); }
    ~NamedTempsScope() { Mox_SafeFile::UseUnnamedFiles(true); }
};

// A part of one body whose mesh of `triangles` triangles makes a file of several megabytes.
std::unique_ptr<Mox_DocumentManager> LargePart(std::uint32_t triangles) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    const std::wstring link = L"Large*PRT|NewProto";
    std::uint32_t linkID = 0;
    doc->GetGlobalIDManger()->RegProtoLinkString(link, linkID);
    auto* proto = new Mox_ProtoType(link, doc.get());
    proto->RegisterID(0);
    proto->SetProtoName(L"Large");
    proto->SetType(MoxProtoPart);
    proto->SetCADFileTop(true);
    auto* block = new Mox_File(doc.get());
    block->SetCADFilePath(L"large.cad");
    block->SetTopFile(true);
    block->AddTopProtoType(proto);
    proto->SetFile(block);
    doc->AddFile(block);
    doc->AddTopProtoType(proto);
    auto* root = new Mox_Node(doc.get(), proto);
    root->RegisterID(0);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->AddMeshCom(enttest::StripMesh(proto, triangles, 2000));
    proto->AddBody(body);
    return doc;
}

// The size of the file the child process pid holds open in folder, or -1.
std::int64_t HeldFileSize(pid_t pid, const fs::path& folder) {
    std::error_code ec;
    const std::string prefix = fs::canonical(folder, ec).string() + "/";
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path link = fs::read_symlink(it->path(), ec);
        if (ec || link.string().compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_size;
    }
    return -1;
}

// Runs write in a child process and kills it (SIGKILL) once the file it holds open in folder has
// passed `bytes`; true when it was killed so.
bool KillWhileWriting(const fs::path& folder, std::int64_t bytes, const std::function<void()>& write) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        write();
        ::_exit(0);
    }
    if (pid < 0) return false;
    // Bounded: the child writes forever or many megabytes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (HeldFileSize(pid, folder) < bytes && std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;  // ended before
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs write in a child process whose file size limit kills it (SIGXFSZ, no core) when a file
// passes limit bytes; true when it died so.
bool RunUntilTheFileLimit(rlim_t limit, const std::function<void()>& write) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, SIG_DFL);
        write();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

bool IsTempOf(const std::string& name, const std::string& target) {
    const std::string lead = "." + target + ".kolta-";
    return name.size() == lead.size() + 6 && name.compare(0, lead.size(), lead) == 0;
}

}  // namespace

// 0 broken targets; an unnamed temporary file goes with the process, a named one stays until the
// next save of the target takes it away.
TEST(KilledSaves, LeaveTheTargetWholeAndNoTemporaryFileAfterTheNextSave) {
    enum class Writer { SafeFile, KafSave };
    struct Case {
        const char* name;
        Writer writer;
        bool named;  // as on a file system without unnamed files
    };
    const Case cases[] = {
        {"safe file, unnamed", Writer::SafeFile, false},
        {"safe file, named", Writer::SafeFile, true},
        {"KAF save, unnamed", Writer::KafSave, false},
        {"KAF save, named", Writer::KafSave, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedTempsScope scope(c.named);
        koltatest::TempFolder dir;
        const fs::path target = dir.path() / "模型 é.kaf";
        WriteText(target, kOld);
        bool killed = false;
        if (c.writer == Writer::SafeFile) {
            // Writes without end: killed once a megabyte is in.
            killed = KillWhileWriting(dir.path(), 1 << 20, [&] {
                Mox_SafeFile file;
                if (!file.Open(target.string())) return;
                const std::string chunk(1 << 16, 'n');
                for (;;) file.Write(chunk.data(), chunk.size());
            });
        } else {
            // A save of about 20 MB, killed by the kernel at 2 MB of its file.
            auto doc = LargePart(400000);
            killed = RunUntilTheFileLimit(2 << 20, [&] {
                doc->SaveDocumentAs(Mox_Platform::PathToWString(target), MoxFileSaveOneFile);
            });
        }
        ASSERT_TRUE(killed);
        EXPECT_EQ(ReadText(target), kOld);
        const std::set<std::string> left = Names(dir.path());
        if (c.named) {
            ASSERT_EQ(left.size(), 2u);
            for (const std::string& name : left)
                EXPECT_TRUE(name == target.filename().string() || IsTempOf(name, target.filename().string()))
                    << name;
        } else {
            EXPECT_EQ(left, std::set<std::string>{target.filename().string()});
        }
        // The next save of the target takes away what the killed one left.
        ASSERT_TRUE(Mox_SafeFile::WriteReplacing(target.string(), "new", 3));
        EXPECT_EQ(ReadText(target), "new");
        EXPECT_EQ(Names(dir.path()), std::set<std::string>{target.filename().string()});
    }
}

// Only unlocked plain files of the target's own temporary names are stale: a save under way,
// other targets' files and names that merely look alike stay.
TEST(KilledSaves, StaleFilesAreOnlyUnlockedTemporaryFilesOfTheTarget) {
    NamedTempsScope scope(true);
    koltatest::TempFolder dir;
    const fs::path target = dir.path() / "part.kaf";
    WriteText(target, kOld);
    const std::string stale = ".part.kaf.kolta-Ab12cd";
    const char* const kept[] = {
        ".part.kaf.backup",         // the user's own
        ".part.kaf.kolta-abc",      // too short
        ".part.kaf.kolta-abcdefg",  // too long
        ".part.kaf.kolta-ab_cde",   // not of mkstemp's letters
        "part.kaf.kolta-abcdef",    // no leading dot
        ".other.kaf.kolta-abcdef",  // another target's
        ".part.kaf.XYZ123",         // the old form, which cannot be told from a user's file
    };
    WriteText(dir.path() / stale, "left by a killed save");
    for (const char* name : kept) WriteText(dir.path() / name, "keep");
    fs::create_directory(dir.path() / ".part.kaf.kolta-folder");
    fs::create_symlink(target, dir.path() / ".part.kaf.kolta-linked");

    // A save of the target under way holds its temporary file locked.
    Mox_SafeFile running;
    ASSERT_TRUE(running.Open(target.string()));
    ASSERT_TRUE(IsTempOf(fs::path(running.TempPath()).filename().string(), "part.kaf"));
    EXPECT_FALSE(fs::exists(dir.path() / stale));  // removed by that save's Open
    WriteText(dir.path() / stale, "left by a killed save");

    EXPECT_EQ(Mox_SafeFile::RemoveStaleTemps(target.string()), 1);
    EXPECT_FALSE(fs::exists(dir.path() / stale));
    EXPECT_TRUE(fs::exists(running.TempPath()));
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir.path() / ".part.kaf.kolta-folder"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / ".part.kaf.kolta-linked"));
    EXPECT_EQ(ReadText(target), kOld);

    ASSERT_TRUE(running.Write("new", 3));
    EXPECT_TRUE(running.Commit());
    EXPECT_EQ(ReadText(target), "new");
}
