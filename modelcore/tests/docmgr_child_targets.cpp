// Where the loader looks for the KAF files that child instances refer to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "support/docmgr_kaf_builder.h"

using namespace docmgr;

namespace {

// An assembly A placing one part whose link names `target` (a file name beside A).
void WriteAssembly(const TempDir& dir, const std::wstring& target) {
    Proto p;
    p.name = L"A";
    p.type = 1;
    p.cadPath = L"D:\\cad\\A.asm";
    Child c;
    c.protoType = 2;
    c.placementID = 1;
    c.protoName = L"P";
    c.insName = L"P-1";
    c.link = L"P|D:\\elsewhere\\" + target;
    p.children.push_back(c);
    KafFile f;
    f.Title(L"2.354", L"A.asm", p.cadPath);
    f.Segment(7, 1, {BaseRecord(11, p)});
    f.End(7, 1001).EndBlock();
    ASSERT_TRUE(f.Save(dir.File("a.kaf")));
}

}  // namespace

// A link that names something other than a regular file (here a pipe nobody writes to, which
// would block the open for ever) leaves the child unresolved instead of being opened.
TEST(DocMgrChildTargets, OnlyRegularFilesAreOpenedAsChildFiles) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe.kaf").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.File("folder.kaf").c_str(), 0700), 0);
    for (const std::wstring target : {L"pipe.kaf", L"folder.kaf"}) {
        WriteAssembly(dir, target);
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
        EXPECT_EQ(doc.GetFileNum(), 1u);
        ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
        EXPECT_EQ(doc.GetTopProtoTypeByIndex(0)->GetChildInsNum(), 0u);
    }
}
