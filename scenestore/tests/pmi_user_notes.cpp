// User-note groups and their XML files: the group's names and map, the writer against a golden
// file, reading back, note IDs, hostile files, and the export and import of whole groups.

#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "KoltaTestBytes.h"
#include "KoltaTestXml.h"
#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "Mox_UserData.h"
#include "Mox_XmlDepth.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_SymbolKit.h"
#include "pmi/SoKAF_TextKit.h"
#include "pmi/TextBlockLayout.h"
#include "pmi/UserNoteGroup.h"
#include "pmi/UserNoteXml.h"
#include "support/KafModelFixture.h"
#include "support/TextSizeProbe.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A node kit whose information part holds the ID.
SoKAF_NodeKit* NodeKitWithID(unsigned id) {
    auto* kit = new SoKAF_NodeKit;
    kit->ref();
    kit->getKAF_Info(true)->setID(id);
    return kit;
}

TEST(UserNoteGroup, Names) {
    const struct {
        const char* name;
        const char* path;
        const char* made;
    } cases[] = {{"A", "C:\\notes\\part.1", "A"},
                 {"", "C:\\notes\\part.1", "part.1"},
                 {"", "/home/u/notes.xml", "notes.xml"},
                 {"", "part.3", "part.3"},
                 {"", "C:\\notes\\", ""},
                 {"", "", ""}};
    for (const auto& c : cases) {
        UserNoteGroup g;
        g.setGroupName(c.name);
        g.SetFilePath(c.path);
        EXPECT_EQ(g.MakeGroupName(), c.made) << c.path;
        EXPECT_EQ(g.FilePath(), c.path);
        EXPECT_EQ(g.GetFilePath(), c.path);
    }
    // The derived name becomes the group's own.
    UserNoteGroup g;
    g.SetFilePath("/a/first.1");
    EXPECT_EQ(g.GroupName(), "first.1");
    g.SetFilePath("/a/second.2");
    EXPECT_EQ(g.MakeGroupName(), "first.1");
}

TEST(UserNoteGroup, NotesByID) {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    SoKAF_NodeKit* first = NodeKitWithID(5);
    SoKAF_NodeKit* same = NodeKitWithID(5);
    auto* bare = new SoKAF_NodeKit;
    bare->ref();
    UserNoteGroup g;
    g.SetId(3);
    g.AddPMINode(first);
    g.AddPMINode(same);  // the first stays
    g.AddPMINode(bare);  // no information part: 0
    g.AddPMINode(nullptr);
    EXPECT_EQ(g.GetPMIList().size(), 2u);
    EXPECT_EQ(g.FindPMINode(5), first);
    EXPECT_EQ(g.FindPMINode(0), bare);
    {
        UserNoteGroup copy = g;
        EXPECT_EQ(copy.GetId(), 3);
        EXPECT_EQ(copy.FindPMINode(5), first);
    }
    EXPECT_EQ(first->getRefCount(), 1);  // the copy left the kit alone
    g.RemovePMI(5);
    g.RemovePMI(99);
    EXPECT_EQ(g.FindPMINode(5), nullptr);
    EXPECT_EQ(g.GetPMIList().size(), 1u);
    first->unref();
    same->unref();
    bare->unref();
}

TEST(UserNoteXml, CLocaleNumbers) {
    const struct {
        const char* text;
        double f;
        int i;
        bool number;
    } cases[] = {{"1.5", 1.5, 1, true},
                 {"  -2.25xyz", -2.25, -2, false},
                 {"abc", 0, 0, false},
                 {"", 0, 0, false},
                 {"+3", 3, 3, true},
                 {" 7 ", 7, 7, true},
                 {"1e3", 1000, 1, true},
                 {"99999999999", 99999999999.0, INT_MAX, true},
                 {"-99999999999", -99999999999.0, INT_MIN, true},
                 {"nan", 0, 0, false}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(kafAtof(c.text), c.f) << c.text;
        EXPECT_EQ(kafAtoi(c.text), c.i) << c.text;
        EXPECT_EQ(kafIsNumber(c.text), c.number) << c.text;
    }
    EXPECT_EQ(kafFixed(0.5, 6), "0.500000");
    EXPECT_EQ(kafFixed(-1, 4), "-1.0000");
    std::vector<std::string> pieces;
    ReadFromXML::SplitString(" a  b ", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"", "a", "", "b", ""}));
    pieces.clear();
    ReadFromXML::SplitString("one", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"one"}));
}

// An assembly opened through the scene document, with its list of note groups.
struct NotesScene {
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    SoSeparator* root = nullptr;
    SoKAF_MainDoc* doc = nullptr;
    std::vector<UserNoteGroup*> groups;
    ReadFromXML reader;
    int built = -100;

    NotesScene() {
        if (!SoDB::isInitialized()) SoDB::init();
        initSceneStoreClass();
        if (!kafmodel::WriteAssembly(folder.WFile("part.kaf"), ids)) return;
        doc = new SoKAF_MainDoc;
        root = new SoSeparator;
        root->ref();
        root->addChild(doc);
        if (doc->openDocument(folder.WFile("part.kaf")) != 0) return;
        Mox_ProtoType* first = doc->getMoxProtoByIndex(0);
        if (!first) return;
        doc->setDefaultMoxProto(first->GetID());
        built = doc->serializeFromMox_DocMgr(nullptr, false);
        reader.m_pProto = doc->getDefaultMoxProto();
        reader.m_pMainDoc = doc;
        reader.m_pGroups = &groups;
    }
    ~NotesScene() {
        for (UserNoteGroup* g : groups) delete g;
        if (!root) return;
        doc->clearData();
        root->unref();
    }
    SoKAF_NodeKit* rootNode() const { return doc->getTopPrototype()->getRootNode(); }
    Mox_ProtoType* proto() const { return doc->getDefaultMoxProto(); }

