// Writes the seed corpus of kaf_load_fuzzer through ModelCore's own writers: small models
// that hold every entity kind, each plain, LZ4 and LZMA, with and without a password.
// Every file written is loaded back as a check; the program fails when one does not load.
//
//   kaf_seed_writer <corpus folder>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Mox_AssemblyFeature.h"
#include "Mox_Body.h"
#include "Mox_Camera.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Ellipse.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_Feat.h"
#include "Mox_FeatArrow.h"
#include "Mox_FeatHole.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_FeatPipe.h"
#include "Mox_File.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_GroupFeature.h"
#include "Mox_Hyperbola.h"
#include "Mox_Information.h"
#include "Mox_Instance.h"
#include "Mox_Layer.h"
#include "Mox_LayerFilter.h"
#include "Mox_LayerInfosSet.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_NurbsCurve.h"
#include "Mox_OutFrame.h"
#include "Mox_PMI.h"
#include "Mox_Parabola.h"
#include "Mox_PatternFeature.h"
#include "Mox_Picture.h"
#include "Mox_PlaneSurface.h"
#include "Mox_Platform.h"
#include "Mox_PolyLine.h"
#include "Mox_Preview.h"
#include "Mox_ProtoType.h"
#include "Mox_Render.h"
#include "Mox_SpacialPointEntity.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "Mox_Texture.h"
#include "Mox_UserData.h"
#include "Mox_View.h"

namespace fs = std::filesystem;

namespace {

// The password the fuzz target also loads every input with.
const wchar_t* const kPassword = L"fuzz-pass";

// ---- building a model ----

// A new prototype registered under its link text, as the loader registers the ones it reads.
Mox_ProtoType* NewProto(Mox_DocumentManager& doc, const std::wstring& name, MoxProtoTypeEnum type) {
    const std::wstring link = name + (type == MoxProtoAssembly ? L"*ASM" : L"*PRT") + L"|seed.kaf";
    std::uint32_t id = 0;
    doc.GetGlobalIDManger()->RegProtoLinkString(link, id);
    auto* proto = new Mox_ProtoType(link, &doc);
    proto->RegisterID(0);
    proto->SetProtoName(name);
    proto->SetType(type);
    return proto;
}

// A new top prototype with its own block.
Mox_ProtoType* NewTop(Mox_DocumentManager& doc, const std::wstring& name, MoxProtoTypeEnum type) {
    Mox_ProtoType* proto = NewProto(doc, name, type);
    proto->SetCADFileTop(true);
    Mox_File* file = nullptr;
    proto->RegCADFile(L"D:\\cad\\" + name + (type == MoxProtoAssembly ? L".asm" : L".prt"), file);
    proto->AddRef();
    doc.AddTopProtoType(proto);
    return proto;
}

Mox_Node* Root(Mox_DocumentManager& doc, Mox_ProtoType* proto) {
    if (proto->GetTopNode()) return proto->GetTopNode();
    auto* root = new Mox_Node(&doc, proto);
    root->RegisterID(0);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    proto->SetNodeMode(true);
    return root;
}

Mox_Node* AddNode(Mox_DocumentManager& doc, Mox_ProtoType* proto, MoxNodeTypeEnum type,
                  const std::wstring& name) {
    auto* node = new Mox_Node(&doc, proto);
    node->RegisterID(0);
    node->SetNodeType(type);
    node->SetNodeName(name);
    std::uint32_t placement = 0;
    Root(doc, proto)->AddChildNode(node->GetID(), placement);
    return node;
}

Mox_Line* Line(float x) {
    auto* line = new Mox_Line;
    line->SetEndPoint({x, 1, 0});
    return line;
}

Mox_PolyLine* Polyline(int points) {
    auto* poly = new Mox_PolyLine;
    std::vector<MOX_PNT32> pts;
    for (int i = 0; i < points; ++i) pts.push_back({float(i), float(i % 2), 0});
    poly->SetPoints(pts);
    return poly;
}

Mox_UserData* UserData(Mox_ProtoType* proto, const std::wstring& name) {
    auto* u = new Mox_UserData(proto);
    u->SetUserData(name, 1, "abc", 3, L"t");
    return u;
}

Mox_MetaData* MetaData(Mox_ProtoType* proto, const std::wstring& title) {
    auto* m = new Mox_MetaData(proto);
    m->SetTitle(title);
    m->SetType(MoxMetaDataReal);
    m->SetValue(L"2.5");
    m->SetUnits(L"kg");
    return m;
}

// Two levels of detail, one face with a plane attribute, one edge with a line attribute.
Mox_Mesh_Com* Mesh(Mox_ProtoType* proto) {
    auto* mesh = new Mox_Mesh_Com(proto);
    mesh->RegisterID(0);
    mesh->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    for (std::uint32_t level = 0; level < 2; ++level) {
        auto* info = new MeshLODInfo;
        info->triangleNum = 2;
        info->angle = 0.3f;
        info->chordHeight = 0.01f;
        info->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        info->normals.assign(4, MOX_DIR32{0, 0, 1});
        mesh->SetMeshLODInfo(level, info);
    }
    auto* face = new Mox_Mesh_Face(proto);
    face->RegisterID(0);
    for (std::uint32_t level = 0; level < 2; ++level) {
        auto* fl = new FaceLODInfo;
        fl->indices = {0, 1, 2, 1, 3, 2};
        face->SetFaceLODInfo(level, fl);
    }
    auto* plane = new Mox_PlaneFaceAttribute;
    plane->SetID(1);
    plane->SetNormal({0, 0, 1});
    face->SetGeoAttr(plane);
    face->AddMeshEdgeID(1);
    mesh->AddMeshFace(face);
    auto* edge = new Mox_Mesh_Edge(proto);
    edge->RegisterID(0);
    edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline{0, 1});
    auto* length = new Mox_LineAttribute;
    length->SetLength(1.0f);
    edge->SetGeoAttr(length);
    mesh->AddMeshEdge(edge);
    mesh->AddUserData(UserData(proto, L"source"));
    return mesh;
}

