// The Tavrel package reader on packages written through libgsf: parts, assemblies with their
// component links, components found twice or not at all, hostile names, and every size, count
// and index that does not fit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "CodePageMode.h"
#include "KoltaTestBytes.h"
#include "TavrelPackage.h"
#include "support/PackageFixture.h"

using namespace kolta::package;
namespace fs = std::filesystem;
using packagefixture::Entry;
using packagefixture::Info;
using packagefixture::Link;
using packagefixture::WritePackage;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

Info Part(const std::string& name) {
    Info info;
    info.kind = kKindPart;
    info.name = name;
    return info;
}

// An assembly whose own entry (0) is linked to one component entry per location.
Info Assembly(const std::string& name, const std::vector<std::pair<std::int32_t, std::string>>& components) {
    Info info;
    info.kind = kKindAssembly;
    info.name = name;
    info.countA = 2;
    info.countB = 1;
    info.countC = 3;
    info.entries.push_back({name, 0, {1, 2, 3}, "file://self"});
    for (const auto& [type, location] : components) {
        const auto index = std::int32_t(info.entries.size());
        info.entries.push_back({"C" + std::to_string(index) + "_$1", type, {}, location});
        info.links.push_back({10 * index, 20 * index, 0, index});
    }
    return info;
}

}  // namespace

TEST(PackageReader, PartExtractsItsModelUnderItsHeaderName) {
    koltatest::TempFolder folder;
    const fs::path package = folder.path() / "bracket.tprt";
    static const char kModel[] = "KAF bytes\0\x01\xff of the part";
    const std::string model(kModel, sizeof(kModel) - 1);
    ASSERT_TRUE(WritePackage(package, Part("BRACKET_$2"), model));
    PackageInfo info;
    ASSERT_EQ(ReadPackageInfo(package.string(), info), 0);
    EXPECT_EQ(info.name, "BRACKET");
    EXPECT_EQ(info.kind, kKindPart);
    EXPECT_TRUE(info.links.empty());

    const fs::path target = folder.path() / "out";
    fs::create_directory(target);
    fs::path first;
    ASSERT_EQ(ExtractPackage(package, target, first), 0);
    EXPECT_EQ(first, target / "BRACKET.prt.kaf");
    EXPECT_EQ(ReadAll(first), model);
    EXPECT_EQ(Names(target), std::vector<std::string>{"BRACKET.prt.kaf"});
    // A package of any case opens; the package itself is never changed.
    const std::string before = ReadAll(package);
    fs::copy_file(package, folder.path() / "BRACKET.TPRT");
    EXPECT_EQ(ExtractPackage(folder.path() / "BRACKET.TPRT", target, first), 0);
    EXPECT_EQ(ReadAll(package), before);
}

TEST(PackageReader, NamesAreCutAtTheirVersionMark) {
    struct Case {
        const char* name;
        const char* cleaned;
    } cases[] = {
        {"BRACKET_$2", "BRACKET"}, {"A_$X", "A_$X"},    {"_$1abc", "_$1abc"},   {"AB_$1", "AB"},
        {"AB_$", "AB_$"},          {"A_$1_$2", "A_$1"}, {"A_$12", "A"},         {"", ""},
        {"abc_$9x", "abc"},        {"A_$1B", "A"},      {"AB_$1\xe4_$2", "AB"},
    };
    // In GBK a lead byte takes the byte after it, so a "_$" right behind one is no mark.
    for (const Case& c : cases)
        EXPECT_EQ(CleanPackageName(c.name, kolta::shell::kCodePageGbk), c.cleaned) << c.name;
    EXPECT_EQ(CleanPackageName("AB\x81_$1", kolta::shell::kCodePageGbk), "AB\x81_$1");
    EXPECT_EQ(CleanPackageName("AB\x81x_$1", kolta::shell::kCodePageGbk), "AB\x81x");
}

