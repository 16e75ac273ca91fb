// The update check with and without an agent, and the flow that turns the automatic
// check off.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <future>

#include "CStringTable.h"
#include "KoltaUserParams.h"
#include "UiLanguage.h"
#include "UpdateCheck.h"

namespace fs = std::filesystem;
namespace cfg = QUORIXSOFT::KOLTA::CONFIG;
using namespace kolta::shell;

namespace {

// A private HOME with a user configuration holding strUpdate.
class UpdateHome {
public:
    explicit UpdateHome(int update) {
        std::string pattern = (fs::temp_directory_path() / "kolta-update-XXXXXX").string();
        if (::mkdtemp(&pattern[0])) m_root = pattern;
        const char* home = std::getenv("HOME");
        m_home = home ? home : "";
        setenv("HOME", m_root.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        cfg::KoltaConfig c;
        c.setUserConfigParam("strUpdate", std::int32_t(update));
        const fs::path user = m_root / "Documents" / "QuorixSoft" / "Kolta";
        fs::create_directories(user);
        std::ofstream(user / "KoltaConfig.cfg", std::ios::binary) << c.SerializeAsString();
    }
    ~UpdateHome() {
        setenv("HOME", m_home.c_str(), 1);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
    std::string m_home;
};

std::int32_t StoredUpdate(const CKoltaConfigOption& store) {
    cfg::KoltaConfig c;
    std::ifstream in(store.ConfigPath(), std::ios::binary);
    EXPECT_TRUE(c.ParseFromIstream(&in));
    std::int32_t value = -1;
    c.getUserConfigParamValue("strUpdate", value);
    return value;
}

}  // namespace

TEST(UpdateCheck, AgentIsOptional) {
    EXPECT_EQ(RunUpdateCheck(1, KOLTA_TEST_AGENT_DIR), 1);
    EXPECT_EQ(RunUpdateCheck(2, KOLTA_TEST_AGENT_DIR), 7);
    // Not installed beside the program, and nothing else in its place.
    EXPECT_FALSE(fs::exists(kolta::config::GetProgramFolder() / "libPatchRunner.so"));
    EXPECT_EQ(RunUpdateCheck(1), -1);
    EXPECT_EQ(RunUpdateCheck(1, {}), -1);

    UpdateHome home(1);
    std::ofstream(home.root() / "libPatchRunner.so") << "not a library";
    EXPECT_EQ(RunUpdateCheck(1, home.root()), -1);
}

TEST(UpdateCheck, AResultOfOneTurnsTheAutomaticCheckOff) {
    struct Case {
        const char* name;
        int stored;
        fs::path agent;
        bool started;
        std::int32_t after;
    } cases[] = {
        {"agent answers 1", 1, KOLTA_TEST_AGENT_DIR, true, 0},
        {"no agent", 1, "/nonexistent", true, 1},
        {"check off", 0, KOLTA_TEST_AGENT_DIR, false, 0},
    };
    for (const Case& k : cases) {
        UpdateHome home(k.stored);
        CKoltaConfigOption store;
        cfg::KoltaConfig* c = store.ReadFromFile();
        ASSERT_NE(c, nullptr) << k.name;
        std::promise<int> result;
        const bool started = StartUpdateCheck(
            *c, [&result](int r) { result.set_value(r); }, k.agent);
        EXPECT_EQ(started, k.started) << k.name;
        if (started) ApplyUpdateResult(*c, store, result.get_future().get());
        EXPECT_EQ(StoredUpdate(store), k.after) << k.name;
    }
}

TEST(UiLanguage, StrLanguageChoosesTheTexts) {
    struct Case {
        const char* name;
        bool present;
        std::int32_t value;
        kolta::config::TextLanguage language;
        const wchar_t* text4809;
    } cases[] = {
        {"absent", false, 0, kolta::config::TextLanguage::Chinese, L"读取配置文件出错！"},
        {"English", true, 1, kolta::config::TextLanguage::English, L"Read Configuration Error!"},
        {"zero", true, 0, kolta::config::TextLanguage::Chinese, L"读取配置文件出错！"},
        {"any other", true, 5, kolta::config::TextLanguage::English, L"Read Configuration Error!"},
    };
    for (const Case& k : cases) {
        cfg::KoltaConfig c;
        if (k.present) c.setUserConfigParam("strLanguage", k.value);
        EXPECT_EQ(SetUILanguage(c), k.language) << k.name;
        EXPECT_EQ(GetUILanguage(), k.language) << k.name;
        EXPECT_EQ(kolta::config::GetCachedText(4809), k.text4809) << k.name;
        const UiLanguage table =
            k.language == kolta::config::TextLanguage::Chinese ? UiLanguage::Chinese : UiLanguage::English;
        EXPECT_EQ(CStringTable::GetLanguage(), table) << k.name;
    }
}

TEST(UiLanguage, QtsOwnTextsFollowTheLanguage) {
    static int argc = 1;
    static char name[] = "KoltaShell_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    struct Case {
        std::int32_t value;
        bool loaded;
        const char* cancel;
        const char* lookIn;
    } cases[] = {{0, true, "取消", "查找范围："},
                 {1, false, "Cancel", "Look in:"},
                 {0, true, "取消", "查找范围："},
                 {2, false, "Cancel", "Look in:"}};
    for (const Case& k : cases) {
        cfg::KoltaConfig c;
        c.setUserConfigParam("strLanguage", k.value);
        SetUILanguage(c);
        EXPECT_EQ(LoadQtTexts(GetUILanguage()), k.loaded) << k.value;
        EXPECT_EQ(cancel(), QString::fromUtf8(k.cancel)) << k.value;
        EXPECT_EQ(lookIn(), QString::fromUtf8(k.lookIn)) << k.value;
    }
}
