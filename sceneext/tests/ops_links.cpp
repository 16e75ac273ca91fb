// Links of views to clip planes, section lines and PMI; highlighting of PMI, section lines and
// welds; the scene-path forms of colour and transparency; magnetic-line look-ups.

#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CGraphOperation.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_View.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_EntityKit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "support/OpsAssembly.h"

namespace {

using opsfx::OpsScene;

SoKAF_NodeKit* Kit(const OpsScene& s, std::uint32_t id) {
    return CGraphOperation::GetNodeKitById(s.doc, "", id);
}

SoKAF_ModelDisplay* View(const OpsScene& s) {
    return static_cast<SoKAF_ModelDisplay*>(Kit(s, s.viewID)->getNodeEnt());
}

// The view's connector kits and model connectors to the node.
struct Links {
    int kits = 0;
    int model = 0;
    bool operator==(const Links& o) const { return kits == o.kits && model == o.model; }
};

Links LinksTo(SoKAF_NodeKit* view, std::uint32_t nodeID) {
    Links links;
    for (int i = 0; i < view->getNumNodeConnector(); ++i)
        if (static_cast<SoKAF_NodeConnector*>(view->getNodeConnector(i))->getAssocNodeID() == nodeID)
            ++links.kits;
    for (const Mox_NodeConnector* c :
         static_cast<SoKAF_ModelDisplay*>(view->getNodeEnt())->getMoxView()->GetNodeConnector())
        if (c->GetLinkNode() == nodeID) ++links.model;
    return links;
}

std::string Key(std::uint32_t id) {
    char key[32];
    std::snprintf(key, sizeof key, "PMI:%x", id);
    return key;
}

TEST(OpsLinks, ViewsLinkAndUnlinkClipPlanesAndSectionLinesOnly) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_NodeKit* view = Kit(s, s.viewID);
    const std::vector<SoKAF_NodeKit*> planes = {Kit(s, s.clipViewIDs[0]), Kit(s, s.clipViewIDs[1])};
    CGraphOperation::AddClipPlaneRelation(View(s), planes);
    CGraphOperation::AddClipLineRelation(View(s), {Kit(s, s.clipLineID), nullptr});
    // A body link to a node that is no section line is not a section-line link.
    CGraphOperation::AddClipLineRelation(View(s), {Kit(s, s.metaID)});
    CGraphOperation::AddClipPlaneRelation(nullptr, planes);
    CGraphOperation::AddClipPlaneRelation(View(s), {});
    for (std::uint32_t id : {s.clipViewIDs[0], s.clipViewIDs[1], s.clipLineID}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LinksTo(view, id), (Links{1, 1}));
    }
    // The new model connectors carry the entity types of their kind.
    MoxEntityTypeEnum owner = MoxEntityTypeNone, target = MoxEntityTypeNone;
    for (const Mox_NodeConnector* c : View(s)->getMoxView()->GetNodeConnector()) {
        if (c->GetLinkNode() != s.clipLineID && c->GetLinkNode() != s.clipViewIDs[0]) continue;
        c->GetEntityType(owner, target);
        EXPECT_EQ(owner, MoxEntityTypeView);
        EXPECT_EQ(target, c->GetLinkNode() == s.clipLineID ? MoxEntityTypeBody : MoxEntityTypeView);
    }

    CGraphOperation::DelClipPlaneRelation(View(s));
    for (std::uint32_t id : {s.clipViewIDs[0], s.clipViewIDs[1], s.clipLineID}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LinksTo(view, id), (Links{0, 0}));
    }
    // The view's links to PMI and to other bodies stay.
    EXPECT_EQ(LinksTo(view, s.metaID), (Links{1, 1}));
    EXPECT_EQ(LinksTo(view, s.noteID), (Links{1, 1}));
    EXPECT_EQ(LinksTo(view, s.groupedNoteID), (Links{1, 1}));
    CGraphOperation::DelClipPlaneRelation(nullptr);
}

TEST(OpsLinks, UnlinkingFromOneViewNeedsThatViewsID) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_NodeKit* view = Kit(s, s.viewID);
    const SoType pmiKit = SoKAF_NodeConnector::kitTypeOfEntityType(MoxEntityTypePMI);
    CGraphOperation::DelViewRelationFromViewIDEntId(s.doc, "", s.clipViewIDs[0], s.noteID, pmiKit);
    CGraphOperation::DelViewRelationFromViewIDEntId(s.doc, "7", s.viewID, s.noteID, pmiKit);
    EXPECT_EQ(LinksTo(view, s.noteID), (Links{1, 1}));
    CGraphOperation::DelViewRelationFromViewIDEntId(s.doc, "PATH|0", s.viewID, s.noteID, pmiKit);
    EXPECT_EQ(LinksTo(view, s.noteID), (Links{0, 0}));
    EXPECT_EQ(LinksTo(view, s.groupedNoteID), (Links{1, 1}));
}

