// A model with PMI of several kinds opened through the scene document: every PMI gets its host
// kit with the sub-kit of its kind, is counted, and its texts draw.

#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KoltaTestBytes.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "core/ScnStoreTools.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/TextBlockLayout.h"
#include "support/MagneticLineFixtures.h"
#include "support/ModelDocFixtures.h"
#include "support/TextSizeProbe.h"

namespace {

const struct {
    int type;
    const wchar_t* text;
    float x, y;
    MOX_RGBA32 colour;
    const char* kit;
} kPmis[] = {{10, L"25.4", -4, 2, {1, 0, 0, 1}, "KAF_DimensionKit"},
             {12, L"NOTE", 0, -2, {0, 0.6f, 0, 1}, "KAF_SymbolKit"},
             {7, L"R9", 3, 3, {1, 0, 1, 1}, nullptr}};  // a kind without a sub-kit

// A part holding the PMI, each with one text of height 1.5 at its place in the x-y plane.
bool WritePmiPart(const std::wstring& file) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* part = docfix::NewPrototype(*doc, L"Part", MoxProtoPart, true);
    if (doc->SetDefaultTopProto(part) != MOX_SUCCESS) return false;
    for (const auto& p : kPmis) {
        auto* pmi = new Mox_PMI(part);
        pmi->RegisterID(0);
        pmi->SetType(MoxPMITypeEnum(p.type));
        pmi->SetColor(p.colour);
        auto* text = new Mox_Text;
        text->SetText(p.text);
        text->SetInnerLoc({p.x, p.y, 0});
        text->SetCharWidthHeight(1.2f, 1.5f);
        text->SetInnerXYAxis({1, 0, 0}, {0, 1, 0});
        auto* comText = new Mox_ComText;
        comText->SetTexts({text});
        comText->SetOuterBox({{p.x, p.y, 0}, {p.x + 4, p.y + 1.5f, 0}});
        pmi->AddComText(comText);
        if (part->AddPMI(pmi) != MOX_SUCCESS) return false;
    }
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

struct PmiScene {
    koltatest::TempFolder folder;
    SoSeparator* root = nullptr;
    SoKAF_MainDoc* doc = nullptr;
    int built = -100;
    PmiScene() {
        if (!SoDB::isInitialized()) SoDB::init();
        initSceneStoreClass();
        if (!WritePmiPart(folder.WFile("pmi.kaf"))) return;
        doc = new SoKAF_MainDoc;
        root = new SoSeparator;
        root->ref();
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 20);
        camera->height = 12;
        camera->nearDistance = 1;
        camera->farDistance = 40;
        root->addChild(camera);
        root->addChild(new SoDirectionalLight);
        root->addChild(doc);
        if (doc->openDocument(folder.WFile("pmi.kaf")) != 0) return;
        Mox_ProtoType* first = doc->getMoxProtoByIndex(0);
        if (!first) return;
        doc->setDefaultMoxProto(first->GetID());
        doc->getKAFState()->setViewportRegion(SbViewportRegion(240, 240));
        built = doc->serializeFromMox_DocMgr(nullptr, false);
    }
    ~PmiScene() {
        if (!root) return;
        doc->clearData();
        root->unref();
    }
};

TEST(DocPmi, EveryPmiGetsTheSubKitOfItsKind) {
    PmiScene s;
    ASSERT_NE(s.doc, nullptr);
    SoKAF_NodeKit* root = s.doc->getTopPrototype()->getRootNode();
    ASSERT_NE(root, nullptr);
    int hosts = 0;
    for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* node = root->getChildNodeKit(i);
        auto* host = static_cast<SoKAF_FdtKit*>(node->getNodeEnt());
        if (!host || !host->isOfType(SoKAF_FdtKit::getClassTypeId())) continue;
        Mox_PMI* pmi = host->getAttchMoxPMI();
        ASSERT_NE(pmi, nullptr);
        ++hosts;
        for (const auto& p : kPmis) {
            if (int(pmi->GetType()) != p.type) continue;
            SoKAF_2dEntityKit* sub = host->getSub2DEntity();
            if (!p.kit) {
                EXPECT_EQ(sub, nullptr);
                continue;
            }
            ASSERT_NE(sub, nullptr) << p.type;
            const SoType wanted = SoType::fromName(p.kit);
            EXPECT_EQ(sub->getTypeId(), wanted.isBad() ? SoKAF_2dEntityKit::getClassTypeId() : wanted);
            EXPECT_TRUE(host->isPMI.getValue());
        }
    }
    // The kind without a sub-kit fails its node; the others are built and counted.
    EXPECT_EQ(hosts, 2);
    SoCountInfoAction count;
    count.apply(s.doc);
    EXPECT_EQ(count.getPMICount(), 2u);
}