// A part with a body (mesh, every curve kind as sub lines, a line set, points), metadata,
// user data, node information, a metadata node, a preview and options.
void BuildGeometry(Mox_DocumentManager& doc) {
    Mox_ProtoType* proto = NewTop(doc, L"Bracket", MoxProtoPart);
    Root(doc, proto);
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->ChangeName(L"Body");
    body->SetColor({1, 0, 0, 1});
    body->SetMaterial({{0.1f, 0.2f, 0.3f}});
    body->AddMeshCom(Mesh(proto));
    body->AddSubLine(Line(1));
    body->AddSubLine(Polyline(3));
    auto* ellipse = new Mox_Ellipse;
    ellipse->SetRadius(3, 2);
    body->AddSubLine(ellipse);
    auto* nurbs = new Mox_NurbsCurve;
    nurbs->SetDegree(2);
    nurbs->AddKnot(0.5f);
    nurbs->AddPoint({1, 1, 1});
    body->AddSubLine(nurbs);
    auto* hyperbola = new Mox_Hyperbola;
    hyperbola->SetSemiAxis(4);
    body->AddSubLine(hyperbola);
    auto* parabola = new Mox_Parabola;
    parabola->SetFocalDistance(0.5f);
    body->AddSubLine(parabola);
    auto* set = new Mox_LineSet(proto);
    set->RegisterID(0);
    set->SetName(L"cable");
    set->SetType(MoxLineSetCable);
    set->AddLine(Polyline(2));
    body->AddLineSet(set);
    auto* point = new Mox_SpacialPointEntity(proto);
    point->SetID(1);
    point->SetName(L"origin");
    point->SetPntPosition({1, 2, 3});
    body->AddSpacialPoints(point);
    proto->AddBody(body);

    proto->AddMetaData(MetaData(proto, L"Mass"));
    proto->AddUserData(UserData(proto, L"Animation"));
    Mox_Node* meta = AddNode(doc, proto, MoxNodeTypeMetaData, L"Meta");
    meta->SetMetaData(MetaData(proto, L"Volume"));
    auto* info = new Mox_Information(proto);
    info->SetLayer(4);
    meta->AddInfo(info);

    Mox_File* file = proto->GetFile();
    file->AddOption(L"KAF_PMI_MODE", L"PARA");
    auto* preview = new Mox_Preview();
    preview->SetType(2);
    auto* bytes = static_cast<unsigned char*>(std::malloc(6));
    std::memcpy(bytes, "JFIF..", 6);
    preview->SetStream(bytes);
    preview->SetStreamSize(6);
    file->SetFilePreview(preview);
}

