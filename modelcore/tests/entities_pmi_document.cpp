#include <gtest/gtest.h>

#include "Mox_Camera.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Picture.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_Render.h"
#include "Mox_Text.h"
#include "Mox_Texture.h"
#include "Mox_View.h"
#include "support/docmgr_kaf_builder.h"

using namespace docmgr;

namespace {

void WritePart(const std::string& path, const std::wstring& version,
               const std::vector<std::pair<std::uint32_t, std::vector<Rec>>>& nested = {}) {
    Proto p;
    p.name = L"Bracket";
    p.cadPath = L"D:\\cad\\Bracket.prt";
    KafFile f;
    f.Title(version, L"Bracket.prt", p.cadPath);
    f.Segment(7, 1, {BaseRecord(11, p)});
    for (const auto& segment : nested) {
        f.Segment(segment.first == 4 ? 7 : 0, segment.first, segment.second);
        f.End(segment.first == 4 ? 7 : 0, segment.first == 4 ? 1004 : 1003);
    }
    f.End(7, 1001).EndBlock();
    ASSERT_TRUE(f.Save(path));
}

Mox_ProtoType* OnlyTop(Mox_DocumentManager& doc) {
    EXPECT_EQ(doc.GetTopProtoTypeNum(), 1u);
    return doc.GetTopProtoTypeByIndex(0);
}

// Gives a loaded prototype a root node when it has none, as a prototype holds it.
Mox_Node* EnsureRoot(Mox_DocumentManager& doc, Mox_ProtoType* proto) {
    if (proto->GetTopNode()) return proto->GetTopNode();
    Mox_Node* root = new Mox_Node(&doc, proto);
    EXPECT_EQ(root->RegisterID(0), MOX_SUCCESS);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    proto->SetNodeMode(true);
    return root;
}

void Annotate(Mox_ProtoType* proto) {
    Mox_PMI* pmi = new Mox_PMI(proto);
    ASSERT_EQ(pmi->RegisterID(0), MOX_SUCCESS);
    pmi->ChangeName(L"Hole note");
    pmi->SetType(MoxPMINote);
    Mox_Leader* leader = new Mox_Leader();
    Mox_Line* line = new Mox_Line();
    line->SetEndPoint({1, 2, 3});
    leader->AddCurve(line);
    pmi->SetLeaders({leader});
    Mox_ComText* comText = new Mox_ComText();
    Mox_Text* text = new Mox_Text();
    text->SetText(L"Ø8 THRU");
    comText->SetTexts({text});
    pmi->AddComText(comText);
    Mox_Picture* picture = new Mox_Picture();
    const unsigned char pixels[4] = {4, 3, 2, 1};
    picture->SetData(4, pixels);
    pmi->AddPicture(picture);
    ASSERT_EQ(proto->AddPMI(pmi), MOX_SUCCESS);

    Mox_View* view = new Mox_View(proto);
    ASSERT_EQ(view->RegisterID(0), MOX_SUCCESS);
    view->ChangeName(L"Section A");
    view->SetUsageType(MoxViewDefault);
    view->SetActivated(false);
    Mox_Camera* camera = new Mox_Camera(proto);
    camera->SetOriginPoint({0, 0, 50});
    view->SetCamera(camera);
    Mox_PlaneSurface* plane = new Mox_PlaneSurface();
    plane->SetNormal({1, 0, 0});
    plane->SetDistance(4);
    view->AddClippingPlan(plane);
    view->AddPMIConnector(pmi->GetNode()->GetID());
    view->AddInsColor(L"PATH|0|1", {0, 0, 1, 1});
    ASSERT_EQ(proto->AddView(view), MOX_SUCCESS);

    Mox_Render* render = new Mox_Render(proto);
    ASSERT_EQ(render->RegisterID(0), MOX_SUCCESS);
    render->SetTextureName(L"Brushed");
    Mox_Texture* texture = new Mox_Texture();
    texture->SetUScale(2);
    Mox_Picture* image = new Mox_Picture();
    image->SetPictureSavePath(L"brushed.png");
    texture->SetTextureImage(image);
    render->SetTexture(texture);
    ASSERT_EQ(proto->AddRender(render), MOX_SUCCESS);
}

void ExpectAnnotated(Mox_ProtoType* proto) {
    std::vector<Mox_PMI*> pmis = proto->GetPMI();
    ASSERT_EQ(pmis.size(), 1u);
    Mox_PMI* pmi = pmis[0];
    EXPECT_EQ(pmi->GetName(), L"Hole note");
    EXPECT_EQ(pmi->GetType(), MoxPMINote);
    ASSERT_EQ(pmi->GetLeaders().size(), 1u);
    ASSERT_EQ(pmi->GetLeaders()[0]->GetAllCurve().size(), 1u);
    ASSERT_EQ(pmi->GetComText().size(), 1u);
    EXPECT_EQ(pmi->GetComText()[0]->GetTexts().at(0)->GetText(), L"Ø8 THRU");
    EXPECT_EQ(pmi->GetPictureNum(), 1u);

    ASSERT_EQ(proto->GetViewNum(), 1u);
    Mox_View* view = proto->GetDefaultView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetName(), L"Section A");
    EXPECT_FALSE(view->IsActivated());
    ASSERT_NE(view->GetCamera(), nullptr);
    EXPECT_EQ(view->GetCamera()->GetOriginPoint().z, 50.0f);
    ASSERT_EQ(view->GetAllClippingPlan().size(), 1u);
    ASSERT_EQ(view->GetNodeConnector().size(), 1u);
    ASSERT_NE(pmi->GetNode(), nullptr);
    EXPECT_EQ(view->GetNodeConnector()[0]->GetLinkNode(), pmi->GetNode()->GetID());
    MOX_RGBA32 color{};
    EXPECT_EQ(view->GetInsColorByPlcPath(L"PATH|0|1", color), MOX_SUCCESS);
    EXPECT_EQ(color.b, 1.0f);

