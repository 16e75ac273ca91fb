// Serial numbers and suffixes of PMI, PMI visibility and deletion, clip planes and temporary
// points on the assembly of OpsAssembly.

#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CGraphOperation.h"
#include "KoltaTestBytes.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoMoxMCSerializeAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/OpsAssembly.h"

namespace {

using opsfx::OpsScene;
using Texts = std::vector<std::pair<std::wstring, bool>>;  // text, is the suffix text

Mox_PMI* Pmi(const OpsScene& s, std::uint32_t id) {
    return CGraphOperation::GetPMIById(s.doc, "", id);
}

void SetTexts(Mox_PMI* pmi, const Texts& texts) {
    std::vector<Mox_Text*> list;
    for (const auto& entry : texts) {
        auto* text = new Mox_Text;
        text->SetText(entry.first);
        text->SetUsageType(entry.second ? MoxTextSuffix : MoxTextValue);
        list.push_back(text);
    }
    pmi->GetComText().front()->SetTexts(list);
}

Texts TextsOf(Mox_PMI* pmi) {
    Texts result;
    for (const Mox_Text* text : pmi->GetComText().front()->GetTexts())
        result.emplace_back(text->GetText(), text->GetUsageType() == MoxTextSuffix);
    return result;
}

std::vector<SoKAF_NodeKit*> AllPmi(const OpsScene& s) {
    std::vector<SoKAF_NodeKit*> list;
    CGraphOperation::GetAllPMINodeKit(s.doc->getTopPrototype()->getRootNode(), list);
    return list;
}

TEST(OpsPmi, SerialNumbersCountPerSuffix) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    const std::vector<SoKAF_NodeKit*> list = AllPmi(s);
    ASSERT_EQ(list.size(), 3u);
    SetTexts(Pmi(s, s.noteID), {{L"1-A", false}, {L"A", true}});
    SetTexts(Pmi(s, s.groupedNoteID), {{L"2-A", false}, {L"A", true}});
    SetTexts(Pmi(s, s.thirdNoteID), {{L"7-B", false}, {L"B", true}});
    const struct {
        const wchar_t* suffix;
        int next;
    } cases[] = {{L"A", 3}, {L"B", 8}, {L"C", 1}, {L"*", 1}};
    for (const auto& c : cases) EXPECT_EQ(CGraphOperation::AllocateSNPMI(list, c.suffix), c.next) << c.suffix;

    const struct {
        const wchar_t* texts[2];
        const wchar_t* serial;
    } read[] = {{{L"12-A", L"A"}, L"12"}, {{L"12-A", L"-A"}, L"12"}, {{L"12-A-B", L"A-B"}, L"12"}};
    for (const auto& r : read) {
        std::wstring serial, suffix;
        SetTexts(Pmi(s, s.noteID), {{r.texts[0], false}, {r.texts[1], true}});
        CGraphOperation::GetSNPMIValueAndSuffix(Pmi(s, s.noteID), serial, suffix);
        EXPECT_EQ(serial, r.serial) << r.texts[1];
        EXPECT_EQ(suffix, r.texts[1]);
    }
    // Numbers counted among the notes of a suffix written with its own "-".
    SetTexts(Pmi(s, s.noteID), {{L"4-A", false}, {L"-A", true}});
    EXPECT_EQ(CGraphOperation::AllocateSNPMI(list, L"-A"), 5);
}

