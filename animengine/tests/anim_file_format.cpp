#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "CAnimEngineManager.h"
#include "HUtilityXMLGenerator.h"
#include "KoltaTestBytes.h"
#include "KoltaTestXml.h"
#include "Mox_DocumentManager.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "anim_fixture.h"

using namespace NS_AnimEngine;

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string SampleText() {
    CAnimEngineManager manager;
    animfx::BuildSample(manager);
    HUtilityXMLGenerator generator;
    generator.Reset();
    manager.Serialize(&generator);
    return generator.GetText();
}

// Silences the log for tests that expect failures, keeping the lines.
struct CapturedLog {
    std::vector<std::string> lines;
    CapturedLog() {
        CAnimEngineManager::SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~CapturedLog() { CAnimEngineManager::SetLogSink(nullptr); }
};

}  // namespace

TEST(AnimFile, RoundTripsThroughAnimationFile) {
    docmgr::TempDir dir;
    CAnimEngineManager manager;
    animfx::BuildSample(manager);
    ASSERT_EQ(manager.WriteToFile(dir.WFile("gearAE.xml")), 0);

    CAnimEngineManager again;
    ASSERT_TRUE(again.ReadFromFile(dir.WFile("gearAE.xml"))) << again.GetLastError();
    EXPECT_EQ(animfx::Describe(again), animfx::Describe(manager));
    EXPECT_EQ(again.GetAEFilePath(), dir.WFile("gearAE.xml"));
    // A second write gives the same bytes: nothing drifts through a round trip.
    ASSERT_EQ(again.WriteToFile(dir.WFile("again.xml")), 0);
    EXPECT_EQ(ReadText(dir.File("again.xml")), ReadText(dir.File("gearAE.xml")));
}

