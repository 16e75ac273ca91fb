// The scene document root: opening KAF files and their result codes, the program log, the
// selection and highlight API with its change notification, the children groups, and
// selection and highlight driven by mouse events through the document.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_LogFileEx.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "SceneTestEnv.h"
#include "core/KafPathAccess.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_State.h"
#include "doc/KafReadAhead.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoHighlight.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"
#include "support/KafModelFixture.h"

namespace {

namespace fs = std::filesystem;

template <class T>
struct Ref {
    T* p;
    explicit Ref(T* node) : p(node) { p->ref(); }
    ~Ref() { p->unref(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return p; }
    T* get() const { return p; }
};

class MainDoc : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!SoDB::isInitialized()) SoDB::init();
        initSceneStoreClass();
    }
};

// Every UTF-16 text of the program log files, joined.
std::string ReadProgramLog() {
    std::string all;
    const fs::path folder = fs::path(kSceneTestDocuments) / "KoltaLog";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const koltatest::Bytes bytes = koltatest::ReadFile(entry.path().string());
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        std::wstring wide(units.begin(), units.end());
        all += Mox_Platform::WStringToString(wide);
    }
    return all;
}

// Replaces the first UTF-16LE occurrence of `from` by `to` (same length) in the file.
bool PatchUtf16(const std::string& file, const std::u16string& from, const std::u16string& to) {
    koltatest::Bytes bytes = koltatest::ReadFile(file);
    std::string needle, patch;
    for (char16_t c : from) needle += {static_cast<char>(c & 0xff), static_cast<char>(c >> 8)};
    for (char16_t c : to) patch += {static_cast<char>(c & 0xff), static_cast<char>(c >> 8)};
    std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find(needle);
    if (at == std::string::npos || needle.size() != patch.size()) return false;
    text.replace(at, patch.size(), patch);
    return koltatest::WriteFile(file, koltatest::Bytes(text.begin(), text.end()));
}

TEST_F(MainDoc, RegistersUnderItsSceneNameAndOwnsItsState) {
    const SoType type = SoType::fromName("KAF_MainDoc");
    ASSERT_FALSE(type.isBad());
    EXPECT_EQ(type, SoKAF_MainDoc::getClassTypeId());
    EXPECT_TRUE(type.isDerivedFrom(SoKAF_BaseKit::getClassTypeId()));
    EXPECT_TRUE(type.isDerivedFrom(SoBaseKit::getClassTypeId()));

    Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
    ASSERT_NE(doc->getKAFState(), nullptr);
    EXPECT_EQ(doc->getKAFState()->getMainDoc(), doc.get());
    ASSERT_NE(doc->getHighlightNode(), nullptr);
    EXPECT_EQ(doc->getMoxDocManager(), nullptr);
    EXPECT_EQ(doc->getTopPrototype(), nullptr);
    EXPECT_EQ(doc->getActiveComp(), nullptr);
    EXPECT_EQ(doc->getNumMoxTopProto(), 0u);
    EXPECT_EQ(doc->getMoxProtoByIndex(0), nullptr);
    EXPECT_EQ(doc->setDefaultMoxProto(1), nullptr);
    std::vector<Mox_ProtoType*> list{nullptr};
    EXPECT_EQ(doc->getMoxProtoList(list), 0u);
    EXPECT_EQ(list.size(), 1u);  // left as it was
    EXPECT_EQ(doc->serializeFromMox_DocMgr(nullptr, false), -1);
}