    // A user note with two leaders, an anchor point, an extension line, a plane and one
    // composite text of two texts in a frame, shown by a node kit under the root.
    SoKAF_NodeKit* AddNote() {
        auto* pmi = new Mox_PMI(proto());
        pmi->RegisterID(0);
        pmi->SetType(MoxPMIUserNote);
        pmi->SetPMISource(MoxPMIFromViewer);
        pmi->SetParallelScreen(false);
        pmi->SetFix(true);
        pmi->SetColor({1, 0.5f, 0.25f, 1});
        MOX_MTX32 plane{{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1}};
        pmi->SetDefPlane(plane);
        const char anchor[] = "0.250000;0.750000";
        auto* data = new Mox_UserData(proto());
        data->SetUserData(L"AnchorPoint", 1, anchor, sizeof anchor - 1, L"");
        pmi->AddUserData(data);
        std::vector<Mox_Leader*> leaders;
        for (int i = 0; i < 2; ++i) {
            auto* leader = new Mox_Leader;
            leader->SetLeaderType(MoxLeaderTypeEnum(1));
            leader->SetStubDelta(i == 1);
            leader->SetTerminator(MoxTermTypeEnum(3 + i), 2.5f, 1.25f, {float(i), 0, 0}, {1, 0, 0});
            auto* line = new Mox_PolyLine;
            line->SetID(70 + i);
            line->SetDomain(0, 1);
            line->SetPoints({{float(i), 0, 0}, {5, 5, 0}});
            leader->AddCurve(line);
            leaders.push_back(leader);
        }
        pmi->SetLeaders(leaders);
        auto* ex = new Mox_Extensionline;
        auto* exLine = new Mox_PolyLine;
        exLine->SetPoints({{0, 0, 0}, {0, 9, 0}});
        ex->SetCurve(exLine);
        pmi->SetExLines({ex});
        auto* comText = new Mox_ComText;
        std::vector<Mox_Text*> texts;
        for (const wchar_t* s : {L"Check <this> & 孔", L"R2"}) {
            auto* t = new Mox_Text;
            t->SetText(s);
            t->SetCharWidthHeight(4, 5);
            t->SetCharSpacing(1.5f);
            t->SetFonts(L"QX_bold");
            t->SetUsageType(MoxTextTypeEnum(2));
            t->SetInnerLoc({1, 2, 3});
            t->SetInnerXYAxis({0, 1, 0}, {-1, 0, 0});
            texts.push_back(t);
        }
        comText->SetTexts(texts);
        comText->SetOuterBox({{0, 0, 0}, {40, 10, 0}});
        auto* envelope = new Mox_Envelope;
        envelope->SetFrameFlag(true);
        envelope->SetBackgroundColor({1, 1, 0, 1});
        envelope->SetFrameColor({1, 0, 0, 1});
        envelope->SetAnchorPoint(MoxAnchorPosition, {0.5f, 0.5f, 0});
        comText->SetEnvelope(envelope);
        pmi->AddComText(comText);
        if (proto()->AddPMI(pmi) != MOX_SUCCESS) return nullptr;
        return SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, rootNode(), pmi->GetNode(),
                                         KAF_TYPE_NO_SUBTYPE);
    }

    std::string Xml(UserNoteGroup* group) {
        std::string text = kafUserNoteGroupXml(doc, group, {"ann", "qa", "lead"}, "2026-01-02 03:04:05");
        // The model's path is the test's temporary folder.
        const std::string uri = folder.File("part.kaf");
        for (std::size_t at; (at = text.find(uri)) != std::string::npos;)
            text.replace(at, uri.size(), "@MODEL@");
        return text;
    }
};

Mox_PMI* PmiOf(SoKAF_NodeKit* kit) {
    auto* host = static_cast<SoKAF_FdtKit*>(kit ? kit->getNodeEnt() : nullptr);
    return host ? host->getAttchMoxPMI() : nullptr;
}

TEST(UserNoteXml, WriterMatchesTheGoldenFile) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_NodeKit* note = s.AddNote();
    ASSERT_NE(note, nullptr);
    ASSERT_NE(PmiOf(note), nullptr);
    UserNoteGroup group;
    group.AddPMINode(note);
    const std::string text = s.Xml(&group);
    const std::string goldenPath = std::string(KOLTA_FIXTURES) + "/../data/user_note_golden.xml";
    // KOLTA_WRITE_GOLDEN=1 renews the golden file from the writer (then read it through).
    if (std::getenv("KOLTA_WRITE_GOLDEN")) WriteText(goldenPath, text);
    const std::string golden = ReadText(goldenPath);
    EXPECT_EQ(text, golden);

    // A PMI of another type writes nothing.
    UserNoteGroup empty;
    PmiOf(note)->SetType(MoxPMINote);
    empty.AddPMINode(note);
    EXPECT_EQ(s.Xml(&empty).find("TextNote"), std::string::npos);
}

