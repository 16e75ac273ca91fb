// The configuration store in a private HOME: seeding, reading, writing back, the
// conversion-task path and the failure messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <locale>

#include "CKoltaConfigOption.h"
#include "ConfigTestSupport.h"
#include "KoltaUserParams.h"

namespace fs = std::filesystem;
namespace cfg = QUORIXSOFT::KOLTA::CONFIG;
using kolta::config::kTextNoDefaultConfig;
using kolta::config::kTextReadConfigError;
using kolta::config::kTextWriteConfigError;

namespace {

std::string TemplateBytes() {
    cfg::KoltaConfig c;
    c.set_bcollision(true);
    c.set_irendermode(2);
    return c.SerializeAsString();
}

std::vector<unsigned> Seen() {
    return TempHome::Messages();
}

}  // namespace

TEST(ConfigStore, FirstStartCreatesBothLevelsAndSeedsTheTemplate) {
    TempHome env;
    WriteFile(env.templates() / "KoltaConfig.cfg", TemplateBytes());
    ASSERT_FALSE(fs::exists(env.home() / "Documents"));

    CKoltaConfigOption store;
    cfg::KoltaConfig* c = store.ReadFromFile();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(fs::is_directory(env.home() / "Documents" / "QuorixSoft"));
    EXPECT_TRUE(fs::is_directory(env.userFolder()));
    EXPECT_EQ(store.ConfigPath(), env.userFolder() / "KoltaConfig.cfg");
    EXPECT_EQ(ReadFile(store.ConfigPath()), TemplateBytes());
    EXPECT_TRUE(c->bcollision());
    EXPECT_EQ(c->irendermode(), 2);
    EXPECT_EQ(c, store.GetKoltaConfig());
    EXPECT_TRUE(Seen().empty());
}

TEST(ConfigStore, AnExistingUserFileIsNeverReplacedByTheTemplate) {
    TempHome env;
    WriteFile(env.templates() / "KoltaConfig.cfg", TemplateBytes());
    WriteFile(env.templates() / "KAFConvertConfig.cfg", "template task");
    cfg::KoltaConfig own;
    own.set_bpdm(true);
    WriteFile(env.userFolder() / "KoltaConfig.cfg", own.SerializeAsString());
    WriteFile(env.userFolder() / "KAFConvertConfig.cfg", "own task");

    CKoltaConfigOption store;
    cfg::KoltaConfig* c = store.ReadFromFile();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->bpdm());
    EXPECT_FALSE(c->bcollision());
    EXPECT_EQ(kolta::config::GetConvertConfigPath(), env.userFolder() / "KAFConvertConfig.cfg");
    EXPECT_EQ(ReadFile(env.userFolder() / "KAFConvertConfig.cfg"), "own task");
    EXPECT_EQ(ReadFile(env.userFolder() / "KoltaConfig.cfg"), own.SerializeAsString());
}

TEST(ConfigStore, NoFileEvenAfterSeedingShowsTheGenerateMessage) {
    TempHome env;  // no template
    CKoltaConfigOption store;
    EXPECT_EQ(store.ReadFromFile(), nullptr);
    EXPECT_EQ(Seen(), std::vector<unsigned>{kTextNoDefaultConfig});
    EXPECT_FALSE(fs::exists(env.userFolder() / "KoltaConfig.cfg"));
}

TEST(ConfigStore, DamagedOrEmptyFilesAreReplacedByTheShippedDefaultsOnce) {
    // Bytes of a fixed seed: not a configuration, whatever the generator.
    std::string noise = "\xff";
    std::uint32_t x = 2463534242u;
    for (int i = 0; i < 300; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        noise.push_back(static_cast<char>(x & 0xff));
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool withTemplate;
    } cases[] = {
        {"zero length", "", true},
        {"truncated", Bytes({0x9A, 0x02, 0x0F, 0x0A, 0x09, 's', 't'}), true},
        {"not a message", "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", true},
        {"group end tag", Bytes({0x0C}), true},
        {"random bytes", noise, true},
        {"random bytes, no template", noise, false},
        {"zero length, no template", "", false},
    };
    for (const Case& k : cases) {
        TempHome env;
        if (k.withTemplate) WriteFile(env.templates() / "KoltaConfig.cfg", TemplateBytes());
        cfg::KoltaConfig expected;
        if (k.withTemplate)
            ASSERT_TRUE(expected.ParseFromString(TemplateBytes()));
        else
            kolta::config::FillShippedConfig(expected);
        const fs::path file = env.userFolder() / "KoltaConfig.cfg";
        WriteFile(file, k.bytes);
        {
            CKoltaConfigOption store;
            cfg::KoltaConfig* c = store.ReadFromFile();
            ASSERT_NE(c, nullptr) << k.name;
            EXPECT_EQ(c->SerializeAsString(), expected.SerializeAsString()) << k.name;
            EXPECT_TRUE(c->bcollision()) << k.name;  // the clash check's ribbon category is there
            EXPECT_EQ(Seen(), std::vector<unsigned>{kolta::config::kTextConfigReplaced}) << k.name;
            fs::path kept = file;
            kept += ".damaged";
            ASSERT_TRUE(fs::is_regular_file(kept)) << k.name;
            EXPECT_EQ(ReadFile(kept), k.bytes) << k.name;
            // The file on disk is the defaults now.
            cfg::KoltaConfig back;
            ASSERT_TRUE(back.ParseFromString(ReadFile(file))) << k.name;
            EXPECT_EQ(back.SerializeAsString(), expected.SerializeAsString()) << k.name;
        }
        // The next start is a normal one.
        TempHome::Messages().clear();
        CKoltaConfigOption again;
        cfg::KoltaConfig* c = again.ReadFromFile();
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_EQ(c->SerializeAsString(), expected.SerializeAsString()) << k.name;
        EXPECT_TRUE(Seen().empty()) << k.name;
    }
}