TEST(OpsLinks, VisibleClipPlanesListEachLinkedPathOnce) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    const wchar_t* links[2][2] = {{L"PATH|0|3", L"PATH|0|ff"}, {L"PATH|0|3", L"PATH|0|3|1a"}};
    std::vector<Mox_NodeConnector> connectors;
    connectors.reserve(4);
    for (int plane = 0; plane < 2; ++plane)
        for (const wchar_t* link : links[plane]) {
            connectors.emplace_back(nullptr);
            connectors.back().SetEntityType(MoxEntityTypeView, MoxEntityTypeBody);
            connectors.back().SetLinkProto(link);
            Kit(s, s.clipViewIDs[plane])->createNodeConnector(&connectors.back());
        }
    CGraphOperation::SetActiveMainDocKit(s.doc);
    std::vector<std::string> listed = {"PATH|0|ff"};
    CGraphOperation::GetVisClipPlanesRelation(listed);
    EXPECT_EQ(listed, (std::vector<std::string>{"PATH|0|ff", "PATH|0|3", "PATH|0|3|1a"}));
    // A hidden plane's links are not listed.
    Kit(s, s.clipViewIDs[1])->setVisible(false, false);
    listed.clear();
    CGraphOperation::GetVisClipPlanesRelation(listed);
    EXPECT_EQ(listed, (std::vector<std::string>{"PATH|0|3", "PATH|0|ff"}));
    CGraphOperation::SetActiveMainDocKit(nullptr);
    listed.clear();
    CGraphOperation::GetVisClipPlanesRelation(listed);
    EXPECT_TRUE(listed.empty());
    for (int plane = 0; plane < 2; ++plane)
        while (Kit(s, s.clipViewIDs[plane])->getNumNodeConnector() > 0)
            Kit(s, s.clipViewIDs[plane])->removeNodeConnector(0);
}

TEST(OpsLinks, SectionLinesAreFoundHighlightedAndSearched) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_NodeKit* root = s.doc->getTopPrototype()->getRootNode();
    std::vector<SoKAF_NodeKit*> lines, visible;
    CGraphOperation::GetAllClipLineKit(root, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->getID(), s.clipLineID);
    CGraphOperation::GetAllVisibleClipL(s.doc, visible);
    EXPECT_EQ(visible, lines);

    EXPECT_FALSE(CGraphOperation::HeightLightClipLine(s.doc, s.clipViewIDs[0]));
    EXPECT_FALSE(CGraphOperation::HeightLightClipLine(s.doc, 0));
    EXPECT_FALSE(CGraphOperation::HeightLightClipPlane(s.doc, s.clipLineID));
    ASSERT_TRUE(CGraphOperation::HeightLightClipLine(s.doc, s.clipLineID));
    ASSERT_EQ(s.doc->getNumSelected(), 1);
    EXPECT_EQ(static_cast<SoNode*>(CGraphOperation::GetClipLineKit(s.doc->getPath(0))),
              static_cast<SoNode*>(lines[0]->getNodeEnt()));
    EXPECT_EQ(CGraphOperation::GetClipPlaneKit(s.doc->getPath(0)), nullptr);
    EXPECT_EQ(CGraphOperation::GetClipLineKit(nullptr), nullptr);
    // A body that is no section line is not one.
    lines[0]->subTypeEnum = KAF_TYPE_NO_SUBTYPE;
    EXPECT_EQ(CGraphOperation::GetClipLineKit(s.doc->getPath(0)), nullptr);
    lines[0]->subTypeEnum = KAF_TYPE_CLIPLINE;
    s.doc->deselectAll(0);

    // The section line's model line by entity ID and type, under the path's prototype only.
    SoKAF_EntityDetail* detail = CGraphOperation::GetGeoById(s.doc, "", s.clipLineCurveID, KAF_ENTITY_CURVE);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getEntityID(), s.clipLineCurveID);
    EXPECT_EQ(CGraphOperation::GetGeoById(s.doc, "PATH|0", s.clipLineCurveID + 1, KAF_ENTITY_CURVE), nullptr);
    EXPECT_EQ(CGraphOperation::GetGeoById(s.doc, "", s.clipLineCurveID, KAF_ENTITY_MESH_FACE), nullptr);
    EXPECT_EQ(CGraphOperation::GetGeoById(s.doc, "3", s.clipLineCurveID, KAF_ENTITY_CURVE), nullptr);
    EXPECT_EQ(CGraphOperation::GetGeoById(s.doc, "7", s.clipLineCurveID, KAF_ENTITY_CURVE), nullptr);
}