// Every result of a KAF open; a failed open keeps the manager of the earlier one.
TEST_F(MainDoc, KafOpenResultsAndTheManagerKept) {
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("plain.kaf"), ids));
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("locked.kaf"), ids, L"opensesame"));
    fs::copy_file(folder.File("plain.kaf"), folder.File("notkaf.kaf"));
    ASSERT_TRUE(PatchUtf16(folder.File("notkaf.kaf"), u"KAFFILE", u"KAFFILX"));
    fs::copy_file(folder.File("plain.kaf"), folder.File("newer.kaf"));
    ASSERT_TRUE(PatchUtf16(folder.File("newer.kaf"), u"2.354", u"9.354"));
    {
        std::ofstream garbage(folder.File("garbage.kaf"), std::ios::binary);
        garbage << "this is no model file at all";
    }
    fs::copy_file(folder.File("plain.kaf"), folder.File("CAPS.KAF"));

    struct Case {
        const char* file;
        const wchar_t* password;
        int result;
        bool keepsNew;
    };
    const Case cases[] = {
        {"plain.kaf", L"", 0, true},
        {"CAPS.KAF", L"", 0, true},
        {"notkaf.kaf", L"", -2011, false},
        {"newer.kaf", L"", -2012, false},
        {"garbage.kaf", L"", -2011, false},
        {"missing.kaf", L"", -1, false},
        // A protected file: the caller hears that a password is needed or wrong, and nothing of
        // the model is kept.
        {"locked.kaf", L"", 1002, false},
        {"locked.kaf", L"wrongpass", -1023, false},
        {"locked.kaf", L"opensesame", 0, true},
        {"model.obj", L"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
        // An earlier open's manager: kept through a failed open, replaced by a good one.
        ASSERT_EQ(doc->openDocument(folder.WFile("plain.kaf")), 0);
        Mox_DocumentManager* earlier = doc->getMoxDocManager();
        ASSERT_NE(earlier, nullptr);
        doc->setDocumentPassword(c.password);
        EXPECT_EQ(doc->openDocument(folder.WFile(c.file)), c.result);
        if (c.keepsNew) {
            ASSERT_NE(doc->getMoxDocManager(), nullptr);
            EXPECT_NE(doc->getMoxDocManager(), earlier);
            EXPECT_EQ(doc->getNumMoxTopProto(), 1u);
            ASSERT_NE(doc->getMoxProtoByIndex(0), nullptr);
            EXPECT_EQ(doc->getMoxProtoByIndex(0)->GetProtoName(), L"Top");
        } else {
            EXPECT_EQ(doc->getMoxDocManager(), earlier);
        }
        EXPECT_EQ(doc->getTopPrototype(), nullptr);  // a KAF open builds no scene
    }
}

// A model loaded ahead is what the open of its path takes, with that load's result; a file
// replaced since, a load that failed, one that asked for the password given since, and the open
// of another path (after the load ahead ended) load anew and answer as an open without it does.
TEST_F(MainDoc, KafOpenTakesTheModelLoadedAhead) {
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("plain.kaf"), ids));
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("locked.kaf"), ids, L"opensesame"));
    {
        std::ofstream garbage(folder.File("garbage.kaf"), std::ios::binary);
        garbage << "this is no model file at all";
    }
    struct Case {
        const char* what;
        const char* ahead;
        const char* opened;
        const wchar_t* password;  // given after the load ahead started
        bool replacedByGarbage;
        int result;
    };
    const Case cases[] = {
        {"the same file", "plain.kaf", "plain.kaf", L"", false, 0},
        {"replaced since", "plain.kaf", "plain.kaf", L"", true, -2011},
        {"a failed load", "garbage.kaf", "garbage.kaf", L"", false, -2011},
        {"protected", "locked.kaf", "locked.kaf", L"", false, 1002},
        {"the password given since", "locked.kaf", "locked.kaf", L"opensesame", false, 0},
        {"another path", "plain.kaf", "locked.kaf", L"opensesame", false, 0},
        {"a missing file", "missing.kaf", "missing.kaf", L"", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kept = folder.File("kept.kaf");
        fs::copy_file(folder.File("plain.kaf"), kept, fs::copy_options::overwrite_existing);
        KafReadAhead::Start(folder.WFile(c.ahead));
        if (c.replacedByGarbage) {
            // Another file at the path: another inode, whatever its size and time.
            fs::copy_file(folder.File("garbage.kaf"), folder.File("new.kaf"),
                          fs::copy_options::overwrite_existing);
            fs::rename(folder.File("new.kaf"), folder.File(c.ahead));
        }
        Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
        doc->setDocumentPassword(c.password);
        EXPECT_EQ(doc->openDocument(folder.WFile(c.opened)), c.result);
        if (c.result == 0) {
            ASSERT_NE(doc->getMoxDocManager(), nullptr);
            ASSERT_EQ(doc->getNumMoxTopProto(), 1u);
            EXPECT_EQ(doc->getMoxProtoByIndex(0)->GetProtoName(), L"Top");
        }
        // Taken by the open of its path, let go by the open of another: nothing is left.
        MOX_STATUS status = MOX_FAILURE;
        EXPECT_EQ(std::unique_ptr<Mox_DocumentManager>(KafReadAhead::Take(folder.WFile(c.ahead), status)),
                  nullptr);
        if (c.replacedByGarbage)
            fs::copy_file(kept, folder.File(c.ahead), fs::copy_options::overwrite_existing);
    }
}