TEST(ConfigStore, AFileThatCannotBeCopiedIsLeftAlone) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempHome env;
    WriteFile(env.templates() / "KoltaConfig.cfg", TemplateBytes());
    const fs::path file = env.userFolder() / "KoltaConfig.cfg";
    WriteFile(file, "unreadable settings");
    ::chmod(file.c_str(), 0);
    CKoltaConfigOption store;
    cfg::KoltaConfig* c = store.ReadFromFile();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->bcollision());
    EXPECT_EQ(Seen(), std::vector<unsigned>{kolta::config::kTextConfigReplaced});
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(ReadFile(file), "unreadable settings");
}

TEST(ConfigStore, WriteGoesThroughATemporaryFileAndARename) {
    TempHome env;
    WriteFile(env.templates() / "KoltaConfig.cfg", TemplateBytes());
    CKoltaConfigOption store;
    cfg::KoltaConfig* c = store.ReadFromFile();
    ASSERT_NE(c, nullptr);
    const fs::path file = store.ConfigPath();
    ::chmod(file.c_str(), 0640);
    struct stat before;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    c->setUserConfigParam("strUpdate", std::int32_t(0));
    EXPECT_TRUE(store.WriteToConfigFile(c));
    struct stat after;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file was renamed over the old one
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(file), c->SerializeAsString());
    // Nothing but the configuration is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env.userFolder()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"KoltaConfig.cfg"});
    EXPECT_TRUE(Seen().empty());
}

TEST(ConfigStore, AFailedWriteIsReportedAndTheOldFileStays) {
    TempHome env;
    WriteFile(env.templates() / "KoltaConfig.cfg", TemplateBytes());
    CKoltaConfigOption store;
    cfg::KoltaConfig* c = store.ReadFromFile();
    ASSERT_NE(c, nullptr);

    // A folder where the file should be: the rename cannot replace it.
    kolta::config::SetConfigWritePath(env.userFolder() / "blocked");
    fs::create_directories(env.userFolder() / "blocked" / "inside");
    EXPECT_FALSE(kolta::config::WriteBackConfig(c));
    EXPECT_EQ(Seen(), std::vector<unsigned>{kTextWriteConfigError});

    // A folder that is gone.
    TempHome::Messages().clear();
    kolta::config::SetConfigWritePath(env.home() / "gone" / "KoltaConfig.cfg");
    EXPECT_FALSE(kolta::config::WriteBackConfig(c));
    EXPECT_EQ(Seen(), std::vector<unsigned>{kTextWriteConfigError});

    // No path at all.
    TempHome::Messages().clear();
    kolta::config::SetConfigWritePath({});
    EXPECT_FALSE(kolta::config::WriteBackConfig(c));
    EXPECT_EQ(Seen(), std::vector<unsigned>{kTextWriteConfigError});
    EXPECT_EQ(ReadFile(store.ConfigPath()), TemplateBytes());
}

TEST(ConfigStore, AConfigurationDeletedWhileRunningIsWrittenAgain) {
    TempHome env;
    WriteFile(env.templates() / "KoltaConfig.cfg", TemplateBytes());
    CKoltaConfigOption store;
    cfg::KoltaConfig* c = store.ReadFromFile();
    ASSERT_NE(c, nullptr);
    fs::remove(store.ConfigPath());
    c->set_bpdm(true);
    EXPECT_TRUE(store.WriteToConfigFile(c));
    cfg::KoltaConfig back;
    ASSERT_TRUE(back.ParseFromString(ReadFile(store.ConfigPath())));
    EXPECT_TRUE(back.bpdm());
}

