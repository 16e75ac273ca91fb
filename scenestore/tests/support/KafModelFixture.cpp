#include "KafModelFixture.h"

#include <cstdio>
#include <memory>

#include "ModelDocFixtures.h"
#include "ModelMeshFixtures.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_Node.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "support/docmgr_kaf_builder.h"

namespace kafmodel {

using docfix::NewPrototype;

namespace {

void AddBox(Mox_ProtoType* proto, std::uint32_t meshID, MOX_RGBA32 colour) {
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->SetName(proto->GetProtoName());
    Mox_Mesh_Com* box = meshfix::Box(meshID, MOX_PNT32{0, 0, 0}, 1.0f);
    box->SetColor(colour);
    body->AddMeshCom(box);
    proto->AddBody(body);
}

MOX_MTX32 Translation(float x, float y, float z) {
    MOX_MTX32 m{{1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}};
    return m;
}

// Places the prototype below the top and moves the new instance; its placement ID.
std::uint32_t Place(Mox_DocumentManager& doc, Mox_ProtoType* proto, float x, float y) {
    std::wstring path;
    if (doc.AddAssemble(L"PATH|0", proto, path) != MOX_SUCCESS) return 0;
    Mox_Instance* instance = doc.GetInstanceByPath(path);
    if (!instance) return 0;
    const std::uint32_t plcID = instance->GetPlcID();
    instance->SetPlacement(plcID, Translation(x, y, 0));
    return plcID;
}

}  // namespace

bool WriteAssembly(const std::wstring& file, Assembly& out, const std::wstring& password,
                   const Layout& layout) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = NewPrototype(*doc, L"Top", MoxProtoAssembly, true);
    if (doc->SetDefaultTopProto(top) != MOX_SUCCESS) return false;
    Mox_ProtoType* red = NewPrototype(*doc, L"Red", MoxProtoPart, false);
    Mox_ProtoType* green = NewPrototype(*doc, L"Green", MoxProtoPart, false);
    AddBox(red, 1, MOX_RGBA32{1, 0, 0, -1});
    AddBox(green, 2, MOX_RGBA32{0, 1, 0, -1});
    out.redLeft = Place(*doc, red, layout.redLeftX, 0);
    out.redRight = Place(*doc, red, layout.redRightX, 0);
    out.green = Place(*doc, green, 0, layout.greenY);
    if (!out.redLeft || !out.redRight || !out.green) return false;
    if (!password.empty() && doc->SetPassword(password) != MOX_SUCCESS) return false;
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

bool WriteFanOut(const std::wstring& file, std::uint32_t levels, std::uint32_t copies) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = NewPrototype(*doc, L"Top", MoxProtoAssembly, true);
    if (doc->SetDefaultTopProto(top) != MOX_SUCCESS) return false;
    std::wstring target = L"PATH|0";
    for (std::uint32_t level = 1; level <= levels; ++level) {
        const bool last = level == levels;
        Mox_ProtoType* proto =
            last ? NewPrototype(*doc, L"Box", MoxProtoPart, false)
                 : NewPrototype(*doc, L"L" + std::to_wstring(level), MoxProtoAssembly, false);
        if (last) AddBox(proto, 1, MOX_RGBA32{1, 0, 0, -1});
        std::wstring first;
        for (std::uint32_t copy = 0; copy < copies; ++copy) {
            std::wstring path;
            if (doc->AddAssemble(target, proto, path) != MOX_SUCCESS) return false;
            Mox_Instance* instance = doc->GetInstanceByPath(path);
            if (!instance) return false;
            instance->SetPlacement(instance->GetPlcID(), Translation(float(copy) * 3.0f, float(level), 0));
            if (first.empty()) first = path;
        }
        target = first;
    }
    doc->SetAllFilesCompressType(MoxCompressLZ4);
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

bool WriteChain(const std::wstring& file, std::uint32_t depth) {
    const std::wstring bare = file + L".chain";
    if (!docmgr::WriteAll(Mox_Platform::WStringToString(bare), docmgr::ChainOfPrototypes(depth)))
        return false;
    bool ok = false;
    {
        Mox_DocumentManager doc;
        if (doc.LoadDocument(bare) == MOX_SUCCESS && doc.GetTopProtoTypeNum() == 1) {
            Mox_ProtoType* proto = doc.GetTopProtoTypeByIndex(0);
            doc.SetDefaultTopProto(proto);
            while (proto && proto->GetChildInsNum() > 0) proto = proto->GetChildIns(0)->GetProtoType();
            if (proto) {
                auto* root = new Mox_Node(&doc, proto);
                root->RegisterID(0);
                root->SetNodeType(MoxNodeTypeGroup);
                root->AddRef();
                proto->SetTopNode(root);
                proto->SetNodeMode(true);
                AddBox(proto, 1, MOX_RGBA32{1, 0, 0, -1});
                doc.SetAllFilesCompressType(MoxCompressLZ4);
                ok = doc.SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
            }
        }
    }
    std::remove(Mox_Platform::WStringToString(bare).c_str());
    return ok;
}

}  // namespace kafmodel