// The face sets of an opened STL are made on first use; the clash engine asks for them on the
// scene's own thread before its worker traverses the scene.
TEST_F(MainDoc, StlFaceSetsAreMadeBelowTheDocumentOnRequest) {
    koltatest::TempFolder folder;
    fs::copy_file(std::string(KOLTA_FIXTURES) + "/tetra_ascii.stl", folder.File("tetra.stl"));
    Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
    ASSERT_EQ(doc->openDocument(folder.WFile("tetra.stl")), 1);
    SoKAF_ComponentKit* top = doc->getTopPrototype();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->getNumTempChildren(), 1);
    auto* mesh = static_cast<SoKAF_MeshKit*>(top->getTmpChildByIndex(0));
    EXPECT_FALSE(mesh->hasFaceSets());
    SoKAF_MeshKit::makeFaceSetsBelow(nullptr);
    SoKAF_MeshKit::makeFaceSetsBelow(doc.get());
    EXPECT_TRUE(mesh->hasFaceSets());
}

// An STL file is read and built in one step: one mesh kit in the top component, which is also
// the active one, named after the file.
TEST_F(MainDoc, StlOpenBuildsTheSceneInOneStep) {
    koltatest::TempFolder folder;
    const std::string source = std::string(KOLTA_FIXTURES) + "/tetra_ascii.stl";
    fs::copy_file(source, folder.File("TETRA.STL"));
    Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
    doc->getKAFState()->setModBoxLength(25.0f);
    ASSERT_EQ(doc->openDocument(folder.WFile("TETRA.STL")), 1);
    SoKAF_ComponentKit* top = doc->getTopPrototype();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(doc->getActiveComp(), top);
    EXPECT_TRUE(top->isTop.getValue());
    EXPECT_TRUE(top->isActive.getValue());
    ASSERT_EQ(top->getNumTempChildren(), 1);
    EXPECT_TRUE(top->getTmpChildByIndex(0)->isOfType(SoKAF_MeshKit::getClassTypeId()));
    std::wstring name;
    top->getKAFName(name);
    EXPECT_EQ(name, folder.WFile("TETRA.STL"));
    EXPECT_EQ(doc->getKAFState()->getModBoxLength(), 1.0f);
    EXPECT_EQ(doc->getMoxDocManager(), nullptr);
    SoCountInfoAction count;
    count.apply(doc.get());
    EXPECT_EQ(count.getTrianCount(0), 4u);

    // A failed read leaves no scene.
    EXPECT_EQ(doc->openDocument(folder.WFile("missing.stl")), -1);
    EXPECT_EQ(doc->getTopPrototype(), nullptr);
}