TEST(UserNoteXml, ReadsBackWhatItWrote) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_NodeKit* note = s.AddNote();
    ASSERT_NE(note, nullptr);
    UserNoteGroup group;
    group.AddPMINode(note);
    const std::string text = s.Xml(&group);

    NotesScene t;
    ASSERT_EQ(t.built, 0);
    const int before = t.rootNode()->getNumChildNodeKit();
    std::string error;
    ASSERT_EQ(kafImportUserNoteText(t.reader, text, "/x/notes.xml", &error), UserNoteImport::Read) << error;
    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_EQ(t.groups[0]->GetId(), 1);
    EXPECT_EQ(t.groups[0]->FilePath(), "/x/notes.xml");
    ASSERT_EQ(t.groups[0]->GetPMIList().size(), 1u);
    EXPECT_EQ(t.rootNode()->getNumChildNodeKit(), before + 1);
    const auto entry = *t.groups[0]->GetPMIList().begin();
    EXPECT_EQ(entry.first, 500001);
    Mox_PMI* a = PmiOf(note);
    Mox_PMI* b = PmiOf(entry.second);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), MoxPMIUserNote);
    EXPECT_EQ(b->GetPMISource(), MoxPMIFromViewer);
    EXPECT_EQ(b->GetID(), 500001u);
    EXPECT_EQ(b->IsParallelScreen(), a->IsParallelScreen());
    EXPECT_EQ(b->IsFix(), a->IsFix());
    EXPECT_EQ(b->GetColor().r, a->GetColor().r);
    EXPECT_EQ(b->GetColor().b, a->GetColor().b);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b->GetDefPlane().m[i], a->GetDefPlane().m[i]) << i;
    ASSERT_NE(b->GetUserDataByName(L"AnchorPoint"), nullptr);
    const Mox_UserData* anchor = b->GetUserDataByName(L"AnchorPoint")->begin()->second;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(anchor->GetBytes()), anchor->GetSize()),
              "0.250000;0.750000");
    ASSERT_EQ(b->GetLeaders().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Mox_Leader* la = a->GetLeaders()[i];
        const Mox_Leader* lb = b->GetLeaders()[i];
        EXPECT_EQ(lb->IsStubDelta(), la->IsStubDelta());
        MoxTermTypeEnum ta, tb;
        float wa, wb, ha, hb;
        MOX_PNT32 pa, pb;
        MOX_DIR32 da, db;
        la->GetTerminator(ta, wa, ha, pa, da);
        lb->GetTerminator(tb, wb, hb, pb, db);
        EXPECT_EQ(tb, ta);
        EXPECT_EQ(wb, wa);
        EXPECT_EQ(pb.x, pa.x);
        ASSERT_EQ(lb->GetAllCurve().size(), 1u);
        const auto* line = static_cast<const Mox_PolyLine*>(lb->GetAllCurve()[0]);
        EXPECT_EQ(line->GetID(), 70u + i);
        const auto* original = static_cast<const Mox_PolyLine*>(la->GetAllCurve()[0]);
        ASSERT_EQ(line->GetPoints().size(), 2u);
        EXPECT_EQ(line->GetPoints()[1].y, original->GetPoints()[1].y);
    }
    EXPECT_TRUE(b->GetExLines().empty());  // written, not read
    ASSERT_EQ(b->GetComText().size(), 1u);
    const Mox_ComText* ct = b->GetComText()[0];
    ASSERT_EQ(ct->GetNumTexts(), 2u);
    const Mox_Text* text0 = ct->GetTexts()[0];
    EXPECT_EQ(text0->GetText(), L"Check <this> & 孔");
    EXPECT_EQ(text0->GetFonts(), L"QX_bold");
    EXPECT_EQ(int(text0->GetUsageType()), 2);
    float w = 0, h = 0;
    text0->GetCharWidthHeight(w, h);
    EXPECT_FLOAT_EQ(w, 4);  // 0.8 of the height
    EXPECT_FLOAT_EQ(h, 5);
    EXPECT_FLOAT_EQ(text0->GetCharSpacing(), 1.5f);
    EXPECT_EQ(text0->GetInnerLoc().z, a->GetComText()[0]->GetTexts()[0]->GetInnerLoc().z);
    MOX_DIR32 x, y;
    text0->GetInnerXYAxis(x, y);  // the axes are not kept
    EXPECT_EQ(x.x, 1.0f);
    EXPECT_EQ(y.y, 1.0f);
    EXPECT_EQ(ct->GetOuterBox().p2.x, 40.0f);
    ASSERT_NE(ct->GetEnvelope(), nullptr);
    EXPECT_TRUE(ct->GetEnvelope()->IsHaveFrame());
    EXPECT_EQ(ct->GetEnvelope()->GetFrameColor().r, 1.0f);
    MOX_PNT32 p{0, 0, 0};
    EXPECT_EQ(ct->GetEnvelope()->GetAnchorPointByType(MoxAnchorPosition, p), MOX_SUCCESS);
    EXPECT_EQ(p.x, 0.5f);

    // The note that was read is written again with the same content, but for its ID, the
    // extension lines and the text axes, which are not read.
    const auto comparable = [](const std::string& xml) {
        std::istringstream in(xml);
        std::string line, out;
        bool extension = false;
        while (std::getline(in, line)) {
            if (line.find("<ExtendLines") != std::string::npos)
                extension = line.find("/>") == std::string::npos;
            else if (line.find("</ExtendLines>") != std::string::npos)
                extension = false;
            else if (!extension && line.find("<Rotation>") == std::string::npos &&
                     line.find("<TextNote ID=") == std::string::npos &&
                     line.find("<Model ID=") == std::string::npos)
                out += line + "\n";
        }
        return out;
    };
    std::string again = comparable(t.Xml(t.groups[0]));
    std::string first = comparable(text);
    EXPECT_EQ(again, first);
}

// Notes of every kind read from a file (bare, a screen note with a leader and a framed text, a
// fixed note of two texts with attributes, a hidden 3-D note of two leaders, an unframed one) are
// written again as the golden file holds them, byte for byte.
TEST(UserNoteXml, ImportedNotesWriteTheGoldenFile) {
    const std::string data = std::string(KOLTA_FIXTURES) + "/../data/";
    const std::string input = ReadText(data + "user_note_import.xml");
    ASSERT_NE(input.find("<TextNote ID=\"5\""), std::string::npos);
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    std::string error;
    ASSERT_EQ(kafImportUserNoteText(s.reader, input, "/x/kinds.xml", &error), UserNoteImport::Read) << error;
    ASSERT_EQ(s.groups.size(), 1u);
    ASSERT_EQ(s.groups[0]->GetPMIList().size(), 5u);
    const std::string text = s.Xml(s.groups[0]);
    const std::string goldenPath = data + "user_note_import_golden.xml";
    if (std::getenv("KOLTA_WRITE_GOLDEN")) WriteText(goldenPath, text);
    EXPECT_EQ(text, ReadText(goldenPath));
}

// The scene above the notes hears of a whole import once, as it ends, and of a refused one too.
TEST(UserNoteXml, AnImportNotifiesTheSceneOnce) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    const std::string input = ReadText(std::string(KOLTA_FIXTURES) + "/../data/user_note_import.xml");
    int heard = 0;
    SoNodeSensor sensor([](void* data, SoSensor*) { ++*static_cast<int*>(data); }, &heard);
    sensor.setPriority(0);  // immediate: one call per notification
    sensor.attach(s.root);
    ASSERT_EQ(kafImportUserNoteText(s.reader, input, "/x/kinds.xml"), UserNoteImport::Read);
    EXPECT_EQ(s.groups.at(0)->GetPMIList().size(), 5u);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(s.rootNode()->isNotifyEnabled());
    heard = 0;
    const std::string bad = "<KAF><Model><Notes><TextNote/><TextNote/></Notes></Model></KAF>";
    ASSERT_EQ(kafImportUserNoteText(s.reader, bad, "/x/two.xml"), UserNoteImport::Read);
    EXPECT_EQ(heard, 1);
    sensor.detach();
}

// Imported notes draw in their colours: the screen note's leader, the fixed note's background.
TEST(UserNoteXml, ImportedNotesDraw) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    const std::string input = ReadText(std::string(KOLTA_FIXTURES) + "/../data/user_note_import.xml");
    std::string error;
    ASSERT_EQ(kafImportUserNoteText(s.reader, input, "/x/kinds.xml", &error), UserNoteImport::Read) << error;
    constexpr int kWidth = 400, kHeight = 300;
    if (SoKAF_State* state = s.doc->getKAFState())
        state->setViewportRegion(SbViewportRegion(kWidth, kHeight));
    SoSeparator* root = rendertest::MakeViewRoot(s.root, new SoOrthographicCamera);
    root->ref();
    rendertest::ViewAll(root, kWidth, kHeight);
    const QImage image = rendertest::Render(root, kWidth, kHeight, {SbColor(1, 1, 1)});
    root->unref();
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "user_notes_imported");
    EXPECT_GT(rendertest::CountColor(image, SbColor(1, 0, 0)), 20);  // the screen note
    EXPECT_GT(rendertest::CountColor(image, SbColor(1, 1, 0)), 20);  // the fixed note's background
    EXPECT_EQ(rendertest::CountColor(image, SbColor(0, 1, 0)), 0);   // the hidden note
}