TEST(OpsLinks, PmiHighlightSelectsThePmiKitAndItsInstanceIsFound) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    ASSERT_TRUE(CGraphOperation::HeightLightPMI(nullptr, s.doc, "", s.groupedNoteID, 1));
    ASSERT_TRUE(CGraphOperation::HeightLightPMI(nullptr, s.doc, "PATH|0|3", s.subNoteID, 0));
    ASSERT_EQ(s.doc->getNumSelected(), 2);
    SoNode* grouped = Kit(s, s.groupedNoteID)->getNodeEnt();
    SoNode* inSub = CGraphOperation::GetPMINodeKitById(s.doc, "3", s.subNoteID)->getNodeEnt();
    EXPECT_TRUE(s.doc->getPath(0)->containsNode(grouped));
    EXPECT_FALSE(s.doc->getPath(0)->containsNode(inSub));
    EXPECT_TRUE(s.doc->getPath(1)->containsNode(inSub));

    // Clear 1 deselects even when nothing is selected then; no PMI, no selection.
    const struct {
        const char* path;
        std::uint32_t id;
    } misses[] = {{"", s.metaID}, {"", 0}, {"7", s.noteID}, {"3", s.noteID}, {"3|zz", s.subNoteID}};
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.path);
        EXPECT_FALSE(CGraphOperation::HeightLightPMI(nullptr, s.doc, miss.path, miss.id, 0));
        EXPECT_EQ(s.doc->getNumSelected(), 2);
    }
    EXPECT_FALSE(CGraphOperation::HeightLightPMI(nullptr, s.doc, "", 0, 1));
    EXPECT_EQ(s.doc->getNumSelected(), 0);

    std::wstring path = L"unchanged";
    CGraphOperation::GetPMIPlcPathByNode(s.doc, inSub, path);
    EXPECT_EQ(path, L"PATH|0|3");
    CGraphOperation::GetPMIPlcPathByNode(s.doc, grouped, path);
    EXPECT_EQ(path, L"PATH|0");
    // Found below a hidden instance too; a kit outside the document gives the root.
    ASSERT_TRUE(CGraphOperation::SetVisibilityByPlcPath(s.doc, "3", "", 0));
    CGraphOperation::GetPMIPlcPathByNode(s.doc, inSub, path);
    EXPECT_EQ(path, L"PATH|0|3");
    auto* stranger = new SoSeparator;
    stranger->ref();
    CGraphOperation::GetPMIPlcPathByNode(s.doc, stranger, path);
    EXPECT_EQ(path, L"PATH|0");
    stranger->unref();
}