TEST_F(MainDoc, PrototypeLookUpsThroughTheKeptManager) {
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("a.kaf"), ids));
    Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
    ASSERT_EQ(doc->openDocument(folder.WFile("a.kaf")), 0);
    ASSERT_EQ(doc->getNumMoxTopProto(), 1u);
    Mox_ProtoType* top = doc->getMoxProtoByIndex(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(doc->getMoxProtoByIndex(1), nullptr);
    EXPECT_EQ(doc->getMoxProtoByID(top->GetID()), top);
    EXPECT_EQ(doc->getMoxProtoByID(top->GetID() + 1000), nullptr);
    std::vector<Mox_ProtoType*> list;
    EXPECT_EQ(doc->getMoxProtoList(list), 1u);
    EXPECT_EQ(list[0], top);

    doc->getMoxDocManager()->SetDefaultTopProto(nullptr);
    EXPECT_EQ(doc->getDefaultMoxProto(), nullptr);
    // No default top prototype: nothing is built.
    EXPECT_EQ(doc->serializeFromMox_DocMgr(nullptr, false), -7);
    EXPECT_EQ(doc->getTopPrototype(), nullptr);
    EXPECT_EQ(doc->setDefaultMoxProto(top->GetID()), top);
    EXPECT_EQ(doc->getDefaultMoxProto(), top);
    EXPECT_EQ(doc->setDefaultMoxProto(top->GetID() + 1000), nullptr);
}

// Error lines reach the log whatever its output mode; the last document to go removes the log
// and the next one makes it again.
TEST_F(MainDoc, ProgramLogTakesErrorLinesAndGoesWithADocument) {
    koltatest::TempFolder folder;
    {
        std::ofstream garbage(folder.File("bad.kaf"), std::ios::binary);
        garbage << "no model";
    }
    {
        Ref<SoKAF_MainDoc> first(new SoKAF_MainDoc);
        ASSERT_NE(SoKAF_MainDoc::getProgramLog(), nullptr);
        EXPECT_EQ(SoKAF_MainDoc::getProgramLog()->GetPrintType(), 0);
        EXPECT_EQ(first->openDocument(folder.WFile("bad.kaf")), -2011);
        EXPECT_NE(ReadProgramLog().find("未知的KAF文件"), std::string::npos);
        EXPECT_EQ(ReadProgramLog().find("准备读取文件"), std::string::npos);  // information lines off
        { Ref<SoKAF_MainDoc> second(new SoKAF_MainDoc); }
        EXPECT_EQ(SoKAF_MainDoc::getProgramLog(), nullptr);
        // The first document works on without a log.
        EXPECT_EQ(first->openDocument(folder.WFile("bad.kaf")), -2011);
    }
    Ref<SoKAF_MainDoc> next(new SoKAF_MainDoc);
    EXPECT_NE(SoKAF_MainDoc::getProgramLog(), nullptr);
}

// ---- selection, highlight and children groups ----

const SbViewportRegion kViewport(200, 100);
const SbVec2s kOverA(75, 50), kOverB(125, 50), kEmpty(190, 50);

// A camera above a document whose temporary children are two cubes, A left and B right.
struct DocScene {
    SoSeparator* root = new SoSeparator;
    SoKAF_MainDoc* doc = new SoKAF_MainDoc;
    SoSeparator* partA = Part(-2.5f);
    SoSeparator* partB = Part(2.5f);
    std::vector<std::string> log;

    DocScene() {
        root->ref();
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 10);
        camera->height = 10;
        camera->nearDistance = 1;
        camera->farDistance = 20;
        root->addChild(camera);
        root->addChild(doc);
        doc->addTmpChild(partA);
        doc->addTmpChild(partB);
    }
    ~DocScene() {
        doc->clearData();
        root->unref();
    }
    static SoSeparator* Part(float x) {
        auto* part = new SoSeparator;
        auto* move = new SoTranslation;
        move->translation = SbVec3f(x, 0, 0);
        part->addChild(move);
        part->addChild(new SoCube);
        return part;
    }
    std::string Name(const SoPath* path) const {
        for (int i = 0; i < kafFullLength(path); ++i) {
            if (path->getNode(i) == partA) return "A";
            if (path->getNode(i) == partB) return "B";
        }
        return "?";
    }
    // A path from the selection node to the part's cube.
    SoPath* PathTo(SoSeparator* part) {
        SoPath* path = new SoPath(doc->getHighlightNode());
        SoGroup* tmp = static_cast<SoGroup*>(doc->getPart("tmpChildren", FALSE));
        path->append(tmp);
        path->append(part);
        path->append(part->getChild(1));
        return path;
    }
    static void LogOn(void* self, SoPath* path) {
        auto* s = static_cast<DocScene*>(self);
        s->log.push_back("on " + s->Name(path));
    }
    static void LogOff(void* self, SoPath* path) {
        auto* s = static_cast<DocScene*>(self);
        s->log.push_back("off " + s->Name(path));
    }
    static void LogSelect(void* self, SoPath* path) {
        auto* s = static_cast<DocScene*>(self);
        s->log.push_back("select " + s->Name(path));
    }
    static void LogChange(void* self, SoSelection*) { static_cast<DocScene*>(self)->log.push_back("change"); }

    bool Send(const SoEvent& event) {
        SoHandleEventAction action(kViewport);
        action.setEvent(&event);
        action.apply(root);
        return action.isHandled();
    }
    bool Move(SbVec2s at) {
        SoLocation2Event event;
        event.setPosition(at);
        return Send(event);
    }
    bool Press(SbVec2s at) {
        SoMouseButtonEvent event;
        event.setButton(SoMouseButtonEvent::BUTTON1);
        event.setState(SoButtonEvent::DOWN);
        event.setPosition(at);
        return Send(event);
    }
};

