// Assemblies nested as deep as the document allows, and deeper: loading refuses what is too
// deep, the editing operations refuse to make it, and the document's own walks (save, copy,
// destroy) keep to a small stack whatever the depth.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "support/docmgr_kaf_builder.h"

using namespace docmgr;

namespace {

constexpr std::uint32_t kCap = Mox_DocumentManager::kMaxAssemblyDepth;
// An eighth of the main thread's usual 8 MiB: a walk that passes here leaves the main thread a
// wide margin, and one that recursed once per level could not pass a few thousand levels.
constexpr std::size_t kSmallStack = 1u << 20;

// Runs the test body on a thread whose stack holds kSmallStack bytes.
void OnSmallStack(const std::function<void()>& body) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, kSmallStack), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

std::wstring WriteChain(const TempDir& dir, std::uint32_t depth) {
    const std::string name = "chain-" + std::to_string(depth) + ".kaf";
    const Bytes bytes = ChainOfPrototypes(depth);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(WriteAll(dir.File(name), bytes));
    return dir.WFile(name);
}

// A chain of `depth` prototypes made through the model's own objects in one block, P1 the top:
// nothing refuses it on the way, as a converter could build it.
void BuildChain(Mox_DocumentManager& doc, std::uint32_t depth) {
    auto* block = new Mox_File(&doc);
    block->SetCADFilePath(L"chain.asm");
    block->SetTopFile(true);
    doc.AddFile(block);
    Mox_ProtoType* parent = nullptr;
    const MOX_MTX32 identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    for (std::uint32_t k = 1; k <= depth; ++k) {
        const std::wstring name = L"P" + std::to_wstring(k);
        const std::wstring link = name + (k < depth ? L"*ASM" : L"*PRT") + L"|NewProto";
        std::uint32_t linkID = 0;
        doc.GetGlobalIDManger()->RegProtoLinkString(link, linkID);
        auto* proto = new Mox_ProtoType(link, &doc);
        proto->RegisterID(0);
        proto->SetProtoName(name);
        proto->SetType(k < depth ? MoxProtoAssembly : MoxProtoPart);
        proto->SetFile(block);
        if (!parent) {
            proto->SetCADFileTop(true);
            block->AddTopProtoType(proto);
            doc.AddTopProtoType(proto);
            proto->AddRef();
            doc.SetDefaultTopProto(proto);
        } else {
            auto* instance = new Mox_Instance(&doc);
            instance->RegisterID(0);
            instance->SetProtoID(proto->GetID());
            instance->SetInsName(name);
            instance->SetPlacement(1, identity);
            proto->AddRef();
            parent->AddChild(1, instance);
        }
        parent = proto;
    }
}

// Levels of prototypes L0 (the top) .. L<n> made through the model's own objects, level k
// placing the prototype of level k + 1 fanOut[k] times.
void BuildFanOut(Mox_DocumentManager& doc, const std::vector<std::uint32_t>& fanOut) {
    auto* block = new Mox_File(&doc);
    block->SetCADFilePath(L"fan.asm");
    block->SetTopFile(true);
    doc.AddFile(block);
    std::vector<Mox_ProtoType*> levels;
    const MOX_MTX32 identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    for (std::size_t k = 0; k <= fanOut.size(); ++k) {
        const bool part = k == fanOut.size();
        const std::wstring name = L"L" + std::to_wstring(k);
        const std::wstring link = name + (part ? L"*PRT" : L"*ASM") + L"|NewProto";
        std::uint32_t linkID = 0;
        doc.GetGlobalIDManger()->RegProtoLinkString(link, linkID);
        auto* proto = new Mox_ProtoType(link, &doc);
        proto->RegisterID(0);
        proto->SetProtoName(name);
        proto->SetType(part ? MoxProtoPart : MoxProtoAssembly);
        proto->SetFile(block);
        levels.push_back(proto);
    }
    levels[0]->SetCADFileTop(true);
    block->AddTopProtoType(levels[0]);
    doc.AddTopProtoType(levels[0]);
    levels[0]->AddRef();
    doc.SetDefaultTopProto(levels[0]);
    for (std::size_t k = 0; k < fanOut.size(); ++k)
        for (std::uint32_t i = 1; i <= fanOut[k]; ++i) {
            auto* instance = new Mox_Instance(&doc);
            instance->RegisterID(0);
            instance->SetProtoID(levels[k + 1]->GetID());
            instance->SetInsName(levels[k + 1]->GetProtoName());
            instance->SetPlacement(i, identity);
            levels[k + 1]->AddRef();
            levels[k]->AddChild(i, instance);
        }
}

}  // namespace