TEST(DocPmi, TextsDraw) {
    PmiScene s;
    ASSERT_NE(s.doc, nullptr);
    if (SoType::fromName("KAF_DimensionKit").isBad() || SoType::fromName("KAF_SymbolKit").isBad())
        GTEST_SKIP() << "the dimension and symbol kits are not in the library";
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    rendertest::RenderSettings settings;
    settings.background = SbColor(1, 1, 1);
    const QImage image = rendertest::Render(s.root, 240, 240, settings);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "doc_pmi_texts");
    // The dimension's text in red on the left half, the note's in green below the middle.
    EXPECT_GT(rendertest::CountColor(image, SbColor(1, 0, 0), 90, QRect(0, 0, 120, 240)), 20);
    EXPECT_GT(rendertest::CountColor(image, SbColor(0, 0.6f, 0), 90, QRect(0, 120, 240, 120)), 20);
    // The kind without a sub-kit draws nothing.
    EXPECT_EQ(rendertest::CountColor(image, SbColor(1, 0, 1), 60), 0);
}

}  // namespace

namespace {

// A part whose magnetic line holds the first two of three notes, the second of them pinned. The
// notes' nodes are named NoteNode0 to NoteNode2, their PMI Note0 to Note2.
std::unique_ptr<Mox_DocumentManager> MagneticNotes() {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* part = docfix::NewPrototype(*doc, L"Part", MoxProtoPart, true);
    part->SetNodeMode(true);
    if (doc->SetDefaultTopProto(part) != MOX_SUCCESS) return nullptr;
    std::vector<std::uint32_t> notes;
    for (int i = 0; i < 3; ++i) {
        auto* pmi = new Mox_PMI(part);
        pmi->RegisterID(0);
        pmi->SetType(MoxPMITypeEnum(12));
        pmi->SetOldVersion(true);
        pmi->SetFix(i == 1);
        auto* text = new Mox_Text;
        text->SetText(L"NOTE");
        text->SetInnerLoc({0, float(i), 0});
        text->SetCharWidthHeight(1.2f, 1.5f);
        text->SetInnerXYAxis({1, 0, 0}, {0, 1, 0});
        auto* comText = new Mox_ComText;
        comText->SetTexts({text});
        pmi->AddComText(comText);
        if (part->AddPMI(pmi) != MOX_SUCCESS || !pmi->GetNode()) return nullptr;
        pmi->GetNode()->SetNodeName(L"NoteNode" + std::to_wstring(i));
        pmi->ChangeName(L"Note" + std::to_wstring(i));
        notes.push_back(pmi->GetNode()->GetID());
    }
    auto* lineNode = new Mox_Node(doc.get(), part);
    lineNode->RegisterID(0);
    lineNode->SetNodeType(MoxNodeTypeGroup);
    std::uint32_t placement = 0;
    part->GetTopNode()->AddChildNode(lineNode->GetID(), placement);
    magfix::MakeMagneticLine(part, lineNode, {0.2f, 0.5f, 0}, {0.8f, 0.5f, 0});
    for (int i = 0; i < 2; ++i) {
        auto* connector = new Mox_NodeConnector(part);
        connector->SetEntityType(MoxEntityTypeMagneticLine, MoxEntityTypePMI);
        connector->SetLinkNode(notes[std::size_t(i)]);
        connector->SetLinkProto(L"PATH|0");
        if (lineNode->AddNodeConnector(connector) != 0) return nullptr;
    }
    return doc;
}

TEST(DocPmi, NotesOnAMagneticLineFollowTheirPmiUnlessPinned) {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    std::unique_ptr<Mox_DocumentManager> model = MagneticNotes();
    ASSERT_NE(model, nullptr);
    auto* doc = new SoKAF_MainDoc;
    doc->ref();
    ASSERT_EQ(doc->serializeFromMox_DocMgr(model.release(), false), 0);
    SoKAF_NodeKit* root = doc->getTopPrototype()->getRootNode();
    ASSERT_NE(root, nullptr);
    std::map<std::wstring, SoKAF_FdtKit*> hosts;
    for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
        auto* host = static_cast<SoKAF_FdtKit*>(root->getChildNodeKit(i)->getNodeEnt());
        if (host && host->isOfType(SoKAF_FdtKit::getClassTypeId()) && host->getAttchMoxPMI())
            hosts[host->getAttchMoxPMI()->GetName()] = host;
    }
    ASSERT_EQ(hosts.size(), 3u);
    // The build placed the held, unpinned note from its PMI, whose name its node kit took then;
    // the others keep their node's name.
    std::map<std::wstring, std::wstring> names;
    for (const auto& entry : hosts)
        entry.second->getNodeKit()->getKAF_Info(true)->getKAFName(names[entry.first]);
    EXPECT_EQ(names, (std::map<std::wstring, std::wstring>{
                         {L"Note0", L"Note0"}, {L"Note1", L"NoteNode1"}, {L"Note2", L"NoteNode2"}}));