    ASSERT_EQ(proto->GetRenderNum(), 1u);
    Mox_Render* render = proto->GetRenderByIndex(0);
    EXPECT_EQ(render->GetTextureName(), L"Brushed");
    ASSERT_NE(render->GetTexture(), nullptr);
    EXPECT_EQ(render->GetTexture()->GetUScale(), 2.0f);
    ASSERT_NE(render->GetTexture()->GetTextureImage(), nullptr);
    EXPECT_EQ(render->GetTexture()->GetTextureImage()->GetPictureSavePath(), L"brushed.png");
}

}  // namespace

TEST(EntitiesPMIDocument, AnnotationsViewsAndRendersSurviveSaveAndLoad) {
    for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA}) {
        TempDir dir;
        WritePart(dir.File("part.kaf"), L"2.354");
        {
            Mox_DocumentManager doc;
            ASSERT_EQ(doc.LoadDocument(dir.WFile("part.kaf")), MOX_SUCCESS);
            Mox_ProtoType* proto = OnlyTop(doc);
            ASSERT_NE(proto, nullptr);
            EnsureRoot(doc, proto);
            Annotate(proto);
            doc.SetAllFilesCompressType(compress);
            ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("saved.kaf"), MoxFileSaveOneFile), MOX_SUCCESS)
                << compress;
        }
        Mox_DocumentManager again;
        ASSERT_EQ(again.LoadDocument(dir.WFile("saved.kaf")), MOX_SUCCESS) << compress;
        Mox_ProtoType* proto = OnlyTop(again);
        ASSERT_NE(proto, nullptr);
        ExpectAnnotated(proto);
    }
}

TEST(EntitiesPMIDocument, OldFileWrapsLooseAnnotationsAndViewsIntoNodes) {
    TempDir dir;
    Payload pmiBase(148);
    pmiBase.U32At(84, 0x11);  // shown, spatial
    Payload viewBase(28);
    viewBase.U32At(0, 1);
    Rec pmiName = CountedTextRecord(117, L"Loose note");
    Rec viewName = CountedTextRecord(117, L"Loose view");
    WritePart(dir.File("old.kaf"), L"2.1",
              {{4, {Rec{11, 8, pmiBase.bytes()}, pmiName}}, {5, {Rec{25, 6, viewBase.bytes()}, viewName}}});
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("old.kaf")), MOX_SUCCESS);
    Mox_ProtoType* proto = OnlyTop(doc);
    ASSERT_NE(proto, nullptr);
    std::vector<Mox_PMI*> pmis = proto->GetPMI();
    ASSERT_EQ(pmis.size(), 1u);
    EXPECT_EQ(pmis[0]->GetID(), 7u);
    ASSERT_NE(pmis[0]->GetNode(), nullptr);
    EXPECT_EQ(pmis[0]->GetNode()->GetID(), 7u);  // the node keeps the PMI's ID
    EXPECT_EQ(pmis[0]->GetNode()->GetNodeName(), L"Loose note");
    ASSERT_EQ(proto->GetViewNum(), 1u);
    Mox_View* view = proto->GetView(0);
    ASSERT_NE(view->GetNode(), nullptr);
    EXPECT_EQ(view->GetNode()->GetID(), 8u);
    EXPECT_EQ(view->GetName(), L"Loose view");
    ASSERT_NE(proto->GetTopNode(), nullptr);
    EXPECT_EQ(proto->GetTopNode()->GetID(), 9u);
}

// A note of many text lines reads back whole and in order: each text record appends to its
// composite text without going over the texts before it.
TEST(EntitiesPMIDocument, NoteWithAHundredThousandTextsLoadsWhole) {
    constexpr std::size_t kTexts = 100000;
    TempDir dir;
    WritePart(dir.File("part.kaf"), L"2.354");
    {
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(dir.WFile("part.kaf")), MOX_SUCCESS);
        Mox_ProtoType* proto = OnlyTop(doc);
        ASSERT_NE(proto, nullptr);
        EnsureRoot(doc, proto);
        Mox_PMI* pmi = new Mox_PMI(proto);
        ASSERT_EQ(pmi->RegisterID(0), MOX_SUCCESS);
        pmi->SetType(MoxPMINote);
        Mox_ComText* comText = new Mox_ComText();
        std::vector<Mox_Text*> texts;
        for (std::size_t i = 0; i < kTexts; ++i) {
            texts.push_back(new Mox_Text());
            texts.back()->SetText(L"line " + std::to_wstring(i));
        }
        comText->SetTexts(texts);
        pmi->AddComText(comText);
        ASSERT_EQ(proto->AddPMI(pmi), MOX_SUCCESS);
        doc.SetAllFilesCompressType(MoxCompressLZ4);
        ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("note.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);
    }
    Mox_DocumentManager back;
    ASSERT_EQ(back.LoadDocument(dir.WFile("note.kaf")), MOX_SUCCESS);
    Mox_ProtoType* proto = OnlyTop(back);
    ASSERT_NE(proto, nullptr);
    const std::vector<Mox_PMI*> pmis = proto->GetPMI();
    ASSERT_EQ(pmis.size(), 1u);
    ASSERT_EQ(pmis[0]->GetComText().size(), 1u);
    const std::vector<Mox_Text*> texts = pmis[0]->GetComText()[0]->GetTexts();
    ASSERT_EQ(texts.size(), kTexts);
    for (std::size_t i : {std::size_t(0), std::size_t(1), kTexts / 2, kTexts - 1})
        EXPECT_EQ(texts[i]->GetText(), L"line " + std::to_wstring(i));
}