TEST(PackageReader, AssemblyWalksItsComponentsOnceEach) {
    koltatest::TempFolder folder;
    const fs::path here = folder.path() / "asm";
    const fs::path other = here / "other";
    fs::create_directories(here);
    fs::create_directories(other);
    // The component by its vault name in the assembly's folder, one in a folder below it found at
    // its own location, one referenced twice, one that is nowhere, a sub-assembly with its own
    // part.
    ASSERT_TRUE(WritePackage(here / "lib_bolts_m6.tprt", Part("M6_$3"), "bolt"));
    ASSERT_TRUE(WritePackage(other / "nut.tprt", Part("NUT"), "nut"));
    ASSERT_TRUE(WritePackage(other / "washer.tprt", Part("WASHER"), "washer"));
    ASSERT_TRUE(WritePackage(here / "sub.tasm",
                             Assembly("SUB", {{2, "file://" + (other / "washer.tprt").string()}}), "sub"));
    const Info top = Assembly("TOP_$1", {{2, "vmsr://lib/bolts/m6"},
                                         {2, "file://" + (other / "nut.tprt").string()},
                                         {2, "vmsr://lib/bolts/m6"},
                                         {2, "file:///nowhere/gone.tprt"},
                                         {1, "file://sub.tasm"}});
    const fs::path package = here / "top.tasm";
    ASSERT_TRUE(WritePackage(package, top, "top"));

    PackageInfo info;
    ASSERT_EQ(ReadPackageInfo(package.string(), info), 0);
    EXPECT_EQ(info.name, "TOP");
    EXPECT_EQ(info.kind, kKindAssembly);
    ASSERT_EQ(info.links.size(), 5u);
    const PackageLink& bolt = info.links[0];
    EXPECT_EQ(bolt.firstValue, 10);
    EXPECT_EQ(bolt.secondValue, 20);
    EXPECT_EQ(bolt.ends[0].name, "TOP");
    EXPECT_EQ(bolt.ends[0].kind, kKindAssembly);  // type 0 takes the package's own kind
    EXPECT_EQ(bolt.ends[0].location, "file://self");
    EXPECT_EQ(bolt.ends[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(bolt.ends[1].name, "C1");
    EXPECT_EQ(bolt.ends[1].kind, kKindPart);
    EXPECT_EQ(bolt.ends[1].location, "file://" + here.string() + "/lib_bolts_m6.tprt");
    EXPECT_EQ(info.links[4].ends[1].kind, kKindAssembly);

    std::vector<CollectedPackage> list;
    ASSERT_EQ(CollectPackages(here.string(), "top.tasm", list), 0);
    std::vector<std::string> paths;
    for (const CollectedPackage& p : list) paths.push_back(p.path);
    EXPECT_EQ(paths,
              (std::vector<std::string>{(here / "top.tasm").string(), (here / "lib_bolts_m6.tprt").string(),
                                        (other / "nut.tprt").string(), (here / "sub.tasm").string(),
                                        (other / "washer.tprt").string()}));

    const fs::path target = folder.path() / "out";
    fs::create_directory(target);
    fs::path first;
    ASSERT_EQ(ExtractPackage(package, target, first), 0);
    EXPECT_EQ(first, target / "TOP.asm.kaf");
    EXPECT_EQ(Names(target), (std::vector<std::string>{"M6.prt.kaf", "NUT.prt.kaf", "SUB.asm.kaf",
                                                       "TOP.asm.kaf", "WASHER.prt.kaf"}));
    EXPECT_EQ(ReadAll(target / "M6.prt.kaf"), "bolt");
    EXPECT_EQ(ReadAll(target / "WASHER.prt.kaf"), "washer");
}

TEST(PackageReader, HostileNamesStayInTheTargetFolder) {
    koltatest::TempFolder folder;
    const fs::path target = folder.path() / "out";
    fs::create_directory(target);
    struct Case {
        std::string name;
        const char* file;
    } cases[] = {
        {"../../escape", ".._.._escape.prt.kaf"},
        {"/etc/cron.d/job", "_etc_cron.d_job.prt.kaf"},
        {"a\\b\nc", "a_b_c.prt.kaf"},
        {"dir/", "dir_.prt.kaf"},
        {"..", "fallback.prt.kaf"},
        {"", "fallback.prt.kaf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(target)) fs::remove(entry.path());
        const fs::path package = folder.path() / "fallback.tprt";
        ASSERT_TRUE(WritePackage(package, Part(c.name), "model"));
        fs::path first;
        ASSERT_EQ(ExtractPackage(package, target, first), 0);
        EXPECT_EQ(first, target / c.file);
        EXPECT_EQ(Names(target), std::vector<std::string>{c.file});
    }
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"fallback.tprt", "out"}));

    // A component that bears the opened assembly's name never replaces its model.
    const fs::path here = folder.path() / "dup";
    fs::create_directory(here);
    ASSERT_TRUE(WritePackage(here / "inner.tasm", Assembly("SAME", {}), "inner"));
    ASSERT_TRUE(WritePackage(here / "outer.tasm", Assembly("SAME", {{1, "file://inner.tasm"}}), "outer"));
    for (const auto& entry : fs::directory_iterator(target)) fs::remove(entry.path());
    fs::path first;
    ASSERT_EQ(ExtractPackage(here / "outer.tasm", target, first), 0);
    EXPECT_EQ(first, target / "SAME.asm.kaf");
    EXPECT_EQ(ReadAll(first), "outer");
}