// Geometry moved past the float range is written as the largest float, never as "inf", so that
// the file reads again.
TEST(UserNoteXml, WrittenNumbersAlwaysReadAgain) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_NodeKit* note = s.AddNote();
    ASSERT_NE(note, nullptr);
    Mox_PMI* pmi = PmiOf(note);
    MOX_MTX32 far{{1, 0, 0, 3e38f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    pmi->SetDefPlane(far);
    pmi->GetLeaders()[0]->SetTerminator(MoxTermTypeEnum(2), 1, 1, {3e38f, 0, 0}, {1, 0, 0});
    static_cast<SoKAF_FdtKit*>(note->getNodeEnt())->initData(pmi, true);  // moves the leaders by the plane
    UserNoteGroup group;
    group.AddPMINode(note);
    const std::string text = s.Xml(&group);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    std::string error;
    EXPECT_EQ(kafImportUserNoteText(s.reader, text, "/x/far.xml", &error), UserNoteImport::Read) << error;
}

// One element as compact text.
std::string Compact(const TiXmlNode* node) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node->Accept(&printer);
    return printer.CStr();
}

// The kits write their own elements of the note format: the symbol kit the composite texts, the
// composite text kit its block, the text kit a model text, the envelope kit a model envelope, and
// the leader kit the model leader it is bound to; each in the form the note writer uses.
TEST(UserNoteXml, KitsWriteTheirOwnElements) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_NodeKit* note = s.AddNote();
    ASSERT_NE(note, nullptr);
    auto* host = static_cast<SoKAF_FdtKit*>(note->getNodeEnt());
    auto* symbol = static_cast<SoKAF_SymbolKit*>(host->getSub2DEntity());
    ASSERT_TRUE(symbol && symbol->isOfType(SoKAF_SymbolKit::getClassTypeId()));
    Mox_PMI* pmi = host->getAttchMoxPMI();
    Mox_ComText* comText = pmi->GetComText()[0];
    SoKAF_CompositeTextKit* block = symbol->getCompositeTextByIndex(0);
    ASSERT_NE(block, nullptr);
    SoKAF_TextKit* textKit = block->getTextByIndex(0);
    ASSERT_NE(textKit, nullptr);
    ASSERT_NE(block->getEnvelope(), nullptr);  // the note is framed

    const std::string text0 =
        "<Text Value=\"Check &lt;this&gt; &amp; \xE5\xAD\x94\"><TextStyle><CharHeight>5.000000</CharHeight>"
        "<LineSpacing>1.500000</LineSpacing><Font Name=\"QX_bold\" /><UsageType Value=\"2\" /></TextStyle>"
        "<Location>11.000000 22.000000 33.000000</Location>"
        "<Rotation>0.000000 1.000000 0.000000 -1.000000 0.000000 0.000000 </Rotation></Text>";
    const std::string envelope =
        "<Envelope AnchorType=\"6\" IsHaveFrame=\"1\"><BackColor R=\"1.000000\" G=\"1.000000\" "
        "B=\"0.000000\" />"
        "<FrameColor R=\"1.000000\" G=\"0.000000\" B=\"0.000000\" />"
        "<AnchorPoint X=\"0.500000\" Y=\"0.500000\" Z=\"0.000000\" /></Envelope>";
    {
        TiXmlElement texts("Texts");
        EXPECT_FALSE(textKit->WriteToXml(&texts, nullptr));
        EXPECT_TRUE(textKit->WriteToXml(&texts, comText->GetTexts()[0]));
        EXPECT_EQ(Compact(texts.FirstChildElement()), text0);
        EXPECT_EQ(texts.FirstChildElement()->NextSiblingElement(), nullptr);
    }
    {
        TiXmlElement e("CompositeText");
        EXPECT_TRUE(block->getEnvelope()->WriteToXML(&e, nullptr));
        EXPECT_EQ(e.FirstChild(), nullptr);
        EXPECT_TRUE(block->getEnvelope()->WriteToXML(&e, comText->GetEnvelope()));
        EXPECT_EQ(Compact(e.FirstChildElement()), envelope);
    }
    {
        TiXmlElement texts("CompositeTexts");
        Mox_ComText empty;
        EXPECT_FALSE(block->WriteToXml(&texts, &empty));
        EXPECT_EQ(texts.FirstChild(), nullptr);
        EXPECT_TRUE(block->WriteToXml(&texts, comText));
        const std::string written = Compact(texts.FirstChildElement());
        EXPECT_EQ(written.find("<CompositeText><Texts>" + text0 + "<Text Value=\"R2\">"), 0u);
        EXPECT_NE(written.find("</Texts><OuterBox>0.000000 0.000000 0.000000 40.000000 10.000000 0.000000 "
                               "</OuterBox>" +
                               envelope + "</CompositeText>"),
                  std::string::npos);
    }
    {
        // The symbol kit writes what the whole note's file holds under "CompositeTexts".
        TiXmlElement e("TextNote");
        EXPECT_TRUE(symbol->WriteToXml(&e));
        TiXmlElement notes("Notes");
        ASSERT_TRUE(kafWriteUserNote(pmi, symbol, &notes));
        EXPECT_EQ(Compact(e.FirstChildElement()),
                  Compact(notes.FirstChildElement("TextNote")->FirstChildElement("CompositeTexts")));
    }
    {
        // Without its envelope part (an unframed block) a composite text kit writes no envelope.
        block->setPart("envelope", nullptr);
        TiXmlElement texts("CompositeTexts");
        EXPECT_TRUE(block->WriteToXml(&texts, comText));
        EXPECT_EQ(Compact(&texts).find("<Envelope"), std::string::npos);
    }
    {
        // A symbol kit without its composite texts writes none, and neither does the note.
        symbol->setPart("compositeTexts", nullptr);
        TiXmlElement e("TextNote");
        EXPECT_FALSE(symbol->WriteToXml(&e));
        EXPECT_EQ(e.FirstChild(), nullptr);
        TiXmlElement notes("Notes");
        ASSERT_TRUE(kafWriteUserNote(pmi, symbol, &notes));
        EXPECT_EQ(notes.FirstChildElement("TextNote")->FirstChildElement("CompositeTexts"), nullptr);
    }

    // A leader kit writes only the model leader it is bound to, with its type and no stub flag.
    auto* leaderKit = new SoKAF_LeaderKit;
    leaderKit->ref();
    TiXmlElement parent("Leaders");
    EXPECT_FALSE(leaderKit->WriteToXml(&parent));
    EXPECT_EQ(parent.FirstChild(), nullptr);
    Mox_Leader* leader = pmi->GetLeaders()[1];
    leaderKit->serializeFromMOX_Lead(leader, true);
    ASSERT_EQ(leaderKit->getAttachedLeader(), leader);
    EXPECT_TRUE(leaderKit->WriteToXml(&parent));
    EXPECT_EQ(Compact(parent.FirstChildElement()),
              "<Leader Type=\"1\"><Terminator Type=\"4\" Width=\"2.5000\" Height=\"1.2500\">"
              "<Location X=\"11.000000\" Y=\"20.000000\" Z=\"30.000000\" />"
              "<Direction X=\"1.000000\" Y=\"0.000000\" Z=\"0.000000\" /></Terminator>"
              "<Polyline ID=\"71\" Type=\"1\" Min=\"0.000000\" Max=\"1.000000\">"
              "<Point X=\"11.000000\" Y=\"20.000000\" Z=\"30.000000\" />"
              "<Point X=\"15.000000\" Y=\"25.000000\" Z=\"30.000000\" /></Polyline></Leader>");
    leaderKit->unref();
}