TEST(OpsPmi, AddSuffixNumbersAPmiAndAddsItsSuffixText) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SetTexts(Pmi(s, s.groupedNoteID), {{L"1-A", false}, {L"A", true}});
    SetTexts(Pmi(s, s.thirdNoteID), {{L"2-A", false}, {L"A", true}});
    Mox_PMI* note = Pmi(s, s.noteID);
    ASSERT_EQ(CGraphOperation::AddSuffix(note, L"A", s.doc, false), CGraphOperation::SuffixAdded);
    EXPECT_EQ(TextsOf(note), (Texts{{L"3-A", false}, {L"A", true}}));
    const Mox_Text* added = note->GetComText().front()->GetTexts()[1];
    float width = 0, height = 0;
    added->GetCharWidthHeight(width, height);
    EXPECT_FLOAT_EQ(width, 2.5f);
    EXPECT_FLOAT_EQ(height, 3.5f);
    MOX_DIR32 x{}, y{};
    added->GetInnerXYAxis(x, y);
    EXPECT_FLOAT_EQ(x.y, 1.0f);
    EXPECT_FLOAT_EQ(y.x, -1.0f);
    EXPECT_FLOAT_EQ(added->GetCharSpacing(), 1.1f);

    // Appended to the old suffix, or replacing it; "*" stands for no suffix.
    const struct {
        const wchar_t* suffix;
        bool replace;
        Texts expected;
    } cases[] = {{L"B", false, {{L"1-AB", false}, {L"AB", true}}},
                 {L"B", true, {{L"1-B", false}, {L"B", true}}},
                 {L"*", true, {{L"1", false}, {L"*", true}}},
                 {L"C", false, {{L"1-C", false}, {L"C", true}}},
                 // A suffix typed with its own "-" gets no second one.
                 {L"-B", false, {{L"1-A-B", false}, {L"A-B", true}}},
                 {L"-B", true, {{L"1-B", false}, {L"-B", true}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        SetTexts(note, {{L"3-A", false}, {L"A", true}});
        if (std::wstring(c.suffix) == L"C") SetTexts(note, {{L"5", false}, {L"*", true}});
        EXPECT_EQ(CGraphOperation::AddSuffix(note, c.suffix, s.doc, c.replace), CGraphOperation::SuffixAdded);
        EXPECT_EQ(TextsOf(note), c.expected);
    }

    // Renumbering under a suffix in use gives the next number after the highest, its own included.
    SetTexts(note, {{L"9-A", false}, {L"A", true}});
    ASSERT_EQ(CGraphOperation::AddSuffix(note, L"A", s.doc, true), 0);
    EXPECT_EQ(TextsOf(note), (Texts{{L"10-A", false}, {L"A", true}}));

    EXPECT_EQ(CGraphOperation::AddSuffix(nullptr, L"A", s.doc, true), CGraphOperation::SuffixNoPMI);
}

// A suffix past the limit is refused before any text changes, wherever the suffix text stands.
TEST(OpsPmi, SuffixPastTheLimitIsRefusedAndChangesNothing) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    Mox_PMI* note = Pmi(s, s.noteID);
    const std::wstring old(100, L'A'), added(29, L'B');
    const Texts layouts[] = {{{L"1-" + old, false}, {old, true}},
                             {{old, true}, {L"1-" + old, false}},
                             {{L"1-" + old, false}, {old, true}, {L"2-" + old, false}}};
    for (const Texts& layout : layouts) {
        SetTexts(note, layout);
        EXPECT_EQ(CGraphOperation::AddSuffix(note, added, s.doc, false), CGraphOperation::SuffixTooLong);
        EXPECT_EQ(TextsOf(note), layout);
    }
    // Exactly the limit is accepted.
    SetTexts(note, layouts[0]);
    EXPECT_EQ(CGraphOperation::AddSuffix(note, std::wstring(28, L'B'), s.doc, false), 0);
    // A first numbering is held to the same limit.
    SetTexts(note, {{L"Note", false}});
    EXPECT_EQ(CGraphOperation::AddSuffix(note, std::wstring(129, L'C'), s.doc, false),
              CGraphOperation::SuffixTooLong);
    EXPECT_EQ(TextsOf(note), (Texts{{L"Note", false}}));
}