TEST(ConfigStore, WindowsWrittenGbkTextReads) {
    TempHome env;
    // SuffixValue "号" in GBK (BA C5) and a note author in UTF-8, as the Windows viewer
    // writes them.
    const std::string bytes =
        Bytes({0xD2, 0x01, 0x05, 0x1A, 0x03, 0xE6, 0x9D, 0x8E, 0x9A, 0x02, 0x13, 0x0A, 0x0B, 'S',  'u',
               'f',  'f',  'i',  'x',  'V',  'a',  'l',  'u',  'e',  0x10, 0x00, 0x1A, 0x02, 0xBA, 0xC5});
    WriteFile(env.userFolder() / "KoltaConfig.cfg", bytes);
    CKoltaConfigOption store;
    cfg::KoltaConfig* c = store.ReadFromFile();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Seen().empty());
    std::wstring suffix;
    ASSERT_TRUE(cfg::getUserConfigParamText(*c, "SuffixValue", suffix));
    EXPECT_EQ(suffix, L"号");
    std::wstring author;
    kolta::config::Utf8ToWide(author, c->pmi().susername());
    EXPECT_EQ(author, L"李");
    // Written back unchanged.
    EXPECT_TRUE(store.WriteToConfigFile(c));
    EXPECT_EQ(ReadFile(store.ConfigPath()), bytes);
    // UTF-8 text stays UTF-8.
    c->setUserConfigParam("SuffixValue", std::string("\xE5\x8F\xB7"));
    ASSERT_TRUE(cfg::getUserConfigParamText(*c, "SuffixValue", suffix));
    EXPECT_EQ(suffix, L"号");
}

TEST(ConfigStore, PerModelConfigurationBesideTheModel) {
    TempHome env;
    WriteFile(env.templates() / "KoltaConfig.cfg", TemplateBytes());
    const fs::path folder = env.home() / "kafdata";
    cfg::KoltaConfig model;
    model.set_banimation(true);
    WriteFile(folder / "part.cfg", model.SerializeAsString());

    CKoltaConfigOption store;
    cfg::KoltaConfig* c = store.ReadFromFile(folder / "part.kaf");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(store.ModelConfigPath(), folder / "part.cfg");  // the folder name stays
    EXPECT_TRUE(c->banimation());

    // No file beside the model, or a damaged one: the user's configuration.
    struct Case {
        const char* model;
        std::vector<unsigned> messages;
    } cases[] = {{"other.kaf", {}}, {"broken.kaf", {kTextReadConfigError}}, {"mesh.stl", {}}};
    WriteFile(folder / "broken.cfg", Bytes({0x0A, 0x05}));
    for (const Case& k : cases) {
        TempHome::Messages().clear();
        CKoltaConfigOption other;
        cfg::KoltaConfig* u = other.ReadFromFile(folder / k.model);
        ASSERT_NE(u, nullptr) << k.model;
        EXPECT_TRUE(u->bcollision()) << k.model;
        EXPECT_EQ(Seen(), k.messages) << k.model;
    }
}

TEST(ConfigStore, DefaultFileCarriesThePresentDefaults) {
    TempHome env;
    CKoltaConfigOption store;
    const fs::path file = env.home() / "fresh.cfg";
    ASSERT_TRUE(store.WriteToConfigFile(file));
    cfg::KoltaConfig c;
    ASSERT_TRUE(c.ParseFromString(ReadFile(file)));
    EXPECT_TRUE(c.has_bcoordinate());
    EXPECT_FALSE(c.bcoordinate());  // the schema default is true; the file says false
    EXPECT_TRUE(c.rgb_highlight().has_ir());
    EXPECT_FALSE(c.rgb_highlight().has_ia());
    EXPECT_TRUE(c.has_fscreenarea());
    EXPECT_FALSE(c.has_pmi());
    EXPECT_FALSE(c.has_bhassave());
    EXPECT_FALSE(c.has_irendermode());
    EXPECT_FALSE(store.WriteToConfigFile(env.home() / "gone" / "fresh.cfg"));
}

