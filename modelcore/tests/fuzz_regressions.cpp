// Inputs the KAF load fuzzer found to crash, hang, leak or trip a sanitizer. Each is loaded
// without a password and with the fuzz seeds' password and must end with the status listed;
// the sanitizer build checks that nothing else goes wrong on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "Mox_Utility.h"
#include "support/docmgr_kaf_builder.h"
#include "support/kaf_test_bytes.h"

namespace fs = std::filesystem;

namespace {

const char* const kFolder = KOLTA_FIXTURES "/fuzz";
const wchar_t* const kPassword = L"fuzz-pass";  // the password of the fuzz seeds

struct Case {
    const char* file;
    MOX_STATUS plain;         // LoadDocument without a password
    MOX_STATUS withPassword;  // LoadDocument with kPassword entered for the path
};

// clang-format off
const Case kCases[] = {
    // Prototypes that a load read but that are neither tops nor placed must be freed, also
    // when the load finds no top prototype or stops at a damaged record.
    {"unplaced-prototype-without-tops.kaf", MOX_FAILURE, MOX_FAILURE},
    {"damaged-record-after-prototype.kaf", MOX_ERR_RECORD_READ, MOX_ERR_RECORD_READ},
    // The second of two prototypes with one link text is not registered; it must go as well.
    {"two-prototypes-of-one-link.kaf", MOX_FAILURE, MOX_FAILURE},
    // Prototypes that place each other where no block top reaches them: the ring is cut, or
    // they would hold each other for ever.
    {"ring-of-prototypes-without-tops.kaf", MOX_FAILURE, MOX_FAILURE},
    // Releasing the last top prototype of a block deletes the block while the teardown is
    // still looking at it.
    {"compressed-block-with-broken-end.kaf", MOX_ERR_NOT_KAF, MOX_ERR_NOT_KAF},
    // A part of the first block placed by the second block's assembly too: the first block
    // must outlive its last top prototype while the part is still placed.
    {"part-of-another-block.kaf", MOX_SUCCESS, MOX_SUCCESS},
};
// clang-format on

// One LZMA block whose short stream of zeros is padded with zeros to four times its length:
// only the bytes the stream uses are packed data.
void PaddedLzmaBlock(const std::string& path) {
    const docmgr::Bytes zeros(8u << 20, 0);
    docmgr::Bytes stream = kaftest::LzmaWithEndMarker(zeros);
    ASSERT_FALSE(stream.empty());
    const std::uint32_t declared = static_cast<std::uint32_t>(4 * stream.size());
    stream.resize(declared, 0);
    docmgr::Payload head;
    head.U32(0).U32(static_cast<std::uint32_t>(zeros.size())).U32(declared);
    docmgr::Bytes payload = head.bytes();
    payload.insert(payload.end(), stream.begin(), stream.end());
    payload.insert(payload.end(), 3, 0);
    docmgr::KafFile f;
    f.Segment(0, 7, {docmgr::TitleRecord(L"2.354", L"Z.prt", L"D:\\Z.prt", L"", L"7Z")});
    f.Segment(0, 36, {docmgr::Rec{119, 1, payload}});
    f.EndBlock();
    ASSERT_TRUE(f.Save(path));
}

// A part with one note of 20,000 text lines, written by the library in an LZMA block: each
// text record must append to its composite text at once.
void NoteOfManyTexts(const std::string& path) {
    Mox_DocumentManager doc;
    auto* block = new Mox_File(&doc);
    block->SetCADFilePath(L"note.prt");
    block->SetTopFile(true);
    doc.AddFile(block);
    const std::wstring link = L"Note*PRT|NewProto";
    std::uint32_t linkID = 0;
    doc.GetGlobalIDManger()->RegProtoLinkString(link, linkID);
    auto* proto = new Mox_ProtoType(link, &doc);
    proto->RegisterID(0);
    proto->SetProtoName(L"Note");
    proto->SetType(MoxProtoPart);
    proto->SetCADFileTop(true);
    proto->SetFile(block);
    block->AddTopProtoType(proto);
    doc.AddTopProtoType(proto);
    auto* root = new Mox_Node(&doc, proto);
    root->RegisterID(0);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    proto->SetNodeMode(true);
    auto* pmi = new Mox_PMI(proto);
    pmi->RegisterID(0);
    pmi->SetType(MoxPMINote);
    auto* comText = new Mox_ComText();
    for (int i = 0; i < 20000; ++i) {
        auto* text = new Mox_Text();
        text->SetText(L"line " + std::to_wstring(i));
        comText->AddText(text);
    }
    pmi->AddComText(comText);
    ASSERT_EQ(proto->AddPMI(pmi), MOX_SUCCESS);
    doc.SetAllFilesCompressType(MoxCompressLZMA);
    ASSERT_EQ(doc.SaveDocumentAs(Mox_Platform::StringToWString(path), MoxFileSaveOneFile), MOX_SUCCESS);
}

void ChainFile(const std::string& path, std::uint32_t depth) {
    ASSERT_TRUE(docmgr::WriteAll(path, docmgr::ChainOfPrototypes(depth)));
}

// Hand-made inputs that no fuzzer run reached, written by the test.
struct Generated {
    const char* file;
    std::function<void(const std::string&)> write;
    MOX_STATUS status;  // with and without the password
};

const Generated kGenerated[] = {
    // Prototypes each placing the next: refused past the depth limit, read at it.
    {"chain-beyond-the-limit.kaf",
     [](const std::string& path) { ChainFile(path, Mox_DocumentManager::kMaxAssemblyDepth + 1); },
     MOX_ERR_ASSEMBLY_TOO_DEEP},
    {"chain-3000.kaf", [](const std::string& path) { ChainFile(path, 3000); }, MOX_ERR_ASSEMBLY_TOO_DEEP},
    {"chain-at-the-limit.kaf",
     [](const std::string& path) { ChainFile(path, Mox_DocumentManager::kMaxAssemblyDepth); }, MOX_SUCCESS},
    {"padded-lzma-block.kaf", PaddedLzmaBlock, MOX_FAILURE},
    {"note-of-many-texts.kaf", NoteOfManyTexts, MOX_SUCCESS},
};

MOX_STATUS Load(const fs::path& path, bool password) {
    Mox_DocumentManager doc;
    const std::wstring wpath = Mox_Platform::StringToWString(path.string());
    if (password) doc.SetUserDePassword(wpath, kPassword);
    return doc.LoadDocument(wpath);
}

}  // namespace

TEST(FuzzRegressions, EveryFoundInputLoadsWithACleanStatus) {
    for (const Case& c : kCases) {
        const fs::path path = fs::path(kFolder) / c.file;
        ASSERT_TRUE(fs::exists(path)) << c.file;
        EXPECT_EQ(Load(path, false), c.plain) << c.file;
        EXPECT_EQ(Load(path, true), c.withPassword) << c.file;
    }
}

TEST(FuzzRegressions, EveryFixtureIsListed) {
    std::set<std::string> listed;
    for (const Case& c : kCases) listed.insert(c.file);
    for (const auto& entry : fs::directory_iterator(kFolder))
        EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << entry.path();
}

TEST(FuzzRegressions, GeneratedInputsLoadWithACleanStatus) {
    const fs::path folder = koltatest::FolderForProgram();
    for (const Generated& g : kGenerated) {
        SCOPED_TRACE(g.file);
        const fs::path path = folder / g.file;
        g.write(path.string());
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(Load(path, false), g.status);
        EXPECT_EQ(Load(path, true), g.status);
    }
}
