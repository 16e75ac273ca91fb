// Placement-path and PMI-key texts, the look-ups by path and node ID, the instances below an
// instance and the parent instance, on the three-level assembly of OpsAssembly.

#include <Inventor/nodes/SoSelection.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CGraphOperation.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/OpsAssembly.h"

namespace {

using opsfx::OpsScene;

std::string PlcText(const SoPath* path, bool prefix) {
    std::string text = "unset";
    CGraphOperation::GetNodePlcPath(path, text, prefix);
    return text;
}

std::set<std::string> PlcTexts(std::vector<SoPath*>& paths) {
    std::set<std::string> texts;
    for (SoPath* path : paths) {
        texts.insert(PlcText(path, false));
        path->unref();
    }
    paths.clear();
    return texts;
}

TEST(OpsLookup, PlcPathConvertGivesTheShortForm) {
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {{"PATH|0|3|1a", "3|1a"}, {"PATH|0", ""},  {"0", ""},
                 {"3|1a", "3|1a"},        {"PATH|0|", ""}, {"", ""}};
    for (const auto& c : cases) {
        std::string dest = "junk";
        CGraphOperation::PlcPathConvert(c.source, dest);
        EXPECT_EQ(dest, c.expected) << c.source;
    }
}

TEST(OpsLookup, PlacementPathsResolveInBothFormsAndComeBackTheSame) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    for (const std::string shortPath : {"3", "ff", "3|1a", "3|4", "3|1a|ff"}) {
        SoNode* byLong = CGraphOperation::GetNodeByPlcPath(s.doc, "PATH|0|" + shortPath);
        SoNode* byShort = CGraphOperation::GetNodeByPlcPath(s.doc, shortPath);
        ASSERT_NE(byLong, nullptr) << shortPath;
        EXPECT_EQ(byLong, byShort) << shortPath;
        EXPECT_EQ(CGraphOperation::GetChildByPath(s.doc, shortPath), byLong) << shortPath;

        // From the document and from the top prototype, and on into the prototype as a pick
        // path goes, the path gives the same texts.
        SoPath* fromDoc = s.PathTo(shortPath);
        SoPath* fromTop = CGraphOperation::GetNodeSoPathByPlcPath(s.doc->getTopPrototype(), shortPath);
        ASSERT_NE(fromTop, nullptr);
        EXPECT_EQ(kafFullTail(fromTop), byLong);
        SoPath* below = CGraphOperation::GetNodeSoPathByPlcPath(s.doc, shortPath);
        ASSERT_NE(below, nullptr);
        for (SoPath* path : {fromDoc, fromTop, below}) {
            EXPECT_EQ(PlcText(path, true), "PATH|0|" + shortPath);
            EXPECT_EQ(PlcText(path, false), shortPath);
        }
        EXPECT_TRUE(CGraphOperation::IsSameIns(fromDoc, fromTop));
        fromDoc->unref();
        fromTop->unref();
        below->unref();
    }
    // Upper-case digits name the same instances.
    EXPECT_EQ(CGraphOperation::GetNodeByPlcPath(s.doc, "PATH|0|3|1A|FF"),
              CGraphOperation::GetNodeByPlcPath(s.doc, "3|1a|ff"));
    EXPECT_EQ(CGraphOperation::GetNodeByPlcPath(s.doc, "FF"), CGraphOperation::GetNodeByPlcPath(s.doc, "ff"));

    // The root: the top prototype, and the texts of a path without an instance.
    SoPath* top = s.PathTo("");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(PlcText(top, true), "PATH|0");
    EXPECT_EQ(PlcText(top, false), "");
    EXPECT_EQ(PlcText(nullptr, true), "");
    for (const char* root : {"", "0", "PATH|0"})
        EXPECT_EQ(CGraphOperation::GetNodeByPlcPath(s.doc, root), s.doc->getTopPrototype()) << root;
    top->unref();
}

TEST(OpsLookup, PickPathIntoAnInstanceIsTheSameInstance) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SoPath* instance = s.PathTo("3|1a");
    auto* kit = static_cast<SoKAF_ComponentKit*>(kafFullTail(instance));
    SoPath* child = s.PathTo("3|1a|ff");
    EXPECT_FALSE(CGraphOperation::IsSameIns(instance, child));
    std::vector<SoPath*> below;
    CGraphOperation::GetAllChildIns(s.doc, instance, below, false);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_TRUE(CGraphOperation::IsSameIns(below[0], child));
    below[0]->unref();
    EXPECT_EQ(CGraphOperation::GetAssyNodeFromFullPath(instance), kit);
    instance->unref();
    child->unref();
}