const char* kTwoNotes = R"(<?xml version="1.0" encoding="utf-8" standalone="no" ?>
<KAF><Model><Notes>
<TextNote ID="7" IsParallelScreen="false" IsFix="no" Visible="false"><Color R="0" G="1" B="0"/></TextNote>
<TextNote ID="9" Visible="maybe"><ProjectMatrix> 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 </ProjectMatrix>
<Leaders><Leader IsStubDelta="2"/></Leaders>
<CompositeTexts><CompositeText><Texts><Text Value="a"><TextStyle><CharHeight>10</CharHeight><Font Name=""/></TextStyle></Text></Texts>
<Envelope IsHaveFrame="false"/></CompositeText></CompositeTexts></TextNote>
</Notes></Model></KAF>)";

TEST(UserNoteXml, ReadingRules) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    ASSERT_EQ(kafImportUserNoteText(s.reader, kTwoNotes, "/x/two.xml"), UserNoteImport::Read);
    ASSERT_EQ(s.groups.size(), 1u);
    const auto& notes = s.groups[0]->GetPMIList();
    ASSERT_EQ(notes.size(), 2u);
    // The file's IDs are not kept: each note is 500001 past the largest before it.
    EXPECT_EQ(notes.begin()->first, 500001);
    EXPECT_EQ(std::next(notes.begin())->first, 1000002);
    Mox_PMI* first = PmiOf(notes.begin()->second);
    Mox_PMI* second = PmiOf(std::next(notes.begin())->second);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->IsParallelScreen());
    EXPECT_TRUE(first->IsFix());  // anything but "false" is true
    EXPECT_FALSE(first->IsDisplay());
    EXPECT_TRUE(second->IsDisplay());
    // And so do their kits: the hidden note is not drawn.
    EXPECT_FALSE(notes.begin()->second->getNodeEnt()->getVisibleFlg());
    EXPECT_TRUE(std::next(notes.begin())->second->getNodeEnt()->getVisibleFlg());
    EXPECT_EQ(first->GetColor().g, 1.0f);
    EXPECT_EQ(second->GetDefPlane().m[3], 0.0f);  // fifteen numbers leave the plane alone
    ASSERT_EQ(second->GetLeaders().size(), 1u);
    EXPECT_FALSE(second->GetLeaders()[0]->IsStubDelta());
    EXPECT_EQ(int(second->GetLeaders()[0]->GetLeaderType()), 1);
    const Mox_Text* text = second->GetComText()[0]->GetTexts()[0];
    float w = 0, h = 0;
    text->GetCharWidthHeight(w, h);
    EXPECT_FLOAT_EQ(w, 8);
    EXPECT_FLOAT_EQ(h, 10);
    EXPECT_TRUE(text->GetFonts().empty());
    EXPECT_TRUE(second->GetComText()[0]->GetEnvelope()->IsHaveFrame());

    // The same file again reads nothing.
    EXPECT_EQ(kafImportUserNoteText(s.reader, kTwoNotes, "/x/two.xml"), UserNoteImport::AlreadyImported);
    EXPECT_EQ(s.groups.size(), 1u);
    // An empty group's file reads as an empty group.
    EXPECT_EQ(kafImportUserNoteText(s.reader, "<KAF><Model><Notes/></Model></KAF>", "/x/empty.xml"),
              UserNoteImport::Read);
    ASSERT_EQ(s.groups.size(), 2u);
    EXPECT_TRUE(s.groups[1]->GetPMIList().empty());
    EXPECT_EQ(s.groups[1]->GetId(), 2);
}

