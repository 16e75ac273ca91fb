#include "OpsAssembly.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoSeparator.h>

#include "MagneticLineFixtures.h"
#include "ModelDocFixtures.h"
#include "Mox_Body.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "Mox_View.h"
#include "SceneExtInit.h"
#include "core/KafPathAccess.h"
#include "core/KafPayloadKitHooks.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_AnnotationKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"

namespace opsfx {

namespace {

// Until the scene library has a PMI kit of its own, PMI nodes get an empty annotation kit so that
// their node kits are built.
void EnsurePmiKits() {
    if (kafPmiKitHooks().create) return;
    KafPmiKitHooks hooks;
    hooks.create = [](SoKAF_State* state, SoKAF_NodeKit* nodeKit) -> SoKAF_EntityKit* {
        return new SoKAF_AnnotationKit(state, nodeKit);
    };
    hooks.build = [](SoKAF_EntityKit*, Mox_PMI*) { return 1; };
    kafSetPmiKitHooks(hooks);
}

void Place(Mox_ProtoType* parent, Mox_ProtoType* proto, std::uint32_t plcId, float x) {
    auto* instance = new Mox_Instance(parent->GetDocumentManager());
    instance->RegisterID(0);
    instance->SetProtoID(proto->GetID());
    instance->SetPlacement(plcId, MOX_MTX32{{1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
    proto->AddRef();
    parent->AddChild(plcId, instance);
}

Mox_Node* AddNode(Mox_ProtoType* proto, Mox_Node* parent, MoxNodeTypeEnum type, const std::wstring& name,
                  std::uint32_t id = 0) {
    auto* node = new Mox_Node(proto->GetDocumentManager(), proto);
    node->RegisterID(id);
    node->SetNodeType(type);
    node->SetNodeName(name);
    std::uint32_t plc = 0;
    parent->AddChildNode(node->GetID(), plc);
    return node;
}

// A note PMI with one composite text holding one text.
Mox_Node* AddNote(Mox_ProtoType* proto, Mox_Node* parent, const std::wstring& text, std::uint32_t id = 0) {
    Mox_Node* node = AddNode(proto, parent, MoxNodeTypePMI, L"Note", id);
    auto* pmi = new Mox_PMI(proto);
    pmi->RegisterID(0);
    pmi->SetType(MoxPMINote);
    pmi->SetOldVersion(true);
    auto* line = new Mox_Text;
    line->SetText(text);
    line->SetCharWidthHeight(2.5f, 3.5f);
    line->SetInnerXYAxis(MOX_DIR32{0, 1, 0}, MOX_DIR32{-1, 0, 0});
    line->SetUsageType(MoxTextValue);
    auto* comText = new Mox_ComText;
    comText->SetTexts({line});
    pmi->AddComText(comText);
    node->SetPMI(pmi);
    return node;
}

Mox_Node* AddView(Mox_ProtoType* proto, Mox_Node* parent, const std::wstring& name, MoxViewUsageEnum usage) {
    Mox_Node* node = AddNode(proto, parent, MoxNodeTypeView, name);
    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->SetName(name);
    view->SetUsageType(usage);
    node->SetView(view);
    return node;
}

// A body node whose body holds one model line with the ID.
Mox_Node* AddLineBody(Mox_ProtoType* proto, Mox_Node* parent, std::uint32_t lineID) {
    Mox_Node* node = AddNode(proto, parent, MoxNodeTypeBody, L"Section");
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    auto* lines = new Mox_LineSet(proto);
    auto* line = new Mox_Line;
    line->SetID(lineID);
    line->SetStartPoint({0, -1, 0});
    line->SetEndPoint({0, 1, 0});
    lines->GetAllLines().push_back(line);
    body->AddLineSet(lines);
    node->SetBody(body);
    return node;
}

// A magnetic line across the view, in effect.
Mox_Node* AddMagneticLine(Mox_ProtoType* proto, Mox_Node* parent) {
    Mox_Node* node = AddNode(proto, parent, MoxNodeTypeGroup, L"Magnetic");
    magfix::MakeMagneticLine(proto, node, MOX_PNT32{0.2f, 0.5f, 0}, MOX_PNT32{0.8f, 0.5f, 0});
    return node;
}

// The line takes the note under the top's root, as a drop on it would.
void HoldNote(OpsScene& s) {
    SoKAF_NodeKit* root = s.doc->getTopPrototype()->getRootNode();
    SoKAF_NodeKit* lineKit = s.MagneticLineNodeKit();
    SoKAF_NodeKit* noteKit = root->getChildNodeKitByID(s.noteID);
    SoKAF_EntityKit* feature = lineKit ? lineKit->getNodeFeat() : nullptr;
    SoKAF_EntityKit* note = noteKit ? noteKit->getNodeEnt() : nullptr;
    if (!feature || !note || !note->isOfType(SoKAF_FdtKit::getClassTypeId())) return;
    auto* line = static_cast<SoKAF_FeatureKit*>(feature)->getMagneticLineKit();
    if (line) line->AddPMIRelation(static_cast<SoKAF_FdtKit*>(note), L"PATH|0");
}

}  // namespace

OpsScene::OpsScene(const std::wstring& file, bool magneticLine) {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    initSceneExtClass();
    EnsurePmiKits();
    doc = new SoKAF_MainDoc;
    root = new SoSeparator;
    root->ref();
    root->addChild(doc);
    if (!file.empty()) {
        if (doc->openDocument(file) != 0 || !doc->getMoxProtoByIndex(0)) return;
        doc->setDefaultMoxProto(doc->getMoxProtoByIndex(0)->GetID());
        built = doc->serializeFromMox_DocMgr(nullptr, false);
    } else {
        auto* manager = new Mox_DocumentManager;
        Mox_ProtoType* top = docfix::NewPrototype(*manager, L"Top", MoxProtoAssembly, true);
        manager->SetDefaultTopProto(top);
        Mox_ProtoType* sub = docfix::NewPrototype(*manager, L"Sub", MoxProtoAssembly, false);
        Mox_ProtoType* mid = docfix::NewPrototype(*manager, L"Mid", MoxProtoAssembly, false);
        Mox_ProtoType* bolt = docfix::NewPrototype(*manager, L"Bolt", MoxProtoPart, false);
        for (Mox_ProtoType* proto : {top, sub, mid, bolt}) proto->SetNodeMode(true);
        Place(top, sub, 3, 0);
        Place(top, bolt, 255, 10);
        Place(sub, mid, 0x1a, 0);
        Place(sub, bolt, 4, 20);
        Place(mid, bolt, 255, 30);
        Mox_Node* topRoot = top->GetTopNode();
        noteID = AddNote(top, topRoot, L"Note")->GetID();
        Mox_Node* group = AddNode(top, topRoot, MoxNodeTypeGroup, L"Notes");
        groupID = group->GetID();
        groupedNoteID = AddNote(top, group, L"Inner")->GetID();
        thirdNoteID = AddNote(top, group, L"Third")->GetID();
        Mox_Node* meta = AddNode(top, topRoot, MoxNodeTypeMetaData, L"Mass");
        auto* entry = new Mox_MetaData(top);
        entry->SetTitle(L"Mass");
        entry->SetType(MoxMetaDataReal);
        entry->SetValue(L"2.5");
        meta->SetMetaData(entry);
        metaID = meta->GetID();
        Mox_Node* front = AddView(top, topRoot, L"Front", MoxViewUser);
        front->GetView()->AddPMIConnector(groupedNoteID);
        front->GetView()->AddPMIConnector(noteID);
        viewID = front->GetID();
        clipViewIDs[0] = AddView(top, topRoot, L"Cut A", MoxViewUserClippingPlane)->GetID();
        clipViewIDs[1] = AddView(top, topRoot, L"Cut B", MoxViewUserClippingPlane)->GetID();
        subNoteID = AddNote(sub, sub->GetTopNode(), L"Sub note", 0x700)->GetID();
        clipLineCurveID = 0x5100;
        clipLineID = AddLineBody(top, topRoot, clipLineCurveID)->GetID();
        if (magneticLine) magneticLineID = AddMagneticLine(top, topRoot)->GetID();
        built = doc->serializeFromMox_DocMgr(manager, false);
        // Section lines are marked by their node kit's sub-type only.
        if (SoKAF_NodeKit* line = doc->getTopPrototype()->getRootNode()->getChildNodeKitByID(clipLineID))
            line->subTypeEnum = KAF_TYPE_CLIPLINE;
        if (magneticLine && built == 0) HoldNote(*this);
    }
    const char* names[2] = {"First", "Second"};
    for (int i = 0; i < 2; ++i) {
        planes[i] = new SoClipPlane;
        planes[i]->setName(names[i]);
        planes[i]->plane = SbPlane(SbVec3f(i == 0 ? 1.0f : 0.0f, i == 0 ? 0.0f : 1.0f, 0), 1.0f + i);
        doc->addClipPlaneChild(planes[i]);
    }
}

OpsScene::~OpsScene() {
    if (!root) return;
    doc->clearData();
    root->unref();
}

SoKAF_NodeKit* OpsScene::MagneticLineNodeKit() const {
    // A group's kit is not found by its ID.
    SoKAF_NodeKit* root = doc ? doc->getTopPrototype()->getRootNode() : nullptr;
    for (int i = 0; root && magneticLineID && i < root->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* kit = root->getChildNodeKit(i);
        if (kit && kit->getAttchMoxNode() && kit->getAttchMoxNode()->GetID() == magneticLineID) return kit;
    }
    return nullptr;
}

SoPath* OpsScene::PathTo(const std::string& shortPath) const {
    auto* path = new SoPath;
    path->ref();
    if (ScnStoreTools::StrPathToSoPath(doc, shortPath, *path) != 0) {
        path->unref();
        return nullptr;
    }
    return path;
}

int OpsScene::Visibility(const std::string& shortPath) const {
    SoPath* path = PathTo(shortPath);
    if (!path) return -100;
    const int visibility = doc->getKAFState()->getDocEleVisible(kafAsFull(path));
    path->unref();
    return visibility;
}

}  // namespace opsfx