TEST(OpsLinks, ScenePathFormsColourAndFadeInstancesAndPmi) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SoPath* sub = s.PathTo("3");
    ASSERT_NE(sub, nullptr);
    SbColor colour;
    ASSERT_TRUE(CGraphOperation::SetColorBySoPath(s.doc, sub, "", SbVec3f(0, 1, 0)));
    SoKAF_ComponentKit* instance = CGraphOperation::GetChildByPath(s.doc, "3");
    ASSERT_TRUE(instance->getInsColor(colour));
    EXPECT_EQ(colour, SbColor(0, 1, 0));
    ASSERT_TRUE(CGraphOperation::SetColorBySoPath(s.doc, sub, "", SbVec3f(-1, 0, 0)));
    EXPECT_FALSE(instance->getInsColor(colour));
    ASSERT_TRUE(CGraphOperation::SetTransparencyBySoPath(s.doc, sub, "", 0.4f));
    EXPECT_FLOAT_EQ(instance->getTransparency(), 0.4f);
    EXPECT_FALSE(CGraphOperation::SetTransparencyBySoPath(s.doc, nullptr, "", 0.4f));
    EXPECT_FALSE(CGraphOperation::SetColorBySoPath(s.doc, nullptr, "", SbVec3f(1, 0, 0)));

    // A PMI key with a null path names a PMI of the active component; with the instance's path
    // one of its prototype.
    ASSERT_TRUE(CGraphOperation::SetTransparencyBySoPath(s.doc, nullptr, Key(s.noteID), 0.3f));
    ASSERT_TRUE(CGraphOperation::SetColorBySoPath(s.doc, sub, Key(s.subNoteID), SbVec3f(0, 0, 1)));
    EXPECT_FALSE(CGraphOperation::SetColorBySoPath(s.doc, sub, Key(s.noteID), SbVec3f(0, 0, 1)));
    EXPECT_FALSE(CGraphOperation::SetTransparencyBySoPath(s.doc, nullptr, Key(s.metaID), 0.3f));
    SoMaterial* note = Kit(s, s.noteID)->getNodeEnt()->getMaterial();
    ASSERT_NE(note, nullptr);
    EXPECT_FLOAT_EQ(note->transparency[0], 0.3f);
    SoMaterial* subNote =
        CGraphOperation::GetPMINodeKitById(s.doc, "3", s.subNoteID)->getNodeEnt()->getMaterial();
    ASSERT_NE(subNote, nullptr);
    EXPECT_EQ(subNote->diffuseColor[0], SbColor(0, 0, 1));

    // The selection's PMI kits and components fade alike; other tails are passed over.
    ASSERT_TRUE(CGraphOperation::HeightLightPMI(nullptr, s.doc, "", s.groupedNoteID, 1));
    s.doc->select(sub);
    CGraphOperation::SetSelectedInsTrans(s.doc, 0.7f);
    SoMaterial* grouped = Kit(s, s.groupedNoteID)->getNodeEnt()->getMaterial();
    ASSERT_NE(grouped, nullptr);
    EXPECT_FLOAT_EQ(grouped->transparency[0], 0.7f);
    EXPECT_FLOAT_EQ(instance->getTransparency(), 0.7f);
    SoPath* view = s.doc->getPath(0)->copy();
    view->ref();
    view->truncate(view->getLength() - 1);
    EXPECT_FALSE(CGraphOperation::SetTransBySoPath(s.doc, view, 0.1f));
    EXPECT_FALSE(CGraphOperation::SetTransBySoPath(s.doc, nullptr, 0.1f));
    view->unref();
    sub->unref();
}

TEST(OpsLinks, WeldHighlightHonoursClearFlagAndSelectionNode) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    // The scene document's components keep no weld kits, so there is nothing to show or select.
    CGraphOperation::SetAllWeldsVisibity(s.doc, 0);
    CGraphOperation::SetWeldsVisibity(1, s.doc, 1);
    ASSERT_TRUE(CGraphOperation::HeightLightPMI(nullptr, s.doc, "", s.noteID, 1));
    EXPECT_FALSE(CGraphOperation::HeightLightHandOrder(nullptr, s.doc, "", 0, 1));
    EXPECT_EQ(s.doc->getNumSelected(), 1);  // no selection node: nothing happens

    auto* other = new SoSeparator;
    other->ref();
    EXPECT_FALSE(CGraphOperation::HeightLightHandOrder(other, s.doc, "", 0, 1));
    EXPECT_EQ(s.doc->getNumSelected(), 1);
    other->unref();

    EXPECT_FALSE(CGraphOperation::HeightLightHandOrder(s.doc, s.doc, "", 0, 0));
    EXPECT_EQ(s.doc->getNumSelected(), 1);
    CGraphOperation::SetActiveSceneGraph(s.doc);
    EXPECT_FALSE(CGraphOperation::HeightLightHandOrder(nullptr, s.doc, "", 5, 1));
    EXPECT_EQ(s.doc->getNumSelected(), 0);
    CGraphOperation::SetActiveSceneGraph(nullptr);
}

TEST(OpsLinks, ClipLinesAreCutAndClearedWithoutChangingTheModel) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    const int temporary = s.doc->getNumTempChildren();
    CGraphOperation::CreateClipLine(s.doc);
    EXPECT_EQ(s.doc->getTopPrototype()->getNumClipLineSet(), 0);
    EXPECT_EQ(s.doc->getNumTempChildren(), temporary);
    CGraphOperation::ClearClipLineFromSceneGraph(s.doc);
    std::vector<SoKAF_NodeKit*> lines;
    CGraphOperation::GetAllClipLineKit(s.doc->getTopPrototype()->getRootNode(), lines);
    EXPECT_EQ(lines.size(), 1u);
    // Without a document, nothing.
    CGraphOperation::CreateClipLine(nullptr);
    CGraphOperation::ClearClipLineFromSceneGraph(nullptr);
}