// Texts that do not parse or name nothing resolve to nothing, never to a neighbouring part.
TEST(OpsLookup, UnresolvablePathsGiveNoPartAndChangeNothing) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    std::string tooLong;
    while (tooLong.size() < 1030) tooLong += "3|";
    tooLong += "1a";
    const std::string cases[] = {"7",        "3|1a|fe", "3|7", "3x",         "3|1ag",         "3|zz",
                                 "PATH|1|3", "g",       "3 ",  "PATH|0|3|q", "PATH|0|3|1a|x", tooLong};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 24));
        EXPECT_EQ(CGraphOperation::GetNodeByPlcPath(s.doc, text), nullptr);
        EXPECT_EQ(CGraphOperation::GetChildByPath(s.doc, text), nullptr);
        EXPECT_EQ(CGraphOperation::GetNodeSoPathByPlcPath(s.doc->getTopPrototype(), text), nullptr);
        EXPECT_EQ(CGraphOperation::GetRootNodeKit(s.doc, text), nullptr);
        EXPECT_EQ(CGraphOperation::GetNodeKitById(s.doc, text, s.noteID), nullptr);
        EXPECT_FALSE(CGraphOperation::SetVisibilityByPlcPath(s.doc, text, "", 0));
        EXPECT_FALSE(CGraphOperation::SetColorByPlcPath(s.doc, text, "", SbVec3f(1, 0, 0)));
        SbMatrix matrix;
        matrix.setTranslate(SbVec3f(1, 2, 3));
        EXPECT_FALSE(CGraphOperation::GetInsMatrixByPlcPath(s.doc, text, matrix, false, true));
        EXPECT_EQ(matrix, SbMatrix::identity());
        EXPECT_FALSE(CGraphOperation::SetInsMatrixByPlcPath(s.doc, text, matrix, true));
        EXPECT_FALSE(CGraphOperation::DelInsByPlcPath(s.doc, text));
    }
    // Nothing was hidden, coloured or removed on the way.
    for (const char* path : {"3", "ff", "3|1a", "3|4", "3|1a|ff"}) {
        EXPECT_EQ(s.Visibility(path), -1) << path;
        SbColor colour;
        EXPECT_FALSE(static_cast<SoKAF_ComponentKit*>(CGraphOperation::GetNodeByPlcPath(s.doc, path))
                         ->getInsColor(colour));
    }
}

TEST(OpsLookup, PmiKeysReadTheHexadecimalNodeID) {
    const struct {
        const char* target;
        bool named;
        std::uint32_t id;
    } cases[] = {
        {"PMI:1A", true, 26}, {"PMI|1a", true, 26},       {"PMI:2f", true, 47}, {"PMI:2f;x", true, 47},
        {"PMI:", false, 0},   {"PMI:zz", false, 0},       {"", false, 0},       {"Note:1a", false, 0},
        {"PMI:0", false, 0},  {"PMI:123456789", false, 0}};
    for (const auto& c : cases) {
        std::uint32_t id = 7;
        EXPECT_EQ(CGraphOperation::ParsePMIKey(c.target, id), c.named) << c.target;
        if (c.named) {
            EXPECT_EQ(id, c.id) << c.target;
        }
    }
}