TEST(OpsPmi, PmiVisibilityReachesGroupedPmiAndTheModelNodes) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    ASSERT_TRUE(CGraphOperation::SetPMIVisibility(s.doc, "PATH|0", 0, 0));
    for (SoKAF_NodeKit* kit : AllPmi(s)) {
        EXPECT_FALSE(kit->getVisibleFlg());
        EXPECT_FALSE(kit->getAttchMoxNode()->GetDispStat());
    }
    // By key, upper-case hexadecimal, through the visibility operation.
    char key[32];
    std::snprintf(key, sizeof key, "PMI:%X", s.groupedNoteID);
    ASSERT_TRUE(CGraphOperation::SetVisibilityByPlcPath(s.doc, "PATH|0", key, 1));
    EXPECT_TRUE(CGraphOperation::GetPMINodeKitById(s.doc, "", s.groupedNoteID)->getVisibleFlg());
    EXPECT_FALSE(CGraphOperation::GetPMINodeKitById(s.doc, "", s.noteID)->getVisibleFlg());
    // A key naming a node that is no PMI, or no node, changes nothing.
    std::snprintf(key, sizeof key, "PMI:%x", s.metaID);
    EXPECT_FALSE(CGraphOperation::SetVisibilityByPlcPath(s.doc, "PATH|0", key, 1));
    EXPECT_FALSE(CGraphOperation::SetVisibilityByPlcPath(s.doc, "PATH|0", "PMI:fffff", 1));
    EXPECT_FALSE(CGraphOperation::SetVisibilityByPlcPath(s.doc, "PATH|0", "PMI:", 1));
    EXPECT_FALSE(CGraphOperation::GetPMINodeKitById(s.doc, "", s.noteID)->getVisibleFlg());
}

// The connectors of a view to the node, in the scene and in the model.
std::pair<int, int> LinksTo(const OpsScene& s, std::uint32_t id) {
    SoKAF_NodeKit* view = CGraphOperation::GetNodeKitById(s.doc, "", s.viewID);
    std::pair<int, int> links{0, 0};
    for (int i = 0; i < view->getNumNodeConnector(); ++i) {
        auto* connector = static_cast<SoKAF_NodeConnector*>(view->getNodeConnector(i));
        if (connector->getAssocNodeID() == id) ++links.first;
    }
    auto* display = static_cast<SoKAF_ModelDisplay*>(view->getNodeEnt());
    for (Mox_NodeConnector* connector : display->getMoxView()->GetNodeConnector())
        if (connector->GetLinkNode() == id) ++links.second;
    return links;
}

TEST(OpsPmi, DeletingAPmiRemovesItsNodeKitModelNodeAndViewLinks) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    ASSERT_EQ(LinksTo(s, s.groupedNoteID), std::make_pair(1, 1));
    ASSERT_EQ(LinksTo(s, s.noteID), std::make_pair(1, 1));
    EXPECT_FALSE(CGraphOperation::DelPMI(s.doc, "", s.metaID));
    EXPECT_NE(CGraphOperation::GetNodeKitById(s.doc, "", s.metaID), nullptr);
    EXPECT_FALSE(CGraphOperation::DelPMI(s.doc, "7", s.noteID));
    ASSERT_TRUE(CGraphOperation::DelPMI(s.doc, "PATH|0", s.groupedNoteID));
    EXPECT_EQ(CGraphOperation::GetNodeKitById(s.doc, "", s.groupedNoteID), nullptr);
    EXPECT_EQ(AllPmi(s).size(), 2u);
    // No view links the deleted PMI any more; the other link stays.
    EXPECT_EQ(LinksTo(s, s.groupedNoteID), std::make_pair(0, 0));
    EXPECT_EQ(LinksTo(s, s.noteID), std::make_pair(1, 1));
    EXPECT_FALSE(CGraphOperation::DelPMI(s.doc, "PATH|0", s.groupedNoteID));
    EXPECT_TRUE(CGraphOperation::DelNodeKitById(s.doc, "", s.metaID));
    EXPECT_EQ(CGraphOperation::GetNodeKitById(s.doc, "", s.metaID), nullptr);
}