int g_detachCalls = 0;

TEST(OpsLinks, MagneticLineLookUpsFindNoLineWhereNoneIsHeld) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    std::vector<SoKAF_EntityKit*> lines;
    CGraphOperation::GetAllMagneticLineKit(s.doc->getTopPrototype()->getRootNode(), lines);
    CGraphOperation::GetAllMagneticLineKit(nullptr, lines);
    EXPECT_TRUE(lines.empty());
    SoPath* path = s.PathTo("3");
    EXPECT_EQ(CGraphOperation::GetMagneticLineKit(path), nullptr);
    path->unref();
    EXPECT_FALSE(CGraphOperation::MagLineUnderRootNode(s.doc, nullptr));
    EXPECT_FALSE(CGraphOperation::MagLineUnderRootNode(s.doc, Kit(s, s.noteID)->getNodeEnt()));

    // Detaching asks no line when the component holds none.
    g_detachCalls = 0;
    const CGraphOperation::MagLineDetach detach = CGraphOperation::m_pMagLineDetach;
    CGraphOperation::m_pMagLineDetach = [](SoKAF_EntityKit*, SoNode*, const std::wstring&) {
        ++g_detachCalls;
        return true;
    };
    EXPECT_FALSE(CGraphOperation::DelRelationInMagLine(s.doc, Kit(s, s.noteID)->getNodeEnt(), 900));
    EXPECT_TRUE(CGraphOperation::DelPMI(s.doc, "", s.noteID));
    EXPECT_EQ(g_detachCalls, 0);
    CGraphOperation::m_pMagLineDetach = detach;

    // Reference lines are not kept in the scene.
    EXPECT_EQ(CGraphOperation::GetRefLineById(s.doc, "", 1), nullptr);
    EXPECT_FALSE(CGraphOperation::DelRefLin(s.doc, "", 1));
    EXPECT_FALSE(CGraphOperation::HeightLightRefLine(s.doc, "", 1, 1));
    EXPECT_FALSE(CGraphOperation::SetRefLineVisibility(s.doc, "", 1, 0));
}

// The note's relation to the line that holds it goes with the note: the model connector and the
// connector kit of the line's node.
TEST(OpsLinks, DetachingANoteLetsTheMagneticLineGiveItUp) {
    OpsScene s(L"", true);
    ASSERT_EQ(s.built, 0);
    std::vector<SoKAF_EntityKit*> lines;
    CGraphOperation::GetAllMagneticLineKit(s.doc->getTopPrototype()->getRootNode(), lines);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0]->isOfType(SoKAF_MagneticLineKit::getClassTypeId()));
    auto* line = static_cast<SoKAF_MagneticLineKit*>(lines[0]);
    EXPECT_TRUE(CGraphOperation::MagLineUnderRootNode(s.doc, line));
    SoKAF_NodeKit* lineKit = s.MagneticLineNodeKit();
    ASSERT_NE(lineKit, nullptr);
    Mox_Node* lineNode = lineKit->getAttchMoxNode();
    auto* note = static_cast<SoKAF_FdtKit*>(Kit(s, s.noteID)->getNodeEnt());
    ASSERT_TRUE(note->isOfType(SoKAF_FdtKit::getClassTypeId()));
    ASSERT_EQ(line->IsPMIRelatedMagneticLine(line, note), 1);
    ASSERT_EQ(lineNode->GetNodeConnectorNum(), 1u);
    ASSERT_EQ(lineKit->getNumNodeConnector(), 1);

    // A note the line does not hold is not detached.
    EXPECT_FALSE(CGraphOperation::DelRelationInMagLine(s.doc, Kit(s, s.groupedNoteID)->getNodeEnt(), 900));
    EXPECT_EQ(lineNode->GetNodeConnectorNum(), 1u);

    EXPECT_TRUE(CGraphOperation::DelRelationInMagLine(s.doc, note, 900));
    EXPECT_EQ(line->IsPMIRelatedMagneticLine(line, note), 0);
    EXPECT_EQ(lineNode->GetNodeConnectorNum(), 0u);
    EXPECT_EQ(lineKit->getNumNodeConnector(), 0);
    EXPECT_FALSE(CGraphOperation::DelRelationInMagLine(s.doc, note, 900));
}

}  // namespace