// A part with a PMI of every child kind, a view with camera, clip plane, connector and
// override, and a render with a texture.
void BuildAnnotation(Mox_DocumentManager& doc) {
    Mox_ProtoType* proto = NewTop(doc, L"Plate", MoxProtoPart);
    Root(doc, proto);
    auto* pmi = new Mox_PMI(proto);
    pmi->RegisterID(0);
    pmi->ChangeName(L"Dim");
    pmi->SetType(MoxPMILinearDim);
    auto* leader = new Mox_Leader();
    leader->AddCurve(Polyline(3));
    pmi->SetLeaders({leader});
    auto* exLine = new Mox_Extensionline();
    exLine->SetExLineType(MoxExtensPolyline);
    exLine->SetCurve(Polyline(2));
    pmi->SetExLines({exLine});
    auto* comText = new Mox_ComText();
    auto* text = new Mox_Text();
    text->SetText(L"12.5");
    auto* textFrame = new Mox_OutFrame();
    textFrame->SetFrameData(Line(3));
    text->AddOutFrame(textFrame);
    comText->SetTexts({text});
    auto* envelope = new Mox_Envelope();
    envelope->SetAnchorPoint(MoxAnchorPosition, {1, 2, 3});
    comText->SetEnvelope(envelope);
    pmi->AddComText(comText);
    auto* frame = new Mox_OutFrame();
    frame->SetFrameType(1);
    frame->SetFrameData(Line(9));
    pmi->SetOutFrame(frame);
    auto* special = new Mox_SpecialLine();
    special->AddCurve(new Mox_Ellipse());
    pmi->AddSpecialLine(special);
    auto* picture = new Mox_Picture();
    const unsigned char pixels[4] = {1, 2, 3, 4};
    picture->SetData(4, pixels);
    pmi->AddPicture(picture);
    pmi->AddUserData(UserData(proto, L"AnchorPoint"));
    proto->AddPMI(pmi);

    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->ChangeName(L"Section");
    view->SetUsageType(MoxViewDefault);
    auto* camera = new Mox_Camera(proto);
    camera->SetOriginPoint({0, 0, 50});
    view->SetCamera(camera);
    auto* plane = new Mox_PlaneSurface();
    plane->SetNormal({1, 0, 0});
    plane->SetDistance(4);
    view->AddClippingPlan(plane);
    view->AddPMIConnector(pmi->GetNode()->GetID());
    view->AddInsColor(L"PATH|0|1", {0, 0, 1, 1});
    proto->AddView(view);

    auto* render = new Mox_Render(proto);
    render->RegisterID(0);
    render->SetTextureName(L"Brushed");
    auto* texture = new Mox_Texture();
    texture->SetUScale(2);
    auto* image = new Mox_Picture();
    image->SetPictureSavePath(L"brushed.png");
    texture->SetTextureImage(image);
    render->SetTexture(texture);
    proto->AddRender(render);
}

Mox_Feat* Feature(Mox_DocumentManager& doc, Mox_ProtoType* proto, const std::wstring& name,
                  MoxFeatTypeEnum type) {
    Mox_Node* node = AddNode(doc, proto, MoxNodeTypeGroup, name);
    auto* feat = new Mox_Feat(proto);
    feat->RegisterID(0);
    feat->SetFeatType(type);
    feat->SetFeatName(name);
    node->SetFeat(feat);
    return feat;
}

