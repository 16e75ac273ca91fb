#include "BridgeModels.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Mox_Body.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "support/ModelDocFixtures.h"
#include "support/ModelMeshFixtures.h"

namespace bridgefx {

namespace {

void AddBox(Mox_ProtoType* proto, std::uint32_t meshID) {
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->SetName(proto->GetProtoName());
    body->AddMeshCom(meshfix::Box(meshID, MOX_PNT32{0, 0, 0}, 1.0f));
    proto->AddBody(body);
}

Mox_MetaData* Entry(Mox_ProtoType* proto, const std::wstring& title, const std::wstring& value) {
    auto* entry = new Mox_MetaData(proto);
    entry->SetTitle(title);
    entry->SetType(MoxMetaDataText);
    entry->SetValue(value);
    return entry;
}

std::uint32_t Place(Mox_DocumentManager& doc, const std::wstring& target, Mox_ProtoType* proto,
                    const std::wstring& name) {
    std::wstring path;
    if (doc.AddAssemble(target, proto, path) != MOX_SUCCESS) return 0;
    Mox_Instance* instance = doc.GetInstanceByPath(path);
    if (!instance) return 0;
    instance->SetInsName(name);
    return instance->GetPlcID();
}

// A PMI node of the type under the prototype's root with one composite text and connectors.
std::uint32_t AddPmi(Mox_ProtoType* proto, MoxPMITypeEnum type, const std::vector<std::wstring>& texts,
                     const std::vector<std::wstring>& links, bool shown = true,
                     const std::wstring& metaTitle = L"") {
    auto* node = new Mox_Node(proto->GetDocumentManager(), proto);
    node->RegisterID(0);
    node->SetNodeType(MoxNodeTypePMI);
    node->SetNodeName(L"Pmi");
    node->SetDispStat(shown);
    std::uint32_t plc = 0;
    proto->GetTopNode()->AddChildNode(node->GetID(), plc);
    auto* pmi = new Mox_PMI(proto);
    pmi->RegisterID(0);
    pmi->SetType(type);
    pmi->SetOldVersion(true);
    std::vector<Mox_Text*> lines;
    for (const std::wstring& text : texts) {
        auto* line = new Mox_Text;
        line->SetText(text);
        line->SetCharWidthHeight(2.5f, 3.5f);
        line->SetInnerXYAxis(MOX_DIR32{0, 1, 0}, MOX_DIR32{-1, 0, 0});
        line->SetUsageType(MoxTextValue);
        lines.push_back(line);
    }
    auto* comText = new Mox_ComText;
    comText->SetTexts(lines);
    pmi->AddComText(comText);
    node->SetPMI(pmi);
    if (!metaTitle.empty()) pmi->AddMetaData(Entry(proto, metaTitle, L"1"));
    for (const std::wstring& link : links) {
        auto* connector = new Mox_NodeConnector(proto);
        connector->SetLinkProto(link);
        node->AddNodeConnector(connector);
    }
    return node->GetID();
}

}  // namespace

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

std::wstring WideHex(std::uint32_t id) {
    const std::string hex = Hex(id);
    return std::wstring(hex.begin(), hex.end());
}

bool WriteAssembly(const std::wstring& file, Ids& ids, Pmi& pmi) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = docfix::NewPrototype(*doc, L"Asm", MoxProtoAssembly, true);
    if (doc->SetDefaultTopProto(top) != MOX_SUCCESS) return false;
    Mox_ProtoType* bolt = docfix::NewPrototype(*doc, L"Bolt", MoxProtoPart, false);
    Mox_ProtoType* sub = docfix::NewPrototype(*doc, L"Sub", MoxProtoAssembly, false);
    Mox_ProtoType* washer = docfix::NewPrototype(*doc, L"Washer", MoxProtoPart, false);
    AddBox(bolt, 1);
    AddBox(washer, 2);
    top->AddMetaData(Entry(top, L"PartNo", L"A-0"));
    bolt->AddMetaData(Entry(bolt, L"PartNo", L"B-1"));
    sub->AddMetaData(Entry(sub, L"PartNo", L"S-1"));
    ids.washer = Place(*doc, L"PATH|0", washer, L"");
    ids.boltUpper = Place(*doc, L"PATH|0", bolt, L"Bolt");
    ids.boltLower = Place(*doc, L"PATH|0", bolt, L"bolt");
    ids.sub = Place(*doc, L"PATH|0", sub, L"Sub");
    if (!ids.boltUpper || !ids.boltLower || !ids.sub || !ids.washer) return false;
    ids.nested = Place(*doc, L"PATH|0|" + std::to_wstring(ids.sub), bolt, L"Bolt");
    if (!ids.nested) return false;

    pmi.note = AddPmi(top, MoxPMINote, {L"A", L"B"}, {});
    pmi.hidden = AddPmi(top, MoxPMINote, {L"C"}, {}, false);
    pmi.userNote = AddPmi(top, MoxPMIUserNote, {L"U"}, {});
    pmi.balloon = AddPmi(top, MoxPMIComponentBalloon, {L"7", L"*", L"x"}, {L"Bolt"});
    pmi.balloon2 = AddPmi(top, MoxPMIComponentBalloon, {L"8"}, {L"Bolt", L"Sub"});
    pmi.torque = AddPmi(top, MoxPMINote, {L"5 Nm"}, {L"Sub"}, true, L"Torque");
    pmi.gap = AddPmi(top, MoxPMINote, {L"0.2"}, {L"Washer"}, true, L"Gap");
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

bool WriteChain(const std::wstring& file, int depth) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = docfix::NewPrototype(*doc, L"Chain", MoxProtoAssembly, true);
    if (doc->SetDefaultTopProto(top) != MOX_SUCCESS) return false;
    std::wstring path = L"PATH|0";
    for (int level = 0; level < depth; ++level) {
        Mox_ProtoType* link =
            docfix::NewPrototype(*doc, L"L" + std::to_wstring(level), MoxProtoAssembly, false);
        const std::uint32_t id = Place(*doc, path, link, L"L" + std::to_wstring(level));
        if (!id) return false;
        path += L'|' + std::to_wstring(id);
    }
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

bool WritePart(const std::wstring& file, const std::wstring& name) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* part = docfix::NewPrototype(*doc, name, MoxProtoPart, true);
    if (doc->SetDefaultTopProto(part) != MOX_SUCCESS) return false;
    AddBox(part, 1);
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

}  // namespace bridgefx