TEST(OpsPmi, NumberedAndHiddenPmiSurviveSaveAndReopen) {
    koltatest::TempFolder out;
    const std::wstring saved = out.WFile("numbered.kaf");
    std::uint32_t noteID = 0, innerID = 0;
    {
        OpsScene s;
        ASSERT_EQ(s.built, 0);
        noteID = s.noteID;
        innerID = s.groupedNoteID;
        ASSERT_EQ(CGraphOperation::AddSuffix(Pmi(s, s.noteID), L"A", s.doc, false), 0);
        ASSERT_TRUE(CGraphOperation::SetPMIVisibility(s.doc, "", s.groupedNoteID, 0));
        SoMoxMCSerializeAction writeBack;
        writeBack.apply(s.doc);
        ASSERT_EQ(s.doc->getMoxDocManager()->SaveDocumentAs(saved, MoxFileSaveOneFile), MOX_SUCCESS);
    }
    OpsScene r(saved);
    ASSERT_EQ(r.built, 0);
    ASSERT_NE(Pmi(r, noteID), nullptr);
    EXPECT_EQ(TextsOf(Pmi(r, noteID)), (Texts{{L"1-A", false}, {L"A", true}}));
    ASSERT_NE(CGraphOperation::GetPMINodeKitById(r.doc, "", innerID), nullptr);
    EXPECT_FALSE(CGraphOperation::GetPMINodeKitById(r.doc, "", innerID)->getVisibleFlg());
    EXPECT_TRUE(CGraphOperation::GetPMINodeKitById(r.doc, "", noteID)->getVisibleFlg());
    // The next number under the suffix continues from the saved one.
    EXPECT_EQ(CGraphOperation::AllocateSNPMI(AllPmi(r), L"A"), 2);
}

TEST(OpsPmi, ClipPlanesAreFoundByExactName) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    EXPECT_EQ(CGraphOperation::FindClipPlane(s.doc, "Second"), s.planes[1]);
    EXPECT_EQ(CGraphOperation::FindClipPlane(s.doc, "second"), nullptr);
    EXPECT_EQ(CGraphOperation::FindClipPlane(s.doc, nullptr), s.planes[0]);
    EXPECT_EQ(CGraphOperation::FindClipPlane(s.doc, ""), s.planes[0]);
    // The plane of the temporary children, or the default plane.
    EXPECT_EQ(CGraphOperation::GetClipPlaneInfoFromSceneGraph(s.doc).getNormal(), SbVec3f(1, 0, 0));
    EXPECT_EQ(CGraphOperation::GetClipPlaneInfoFromSceneGraph(s.doc).getDistanceFromOrigin(), 0.0f);
    auto* temporary = new SoClipPlane;
    temporary->plane = SbPlane(SbVec3f(0, 0, 1), 4);
    s.doc->addTmpChild(temporary);
    EXPECT_EQ(CGraphOperation::GetClipPlaneInfoFromSceneGraph(s.doc).getNormal(), SbVec3f(0, 0, 1));
    CGraphOperation::DeleteClipNodeFromSceneGraph(s.doc);
    EXPECT_EQ(s.doc->getNumClipPlaneChildren(), 0);
    EXPECT_EQ(CGraphOperation::FindClipPlane(s.doc, nullptr), nullptr);
}

TEST(OpsPmi, TemporaryPointsComeAndGoAloneAmongTheTemporaryChildren) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    auto* other = new SoSeparator;
    other->setName("Other");
    s.doc->addTmpChild(other);
    SoNode* first = CGraphOperation::CreateTmpPoint(s.doc, SbVec3f(1, 2, 3));
    SoNode* second = CGraphOperation::CreateTmpPoint(s.doc, SbVec3f(-4, 5, 6));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CGraphOperation::GetTmpPointPosition(first), SbVec3f(1, 2, 3));
    EXPECT_EQ(CGraphOperation::GetTmpPointPosition(second), SbVec3f(-4, 5, 6));
    EXPECT_EQ(CGraphOperation::GetTmpPointPosition(other), SbVec3f(0, 0, 0));
    EXPECT_EQ(CGraphOperation::GetTmpPointPosition(nullptr), SbVec3f(0, 0, 0));
    EXPECT_EQ(s.doc->getNumTempChildren(), 3);
    CGraphOperation::DelTmpPoint(s.doc, second);
    EXPECT_EQ(s.doc->getNumTempChildren(), 2);
    CGraphOperation::CreateTmpPoint(s.doc, SbVec3f(0, 0, 1));
    CGraphOperation::DelAllTmpPoint(s.doc);
    ASSERT_EQ(s.doc->getNumTempChildren(), 1);
    EXPECT_EQ(s.doc->getTmpChildByIndex(0), other);
}

}  // namespace