TEST(PackageReader, DamagedPackagesFailWithTheirCodes) {
    koltatest::TempFolder folder;
    const fs::path target = folder.path() / "out";
    fs::create_directory(target);
    const Info good = Assembly("GOOD", {{2, "file://part.tprt"}});
    ASSERT_TRUE(WritePackage(folder.path() / "part.tprt", Part("P"), "p"));
    auto bytes = [](const Info& info) { return info.Bytes(); };
    auto patched = [&](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> b = bytes(good);
        packagefixture::PutI32(b, at, value);
        return b;
    };
    const std::size_t links = packagefixture::LinkBlockAt(good);
    const std::size_t firstEntry = links + 16 + 16 * good.links.size();
    Info badVersion = good, badIndex = good, negativeIndex = good, noZero = good, entryNoZero = good;
    badVersion.version = 2;
    badIndex.links[0].second = std::int32_t(good.entries.size());
    negativeIndex.links[0].first = -1;
    noZero.unterminatedName = true;
    entryNoZero.entries[1].unterminated = true;
    std::vector<std::uint8_t> truncated = bytes(good);
    truncated.resize(truncated.size() - 3);
    std::vector<std::uint8_t> shortHeader = bytes(good);
    shortHeader.resize(1135);
    const std::vector<std::uint8_t> model{'k'}, empty;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> info;
        const std::vector<std::uint8_t>* kaf;
        int read;     // ReadPackageInfo
        int extract;  // ExtractPackage
    } cases[] = {
        {"whole", bytes(good), &model, 0, 0},
        {"link block version 2", bytes(badVersion), &model, -1, -2},
        {"link index equal to the entry count", bytes(badIndex), &model, -2, -2},
        {"negative link index", bytes(negativeIndex), &model, -2, -2},
        {"header name without its zero", bytes(noZero), &model, -1, -2},
        {"entry name without its zero", bytes(entryNoZero), &model, -1, -2},
        {"short header", shortHeader, &model, -1, -2},
        {"link block cut short", truncated, &model, -1, -2},
        {"main block larger than the stream", patched(packagefixture::kMainBlockAt, 0x7fffffff), &model, -1,
         -2},
        {"main block of size 0", patched(packagefixture::kMainBlockAt, 0), &model, -1, -2},
        {"main block too small for its counts", patched(packagefixture::kMainBlockAt, 19), &model, -1, -2},
        {"record counts past the block", patched(packagefixture::kMainBlockAt + 8, 0x7fffffff), &model, -1,
         -2},
        {"negative record count", patched(packagefixture::kMainBlockAt + 12, -1), &model, -1, -2},
        {"link block of size 0", patched(links, 0), &model, -1, -2},
        {"link block past the stream", patched(links, 0x7ffffff0), &model, -1, -2},
        {"link count past the block", patched(links + 12, 0x10000000), &model, -1, -2},
        {"entry count past the block", patched(links + 8, 1000), &model, -1, -2},
        {"negative entry count", patched(links + 8, -5), &model, -1, -2},
        {"data length past the block", patched(firstEntry + 88, 0x7fffffff), &model, -1, -2},
        {"location length past the block", patched(firstEntry + 92, 4096), &model, -1, -2},
        {"negative location length", patched(firstEntry + 92, -4), &model, -1, -2},
        {"no model stream", bytes(good), nullptr, 0, -2},
        {"an empty model stream", bytes(good), &empty, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path package = folder.path() / "case.tasm";
        ASSERT_TRUE(WritePackage(package, &c.info, c.kaf));
        PackageInfo info;
        EXPECT_EQ(ReadPackageInfo(package.string(), info), c.read);
        if (c.read != 0) {
            EXPECT_TRUE(info.links.empty());
        }
        fs::path first;
        EXPECT_EQ(ExtractPackage(package, target, first), c.extract);
        if (c.extract != 0) {
            EXPECT_TRUE(first.empty());
        }
    }
    // A package without an information stream, a file that is no compound file, a missing one.
    ASSERT_TRUE(WritePackage(folder.path() / "noinfo.tprt", nullptr, &model));
    std::ofstream(folder.path() / "text.tprt") << "not a compound file";
    fs::path first;
    PackageInfo info;
    EXPECT_EQ(ReadPackageInfo((folder.path() / "noinfo.tprt").string(), info), -1);
    EXPECT_EQ(ExtractPackage(folder.path() / "noinfo.tprt", target, first), -2);
    EXPECT_EQ(ReadPackageInfo((folder.path() / "text.tprt").string(), info), -1);
    EXPECT_EQ(ExtractPackage(folder.path() / "text.tprt", target, first), -2);
    EXPECT_EQ(ExtractPreview((folder.path() / "text.tprt").string(), (target / "x.kaf").string()), -1);
    EXPECT_EQ(ExtractPackage(folder.path() / "missing.tprt", target, first), -1);
    EXPECT_EQ(ExtractPackage(folder.path(), target, first), -1);
    // A package of another kind, and a target that cannot take the file.
    ASSERT_TRUE(WritePackage(folder.path() / "sheet.tsht", Part("S"), "s"));
    EXPECT_EQ(ExtractPackage(folder.path() / "sheet.tsht", target, first), -1);
    EXPECT_EQ(ExtractPackage(folder.path() / "part.tprt", folder.path() / "part.tprt", first), -3);
    EXPECT_EQ(ExtractPreview((folder.path() / "part.tprt").string(), "nodot"), -1);
}

