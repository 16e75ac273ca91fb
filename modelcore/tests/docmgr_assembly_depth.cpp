// Assemblies nested as deep as the document allows, and deeper: loading refuses what is too
// deep, the editing operations refuse to make it, and the document's own walks (save, copy,
// destroy) keep to a small stack whatever the depth.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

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