// A framed note whose first text is millions of pixels high (found by the fuzzer) reads and
// lays out: its offsets stay within the range of the screen's pixel numbers.
TEST(UserNoteXml, HugeTextsLayOutWithinThePixelRange) {
    std::ifstream in(std::string(KOLTA_FIXTURES) + "/../data/user_note_huge_text.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(text.find("<CharHeight>5000000.</CharHeight>"), std::string::npos);
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    std::string error;
    EXPECT_EQ(kafImportUserNoteText(s.reader, text, "/x/huge.xml", &error), UserNoteImport::Read) << error;
    EXPECT_EQ(s.groups.size(), 1u);
}

// Note files the fuzzer found to break the scene or the written file: each reads, lays out within
// the text size ceilings (no cast out of range, no glyph of hundreds of megabytes) and is written
// as a file that reads back with the same notes.
TEST(UserNoteXml, FuzzFindingsReadLayOutAndReadBack) {
    struct Case {
        const char* file;
        float font;  // the largest font size of the notes' scene
    };
    // clang-format off
    const Case cases[] = {
        // A 3-D and a screen note, both framed, 5e10 high: the frame width cast overflowed.
        {"note-char-height-5e10-framed.xml", kaftext::kMaxTextHeight},
        // Screen notes: FreeType took 682 MB for the glyph; Coin's glyph cache freed a pointer it
        // never allocated.
        {"note-screen-char-height-35000.xml", float(kaftext::kMaxFontPixels)},
        {"note-screen-char-height-55000.xml", float(kaftext::kMaxFontPixels)},
        // An anchor text ending on a lone UTF-8 lead byte (in CDATA) was written back raw.
        {"note-anchor-lone-lead-byte.xml", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        NotesScene s;
        ASSERT_EQ(s.built, 0);
        const std::string text = ReadText(std::string(KOLTA_FIXTURES "/fuzz/") + c.file);
        ASSERT_FALSE(text.empty()) << c.file;
        std::string error;
        ASSERT_EQ(kafImportUserNoteText(s.reader, text, "/x/found.xml", &error), UserNoteImport::Read)
            << c.file << ": " << error;
        ASSERT_EQ(s.groups.size(), 1u) << c.file;
        float largest = 0;
        for (const auto& entry : s.groups[0]->GetPMIList()) {
            largest = std::max(largest, LargestFontSize(entry.second));
            for (const Mox_ComText* comText : PmiOf(entry.second)->GetComText())
                for (const Mox_Text* t : comText->GetTexts()) {
                    float w = 0, h = 0;
                    t->GetCharWidthHeight(w, h);
                    EXPECT_LE(h, kaftext::kMaxTextHeight) << c.file;
                }
        }
        if (c.font > 0) {
            EXPECT_EQ(largest, c.font) << c.file;
        }
        const std::string written = s.Xml(s.groups[0]);
        ASSERT_EQ(kafImportUserNoteText(s.reader, written, "/x/again.xml", &error), UserNoteImport::Read)
            << c.file << ": " << error;
        ASSERT_EQ(s.groups.size(), 2u);
        EXPECT_EQ(s.groups[1]->GetPMIList().size(), s.groups[0]->GetPMIList().size()) << c.file;
    }
}

// Text that enters from a file as bytes is kept and written as valid UTF-8: an invalid sequence
// becomes U+FFFD, the rest stays as it was.
TEST(UserNoteXml, AnchorTextsAreValidUtf8) {
    const struct {
        const char* name;
        std::string bytes;
        std::string kept;
    } cases[] = {
        {"lone lead byte", "0.5;0.5\xe3", "0.5;0.5\xef\xbf\xbd"},
        {"stray continuation", "1\x80;2", "1\xef\xbf\xbd;2"},
        {"valid", "0.25;0.75 \xe5\xad\x94", "0.25;0.75 \xe5\xad\x94"},
    };
    for (const auto& c : cases) {
        NotesScene s;
        ASSERT_EQ(s.built, 0);
        const std::string file = "<KAF><Model><Notes><TextNote><AnchorPoint><![CDATA[" + c.bytes +
                                 "]]></AnchorPoint></TextNote></Notes></Model></KAF>";
        ASSERT_EQ(kafImportUserNoteText(s.reader, file, "/x/a.xml"), UserNoteImport::Read) << c.name;
        Mox_PMI* pmi = PmiOf(s.groups[0]->GetPMIList().begin()->second);
        const Mox_UserData* anchor = pmi->GetUserDataByName(L"AnchorPoint")->begin()->second;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(anchor->GetBytes()), anchor->GetSize()), c.kept)
            << c.name;

        // A model's own anchor bytes, not read from a note file, are written as valid UTF-8 too.
        SoKAF_NodeKit* note = s.AddNote();
        ASSERT_NE(note, nullptr);
        Mox_UserData* own = PmiOf(note)->GetUserDataByName(L"AnchorPoint")->begin()->second;
        own->SetUserData(L"AnchorPoint", 1, c.bytes.data(), c.bytes.size(), L"");
        UserNoteGroup group;
        group.AddPMINode(note);
        const std::string written = s.Xml(&group);
        EXPECT_NE(written.find("<AnchorPoint>" + c.kept + "</AnchorPoint>"), std::string::npos) << c.name;
        EXPECT_EQ(kafImportUserNoteText(s.reader, written, "/x/b.xml"), UserNoteImport::Read) << c.name;
    }
}

// IDs stay within the int range and clear of what the model uses.
TEST(UserNoteXml, NoteIdsNeverWrapOrCollide) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    // The usual step.
    EXPECT_EQ(s.reader.RegisterPMIID(nullptr), 500001);
    EXPECT_EQ(s.reader.RegisterPMIID(&s.groups), 500001);
    // The step's ID is taken by a model PMI: the next free one instead.
    auto* pmi = new Mox_PMI(s.proto());
    ASSERT_EQ(pmi->RegisterID(500001), MOX_SUCCESS);
    ASSERT_EQ(s.proto()->AddPMI(pmi), MOX_SUCCESS);
    const int next = s.reader.RegisterPMIID(&s.groups);
    EXPECT_NE(next, 500001);
    EXPECT_GT(next, 0);
    Mox_PMI* found = nullptr;
    Mox_Node* node = nullptr;
    EXPECT_NE(s.proto()->GetProtoIDManager()->GetPMIByID(std::uint32_t(next), found), MOX_SUCCESS);
    EXPECT_NE(s.proto()->GetProtoIDManager()->GetNodeByID(std::uint32_t(next), node), MOX_SUCCESS);
    // Near the top of the range the next ID is the next free one, never past the range.
    auto* group = new UserNoteGroup;
    SoKAF_NodeKit* high = NodeKitWithID(INT_MAX - 10);
    group->AddPMINode(high);
    s.groups.push_back(group);
    const int wrapped = s.reader.RegisterPMIID(&s.groups);
    EXPECT_GT(wrapped, 0);
    EXPECT_NE(wrapped, INT_MAX - 10);
    s.groups.clear();
    delete group;
    high->unref();
}

// A note file of `count` bare notes.
std::string BareNotes(int count) {
    std::string text = "<KAF><Model><Notes>";
    for (int i = 0; i < count; ++i) text += "<TextNote ID=\"1\"/>";
    return text + "</Notes></Model></KAF>";
}

std::vector<std::int32_t> NoteIds(const UserNoteGroup* group) {
    std::vector<std::int32_t> ids;
    for (const auto& entry : group->GetPMIList()) ids.push_back(entry.first);
    return ids;
}