// A part with layers, a magnetic line, a pipe, the three arrows and nested component features.
void BuildFeatures(Mox_DocumentManager& doc) {
    Mox_ProtoType* proto = NewTop(doc, L"Harness", MoxProtoPart);
    Mox_Node* layerNode = AddNode(doc, proto, MoxNodeTypeLayerInfosSet, L"Layers");
    auto* set = new Mox_LayerInfosSet(proto);
    set->SetDefaultLayer(2);
    auto* layer = new Mox_Layer(proto);
    layer->SetLayer(2);
    layer->SetLayerName(L"Wires");
    auto* member = new Mox_NodeConnector(proto);
    member->SetLinkNode(layerNode->GetID());
    layer->AddNodeConnector(member);
    set->AddLayer(layer);
    auto* filter = new Mox_LayerFilter();
    filter->SetLayerFilterName(L"Only wires");
    filter->AddMapLayerState(2, true);
    set->AddLayerFilter(filter);
    set->SetDefaultFilter(0);
    layerNode->SetLayerInfosSet(set);

    auto* magnetic = new Mox_Feat_MagneticLine();
    magnetic->SetStartPoint({0.25f, 0.5f, 0});
    magnetic->SetEndPoint({0.75f, 0.5f, 0});
    Feature(doc, proto, L"Magnetic", MoxFeatTypeMagneticLine)->SetMagneticLine(magnetic);

    auto* pipe = new Mox_Feat_Pipe();
    auto* fiber = new Mox_Pipe_Fiber_Segment();
    fiber->SetCurve(Line(100));
    pipe->AddPipeFiber(fiber);
    Feature(doc, proto, L"Cable", MoxFeatTypePipe)->SetFeatPipe(pipe);

    auto* lineArrow = new Mox_Feat_LineArrow();
    lineArrow->SetSecondAnchorPoint({1, 0, 0});
    Feature(doc, proto, L"Arrow1", MoxFeatTypeArrow)->SetArrow(lineArrow);
    auto* circular = new Mox_Feat_CircularArrow();
    circular->SetRadius(9);
    Feature(doc, proto, L"Arrow2", MoxFeatTypeArrow)->SetArrow(circular);
    auto* rightAngle = new Mox_Feat_RightAngleArrow();
    rightAngle->SetFirstLength(3);
    Feature(doc, proto, L"Arrow3", MoxFeatTypeArrow)->SetArrow(rightAngle);
    // Holes come from CAD converters only; this feature's hole segments are spliced in after saving.
    Feature(doc, proto, L"Hole", MoxFeatTypeHole);

    auto* group = new Mox_GroupFeature(&doc, proto);
    group->RegisterID(0);
    group->SetType(MoxComponentFeatGroup);
    group->SetName(L"Clips");
    group->AddChildInsPlcID(1);
    auto* pattern = new Mox_PatternFeature(&doc, proto);
    pattern->RegisterID(0);
    pattern->SetType(MoxComponentFeatPattern);
    pattern->AddChildInsPlcID(2);
    group->AddChildComponentFeat(pattern);
    auto* assembly = new Mox_AssemblyFeature(&doc, proto);
    assembly->RegisterID(0);
    assembly->SetType(MoxComponentFeatAssembly);
    assembly->SetPlcPath(L"PATH|0|1");
    assembly->AddNodeID(layerNode->GetID());
    group->AddChildComponentFeat(assembly);
    proto->AddComponentFeature(group);
}

