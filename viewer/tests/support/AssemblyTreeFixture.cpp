#include "AssemblyTreeFixture.h"

#include <cstdio>
#include <memory>

#include "ModelDocFixtures.h"
#include "ModelMeshFixtures.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"

namespace treefix {

namespace {

void AddBox(Mox_ProtoType* proto, std::uint32_t meshID, MOX_RGBA32 colour, float half) {
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->SetName(proto->GetProtoName());
    Mox_Mesh_Com* box = meshfix::Box(meshID, MOX_PNT32{0, 0, 0}, half);
    box->SetColor(colour);
    body->AddMeshCom(box);
    proto->AddBody(body);
}

std::uint32_t Place(Mox_DocumentManager& doc, const std::wstring& target, Mox_ProtoType* proto,
                    const std::wstring& name, float x, float y) {
    std::wstring path;
    if (doc.AddAssemble(target, proto, path) != MOX_SUCCESS) return 0;
    Mox_Instance* instance = doc.GetInstanceByPath(path);
    if (!instance) return 0;
    instance->SetInsName(name);
    const std::uint32_t plcID = instance->GetPlcID();
    instance->SetPlacement(plcID, MOX_MTX32{{1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 0, 0, 0, 0, 1}});
    return plcID;
}

Mox_Node* AddNode(Mox_ProtoType* proto, MoxNodeTypeEnum type, const std::wstring& name) {
    auto* node = new Mox_Node(proto->GetDocumentManager(), proto);
    node->RegisterID(0);
    node->SetNodeType(type);
    node->SetNodeName(name);
    std::uint32_t plc = 0;
    proto->GetTopNode()->AddChildNode(node->GetID(), plc);
    return node;
}

void AddMetaDataNode(Mox_ProtoType* proto, const std::wstring& title, MoxMetaDataValueTypeEnum type,
                     const std::wstring& value) {
    auto* entry = new Mox_MetaData(proto);
    entry->SetTitle(title);
    entry->SetType(type);
    entry->SetValue(value);
    AddNode(proto, MoxNodeTypeMetaData, title)->SetMetaData(entry);
}

}  // namespace

bool WriteNodeKinds(const std::wstring& file) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = docfix::NewPrototype(*doc, L"Kinds", MoxProtoAssembly, true);
    if (doc->SetDefaultTopProto(top) != MOX_SUCCESS) return false;
    AddMetaDataNode(top, L"Mass", MoxMetaDataReal, L"2.5");
    AddMetaDataNode(top, L"Note", MoxMetaDataText, L"");
    AddMetaDataNode(top, L"", MoxMetaDataInteger, L"7");
    auto* pmi = new Mox_PMI(top);
    AddNode(top, MoxNodeTypePMI, L"Dimension")->SetPMI(pmi);
    Mox_ProtoType* red = docfix::NewPrototype(*doc, L"Red", MoxProtoPart, false);
    AddBox(red, 1, MOX_RGBA32{1, 0, 0, -1}, 1.0f);
    if (!Place(*doc, L"PATH|0", red, L"RedA", 0, 0)) return false;
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

std::unique_ptr<Mox_DocumentManager> FlatTop(const std::wstring& topName) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = docfix::NewPrototype(*doc, topName, MoxProtoAssembly, true);
    if (doc->SetDefaultTopProto(top) != MOX_SUCCESS) return nullptr;
    return doc;
}

std::vector<Mox_ProtoType*> AddParts(Mox_DocumentManager& doc, int count) {
    std::vector<Mox_ProtoType*> parts;
    for (int i = 0; i < count; ++i) {
        const std::wstring name = i == 0 ? L"Red" : L"Part" + std::to_wstring(i + 1);
        Mox_ProtoType* part = docfix::NewPrototype(doc, name, MoxProtoPart, false);
        const float shade = float(i % 10) / 10.0f;
        AddBox(part, 1, i == 0 ? MOX_RGBA32{1, 0, 0, -1} : MOX_RGBA32{shade, 0.5f, 1 - shade, -1}, 1.0f);
        parts.push_back(part);
    }
    return parts;
}

bool PlaceGrid(Mox_DocumentManager& doc, const std::vector<Mox_ProtoType*>& parts, int count) {
    for (int i = 0; i < count; ++i)
        if (!Place(doc, L"PATH|0", parts[std::size_t(i) % parts.size()], L"", float(i % 100) * 3,
                   float(i / 100) * 3))
            return false;
    return true;
}

bool WriteAssembly(const std::wstring& file, Ids& ids, const std::wstring& topName, int many) {
    std::unique_ptr<Mox_DocumentManager> doc = FlatTop(topName);
    if (!doc) return false;
    if (many > 0) {
        if (!PlaceGrid(*doc, AddParts(*doc, 1), many)) return false;
        return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
    }
    Mox_ProtoType* red = AddParts(*doc, 1).front();
    Mox_ProtoType* plain = docfix::NewPrototype(*doc, L"", MoxProtoPart, false);
    Mox_ProtoType* sub = docfix::NewPrototype(*doc, L"Sub", MoxProtoAssembly, false);
    Mox_ProtoType* blue = docfix::NewPrototype(*doc, L"Blue", MoxProtoPart, false);
    AddBox(plain, 2, MOX_RGBA32{0, 1, 0, -1}, 1.0f);
    AddBox(blue, 3, MOX_RGBA32{0, 0, 1, -1}, 0.5f);
    AddBox(sub, 4, MOX_RGBA32{1, 1, 0, -1}, 0.25f);
    ids.redA = Place(*doc, L"PATH|0", red, L"RedA", -3, 0);
    ids.redB = Place(*doc, L"PATH|0", red, L"RedB", 3, 0);
    ids.plain = Place(*doc, L"PATH|0", plain, L"", 0, 3);
    ids.subA = Place(*doc, L"PATH|0", sub, L"SubA", 0, -3);
    ids.subB = Place(*doc, L"PATH|0", sub, L"SubB", 0, -6);
    if (!ids.redA || !ids.redB || !ids.plain || !ids.subA || !ids.subB) return false;
    ids.blueIn = Place(*doc, L"PATH|0|" + std::to_wstring(ids.subA), blue, L"BlueIn", 1, 0);
    if (!ids.blueIn) return false;
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

}  // namespace treefix