// The IDs a long import gives follow the rules note by note: the step while it fits the range,
// then the next free ID, past what the model or an earlier note holds, wrapping to 1.
TEST(UserNoteXml, ImportedNoteIdsFollowTheRulesPastTheRange) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    constexpr long long kStep = 500001;
    const long long steps = INT_MAX / kStep;  // 4294 notes at the step
    // The model holds the ID the second note past the steps would take.
    auto* pmi = new Mox_PMI(s.proto());
    ASSERT_EQ(pmi->RegisterID(std::uint32_t(steps * kStep + 2)), MOX_SUCCESS);
    ASSERT_EQ(s.proto()->AddPMI(pmi), MOX_SUCCESS);
    const int count = int(steps) + 4;
    ASSERT_EQ(kafImportUserNoteText(s.reader, BareNotes(count), "/x/long.xml"), UserNoteImport::Read);
    ASSERT_EQ(s.groups.size(), 1u);
    std::vector<std::int32_t> expected;
    for (long long k = 1; k <= steps; ++k) expected.push_back(std::int32_t(k * kStep));
    for (long long past : {1, 3, 4, 5}) expected.push_back(std::int32_t(steps * kStep + past));
    EXPECT_EQ(NoteIds(s.groups[0]), expected);

    // A group that ends at the top of the range: the next file's notes fill the range, then
    // count from 1 past what the model holds.
    auto* high = new UserNoteGroup;
    SoKAF_NodeKit* top = NodeKitWithID(INT_MAX - 1);
    high->AddPMINode(top);
    s.groups.push_back(high);
    auto* low = new Mox_PMI(s.proto());
    ASSERT_EQ(low->RegisterID(2), MOX_SUCCESS);
    ASSERT_EQ(s.proto()->AddPMI(low), MOX_SUCCESS);
    Mox_ProtoIDManager* ids = s.proto()->GetProtoIDManager();
    const auto modelHolds = [&](std::int32_t id) {
        Mox_Node* node = nullptr;
        Mox_PMI* found = nullptr;
        return ids->GetNodeByID(std::uint32_t(id), node) == MOX_SUCCESS ||
               ids->GetPMIByID(std::uint32_t(id), found) == MOX_SUCCESS;
    };
    std::vector<std::int32_t> wrapped;
    for (std::int32_t id = 1; wrapped.size() < 3; ++id)
        if (!modelHolds(id)) wrapped.push_back(id);
    ASSERT_NE(wrapped[1], 2);
    wrapped.push_back(INT_MAX);
    ASSERT_EQ(kafImportUserNoteText(s.reader, BareNotes(4), "/x/wrap.xml"), UserNoteImport::Read);
    ASSERT_EQ(s.groups.size(), 3u);
    EXPECT_EQ(NoteIds(s.groups[2]), wrapped);
    // Outside an import the count starts afresh from the groups.
    const int next = s.reader.RegisterPMIID(&s.groups);
    EXPECT_GT(next, wrapped[2]);
    EXPECT_FALSE(modelHolds(next));
    s.groups.erase(s.groups.begin() + 1);
    delete high;
    top->unref();
}

// A file that cannot be read leaves no group behind; notes of a bad file are not half read.
TEST(UserNoteXml, HostileFilesFailCleanly) {
    std::string deep = "<KAF><Model><Notes><TextNote>";
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    const std::string hugeValue(8u << 20, '7');
    const struct {
        std::string name;
        std::string text;
        UserNoteImport result;
    } cases[] = {
        {"truncated", std::string(kTwoNotes).substr(0, 300), UserNoteImport::Unreadable},
        {"not xml", "hello", UserNoteImport::Unreadable},
        {"empty", "", UserNoteImport::Unreadable},
        {"no notes", "<KAF><Model/></KAF>", UserNoteImport::NotANoteFile},
        {"no model", "<KAF><Notes><TextNote/></Notes></KAF>", UserNoteImport::NotANoteFile},
        {"deep", deep, UserNoteImport::NotANoteFile},
        {"wrong type",
         "<KAF><Model><Notes><TextNote/><TextNote><Color R=\"red\"/></TextNote></Notes></Model></KAF>",
         UserNoteImport::NotANoteFile},
        {"huge attribute",
         "<KAF><Model><Notes><TextNote/><TextNote><Color R=\"" + hugeValue +
             "x\"/></TextNote></Notes></Model></KAF>",
         UserNoteImport::NotANoteFile},
        {"bad point",
         "<KAF><Model><Notes><TextNote><Leaders><Leader><Polyline><Point X=\"1\" Y=\"--\"/>"
         "</Polyline></Leader></Leaders></TextNote></Notes></Model></KAF>",
         UserNoteImport::NotANoteFile},
    };
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    const int before = s.rootNode()->getNumChildNodeKit();
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(kafImportUserNoteText(s.reader, c.text, "/x/" + c.name, &error), c.result) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(s.groups.empty()) << c.name;
        EXPECT_EQ(s.rootNode()->getNumChildNodeKit(), before) << c.name;
    }
    // A huge number that is a number reads (as a float it is infinite there: refused).
    std::string error;
    EXPECT_EQ(kafImportUserNoteText(s.reader,
                                    "<KAF><Model><Notes><TextNote><Color R=\"" + hugeValue +
                                        "\"/></TextNote></Notes></Model></KAF>",
                                    "/x/big", &error),
              UserNoteImport::NotANoteFile);
    EXPECT_TRUE(s.groups.empty());
    EXPECT_EQ(kafImportUserNoteFile(s.reader, s.folder.File("missing.xml"), &error),
              UserNoteImport::Unreadable);
}

// Nesting hidden behind quoted values, comments, CDATA, declarations and references is refused
// as nesting, deep enough to exhaust the parser's stack if it were parsed; nothing is left behind.
TEST(UserNoteXml, HiddenDeepNestingIsRefused) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    const int before = s.rootNode()->getNumChildNodeKit();
    for (const koltatest::NestedXml& c : koltatest::HostileNesting(100000, "<KAF><Model><Notes><TextNote>",
                                                                   "</TextNote></Notes></Model></KAF>")) {
        std::string error;
        EXPECT_EQ(kafImportUserNoteText(s.reader, c.text, "/x/deep.xml", &error),
                  UserNoteImport::NotANoteFile)
            << c.name;
        EXPECT_EQ(error, "/x/deep.xml nests its elements too deeply for a note file") << c.name;
        EXPECT_TRUE(s.groups.empty()) << c.name;
        EXPECT_EQ(s.rootNode()->getNumChildNodeKit(), before) << c.name;
    }
    // A note file whose comments and values hold markup still reads.
    std::string error;
    EXPECT_EQ(kafImportUserNoteText(s.reader,
                                    "<!-- </KAF> --><KAF><Model a=\"/>\"><Notes><![CDATA[</Notes>]]>"
                                    "<TextNote><Attributes><Attribute Key=\"k\" Value=\"</a>\"/>"
                                    "</Attributes></TextNote></Notes></Model></KAF>",
                                    "/x/markup.xml", &error),
              UserNoteImport::Read)
        << error;
}

// The depth checked before parsing is never below the depth TinyXML builds of the same text.
TEST(UserNoteXml, CheckedDepthIsNoLessThanTheParsedDepth) {
    const std::function<int(const TiXmlNode*)> depth = [&](const TiXmlNode* node) {
        int deepest = 0;
        for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling())
            if (c->ToElement()) deepest = std::max(deepest, 1 + depth(c));
        return deepest;
    };
    const struct {
        const char *before, *after;
        int levels;
    } wraps[] = {{"", "", 0}, {"<r>", "</r>", 1}, {"<r x='1'><s>", "</s></r>", 2}};
    for (int levels : {0, 1, 7})
        for (const auto& w : wraps)
            for (const koltatest::NestedXml& c : koltatest::HostileNesting(levels, w.before, w.after)) {
                TiXmlDocument document;
                document.Parse(c.text.c_str(), nullptr, TIXML_ENCODING_UTF8);
                EXPECT_EQ(Mox_XmlDepth::Deepest(c.text, 1000), depth(&document)) << c.name << " " << w.before;
                // Inside an element every shape nests as deep as it says.
                if (w.levels > 0) {
                    EXPECT_EQ(depth(&document), levels + w.levels) << c.name << " " << w.before;
                }
            }
}