// An assembly placing a part of the same file twice, with instance attributes, instance
// metadata and overrides. (A part in another KAF file would not load: a seed is one file.)
void BuildAssembly(Mox_DocumentManager& doc) {
    Mox_ProtoType* assembly = NewTop(doc, L"Frame", MoxProtoAssembly);
    Mox_ProtoType* part = NewProto(doc, L"Bolt", MoxProtoPart);
    part->SetFile(assembly->GetFile());
    Root(doc, part);
    for (std::uint32_t i = 1; i <= 2; ++i) {
        auto* instance = new Mox_Instance(&doc);
        instance->RegisterID(0);
        instance->SetProtoID(part->GetID());
        part->AddRef();
        MOX_MTX32 placement{{1, 0, 0, float(i), 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        instance->SetPlacement(i, placement);
        instance->SetInsName(L"Bolt-" + std::to_wstring(i));
        instance->SetColor(0, 1, 0, 1);
        instance->SetNumber(int(i));
        instance->AddMetaData(MetaData(assembly, L"Torque"));
        assembly->AddChild(i, instance);
    }
    assembly->AddInsColor(L"PATH|0|1", {1, 0, 0, 1});
    assembly->AddMetaData(MetaData(assembly, L"Mass"));
    Root(doc, assembly);
}

// An assembly and the part it places, each the top of a block of its own CAD file: saved as
// one KAF file, the file holds two blocks.
void BuildTwoBlocks(Mox_DocumentManager& doc) {
    Mox_ProtoType* assembly = NewTop(doc, L"Rig", MoxProtoAssembly);
    Root(doc, assembly);
    Mox_ProtoType* part = NewTop(doc, L"Pin", MoxProtoPart);
    Root(doc, part);
    part->AddMetaData(MetaData(part, L"Mass"));
    auto* instance = new Mox_Instance(&doc);
    instance->RegisterID(0);
    instance->SetProtoID(part->GetID());
    part->AddRef();
    instance->SetPlacement(1, MOX_MTX32{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
    assembly->AddChild(1, instance);
}

// Two assemblies, each the top of a block of its own, placing one part that belongs to the
// first block: the second block places a prototype of another block.
void BuildSharedPart(Mox_DocumentManager& doc) {
    Mox_ProtoType* frame = NewTop(doc, L"Frame", MoxProtoAssembly);
    Mox_ProtoType* rig = NewTop(doc, L"Rig", MoxProtoAssembly);
    Mox_ProtoType* part = NewProto(doc, L"Bolt", MoxProtoPart);
    part->SetFile(frame->GetFile());
    Root(doc, part);
    std::uint32_t placement = 1;
    for (Mox_ProtoType* assembly : {frame, rig}) {
        auto* instance = new Mox_Instance(&doc);
        instance->RegisterID(0);
        instance->SetProtoID(part->GetID());
        part->AddRef();
        instance->SetPlacement(placement++, MOX_MTX32{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
        assembly->AddChild(1, instance);
        Root(doc, assembly);
    }
}

// ---- the hole feature ----

std::vector<unsigned char> ReadAll(const fs::path& path) {
    std::vector<unsigned char> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

bool WriteAll(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::uint32_t U32At(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// The segments of a full hole (axis, thread and limit with their connectors), as the hole's
// own writer lays them out.
std::vector<unsigned char> HoleSegments(Mox_DocumentManager& doc) {
    Mox_Feat_Hole hole;
    hole.SetType(5);
    hole.SetDiameter(6.6);
    auto* axis = new Mox_Feat_Axis();
    axis->SetDirection({0, 0, -1});
    hole.SetFeatAxis(axis);
    auto* thread = new Mox_FeatInnerThread();
    thread->SetThreadLimitType(MoxThreadLimitToReference);
    auto* toReference = new Mox_NodeConnector(nullptr);
    toReference->SetLinkNode(2);
    thread->SetThreadLimitReference(toReference);
    hole.SetInnerThread(thread);
    auto* limit = new Mox_FeatLimit();
    limit->SetType(2);
    limit->SetValue(12.75);
    auto* reference = new Mox_NodeConnector(nullptr);
    reference->SetLinkNode(3);
    limit->SetReferenceObject(reference);
    hole.SetFeatLimit(limit);
    // A compressed block collects the segments in memory instead of a file.
    Mox_File block(&doc);
    block.SetCompressType(MoxCompressLZ4);
    std::vector<unsigned char> bytes;
    if (hole.WriteFile(&block) == MOX_SUCCESS)
        bytes.assign(block.GetSegBuffer(), block.GetSegBuffer() + block.GetSegBufferUsed());
    block.ClearSegBuffer();
    return bytes;
}

// Puts the hole segments into the empty hole feature of a plain file: right after the
// feature segment of type 3, before its END 1008.
bool SpliceHole(const fs::path& path, const std::vector<unsigned char>& hole) {
    std::vector<unsigned char> b = ReadAll(path);
    for (std::size_t at = 0; at + 28 <= b.size();) {
        const std::uint32_t kind = U32At(b, at + 16);
        const std::size_t next = at + 28 + U32At(b, at + 24);
        if (next > b.size()) return false;
        // Record 71 of a feature: payload type at offset 0.
        if (kind == MoxSegFeature && next - at >= 44 && U32At(b, at + 28 + 12) == MoxFeatTypeHole) {
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(next), hole.begin(), hole.end());
            return WriteAll(path, b);
        }
        at = next;
    }
    return false;
}

// ---- writing the variants ----

struct Model {
    const char* name;
    std::function<void(Mox_DocumentManager&)> build;
};

struct Variant {
    const char* name;
    MoxCompressTypeEnum compress;
    bool password;
};

bool LoadsBack(const fs::path& path, bool password) {
    Mox_DocumentManager doc;
    const std::wstring wpath = Mox_Platform::PathToWString(path);
    if (password) doc.SetUserDePassword(wpath, kPassword);
    return doc.LoadDocument(wpath) == MOX_SUCCESS && doc.GetTopProtoTypeNum() > 0;
}

bool WriteSeed(const fs::path& dir, const Model& model, const Variant& variant) {
    const fs::path path = dir / (std::string(model.name) + "-" + variant.name + ".kaf");
    {
        Mox_DocumentManager doc;
        model.build(doc);
        doc.SetAllFilesCompressType(variant.compress);
        if (variant.password && doc.SetPassword(kPassword) != MOX_SUCCESS) return false;
        const MOX_STATUS saved = doc.SaveDocumentAs(Mox_Platform::PathToWString(path), MoxFileSaveOneFile);
        if (saved != MOX_SUCCESS) {
            std::fprintf(stderr, "kaf_seed_writer: saving %s gave %d\n", path.c_str(), saved);
            return false;
        }
        if (std::string(model.name) == "features" && variant.compress == MoxCompressNone &&
            !SpliceHole(path, HoleSegments(doc))) {
            std::fprintf(stderr, "kaf_seed_writer: no hole feature in %s\n", path.c_str());
            return false;
        }
    }
    if (!LoadsBack(path, variant.password)) {
        std::fprintf(stderr, "kaf_seed_writer: %s does not load back\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kaf_seed_writer <corpus folder>\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The save writes its model log beside the target; keep it out of the corpus.
    const fs::path work = dir / ".seeds";
    fs::create_directories(work, ec);

    const std::vector<Model> models = {
        {"geometry", BuildGeometry}, {"annotation", BuildAnnotation}, {"features", BuildFeatures},
        {"assembly", BuildAssembly}, {"blocks", BuildTwoBlocks},      {"shared-part", BuildSharedPart},
    };
    const std::vector<Variant> variants = {
        {"plain", MoxCompressNone, false}, {"lz4", MoxCompressLZ4, false},
        {"lzma", MoxCompressLZMA, false},  {"plain-pw", MoxCompressNone, true},
        {"lz4-pw", MoxCompressLZ4, true},  {"lzma-pw", MoxCompressLZMA, true},
    };
    int written = 0;
    for (const Model& model : models) {
        for (const Variant& variant : variants) {
            if (!WriteSeed(work, model, variant)) return 1;
            ++written;
        }
    }
    for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path().extension() == ".kaf") fs::rename(entry.path(), dir / entry.path().filename(), ec);
    }
    fs::remove_all(work, ec);
    std::printf("kaf_seed_writer: %d seeds in %s\n", written, dir.c_str());
    return 0;
}
