// Reads arbitrary bytes as a user-note file into an opened model. Any crash, leak, hang or
// undefined behaviour is a fault; so is a refused file that leaves a group or a note behind, a
// read file whose group lacks a note of the file, or a written group that does not read back.
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Node.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/UserNoteGroup.h"
#include "pmi/UserNoteXml.h"

namespace {

// An empty part opened through a scene document, kept for the whole run.
struct Scene {
    SoSeparator* root = nullptr;
    SoKAF_MainDoc* doc = nullptr;

    Scene() {
        SoDB::init();
        initSceneStoreClass();
        auto* models = new Mox_DocumentManager;
        const std::wstring link = L"Part*ASM|NewProto";
        std::uint32_t linkID = 0;
        models->GetGlobalIDManger()->RegProtoLinkString(link, linkID);
        auto* proto = new Mox_ProtoType(link, models);
        proto->RegisterID(0);
        proto->SetProtoName(L"Part");
        proto->SetType(MoxProtoPart);
        proto->SetCADFileTop(true);
        auto* block = new Mox_File(models);
        block->SetCADFilePath(L"Part.cad");
        block->SetTopFile(true);
        block->AddTopProtoType(proto);
        proto->SetFile(block);
        models->AddFile(block);
        models->AddTopProtoType(proto);
        auto* node = new Mox_Node(models, proto);
        node->RegisterID(0);
        node->SetNodeType(MoxNodeTypeGroup);
        node->AddRef();
        proto->SetTopNode(node);
        proto->SetNodeMode(true);
        models->SetDefaultTopProto(proto);
        doc = new SoKAF_MainDoc;
        root = new SoSeparator;
        root->ref();
        root->addChild(doc);
        if (doc->serializeFromMox_DocMgr(models, false) != 0 || !rootNode()) std::abort();
        WarmUp();
    }
    // One note with a framed text read and dropped, so that the caches the libraries keep for
    // the whole process (fonts, field types) exist before the first input.
    void WarmUp();
    SoKAF_NodeKit* rootNode() const { return doc->getTopPrototype()->getRootNode(); }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

int CountNotes(const std::string& text) {
    TiXmlDocument document;
    document.Parse(Mox_Platform::ValidUtf8(text.data(), text.size()).c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* model = root ? root->FirstChildElement("Model") : nullptr;
    const TiXmlElement* notes = model ? model->FirstChildElement("Notes") : nullptr;
    int count = 0;
    for (const TiXmlElement* n = notes ? notes->FirstChildElement("TextNote") : nullptr; n;
         n = n->NextSiblingElement("TextNote"))
        ++count;
    return count;
}

// Takes the groups' notes out of the scene and the model again.
void Forget(std::vector<UserNoteGroup*>& groups) {
    for (UserNoteGroup* group : groups) {
        for (const auto& entry : group->GetPMIList())
            if (SoKAF_NodeKit* kit = entry.second)
                if (SoKAF_NodeKit* parent = kit->getParentNodeKit()) parent->removeChildNodeKit(kit, true);
        delete group;
    }
    groups.clear();
}

void Scene::WarmUp() {
    std::vector<UserNoteGroup*> groups;
    ReadFromXML reader;
    reader.m_pProto = doc->getDefaultMoxProto();
    reader.m_pMainDoc = doc;
    reader.m_pGroups = &groups;
    kafImportUserNoteText(
        reader,
        "<KAF><Model><Notes><TextNote IsFix=\"true\"><Leaders><Leader/></Leaders>"
        "<CompositeTexts><CompositeText><Texts><Text Value=\"a\"><TextStyle><CharHeight>3"
        "</CharHeight></TextStyle></Text></Texts><Envelope IsHaveFrame=\"1\"/></CompositeText>"
        "</CompositeTexts></TextNote></Notes></Model></KAF>",
        "warm.xml");
    Forget(groups);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scene& scene = TheScene();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<UserNoteGroup*> groups;
    ReadFromXML reader;
    reader.m_pProto = scene.doc->getDefaultMoxProto();
    reader.m_pMainDoc = scene.doc;
    reader.m_pGroups = &groups;
    const int before = scene.rootNode()->getNumChildNodeKit();
    const UserNoteImport result = kafImportUserNoteText(reader, text, "fuzz.xml");
    if (result != UserNoteImport::Read) {
        if (!groups.empty() || scene.rootNode()->getNumChildNodeKit() != before) std::abort();
        return 0;
    }
    if (groups.size() != 1) std::abort();
    const std::size_t notes = groups[0]->GetPMIList().size();
    if (text.find('\0') == std::string::npos && int(notes) != CountNotes(text)) std::abort();
    // What the writer makes of the notes reads back as many notes.
    const std::string written = kafUserNoteGroupXml(scene.doc, groups[0], {}, "2026-01-01 00:00:00");
    std::string error;
    if (kafImportUserNoteText(reader, written, "again.xml", &error) != UserNoteImport::Read) {
        std::fprintf(stderr, "written notes do not read back: %s\n", error.c_str());
        std::abort();
    }
    if (groups.size() != 2 || groups[1]->GetPMIList().size() != notes) std::abort();
    Forget(groups);
    if (scene.rootNode()->getNumChildNodeKit() != before) std::abort();
    return 0;
}