TEST(AnimFile, RoundTripsThroughModelUserData) {
    docmgr::TempDir dir;
    docmgr::Proto top;
    top.name = L"gear";
    top.cadPath = L"D:\\cad\\gear.prt";
    docmgr::KafFile kaf;
    kaf.Title(L"2.354", L"gear.prt", top.cadPath).ProtoType(1, 11, top).EndBlock();
    ASSERT_TRUE(kaf.Save(dir.File("gear.kaf")));

    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("gear.kaf")), MOX_SUCCESS);
    ASSERT_EQ(doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
    Mox_ProtoType* proto = doc.GetDefaultTopProtoType();

    CAnimEngineManager manager;
    animfx::BuildSample(manager);
    HUtilityXMLGenerator generator;
    generator.Reset();
    manager.Serialize(&generator);
    auto* data = new Mox_UserData(proto);
    ASSERT_EQ(data->SetUserData(L"Animation", 1, generator.GetBuffer(), generator.GetBufferSize(), L""),
              MOX_SUCCESS);
    ASSERT_EQ(proto->AddUserData(data), MOX_SUCCESS);
    ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("saved.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);

    Mox_DocumentManager reopened;
    ASSERT_EQ(reopened.LoadDocument(dir.WFile("saved.kaf")), MOX_SUCCESS);
    ASSERT_EQ(reopened.SetDefaultTopProto(reopened.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
    auto* group = reopened.GetDefaultTopProtoType()->GetUserDataByName(L"Animation");
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->empty());
    const Mox_UserData* stored = group->begin()->second;
    CAnimEngineManager loaded;
    ASSERT_TRUE(loaded.ProcessXMLData(reinterpret_cast<const char*>(stored->GetBytes()), stored->GetSize()))
        << loaded.GetLastError();
    EXPECT_EQ(animfx::Describe(loaded), animfx::Describe(manager));
}

TEST(AnimFile, HostileDataFailsAndKeepsLoadedAnimations) {
    const std::string good = SampleText();
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    std::string deep = "<?xml version=\"1.0\"?><KoltaAnimation format=\"1\"><Behavior ticksPerSecond=\"10\">";
    for (int i = 0; i < 5000; ++i) deep += "<Animation name=\"a\" target=\"FOLDER:a\" ticks=\"\">";
    struct Case {
        const char* what;
        std::string text;
        CAnimEngineManager::ReadStatus status;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), CAnimEngineManager::kReadBadData},
        {"empty", "", CAnimEngineManager::kReadNotAnimation},
        {"binary", std::string("\x01\x00\x02\x00", 4), CAnimEngineManager::kReadNotAnimation},
        {"another format", "<?xml version=\"1.0\"?><AnimationList><Ani/></AnimationList>",
         CAnimEngineManager::kReadNotAnimation},
        {"newer format", replace("format=\"1\"", "format=\"9\""), CAnimEngineManager::kReadNotAnimation},
        {"huge tick", replace("ticks=\"0 20\"", "ticks=\"0 99999999999999999999\""),
         CAnimEngineManager::kReadBadData},
        {"negative tick", replace("ticks=\"0 20\"", "ticks=\"-5 20\""), CAnimEngineManager::kReadBadData},
        {"ticks not ascending", replace("ticks=\"0 20\"", "ticks=\"20 0\""),
         CAnimEngineManager::kReadBadData},
        {"tick as text", replace("ticks=\"0 20\"", "ticks=\"0 twenty\""), CAnimEngineManager::kReadBadData},
        {"huge value", replace("v=\"0 0 10\"", "v=\"0 0 1e999\""), CAnimEngineManager::kReadBadData},
        {"nan value", replace("v=\"0 0 10\"", "v=\"0 0 nan\""), CAnimEngineManager::kReadBadData},
        {"value as text", replace("v=\"0 0 10\"", "v=\"0 zero 10\""), CAnimEngineManager::kReadBadData},
        {"too few values", replace("v=\"0 0 10\"", "v=\"0 0\""), CAnimEngineManager::kReadBadData},
        {"too many values", replace("v=\"0 0 10\"", "v=\"0 0 10 4\""), CAnimEngineManager::kReadBadData},
        {"flag as word", replace("loop=\"1\"", "loop=\"yes\""), CAnimEngineManager::kReadBadData},
        {"huge rate", replace("ticksPerSecond=\"10\"", "ticksPerSecond=\"4294967306\""),
         CAnimEngineManager::kReadBadData},
        {"zero rate", replace("ticksPerSecond=\"10\"", "ticksPerSecond=\"0\""),
         CAnimEngineManager::kReadBadData},
        {"missing key", replace("<Key v=\"10 0 10\"/>", ""), CAnimEngineManager::kReadBadData},
        {"unknown interpolator", replace("type=\"Scale\"", "type=\"Warp\""),
         CAnimEngineManager::kReadBadData},
        {"target without type", replace("target=\"CLIP:77\"", "target=\"77\""),
         CAnimEngineManager::kReadBadData},
        {"resource outside folder", replace("text=\"logo.png\"", "text=\"..\\..\\etc\\passwd\""),
         CAnimEngineManager::kReadBadData},
        {"absolute resource", replace("text=\"logo.png\"", "text=\"/etc/passwd\""),
         CAnimEngineManager::kReadBadData},
        {"picture target outside folder", replace("IMAGE:pics", "IMAGE:..\\pics"),
         CAnimEngineManager::kReadBadData},
        {"deep nesting", deep, CAnimEngineManager::kReadBadData},
    };
    CapturedLog log;
    CAnimEngineManager manager;
    animfx::BuildSample(manager);
    const std::string before = animfx::Describe(manager);
    for (const Case& c : cases) {
        EXPECT_FALSE(manager.ProcessXMLData(c.text)) << c.what;
        EXPECT_EQ(manager.GetLastReadStatus(), c.status) << c.what;
        EXPECT_FALSE(manager.GetLastError().empty()) << c.what;
        EXPECT_EQ(animfx::Describe(manager), before) << c.what;
    }
    EXPECT_EQ(log.lines.size(), std::size(cases));
    // The untouched text still reads, also when stored with its terminating zero.
    EXPECT_TRUE(manager.ProcessXMLData(good)) << manager.GetLastError();
    EXPECT_TRUE(manager.ProcessXMLData(good.c_str(), good.size() + 1)) << manager.GetLastError();
}