TEST_F(MainDoc, MouseEventsHighlightAndSelectThroughTheDocument) {
    DocScene s;
    s.doc->addHighlightCallback(&DocScene::LogOn, &s);
    s.doc->addDehighlightCallback(&DocScene::LogOff, &s);
    s.doc->addSelectionCallback(&DocScene::LogSelect, &s);
    s.doc->addChangeCallback(&DocScene::LogChange, &s);

    s.Move(kOverA);
    ASSERT_EQ(s.doc->getNumHighlighted(), 1);
    EXPECT_EQ(s.Name(s.doc->getHighlightPath(0)), "A");
    EXPECT_EQ(s.doc->getNumSelected(), 0);
    s.Move(kOverB);
    ASSERT_EQ(s.doc->getNumHighlighted(), 1);
    EXPECT_EQ(s.Name(s.doc->getHighlightPath(0)), "B");

    s.log.clear();
    EXPECT_TRUE(s.Press(kOverB));
    ASSERT_EQ(s.doc->getNumSelected(), 1);
    EXPECT_EQ(s.Name(s.doc->getPath(0)), "B");
    EXPECT_EQ(s.doc->getList()->getLength(), 1);
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), "select B"), s.log.end());
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), "change"), s.log.end());

    // While the scene state refuses picks, the document is not picked at all: a press over A
    // is a press on empty space.
    s.doc->getKAFState()->setSelectionFilterType(0);
    s.Move(kOverA);
    EXPECT_EQ(s.doc->getNumHighlighted(), 0);
    s.Press(kOverA);
    EXPECT_EQ(s.doc->getNumSelected(), 0);
}

// The document's pick filter sees the event action and decides what a press selects.
TEST_F(MainDoc, PickFilterDecidesWhatAPressSelects) {
    DocScene s;
    struct Filter {
        int calls = 0;
        SoPath* answer = nullptr;
        static SoPath* Ask(void* self, SoHandleEventAction* action) {
            auto* f = static_cast<Filter*>(self);
            ++f->calls;
            EXPECT_NE(action->getEvent(), nullptr);
            return f->answer;
        }
    } filter;
    s.doc->setPickFilterCallback(&Filter::Ask, &filter, 0);
    s.Press(kOverA);
    EXPECT_GT(filter.calls, 0);
    EXPECT_EQ(s.doc->getNumSelected(), 0);

    filter.answer = s.PathTo(s.partB);
    filter.answer->ref();
    s.Press(kOverA);
    ASSERT_EQ(s.doc->getNumSelected(), 1);
    EXPECT_EQ(s.Name(s.doc->getPath(0)), "B");
    filter.answer->unref();
}