// The seed shipped beside the programs is the default file with the clash check switched on; a
// first start takes it, while the schema and the default file leave the option off.
TEST(ConfigStore, TheShippedTemplateSwitchesTheClashCheckOn) {
    const fs::path shipped = kolta::config::GetProgramFolder() / "KoltaConfig.cfg";
    ASSERT_TRUE(fs::exists(shipped)) << shipped;
    TempHome env;
    WriteFile(env.templates() / "KoltaConfig.cfg", ReadFile(shipped));
    CKoltaConfigOption store;
    cfg::KoltaConfig* seeded = store.ReadFromFile();
    ASSERT_NE(seeded, nullptr);
    EXPECT_TRUE(seeded->has_bcollision());
    EXPECT_TRUE(seeded->bcollision());
    // Help opens the guide installed with the program.
    std::wstring help;
    EXPECT_TRUE(cfg::getUserConfigParamText(*seeded, "strHelpAddress", help));
    EXPECT_EQ(help, L"../share/doc/kolta/guide.html");
    // The File menu's Samples entry is on, as the options page shows it.
    bool samples = false;
    EXPECT_TRUE(seeded->getUserConfigParamValue("bExampleFile", samples));
    EXPECT_TRUE(samples);
    // Apart from the switches and the guide's address, the seed is the default file.
    cfg::KoltaConfig defaults;
    kolta::config::FillDefaultConfig(defaults);
    EXPECT_FALSE(defaults.has_bcollision());
    defaults.set_bcollision(true);
    defaults.setUserConfigParam("strHelpAddress", std::string(kolta::config::kDefaultHelpAddress));
    defaults.setUserConfigParam("bExampleFile", true);
    EXPECT_EQ(seeded->SerializeAsString(), defaults.SerializeAsString());
    EXPECT_FALSE(cfg::KoltaConfig().bcollision());
}

TEST(ConfigStore, ConversionTaskPathFromTheConverterSettings) {
    TempHome env;
    WriteFile(env.templates() / "KAFConvertConfig.cfg", "seed");
    const fs::path settings = env.home() / ".config" / "QuorixSoft" / "Trelonix.conf";
    EXPECT_EQ(kolta::config::GetConverterSettingsFile(), settings);

    struct Case {
        const char* name;
        const char* ini;  // null: no settings file
        fs::path expected;
    } cases[] = {
        {"no settings", nullptr, env.userFolder() / "KAFConvertConfig.cfg"},
        {"a text, references unexpanded", "[General]\nDefaultConfig=$HOME/tasks/my.cfg\n",
         "$HOME/tasks/my.cfg"},
        {"empty value", "[General]\nDefaultConfig=\n", env.userFolder() / "KAFConvertConfig.cfg"},
        {"a list is no text", "[General]\nDefaultConfig=a, b\n", env.userFolder() / "KAFConvertConfig.cfg"},
        {"other key", "[General]\nOther=x\n", env.userFolder() / "KAFConvertConfig.cfg"},
    };
    for (const Case& k : cases) {
        std::error_code ec;
        fs::remove(settings, ec);
        if (k.ini) WriteFile(settings, k.ini);
        fs::path out = "unchanged";
        kolta::config::ResolveConvertConfigPath(out);
        EXPECT_EQ(out, k.expected) << k.name;
    }
    EXPECT_EQ(ReadFile(env.userFolder() / "KAFConvertConfig.cfg"), "seed");

    // No seed: the user path is still named, and the resolver falls back to the seed's place.
    TempHome bare;
    EXPECT_EQ(kolta::config::GetConvertConfigPath(), bare.userFolder() / "KAFConvertConfig.cfg");
    fs::path out;
    kolta::config::ResolveConvertConfigPath(out);
    EXPECT_EQ(out, bare.templates() / "KAFConvertConfig.cfg");
}

TEST(ConfigStore, XdgDocumentsFolderWins) {
    TempHome env;
    const fs::path docs = env.home() / "Dokumente";
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    EXPECT_EQ(kolta::config::GetKoltaUserFolder(), docs / "QuorixSoft" / "Kolta");
    EXPECT_TRUE(fs::is_directory(docs / "QuorixSoft" / "Kolta"));
    EXPECT_FALSE(fs::exists(env.home() / "Documents"));
    // A relative value names no folder: the documents folder of the home is taken.
    setenv("XDG_DOCUMENTS_DIR", "Dokumente", 1);
    EXPECT_EQ(kolta::config::GetDocumentsFolder(), env.home() / "Documents");
}

// A comma-decimal, dot-grouping locale, as Qt may leave behind.
struct GermanNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ConfigStore, NumbersDoNotDependOnTheLocale) {
    TempHome env;
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GermanNumbers));
    CKoltaConfigOption store;
    const fs::path file = env.home() / "fresh.cfg";
    const bool written = store.WriteToConfigFile(file);
    cfg::KoltaConfig c;
    const bool parsed = c.ParseFromString(ReadFile(file));
    std::locale::global(previous);
    ASSERT_TRUE(written);
    ASSERT_TRUE(parsed);
    EXPECT_FLOAT_EQ(c.fscreenarea(), 450000.0f);
    EXPECT_FLOAT_EQ(c.fplayspeed(), 1.0f);
    EXPECT_EQ(ReadFile(file), [] {
        cfg::KoltaConfig d;
        kolta::config::FillDefaultConfig(d);
        return d.SerializeAsString();
    }());
}