// Nesting hidden behind quoted values, comments, CDATA, declarations and references, deep enough
// to exhaust the parser's stack, is bad data: in a file beside the model and in the animation a
// model carries, which is read as soon as the model opens.
TEST(AnimFile, HiddenDeepNestingIsBadData) {
    CapturedLog log;
    docmgr::TempDir dir;
    docmgr::Proto top;
    top.name = L"gear";
    top.cadPath = L"D:\\cad\\gear.prt";
    docmgr::KafFile kaf;
    kaf.Title(L"2.354", L"gear.prt", top.cadPath).ProtoType(1, 11, top).EndBlock();
    ASSERT_TRUE(kaf.Save(dir.File("gear.kaf")));
    CAnimEngineManager manager;
    animfx::BuildSample(manager);
    const std::string before = animfx::Describe(manager);
    for (const koltatest::NestedXml& c : koltatest::HostileNesting(
             100000, "<?xml version=\"1.0\"?><KoltaAnimation format=\"1\"><Behavior ticksPerSecond=\"10\">",
             "</Behavior></KoltaAnimation>")) {
        WriteText(dir.File("gearAE.xml"), c.text);
        EXPECT_FALSE(manager.ReadFromFile(dir.WFile("gearAE.xml"))) << c.name;
        EXPECT_EQ(manager.GetLastReadStatus(), CAnimEngineManager::kReadBadData) << c.name;
        EXPECT_EQ(manager.GetLastError(), "elements nested too deeply") << c.name;
        EXPECT_EQ(animfx::Describe(manager), before) << c.name;

        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(dir.WFile("gear.kaf")), MOX_SUCCESS);
        ASSERT_EQ(doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
        auto* data = new Mox_UserData(doc.GetDefaultTopProtoType());
        ASSERT_EQ(data->SetUserData(L"Animation", 1, c.text.data(), c.text.size(), L""), MOX_SUCCESS);
        ASSERT_EQ(doc.GetDefaultTopProtoType()->AddUserData(data), MOX_SUCCESS);
        ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("received.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);
        Mox_DocumentManager received;
        ASSERT_EQ(received.LoadDocument(dir.WFile("received.kaf")), MOX_SUCCESS);
        ASSERT_EQ(received.SetDefaultTopProto(received.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
        auto* group = received.GetDefaultTopProtoType()->GetUserDataByName(L"Animation");
        ASSERT_TRUE(group && !group->empty()) << c.name;
        const Mox_UserData* stored = group->begin()->second;
        EXPECT_FALSE(
            manager.ProcessXMLData(reinterpret_cast<const char*>(stored->GetBytes()), stored->GetSize()))
            << c.name;
        EXPECT_EQ(manager.GetLastError(), "elements nested too deeply") << c.name;
        EXPECT_EQ(animfx::Describe(manager), before) << c.name;
    }
}

// Animation data cut inside a character (a model's stored data, a file beside it) is bad data:
// the reader stays within the bytes it is given, which end right before a page that cannot be
// read, and within the file's; a character cut inside an attribute of a whole text reads.
TEST(AnimFile, DataCutInsideACharacterStaysWithinItsBytes) {
    const std::string good = SampleText();
    const std::string cuts[] = {"<a>\xc3",
                                "<a>\xee",
                                "<a b=\"\xee",
                                "<a>&\xee",
                                "<a>b\xee",
                                "<a>\xe9\x80",
                                good.substr(0, good.find("target=\"") + 9) + "\xe5\xad"};
    CapturedLog log;
    docmgr::TempDir dir;
    for (const std::string& cut : cuts) {
        for (bool terminated : {false, true}) {
            koltatest::GuardedBytes bytes(cut, terminated);
            ASSERT_NE(bytes.data(), nullptr);
            CAnimEngineManager manager;
            EXPECT_FALSE(manager.ProcessXMLData(bytes.data(), bytes.size())) << cut;
            EXPECT_NE(manager.GetLastReadStatus(), CAnimEngineManager::kReadOk) << cut;
        }
        WriteText(dir.File("cutAE.xml"), cut);
        CAnimEngineManager manager;
        EXPECT_FALSE(manager.ReadFromFile(dir.WFile("cutAE.xml"))) << cut;
        EXPECT_NE(manager.GetLastReadStatus(), CAnimEngineManager::kReadOk) << cut;
    }
    std::string named = good;
    named.replace(named.find("name=\"") + 6, 0, "\xe5\xad");
    koltatest::GuardedBytes bytes(named, false);
    CAnimEngineManager manager;
    EXPECT_TRUE(manager.ProcessXMLData(bytes.data(), bytes.size())) << manager.GetLastError();
}

TEST(AnimFile, ForeignFileReadsAsNoAnimation) {
    docmgr::TempDir dir;
    WriteText(dir.File("oldAE.xml"),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<AEData><Ani Name=\"x\"/></AEData>");
    CapturedLog log;
    CAnimEngineManager manager;
    manager.AddAniq(0, 10, 0, nullptr, nullptr, nullptr);
    EXPECT_FALSE(manager.ReadFromFile(dir.WFile("oldAE.xml")));
    EXPECT_EQ(manager.GetLastReadStatus(), CAnimEngineManager::kReadNotAnimation);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no animation"), std::string::npos);
    EXPECT_EQ(manager.GetAniqCount(), 1);  // what was loaded stays
    EXPECT_TRUE(manager.GetAEFilePath().empty());
    EXPECT_FALSE(manager.ReadFromFile(dir.WFile("missing.xml")));
    EXPECT_EQ(manager.GetLastReadStatus(), CAnimEngineManager::kReadNoFile);
}

TEST(AnimFile, WriteReplacesThroughTemporaryFileAndReportsFailure) {
    docmgr::TempDir dir;
    CAnimEngineManager manager;
    animfx::BuildSample(manager);
    WriteText(dir.File("AE.xml"), "old contents");
    // Not writable folder: -2, the old file stays whole, no temporary file is left.
    {
        std::filesystem::create_directory(dir.File("locked"));
        WriteText(dir.File("locked/AE.xml"), "old contents");
        animfx::UnwritableFolder locked(dir.File("locked"));
        if (locked.Made()) {
            EXPECT_EQ(manager.WriteToFile(dir.WFile("locked/AE.xml")), -2);
            EXPECT_EQ(ReadText(dir.File("locked/AE.xml")), "old contents");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("locked")), {}), 1);
        } else {
            std::printf("[  NOTE    ] no folder refusing writes can be made here; that case is left out\n");
        }
    }
    std::filesystem::remove_all(dir.File("locked"));
    WriteText(dir.File("plain"), "not a folder");
    EXPECT_EQ(manager.WriteToFile(dir.WFile("plain/AE.xml")), -2);
    EXPECT_EQ(manager.WriteToFile(dir.WFile("missing/AE.xml")), -2);
    std::filesystem::create_directory(dir.File("folder.xml"));
    EXPECT_EQ(manager.WriteToFile(dir.WFile("folder.xml")), -2);
    EXPECT_EQ(manager.WriteToFile(L""), -2);
    ASSERT_EQ(manager.WriteToFile(dir.WFile("AE.xml")), 0);
    EXPECT_EQ(ReadText(dir.File("AE.xml")), SampleText());
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2u);  // the target and the plain file: no temporary file left
}

TEST(AnimFile, DocumentListsAndCurrentAnimation) {
    CAnimEngineManager manager;
    EXPECT_EQ(manager.GetCurrentAE(), nullptr);
    HBhvBehaviorManager* first = manager.AddAniq(0, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(first->m_iTicksPerSecond, 10);
    HBhvBehaviorManager* second = manager.AddAniq(0, 20, 0, "second", nullptr, nullptr);
    EXPECT_EQ(manager.GetCurrentAE(), second);
    manager.SetCurrentAE(first);
    HUtilityXMLGenerator generator;
    manager.Serialize(&generator);
    CAnimEngineManager again;
    ASSERT_TRUE(again.ProcessXMLData(generator.GetText()));
    std::vector<std::string> names;
    again.StartListAniqQuery();
    for (HBhvBehaviorManager* m = nullptr; again.GetNextListAniq(m);) names.push_back(m->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"", "second"}));
    ASSERT_NE(again.GetCurrentAE(), nullptr);
    EXPECT_EQ(again.GetCurrentAE()->m_iTicksPerSecond, 10);  // the first stays current
    again.DeleteAllAniq();
    EXPECT_EQ(again.GetCurrentAE(), nullptr);
}