    // The line moved its notes in the model: the held, unpinned note follows, the others stay.
    std::map<std::wstring, SbVec3f> before;
    for (const auto& entry : hosts) {
        const SbMatrix plane = entry.second->getPMIDefPlnMtx();
        before[entry.first] = SbVec3f(plane[3][0], plane[3][1], plane[3][2]);
        entry.second->getAttchMoxPMI()->SetDefPlane(
            MOX_MTX32{{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 0, 0, 0, 0, 1}});
    }
    ScnStoreTools::UpdateAdsorbedNoteByMagneticLin(doc->getTopPrototype());
    for (const auto& entry : hosts) {
        const SbMatrix plane = entry.second->getPMIDefPlnMtx();
        const SbVec3f at(plane[3][0], plane[3][1], plane[3][2]);
        const SbVec3f wanted = entry.first == L"Note0" ? SbVec3f(5, 6, 0) : before[entry.first];
        EXPECT_TRUE(at.equals(wanted, 1e-5f)) << std::string(entry.first.begin(), entry.first.end());
    }
    doc->clearData();
    doc->unref();
}

}  // namespace

// Models the scene-build fuzzer found to break the scene, opened as the viewer's document opens
// them: each builds, its texts draw within the text size ceilings (the model keeps what the file
// holds), and the bounding box of the scene is computed without a cast out of range.
TEST(DocPmi, FuzzFindingsBuildWithinTheTextSizeCeilings) {
    struct Case {
        const char* file;
        float font;  // the largest font size of the scene
    };
    // clang-format off
    const Case cases[] = {
        // A dimension whose text is 1e26 high: the frame width of its composite text overflowed.
        {"dimension-text-height-1e26.kaf", kaftext::kMaxTextHeight},
    };
    // clang-format on
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    for (const Case& c : cases) {
        auto* doc = new SoKAF_MainDoc;
        doc->ref();
        ASSERT_EQ(
            doc->openDocument(Mox_Platform::StringToWString(KOLTA_FIXTURES "/fuzz/" + std::string(c.file))),
            0)
            << c.file;
        Mox_ProtoType* first = doc->getMoxProtoByIndex(0);
        ASSERT_NE(first, nullptr) << c.file;
        doc->setDefaultMoxProto(first->GetID());
        EXPECT_EQ(doc->serializeFromMox_DocMgr(nullptr, false), 0) << c.file;
        SoGetBoundingBoxAction bounds(SbViewportRegion(240, 240));
        bounds.apply(doc);
        EXPECT_EQ(LargestFontSize(doc), c.font) << c.file;
        doc->clearData();
        doc->unref();
    }
}