namespace {

TEST(OpsPmi, ViewsAndClipPlaneViewsAreToldApart) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_NodeKit* root = s.doc->getTopPrototype()->getRootNode();
    std::vector<SoKAF_NodeKit*> views, planes, visible;
    CGraphOperation::GetAllViewNodeKit(root, views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->getID(), s.viewID);
    CGraphOperation::GetAllClipPlaneKit(root, planes);
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[0]->getID(), s.clipViewIDs[0]);
    EXPECT_EQ(planes[1]->getID(), s.clipViewIDs[1]);
    planes[0]->setVisible(false, false);
    CGraphOperation::GetAllVisibleClipP(s.doc, visible);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0], planes[1]);

    EXPECT_FALSE(CGraphOperation::HeightLightClipPlane(s.doc, s.noteID));
    ASSERT_TRUE(CGraphOperation::HeightLightClipPlane(s.doc, s.clipViewIDs[1]));
    ASSERT_EQ(s.doc->getNumSelected(), 1);
    EXPECT_EQ(static_cast<SoNode*>(CGraphOperation::GetClipPlaneKit(s.doc->getPath(0))),
              static_cast<SoNode*>(planes[1]->getNodeEnt()));
    s.doc->deselectAll(0);

    EXPECT_TRUE(CGraphOperation::DelClipPlane(s.doc, s.clipViewIDs[0]));
    EXPECT_FALSE(CGraphOperation::DelClipPlane(s.doc, s.clipViewIDs[0]));
    planes.clear();
    CGraphOperation::GetAllClipPlaneKit(root, planes);
    EXPECT_EQ(planes.size(), 1u);
}

}  // namespace

namespace {

TEST(OpsPmi, PmiKeysColourAndFadeThePmiKitOnly) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    char key[32];
    std::snprintf(key, sizeof key, "PMI:%X", s.groupedNoteID);
    ASSERT_TRUE(CGraphOperation::SetColorByPlcPath(s.doc, "PATH|0", key, SbVec3f(1, 0, 0)));
    ASSERT_TRUE(CGraphOperation::SetTransparencyByPlcPath(s.doc, "", key, 0.25f));
    SoMaterial* material =
        CGraphOperation::GetPMINodeKitById(s.doc, "", s.groupedNoteID)->getNodeEnt()->getMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->diffuseColor[0], SbColor(1, 0, 0));
    EXPECT_FLOAT_EQ(material->transparency[0], 0.25f);
    EXPECT_TRUE(material->isOverride());
    // The other PMI and the top component are untouched.
    EXPECT_EQ(CGraphOperation::GetPMINodeKitById(s.doc, "", s.noteID)->getNodeEnt()->getMaterial(), nullptr);
    SbColor colour;
    EXPECT_FALSE(s.doc->getTopPrototype()->getInsColor(colour));
    // A key of a node that is no PMI, or of no node, changes nothing.
    std::snprintf(key, sizeof key, "PMI:%x", s.metaID);
    EXPECT_FALSE(CGraphOperation::SetColorByPlcPath(s.doc, "", key, SbVec3f(1, 0, 0)));
    EXPECT_FALSE(CGraphOperation::SetTransparencyByPlcPath(s.doc, "", "PMI:fffff", 0.5f));
    EXPECT_FALSE(CGraphOperation::SetColorByPlcPath(s.doc, "7", "PMI:1", SbVec3f(1, 0, 0)));
}

}  // namespace