TEST(PackageReader, ParsedBytesAreCheckedBeforeTheyAreTaken) {
    // Every prefix of a whole stream is refused without reading past it (the sanitizers watch).
    const Info good = Assembly("GOOD", {{2, "vmsr://a/b"}, {5, "file://view.tviw"}, {9, "odd"}});
    const std::vector<std::uint8_t> whole = good.Bytes();
    PackageInfo info;
    ASSERT_EQ(ParsePackageInfo(whole.data(), whole.size(), "/m/top.tasm", info), 0);
    EXPECT_EQ(info.links[0].ends[1].location, "file:///m/a_b.tprt");
    EXPECT_EQ(info.links[1].ends[1].kind, kKindView);
    EXPECT_EQ(info.links[2].ends[1].kind, kKindNone);
    EXPECT_EQ(std::string(PackageExtension(kKindNone)), " ");
    ASSERT_EQ(ParsePackageInfo(whole.data(), whole.size(), "C:\\m\\top.tasm", info), 0);
    EXPECT_EQ(info.links[0].ends[1].location, "file://C:/m/a_b.tprt");
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        EXPECT_NE(ParsePackageInfo(prefix.data(), prefix.size(), "/m/top.tasm", info), 0) << n;
    }
    EXPECT_EQ(ParsePackageInfo(nullptr, 0, "", info), -1);
}