TEST(DocumentAssemblyDepth, LoadRefusesChainsDeeperThanTheLimit) {
    TempDir dir;
    struct Case {
        std::uint32_t depth;
        MOX_STATUS status;
    };
    const Case cases[] = {{1, MOX_SUCCESS},
                          {kCap, MOX_SUCCESS},
                          {kCap + 1, MOX_ERR_ASSEMBLY_TOO_DEEP},
                          {3000, MOX_ERR_ASSEMBLY_TOO_DEEP},
                          {10000, MOX_ERR_ASSEMBLY_TOO_DEEP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::wstring file = WriteChain(dir, c.depth);
        // Reading, refusing and letting go of the whole chain all fit the small stack.
        OnSmallStack([&] {
            Mox_DocumentManager doc;
            ASSERT_EQ(doc.LoadDocument(file), c.status);
            if (c.status != MOX_SUCCESS) {
                EXPECT_EQ(doc.GetTopProtoTypeNum(), 0u);
                return;
            }
            ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
            Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
            EXPECT_EQ(top->GetProtoName(), L"P1");
            EXPECT_EQ(Mox_DocumentManager::AssemblyDepth(top), c.depth);
        });
    }
}

TEST(DocumentAssemblyDepth, ChainAtTheLimitSavesInEveryTypeAndReadsBack) {
    TempDir dir;
    const std::wstring file = WriteChain(dir, kCap);
    for (MoxFileSaveTypeEnum type : {MoxFileSaveOneFile, MoxFileSavePerCADFile, MoxFileSavePerBlock}) {
        SCOPED_TRACE(type);
        TempDir out;
        OnSmallStack([&] {
            {
                Mox_DocumentManager doc;
                ASSERT_EQ(doc.LoadDocument(file), MOX_SUCCESS);
                ASSERT_EQ(doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
                doc.SetAllFilesCompressType(MoxCompressLZ4);
                ASSERT_EQ(doc.SaveDocumentAs(out.WFile("saved.kaf"), type), MOX_SUCCESS);
            }
            Mox_DocumentManager back;
            ASSERT_EQ(back.LoadDocument(out.WFile("saved.kaf")), MOX_SUCCESS);
            ASSERT_EQ(back.GetTopProtoTypeNum(), 1u);
            EXPECT_EQ(Mox_DocumentManager::AssemblyDepth(back.GetTopProtoTypeByIndex(0)), kCap);
        });
    }
}

// Made in memory far beyond the limit, a chain still saves and goes away in one piece; the
// file it gives is refused when it is read.
TEST(DocumentAssemblyDepth, ChainBeyondTheLimitSavesAndIsRefusedOnLoad) {
    TempDir dir;
    OnSmallStack([&] {
        {
            Mox_DocumentManager doc;
            BuildChain(doc, 10000);
            EXPECT_EQ(Mox_DocumentManager::AssemblyDepth(doc.GetDefaultTopProtoType()), 10000u);
            ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("deep.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);
        }
        Mox_DocumentManager back;
        EXPECT_EQ(back.LoadDocument(dir.WFile("deep.kaf")), MOX_ERR_ASSEMBLY_TOO_DEEP);
    });
}

// Placing, copying and moving keep every chain within the limit: the chain below P3 fits
// where P3 stands, not one level lower.
TEST(DocumentAssemblyDepth, EditsRefuseToNestDeeperThanTheLimit) {
    TempDir dir;
    const std::wstring file = WriteChain(dir, kCap);
    OnSmallStack([&] {
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(file), MOX_SUCCESS);
        Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
        ASSERT_EQ(doc.SetDefaultTopProto(top), MOX_SUCCESS);
        std::wstring extra;  // beside P3, below P2
        ASSERT_EQ(doc.AddNewProto(L"PATH|0|1", L"Extra", MoxProtoAssembly, extra), MOX_SUCCESS);
        Mox_ProtoType* third = doc.GetInstanceByPath(L"PATH|0|1|1")->GetProtoType();
        ASSERT_EQ(third->GetProtoName(), L"P3");
        ASSERT_EQ(Mox_DocumentManager::AssemblyDepth(third), kCap - 2);

        std::wstring made;
        EXPECT_EQ(doc.CopyAssemble(L"PATH|0|1|1", extra, made), MOX_ERR_ASSEMBLY_TOO_DEEP);
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(doc.AddAssemble(extra, third, made), MOX_ERR_ASSEMBLY_TOO_DEEP);
        EXPECT_EQ(doc.DragAssemble(L"PATH|0|1|1", extra), L"");
        EXPECT_EQ(Mox_DocumentManager::AssemblyDepth(top), kCap);
        EXPECT_EQ(doc.GetInstanceByPath(extra)->GetProtoType()->GetChildInsNum(), 0u);
        EXPECT_EQ(doc.GetInstanceByPath(L"PATH|0|1|1")->GetProtoType(), third);
        // One level shorter it fits there.
        EXPECT_EQ(doc.CopyAssemble(L"PATH|0|1|1|1", extra, made), MOX_SUCCESS);
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(Mox_DocumentManager::AssemblyDepth(top), kCap);

        // A new part below the deepest assembly adds no level; a new assembly at the bottom
        // of the chain would.
        std::wstring deepest = L"PATH|0";
        for (std::uint32_t level = 1; level < kCap - 1; ++level) deepest += L"|1";
        ASSERT_EQ(doc.GetInstanceByPath(deepest)->GetProtoType()->GetProtoName(),
                  L"P" + std::to_wstring(kCap - 1));
        EXPECT_EQ(doc.AddNewProto(deepest, L"Bolt", MoxProtoPart, made), MOX_SUCCESS);
        EXPECT_EQ(doc.AddNewProto(deepest + L"|1", L"Deeper", MoxProtoAssembly, made),
                  MOX_ERR_ASSEMBLY_TOO_DEEP);
        EXPECT_EQ(Mox_DocumentManager::AssemblyDepth(top), kCap);
    });
}

// A prototype placed both near the top and deep down takes its deepest use into account,
// whichever path names it.
TEST(DocumentAssemblyDepth, PlacingIntoASharedAssemblyCountsItsDeepestUse) {
    TempDir dir;
    const std::wstring file = WriteChain(dir, kCap);
    OnSmallStack([&] {
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(file), MOX_SUCCESS);
        Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
        ASSERT_EQ(doc.SetDefaultTopProto(top), MOX_SUCCESS);
        std::wstring shallow;  // below P2
        ASSERT_EQ(doc.AddNewProto(L"PATH|0|1", L"Shared", MoxProtoAssembly, shallow), MOX_SUCCESS);
        Mox_ProtoType* shared = doc.GetInstanceByPath(shallow)->GetProtoType();
        std::wstring deep = L"PATH|0";  // P(kCap - 2)
        for (std::uint32_t level = 1; level < kCap - 2; ++level) deep += L"|1";
        ASSERT_EQ(doc.GetInstanceByPath(deep)->GetProtoType()->GetProtoName(),
                  L"P" + std::to_wstring(kCap - 2));
        std::wstring deepUse;
        ASSERT_EQ(doc.AddAssemble(deep, shared, deepUse), MOX_SUCCESS);
        EXPECT_EQ(doc.GetInstanceByPath(deepUse)->GetProtoType(), shared);

        // Shared stands at level kCap - 1 down there: one assembly more fills the limit.
        std::wstring inner;
        ASSERT_EQ(doc.AddNewProto(shallow, L"Inner", MoxProtoAssembly, inner), MOX_SUCCESS);
        std::wstring made;
        EXPECT_EQ(doc.AddNewProto(inner, L"Bolt", MoxProtoPart, made), MOX_ERR_ASSEMBLY_TOO_DEEP);
        Mox_ProtoType* part = doc.GetInstanceByPath(deep + L"|1|1")->GetProtoType();
        ASSERT_EQ(part->GetProtoName(), L"P" + std::to_wstring(kCap));
        EXPECT_EQ(doc.AddAssemble(inner, part, made), MOX_ERR_ASSEMBLY_TOO_DEEP);
        EXPECT_EQ(doc.CopyAssemble(deep + L"|1|1", inner, made), MOX_ERR_ASSEMBLY_TOO_DEEP);
        EXPECT_EQ(doc.DragAssemble(deep + L"|1|1", inner), L"");
        EXPECT_EQ(Mox_DocumentManager::AssemblyDepth(top), kCap);
        // Near the top the part fits.
        EXPECT_EQ(doc.AddAssemble(L"PATH|0", part, made), MOX_SUCCESS);
        EXPECT_EQ(Mox_DocumentManager::AssemblyDepth(top), kCap);
    });
}

// The placement paths of an assembly count every use of a shared prototype, without walking
// each use, and stop at the largest count instead of wrapping.
TEST(DocumentAssemblyDepth, PlacementPathsCountEveryUseOfSharedPrototypes) {
    constexpr std::uint64_t kAll = ~std::uint64_t(0);
    const struct {
        const char* name;
        std::vector<std::uint32_t> fanOut;
        std::uint64_t paths;
    } cases[] = {
        {"part alone", {}, 0},
        {"flat", {1000}, 1000},
        {"three of five", {3, 5}, 3 + 15},
        {"chain", std::vector<std::uint32_t>(300, 1), 300},
        {"doubling 24 deep", std::vector<std::uint32_t>(24, 2), (std::uint64_t(1) << 25) - 2},
        {"doubling 63 deep", std::vector<std::uint32_t>(63, 2), kAll - 1},
        {"doubling 64 deep", std::vector<std::uint32_t>(64, 2), kAll},
        {"doubling 200 deep", std::vector<std::uint32_t>(200, 2), kAll},
        {"tenfold 30 deep", std::vector<std::uint32_t>(30, 10), kAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mox_DocumentManager doc;
        BuildFanOut(doc, c.fanOut);
        EXPECT_EQ(Mox_DocumentManager::PlacementPaths(doc.GetDefaultTopProtoType()), c.paths);
    }
    EXPECT_EQ(Mox_DocumentManager::PlacementPaths(nullptr), 0u);
}