TEST_F(MainDoc, ChangeNotificationCanBeSwitchedOff) {
    DocScene s;
    s.doc->addSelectionCallback(&DocScene::LogSelect, &s);
    s.doc->addChangeCallback(&DocScene::LogChange, &s);
    EXPECT_EQ(s.doc->enableChangeNotify(0), 1);
    SoPath* a = s.PathTo(s.partA);
    a->ref();
    s.doc->select(a);
    EXPECT_EQ(s.log, std::vector<std::string>{"select A"});  // the node's own callbacks still run
    // Node notification stops at the document too.
    const SbUniqueId before = s.doc->getNodeId();
    s.partB->addChild(new SoCube);
    EXPECT_EQ(s.doc->getNodeId(), before);
    EXPECT_EQ(s.doc->enableChangeNotify(1), 0);
    EXPECT_EQ(s.log.size(), 1u);  // the missed change is not replayed
    s.doc->deselect(a);
    EXPECT_EQ(s.log.back(), "change");
    s.doc->removeChangeCallback(&DocScene::LogChange, &s);
    s.doc->select(a);
    EXPECT_EQ(s.log.back(), "select A");
    a->unref();
}

TEST_F(MainDoc, HighlightListIsApartFromTheSelection) {
    DocScene s;
    SoPath* a = s.PathTo(s.partA);
    SoPath* b = s.PathTo(s.partB);
    a->ref();
    b->ref();
    s.doc->select(a);
    s.doc->highlight(b);
    EXPECT_EQ(s.doc->isHighlighted(b), 1);
    EXPECT_EQ(s.doc->isHighlighted(a), 0);
    EXPECT_EQ(s.doc->isHighlighted(s.partB->getChild(1)), 1);
    // Not highlighted: nothing changes, and the selection stays.
    s.doc->dehighlight(a);
    EXPECT_EQ(s.doc->getNumHighlighted(), 1);
    EXPECT_EQ(s.doc->getNumSelected(), 1);
    // A node outside the selection node is never highlighted.
    Ref<SoCube> outside(new SoCube);
    EXPECT_EQ(s.doc->isHighlighted(outside.get()), 0);
    s.doc->dehighlight(s.partB->getChild(1));
    EXPECT_EQ(s.doc->getNumHighlighted(), 0);
    s.doc->highlight(s.partA);
    EXPECT_EQ(s.doc->getNumHighlighted(), 1);
    s.doc->dehighlight(0);
    EXPECT_EQ(s.doc->getNumHighlighted(), 0);
    s.doc->highlight(a);
    s.doc->deHighlightAll();
    EXPECT_EQ(s.doc->getNumHighlighted(), 0);
    ASSERT_NE(s.doc->getHighlightList(), nullptr);

    s.doc->select(b);
    EXPECT_EQ(s.doc->getNumSelected(), s.doc->getSelectPolicy() == SoSelection::SINGLE ? 1 : 2);
    s.doc->deselect(0);
    s.doc->select(s.partB);
    s.doc->deselect(s.partB);
    s.doc->deselectAll(0);
    EXPECT_EQ(s.doc->getNumSelected(), 0);
    // The node's field notification is back as it was.
    EXPECT_TRUE(s.doc->getHighlightNode()->isNotifyEnabled());

    const SoSelection::Policy first = s.doc->getSelectPolicy();
    EXPECT_EQ(s.doc->setSelectPolicy(SoSelection::TOGGLE), first);
    EXPECT_EQ(s.doc->setSelectPolicy(SoSelection::SINGLE), SoSelection::TOGGLE);
    EXPECT_EQ(s.doc->getSelectPolicy(), SoSelection::SINGLE);
    s.doc->setHighlightMatching(0);
    EXPECT_EQ(s.doc->getHighlightMatching(), 0);
    a->unref();
    b->unref();
}

TEST_F(MainDoc, ClearDataEmptiesSelectionHighlightAndGroups) {
    DocScene s;
    SoPath* a = s.PathTo(s.partA);
    a->ref();
    s.doc->select(a);
    s.doc->highlight(a);
    s.doc->addClipPlaneChild(new SoClipPlane);
    s.doc->addEventNode(new SoEventCallback);
    s.doc->clearData();
    EXPECT_EQ(s.doc->getNumSelected(), 0);
    EXPECT_EQ(s.doc->getNumHighlighted(), 0);
    EXPECT_EQ(s.doc->getNumTempChildren(), 0);
    EXPECT_EQ(s.doc->getNumClipPlaneChildren(), 0);
    EXPECT_EQ(s.doc->getNumEventNode(), 0);
    EXPECT_NE(s.doc->getHighlightNode(), nullptr);
    a->unref();
}

