// Which selections get the metadata page: exactly one file whose text from the last "." of its
// path is ".kaf" in any case.
#include <gtest/gtest.h>

#include "CPelvarFileShellExt.h"

TEST(KafPageOffering, OnlyOneKafFileGetsThePage) {
    struct Case {
        std::vector<std::string> selection;
        bool offered;
    } cases[] = {
        {{"/home/u/model.kaf"}, true},
        {{"PART.KAF"}, true},
        {{"/home/u/模型.Kaf"}, true},
        {{"/home/u/a.b/model.kaf"}, true},
        {{"/home/u/a.kaf", "/home/u/b.kaf"}, false},  // two files: no page
        {{}, false},
        {{"model.kaf.bak"}, false},  // only the text after the last "." counts
        {{"model.stl"}, false},
        {{"model.kafx"}, false},
        {{"model.ka"}, false},
        {{"model"}, false},
        {{"/home/u/dir.kaf/model"}, false},
        {{"/home/u/model.kaf/"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection.empty() ? std::string("(nothing)") : c.selection.front());
        CPelvarFileShellExt ext;
        ext.Initialize(c.selection);
        EXPECT_EQ(ext.AddPages(), c.offered);
        EXPECT_EQ(ext.GetFilePath(), c.offered ? c.selection.front() : std::string());
    }
}

TEST(KafPageOffering, ANewSelectionReplacesTheOldOne) {
    CPelvarFileShellExt ext;
    ext.Initialize({"a.kaf"});
    ASSERT_TRUE(ext.AddPages());
    ext.Initialize({"a.kaf", "b.kaf"});
    EXPECT_TRUE(ext.GetFilePath().empty());
    EXPECT_FALSE(ext.AddPages());
    ext.Initialize({"b.KaF"});
    EXPECT_TRUE(ext.AddPages());
    EXPECT_EQ(ext.GetFilePath(), "b.KaF");
}