TEST(OpsLookup, NodeKitsAreFoundByIdBelowThePrototypeOfThePath) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    for (const char* top : {"", "0", "PATH|0"}) {
        SCOPED_TRACE(top);
        SoKAF_NodeKit* root = CGraphOperation::GetRootNodeKit(s.doc, top);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root, s.doc->getTopPrototype()->getRootNode());
        SoKAF_NodeKit* note = CGraphOperation::GetPMINodeKitById(s.doc, top, s.noteID);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->getID(), s.noteID);
        // Depth first through the group node.
        SoKAF_NodeKit* inner = CGraphOperation::GetPMINodeKitById(s.doc, top, s.groupedNoteID);
        ASSERT_NE(inner, nullptr);
        EXPECT_NE(CGraphOperation::GetPMIById(s.doc, top, s.groupedNoteID), nullptr);
        // A node that is no PMI is found as a node kit only.
        EXPECT_NE(CGraphOperation::GetNodeKitById(s.doc, top, s.metaID), nullptr);
        EXPECT_EQ(CGraphOperation::GetPMINodeKitById(s.doc, top, s.metaID), nullptr);
        EXPECT_EQ(CGraphOperation::GetPMIById(s.doc, top, s.metaID), nullptr);
        EXPECT_EQ(CGraphOperation::GetNodeKitById(s.doc, top, 0xfffff), nullptr);
    }
    // The notes belong to the top prototype, not to the sub-assembly's.
    SoKAF_NodeKit* subRoot = CGraphOperation::GetRootNodeKit(s.doc, "PATH|0|3");
    ASSERT_NE(subRoot, nullptr);
    EXPECT_NE(subRoot, s.doc->getTopPrototype()->getRootNode());
    EXPECT_EQ(CGraphOperation::GetNodeKitById(s.doc, "3", s.noteID), nullptr);
}

TEST(OpsLookup, ANullDocumentStandsForTheActiveOneExceptInGetChildByPath) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    CGraphOperation::SetActiveMainDocKit(nullptr);
    EXPECT_EQ(CGraphOperation::GetNodeByPlcPath(nullptr, "3"), nullptr);
    EXPECT_EQ(CGraphOperation::GetRootInsNode(nullptr), nullptr);
    CGraphOperation::SetActiveMainDocKit(s.doc);
    EXPECT_EQ(CGraphOperation::GetActiveMainDocKit(), s.doc);
    EXPECT_EQ(CGraphOperation::GetNodeByPlcPath(nullptr, "3"), CGraphOperation::GetNodeByPlcPath(s.doc, "3"));
    EXPECT_EQ(CGraphOperation::GetRootInsNode(nullptr), s.doc->getTopPrototype());
    EXPECT_EQ(CGraphOperation::GetChildByPath(nullptr, ""), nullptr);
    EXPECT_EQ(CGraphOperation::GetChildByPath(s.doc, ""), s.doc->getActiveComp());
    EXPECT_NE(CGraphOperation::GetSelection(s.doc), nullptr);
    EXPECT_EQ(CGraphOperation::GetSelection(s.doc->getTopPrototype()), nullptr);
    CGraphOperation::SetActiveMainDocKit(nullptr);
}

TEST(OpsLookup, ChildInstancesAreDirectOrLeavesOnly) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SoPath* top = s.PathTo("");
    std::vector<SoPath*> list;
    CGraphOperation::GetAllChildIns(s.doc, top, list, false);
    EXPECT_EQ(PlcTexts(list), (std::set<std::string>{"3", "ff"}));
    CGraphOperation::GetAllChildIns(s.doc, top, list, true);
    EXPECT_EQ(PlcTexts(list), (std::set<std::string>{"ff", "3|4", "3|1a|ff"}));
    top->unref();

    // A leaf gives its own path, which the caller unreferences like the others.
    SoPath* leaf = s.PathTo("3|1a|ff");
    CGraphOperation::GetAllChildIns(s.doc, leaf, list, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], leaf);
    EXPECT_EQ(PlcTexts(list), (std::set<std::string>{"3|1a|ff"}));
    EXPECT_EQ(PlcText(leaf, false), "3|1a|ff");
    leaf->unref();
}

TEST(OpsLookup, SelectParentInsSelectsTheParentInstanceOnly) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    EXPECT_FALSE(CGraphOperation::SelectParentIns(s.doc));
    SoPath* deep = s.PathTo("3|1a|ff");
    s.doc->select(deep);
    deep->unref();
    EXPECT_TRUE(CGraphOperation::SelectParentIns(s.doc));
    ASSERT_EQ(s.doc->getNumSelected(), 1);
    EXPECT_EQ(PlcText(s.doc->getPath(0), false), "3|1a");
    EXPECT_TRUE(CGraphOperation::SelectParentIns(s.doc));
    EXPECT_EQ(PlcText(s.doc->getPath(0), false), "3");
    // Directly under the top prototype there is no parent instance.
    EXPECT_FALSE(CGraphOperation::SelectParentIns(s.doc));
    ASSERT_EQ(s.doc->getNumSelected(), 1);
    EXPECT_EQ(PlcText(s.doc->getPath(0), false), "3");
    s.doc->deselectAll(0);
}

}  // namespace