TEST_F(MainDoc, ChildrenGroupsAreMadeOnTheFirstAdd) {
    Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
    // Temporary children.
    EXPECT_EQ(doc->getNumTempChildren(), 0);
    EXPECT_EQ(doc->getPart("tmpChildren", FALSE), nullptr);
    EXPECT_EQ(doc->getTmpChildByIndex(0), nullptr);
    SoCube* cube = new SoCube;
    EXPECT_EQ(doc->addTmpChild(cube), 1);
    EXPECT_EQ(doc->addTmpChild(new SoCube), 2);
    EXPECT_EQ(doc->getTmpChildByIndex(0), cube);
    doc->removeTempChild(cube);
    doc->removeTempChild(0);
    EXPECT_EQ(doc->getNumTempChildren(), 0);

    // Clip planes.
    EXPECT_EQ(doc->getClipPlaneChild(0), nullptr);
    SoClipPlane* plane = new SoClipPlane;
    EXPECT_EQ(doc->addClipPlaneChild(plane), 1);
    EXPECT_EQ(doc->addClipPlaneChild(new SoClipPlane), 2);
    EXPECT_EQ(doc->getClipPlaneChild(0), plane);
    doc->removeClipPlaneChild(plane);
    EXPECT_EQ(doc->getNumClipPlaneChildren(), 1);
    doc->removeClipPlaneChild(0);
    EXPECT_EQ(doc->getNumClipPlaneChildren(), 0);
    doc->addClipPlaneChild(new SoClipPlane);
    doc->clearClipPlane();
    EXPECT_EQ(doc->getNumClipPlaneChildren(), 0);
    EXPECT_EQ(doc->getPart("clipplaneChildren", FALSE), nullptr);

    // Event nodes; removing from a list never made is harmless.
    doc->removeEventNode(0);
    SoEventCallback* events = new SoEventCallback;
    EXPECT_EQ(doc->addEventNode(events), 1);
    EXPECT_EQ(doc->addEventNode(new SoEventCallback), 2);
    doc->removeEventNode(events);
    EXPECT_EQ(doc->getNumEventNode(), 1);
    doc->removeEventNode(0);
    EXPECT_EQ(doc->getNumEventNode(), 0);

    // Markers: draggers and entity kits, nothing else.
    doc->removeMarker(0);
    Ref<SoCube> notMarker(new SoCube);
    EXPECT_EQ(doc->addMarkerNode(notMarker.get()), -1);
    SoTranslate1Dragger* dragger = new SoTranslate1Dragger;
    EXPECT_EQ(doc->addMarkerNode(dragger), 1);
    EXPECT_EQ(doc->addMarkerNode(new SoKAF_PntMarkerKit(doc->getKAFState())), 2);
    doc->removeMarker(dragger);
    EXPECT_EQ(doc->getNumMarker(), 1);
    doc->removeMarker(0);
    EXPECT_EQ(doc->getNumMarker(), 0);

    // initData drops the groups again.
    doc->addTmpChild(new SoCube);
    doc->addEventNode(new SoEventCallback);
    doc->initData();
    EXPECT_EQ(doc->getNumTempChildren(), 0);
    EXPECT_EQ(doc->getNumEventNode(), 0);
}

// Event callbacks of commands hung into the document see the events.
TEST_F(MainDoc, EventNodesSeeTheEvents) {
    DocScene s;
    int seen = 0;
    auto* events = new SoEventCallback;
    events->addEventCallback(
        SoLocation2Event::getClassTypeId(), [](void* n, SoEventCallback*) { ++*static_cast<int*>(n); },
        &seen);
    s.doc->addEventNode(events);
    s.Move(kEmpty);
    EXPECT_EQ(seen, 1);
}

}  // namespace
