#include "KafModelBuilder.h"

#include <Quantity_ColorRGBA.hxx>
#include <TCollection_AsciiString.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_DocumentTool.hxx>

#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Node.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "PartTessellator.h"

namespace katrelon {

namespace {

// Deeper nesting than any real assembly; a damaged file gets no further.
constexpr int kMaxDepth = 64;

std::string Entry(const TDF_Label& label) {
    TCollection_AsciiString entry;
    TDF_Tool::Entry(label, entry);
    return entry.ToCString();
}

std::wstring NameOf(const TDF_Label& label) {
    Handle(TDataStd_Name) name;
    if (label.IsNull() || !label.FindAttribute(TDataStd_Name::GetID(), name)) return std::wstring();
    const TCollection_ExtendedString& text = name->Get();
    return Mox_Platform::Utf16ToWString(std::u16string(text.ToExtString(), std::size_t(text.Length())));
}

// The kernel keeps colours in linear RGB; files and the model hold them in sRGB, as shown.
// The model's fourth colour component is a transparency (0 opaque).
MOX_RGBA32 ToModelColour(const Quantity_ColorRGBA& c) {
    Standard_Real r = 0, g = 0, b = 0;
    c.GetRGB().Values(r, g, b, Quantity_TOC_sRGB);
    return {float(r), float(g), float(b), 1.0f - c.Alpha()};
}

bool LabelColour(const Handle(XCAFDoc_ColorTool) & tool, const TDF_Label& label, MOX_RGBA32& colour) {
    Quantity_ColorRGBA c;
    if (!tool->GetColor(label, XCAFDoc_ColorSurf, c) && !tool->GetColor(label, XCAFDoc_ColorGen, c))
        return false;
    colour = ToModelColour(c);
    return true;
}

// Faces with colours of their own, from the part's sub-shape labels (a colour on a shell
// or solid goes to each of its faces).
FaceColours SubShapeColours(const Handle(XCAFDoc_ShapeTool) & shapes,
                            const Handle(XCAFDoc_ColorTool) & colours, const TDF_Label& part) {
    FaceColours faces;
    TDF_LabelSequence subShapes;
    shapes->GetSubShapes(part, subShapes);
    for (const TDF_Label& sub : subShapes) {
        MOX_RGBA32 colour;
        if (!LabelColour(colours, sub, colour)) continue;
        for (TopExp_Explorer e(shapes->GetShape(sub), TopAbs_FACE); e.More(); e.Next())
            faces.Bind(e.Current(), colour);
    }
    return faces;
}

MOX_MTX32 ToPlacement(const TopLoc_Location& location) {
    // By rows for column vectors: the translation ends rows 0 to 2.
    const gp_Trsf t = location.Transformation();
    MOX_MTX32 m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.m[r * 4 + c] = float(t.Value(r + 1, c + 1));
    m.m[15] = 1;
    return m;
}

std::size_t CountParts(const Handle(XCAFDoc_ShapeTool) & shapes) {
    TDF_LabelSequence labels;
    shapes->GetShapes(labels);
    std::size_t parts = 0;
    for (const TDF_Label& label : labels)
        if (!XCAFDoc_ShapeTool::IsAssembly(label)) ++parts;
    return parts;
}

}  // namespace

KafModelBuilder::KafModelBuilder(Mox_DocumentManager& document, Mox_File* file,
                                 std::vector<LevelTolerance> levels)
    : m_document(document), m_file(file), m_levels(std::move(levels)) {}

Mox_ProtoType* KafModelBuilder::Build(const Handle(TDocStd_Document) & cad, const std::wstring& title,
                                      const PartProgress& progress) {
    m_shapes = XCAFDoc_DocumentTool::ShapeTool(cad->Main());
    m_colours = XCAFDoc_DocumentTool::ColorTool(cad->Main());
    m_progress = progress;
    m_partsTotal = CountParts(m_shapes);

    TDF_LabelSequence free;
    m_shapes->GetFreeShapes(free);
    Mox_ProtoType* top = nullptr;
    if (free.Length() == 1 && XCAFDoc_ShapeTool::IsAssembly(free.First())) top = ProtoOf(free.First(), 0);
    if (!top) {
        // Loose shapes go under one assembly named after the file.
        top = NewProto(title, "top", true);
        for (const TDF_Label& label : free)
            if (Mox_ProtoType* child = ProtoOf(label, 1)) Place(top, child, TDF_Label(), TopLoc_Location());
    }
    // The document holds what was built, also when it is not written.
    top->SetCADFileTop(true);
    m_file->AddTopProtoType(top);
    m_document.AddTopProtoType(top);
    m_document.SetDefaultTopProto(top);
    return m_triangles > 0 ? top : nullptr;
}

Mox_ProtoType* KafModelBuilder::ProtoOf(const TDF_Label& label, int depth) {
    const std::string entry = Entry(label);
    const auto found = m_protos.find(entry);
    if (found != m_protos.end()) return found->second;
    if (depth > kMaxDepth || m_building.count(entry)) return nullptr;
    Mox_ProtoType* proto =
        XCAFDoc_ShapeTool::IsAssembly(label) ? MakeAssembly(label, depth) : MakePart(label);
    m_protos.emplace(entry, proto);
    return proto;
}

Mox_ProtoType* KafModelBuilder::MakeAssembly(const TDF_Label& label, int depth) {
    const std::string entry = Entry(label);
    m_building.insert(entry);
    Mox_ProtoType* assembly = NewProto(NameOf(label), entry, true);
    TDF_LabelSequence components;
    XCAFDoc_ShapeTool::GetComponents(label, components, false);
    for (const TDF_Label& component : components) {
        TDF_Label referred;
        if (!XCAFDoc_ShapeTool::GetReferredShape(component, referred)) continue;
        if (Mox_ProtoType* child = ProtoOf(referred, depth + 1))
            Place(assembly, child, component, XCAFDoc_ShapeTool::GetLocation(component));
    }
    m_building.erase(entry);
    return assembly;
}

Mox_ProtoType* KafModelBuilder::MakePart(const TDF_Label& label) {
    const std::string entry = Entry(label);
    Mox_ProtoType* part = NewProto(NameOf(label), entry, false);
    MOX_RGBA32 colour;
    if (LabelColour(m_colours, label, colour)) part->SetColor(colour);
    PartMeshResult meshed;
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(label);
    if (Mox_Mesh_Com* mesh =
            TessellatePart(part, shape, m_levels, SubShapeColours(m_shapes, m_colours, label), meshed)) {
        if (part->HasColor()) mesh->SetColor(part->GetColor());
        auto* body = new Mox_Body(part);
        body->RegisterID(0);
        body->ChangeName(part->GetProtoName());
        body->AddMeshCom(mesh);
        part->AddBody(body);
        m_triangles += meshed.triangles;
    }
    if (meshed.coarsened) ++m_partsCoarsened;
    ++m_partsDone;
    if (m_progress) m_progress(m_partsDone, m_partsTotal);
    return part;
}

Mox_ProtoType* KafModelBuilder::NewProto(const std::wstring& name, const std::string& key, bool assembly) {
    const MoxProtoTypeEnum type = assembly ? MoxProtoAssembly : MoxProtoPart;
    // The label's entry keeps the link unique where names repeat.
    const std::wstring link = name + Mox_File::ProtoTypeKey(type) + L"|" + Mox_Platform::StringToWString(key);
    std::uint32_t linkID = 0;
    m_document.GetGlobalIDManger()->RegProtoLinkString(link, linkID);
    auto* proto = new Mox_ProtoType(link, &m_document);
    proto->RegisterID(0);
    proto->SetProtoName(name);
    proto->SetType(type);
    proto->SetLODCount(std::uint32_t(m_levels.size()));
    proto->SetFile(m_file);
    auto* root = new Mox_Node(&m_document, proto);
    root->RegisterID(0);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    proto->SetNodeMode(true);
    return proto;
}

void KafModelBuilder::Place(Mox_ProtoType* assembly, Mox_ProtoType* child, const TDF_Label& component,
                            const TopLoc_Location& location) {
    auto* instance = new Mox_Instance(&m_document);
    instance->RegisterID(0);
    instance->SetProtoID(child->GetID());
    // An unnamed component carries the kernel's reference text ("=>[0:1:1:2]") as its name.
    const std::wstring name = NameOf(component);
    instance->SetInsName(name.empty() || name.rfind(L"=>[", 0) == 0 ? child->GetProtoName() : name);
    child->AddRef();
    const std::uint32_t placementID = std::uint32_t(assembly->GetChildInsNum() + 1);
    instance->SetPlacement(placementID, ToPlacement(location));
    // An instance colour covers the part's face colours too: only a component's own colour is one.
    MOX_RGBA32 colour;
    if (!component.IsNull() && LabelColour(m_colours, component, colour))
        instance->SetColor(colour.r, colour.g, colour.b, colour.a);
    assembly->AddChild(placementID, instance);
}

}  // namespace katrelon