// Packages kept in the tree (the fuzz corpus starts from them) read as they were written.
TEST(PackageReader, KeptPackagesReadAsWritten) {
    const std::string fixtures = KOLTA_FIXTURES;
    PackageInfo info;
    ASSERT_EQ(ReadPackageInfo(fixtures + "/part.tprt", info), 0);
    EXPECT_EQ(info.name, "BRACKET");
    EXPECT_EQ(info.kind, kKindPart);
    ASSERT_EQ(ReadPackageInfo(fixtures + "/assembly.tasm", info), 0);
    EXPECT_EQ(info.name, "TOP");
    EXPECT_EQ(info.kind, kKindAssembly);
    ASSERT_EQ(info.links.size(), 2u);
    EXPECT_EQ(info.links[0].firstValue, 7);
    EXPECT_EQ(info.links[0].secondValue, 8);
    EXPECT_EQ(info.links[0].ends[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(info.links[0].ends[1].location, "file://" + fixtures + "/lib_bolts_m6.tprt");
    EXPECT_EQ(info.links[1].ends[1].name, "NUT");
    EXPECT_EQ(info.links[1].ends[1].location, "file://nut.tprt");
    koltatest::TempFolder folder;
    const fs::path out = folder.path() / "part.kaf";
    ASSERT_EQ(ExtractPreview(fixtures + "/part.tprt", out.string()), 0);
    EXPECT_EQ(ReadAll(out), "KAF model of the part");
}

// A component is looked for beside the package that links it, then in its location's own
// folder, a relative one taken from that package's folder whatever folder the viewer runs in.
// Components in neither place, or that are no package (a pipe, a device, text), are named once
// each; every model extracted lands in the target folder.
TEST(PackageReader, ComponentsAreFoundBesideThePackageOrAtTheirLocation) {
    koltatest::TempFolder folder;
    const fs::path here = folder.path() / "asm", lib = folder.path() / "lib",
                   elsewhere = folder.path() / "abs";
    for (const fs::path& f : {here / "sub", here / "lib", lib, elsewhere}) fs::create_directories(f);
    ASSERT_TRUE(WritePackage(lib / "bolt.tprt", Part("BOLT"), "bolt"));
    // Where "../lib/bolt.tprt" would lead from the folder the walk runs in.
    ASSERT_TRUE(WritePackage(here / "lib" / "bolt.tprt", Part("DECOY"), "decoy"));
    ASSERT_TRUE(WritePackage(elsewhere / "nut.tprt", Part("NUT"), "nut"));
    ASSERT_TRUE(WritePackage(elsewhere / "target.tprt", Part("LINKED"), "linked"));
    fs::create_symlink(elsewhere / "target.tprt", here / "linked.tprt");
    ASSERT_TRUE(WritePackage(here / "sub" / "inner.tprt", Part("INNER"), "inner"));
    ASSERT_TRUE(WritePackage(here / "back.tprt", Part("BACK"), "back"));
    // A library assembly that links the opened one back and a part already found.
    ASSERT_TRUE(WritePackage(lib / "group.tasm",
                             Assembly("GROUP", {{1, "file://../asm/top.tasm"}, {2, "file://bolt.tprt"}}),
                             "group"));
    std::ofstream(lib / "text.tprt") << "not a compound file";
    ASSERT_EQ(::mkfifo((here / "pipe.tprt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", here / "zero.tprt");
    const fs::path package = here / "top.tasm";
    ASSERT_TRUE(WritePackage(package,
                             Assembly("TOP", {{2, "file://../lib/bolt.tprt"},
                                              {2, "file://" + (elsewhere / "nut.tprt").string()},
                                              {2, "file://linked.tprt"},
                                              {2, "file:///nowhere/gone.tprt"},
                                              {2, "file://pipe.tprt"},
                                              {2, "file://zero.tprt"},
                                              {2, "file://sub/inner.tprt"},
                                              {2, "file://../asm/back.tprt"},
                                              {2, "file://sub/.."},
                                              {1, "file://../lib/group.tasm"},
                                              {2, "file://../lib/text.tprt"},
                                              {2, "file:///nowhere/gone.tprt"}}),
                             "top"));
    const fs::path kept = fs::current_path();
    fs::current_path(here / "sub");
    std::vector<CollectedPackage> list;
    std::vector<std::string> missing;
    const int collected = CollectPackages(here.string(), "top.tasm", list, &missing);
    fs::current_path(kept);
    ASSERT_EQ(collected, 0);
    std::vector<std::string> paths;
    for (const CollectedPackage& p : list) paths.push_back(p.path);
    EXPECT_EQ(paths, (std::vector<std::string>{
                         package.string(), (lib / "bolt.tprt").string(), (elsewhere / "nut.tprt").string(),
                         (here / "linked.tprt").string(), (here / "sub/inner.tprt").string(),
                         (here / "back.tprt").string(), (lib / "group.tasm").string()}));
    EXPECT_EQ(missing,
              (std::vector<std::string>{"/nowhere/gone.tprt", (here / "pipe.tprt").string(),
                                        (here / "zero.tprt").string(), (lib / "text.tprt").string()}));

    const fs::path target = folder.path() / "out";
    fs::create_directory(target);
    fs::path first;
    std::vector<std::string> named;
    ASSERT_EQ(ExtractPackage(package, target, first, &named), 0);
    EXPECT_EQ(first, target / "TOP.asm.kaf");
    EXPECT_EQ(named, missing);
    EXPECT_EQ(Names(target),
              (std::vector<std::string>{"BACK.prt.kaf", "BOLT.prt.kaf", "GROUP.asm.kaf", "INNER.prt.kaf",
                                        "LINKED.prt.kaf", "NUT.prt.kaf", "TOP.asm.kaf"}));
    EXPECT_EQ(ReadAll(target / "BOLT.prt.kaf"), "bolt");
    // A package whose components are all there names none.
    ASSERT_TRUE(WritePackage(
        lib / "pair.tasm",
        Assembly("PAIR", {{2, "file://bolt.tprt"}, {2, "file://" + (elsewhere / "nut.tprt").string()}}),
        "pair"));
    ASSERT_EQ(ExtractPackage(lib / "pair.tasm", target, first, &named), 0);
    EXPECT_TRUE(named.empty());
}