TEST(ConfigText, CacheKeepsTheFirstLanguageUntilReloaded) {
    kolta::config::SetTextLanguage(kolta::config::TextLanguage::English);
    kolta::config::ReloadTextCache();
    EXPECT_EQ(kolta::config::GetCachedText(4809), L"Read Configuration Error!");
    kolta::config::SetTextLanguage(kolta::config::TextLanguage::Chinese);
    kolta::config::LoadTextCache();
    EXPECT_EQ(kolta::config::GetCachedText(4809), L"Read Configuration Error!");
    kolta::config::ReloadTextCache();
    EXPECT_EQ(kolta::config::GetCachedText(4808), L"写入配置文件出错！");
    EXPECT_EQ(kolta::config::GetCachedText(4811), L"其它");
    EXPECT_EQ(kolta::config::GetCachedText(4802), L"");
    EXPECT_EQ(kolta::config::GetCachedText(62936), L"");
}

TEST(ConfigStore, DesktopUserDirsNameTheDocumentsFolder) {
    struct Case {
        const char* name;
        const char* line;      // null: no user-dirs.dirs
        const char* expected;  // below HOME
    } cases[] = {
        {"no file", nullptr, "Documents"},
        {"home relative", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "Dokumente"},
        {"with blanks and other keys", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n  XDG_DOCUMENTS_DIR=\"$HOME/文档\"  ",
         "文档"},
        {"the home itself is no documents folder", "XDG_DOCUMENTS_DIR=\"$HOME/\"", "Documents"},
        {"relative is refused", "XDG_DOCUMENTS_DIR=\"Docs\"", "Documents"},
        {"unquoted is refused", "XDG_DOCUMENTS_DIR=$HOME/Docs", "Documents"},
    };
    for (const Case& k : cases) {
        TempHome env;
        if (k.line)
            WriteFile(env.home() / ".config" / "user-dirs.dirs", std::string("# comment\n") + k.line + "\n");
        EXPECT_EQ(kolta::config::GetDocumentsFolder(), env.home() / k.expected) << k.name;
        EXPECT_TRUE(fs::is_directory(env.home() / k.expected)) << k.name;
    }
    TempHome env;
    const fs::path elsewhere = env.home() / "elsewhere";
    WriteFile(env.home() / ".config" / "user-dirs.dirs",
              "XDG_DOCUMENTS_DIR=\"" + elsewhere.string() + "\"\n");
    EXPECT_EQ(kolta::config::GetDocumentsFolder(), elsewhere);
}

// The desktop's language is the C library's locale of messages: LC_ALL, else LC_MESSAGES, else
// LANG; zh is Chinese, anything else (C, unset, other languages) English. LANGUAGE, a list of
// translations, does not choose it.
TEST(ConfigText, TheDesktopLanguageIsTheFirstLocaleVariableSet) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        kolta::config::TextLanguage expected;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", nullptr, kolta::config::TextLanguage::Chinese},
        {nullptr, nullptr, "en_US.UTF-8", nullptr, kolta::config::TextLanguage::English},
        {nullptr, nullptr, "C", nullptr, kolta::config::TextLanguage::English},
        {nullptr, nullptr, nullptr, nullptr, kolta::config::TextLanguage::English},
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, kolta::config::TextLanguage::English},
        {nullptr, nullptr, "zh_TW.UTF-8", nullptr, kolta::config::TextLanguage::Chinese},
        {"zh_CN.UTF-8", nullptr, "en_US.UTF-8", nullptr, kolta::config::TextLanguage::Chinese},
        {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", nullptr, kolta::config::TextLanguage::English},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", nullptr, kolta::config::TextLanguage::Chinese},
        {"", "", "zh_CN.UTF-8", nullptr, kolta::config::TextLanguage::Chinese},  // empty is unset
        {nullptr, nullptr, "zh_CN.UTF-8", "en_US:en", kolta::config::TextLanguage::Chinese},
        {nullptr, nullptr, "en_US.UTF-8", "zh_CN:zh", kolta::config::TextLanguage::English},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang, c.language};
        for (int i = 0; i < 4; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(kolta::config::DesktopLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
    }
    for (int i = 0; i < 4; ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}