// TinyXML's UTF-8 reader steps over a lead byte's whole sequence: on a text cut inside a
// character it reads past the terminating zero, here into a page that cannot be read. The
// checked text every XML reader parses stays within its bytes.
TEST(UserNoteXml, TinyXmlReadsCheckedTextsWithinTheirBytes) {
    const char* cuts[] = {"<a>\xc3", "<a>\xee", "<a b=\"\xee", "<a>&\xee", "<a>b\xee", "<a>\xe9\x80"};
    const auto parse = [](const std::string& text) {
        koltatest::GuardedBytes bytes(text, true);
        if (!bytes.data()) std::abort();
        TiXmlDocument document;
        document.Parse(bytes.data(), nullptr, TIXML_ENCODING_UTF8);
        return document.Error();
    };
    for (const char* cut : cuts) {
        EXPECT_TRUE(parse(Mox_Platform::ValidUtf8(cut, std::strlen(cut)))) << cut;
        EXPECT_DEATH(parse(cut), "") << cut;
    }
}

// Texts cut inside a character, as a broken download leaves them: the reader stays within the
// bytes it is given (they end right before a page that cannot be read) and within the file's.
TEST(UserNoteXml, TextsCutInsideACharacterStayWithinTheirBytes) {
    const char* cuts[] = {"<a>\xc3", "<a>\xee", "<a b=\"\xee", "<a>&\xee", "<a>b\xee", "<a>\xe9\x80"};
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    std::string error;
    for (const char* cut : cuts) {
        for (bool terminated : {false, true}) {
            koltatest::GuardedBytes bytes(cut, terminated);
            ASSERT_NE(bytes.data(), nullptr);
            EXPECT_NE(kafImportUserNoteText(s.reader, {bytes.data(), bytes.size()}, "/x/cut", &error),
                      UserNoteImport::Read)
                << cut;
        }
        WriteText(s.folder.File("cut.xml"), cut);
        EXPECT_NE(kafImportUserNoteFile(s.reader, s.folder.File("cut.xml"), &error), UserNoteImport::Read)
            << cut;
    }
    EXPECT_TRUE(s.groups.empty());
    // A whole file with a character cut inside a text reads, the cut bytes as U+FFFD.
    std::string file = kTwoNotes;
    file.replace(file.find("Value=\"a\""), 9, "Value=\"a\xe4\xb8\"");
    koltatest::GuardedBytes whole(file, false);
    ASSERT_EQ(kafImportUserNoteText(s.reader, {whole.data(), whole.size()}, "/x/whole.xml", &error),
              UserNoteImport::Read)
        << error;
    Mox_PMI* second = PmiOf(std::next(s.groups[0]->GetPMIList().begin())->second);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComText()[0]->GetTexts()[0]->GetText(), L"a\uFFFD\uFFFD");
}

TEST(UserNoteXml, ExportNamesWritesAndReports) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    namespace fs = std::filesystem;
    const std::string model = s.folder.File("part.kaf");
    EXPECT_EQ(kafNextUserNotePath(model), s.folder.File("part.1"));
    WriteText(s.folder.File("part.1"), "x");
    WriteText(s.folder.File("part.7"), "x");
    WriteText(s.folder.File("part.notes"), "x");
    EXPECT_EQ(kafNextUserNotePath(model), s.folder.File("part.8"));
    // No extension in the file's name: no name, even when the folder has a dot.
    fs::create_directories(s.folder.path() / "v1.2");
    EXPECT_EQ(kafNextUserNotePath((s.folder.path() / "v1.2" / "model").string()), "");

    // Two new groups get part.8 and part.9; a group read from notes.xml goes back there.
    UserNoteGroup a, b, read;
    read.SetFilePath(s.folder.File("notes.xml"));
    SoKAF_NodeKit* note = s.AddNote();
    ASSERT_NE(note, nullptr);
    a.AddPMINode(note);
    std::vector<std::string> failed;
    ASSERT_TRUE(kafExportUserNoteGroups(s.doc, {&a, nullptr, &b, &read}, {"u", "d", "r"}, &failed));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(a.FilePath(), s.folder.File("part.8"));
    EXPECT_EQ(a.GroupName(), "part.8");
    EXPECT_EQ(b.FilePath(), s.folder.File("part.9"));
    EXPECT_NE(ReadText(a.FilePath()).find("<TextNote"), std::string::npos);
    EXPECT_NE(ReadText(s.folder.File("notes.xml")).find("<Notes"), std::string::npos);
    // No temporary files stay behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(s.folder.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 7);  // part.kaf, part.1, part.7, part.notes, part.8, part.9, notes.xml

    // A failure of any file is reported, not only of the last; the others are still written.
    UserNoteGroup lost, last;
    lost.SetFilePath(s.folder.File("no/such/folder/notes.xml"));
    last.SetFilePath(s.folder.File("last.xml"));
    failed.clear();
    EXPECT_FALSE(kafExportUserNoteGroups(s.doc, {&lost, &last}, {}, &failed));
    EXPECT_EQ(failed, std::vector<std::string>{lost.FilePath()});
    EXPECT_TRUE(fs::exists(last.FilePath()));
}

// The user's file that failed to import is not written over by the next export.
TEST(UserNoteXml, FailedImportCannotEmptyTheUsersFile) {
    NotesScene s;
    ASSERT_EQ(s.built, 0);
    const std::string path = s.folder.File("mine.xml");
    const std::string content = "<KAF><Model><Notes><TextNote><Color R=\"x\"/></TextNote></Notes></Model>";
    WriteText(path, content);
    EXPECT_NE(kafImportUserNoteFile(s.reader, path), UserNoteImport::Read);
    EXPECT_TRUE(s.groups.empty());
    EXPECT_TRUE(kafExportUserNoteGroups(s.doc, s.groups, {}));
    EXPECT_EQ(ReadText(path), content);
    // Once mended, the file imports.
    WriteText(path, "<KAF><Model><Notes><TextNote/></Notes></Model></KAF>");
    EXPECT_EQ(kafImportUserNoteFile(s.reader, path), UserNoteImport::Read);
    EXPECT_EQ(s.groups.size(), 1u);
}

}  // namespace
