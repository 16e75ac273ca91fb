#include "CBomExporter.h"

#include <tinyxml.h>

#include "HUtilityXMLGenerator.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_SafeFile.h"
#include "doc/SoKAF_MainDoc.h"

namespace {

// The walk goes no deeper than this: an assembly that holds itself would never end.
constexpr int kMaxDepth = 256;

std::string Utf8(const std::wstring& text) {
    return Mox_Platform::WStringToString(text);
}

std::string Path(const Mox_PlacementPath& path) {
    return Utf8(path.ToSceneHexText());
}

std::string InstanceName(const Mox_Instance& instance, const Mox_ProtoType& proto) {
    const std::wstring own = instance.GetInsName();
    return Utf8(own.empty() ? proto.GetProtoName() : own);
}

std::string HexId(std::uint32_t id) {
    return Mox_PlacementPath(std::vector<std::uint32_t>{id}).ToHexText();
}

void AddBomItems(TiXmlElement& parent, const Mox_ProtoType& proto, const Mox_PlacementPath& path, int depth) {
    if (depth > kMaxDepth) return;
    for (std::uint64_t i = 0; i < proto.GetChildInsNum(); ++i) {
        const Mox_Instance* instance = proto.GetChildIns(i);
        const Mox_ProtoType* child = instance ? instance->GetProtoType() : nullptr;
        if (!child) continue;
        const Mox_PlacementPath own = path.Child(instance->GetPlcID());
        TiXmlElement item("Item");
        item.SetAttribute("ID", Path(own));
        item.SetAttribute("ParentID", Path(path));
        item.SetAttribute("Name", InstanceName(*instance, *child));
        item.SetAttribute("PlaceID", HexId(instance->GetPlcID()));
        AddBomItems(item, *child, own, depth + 1);
        parent.InsertEndChild(item);
    }
}

void AddModels(NS_AnimEngine::HUtilityXMLGenerator& xml, const Mox_ProtoType& proto,
               const Mox_PlacementPath& path, bool onlyVisible, bool withChildren, int depth) {
    if (depth > kMaxDepth) return;
    for (std::uint64_t i = 0; i < proto.GetChildInsNum(); ++i) {
        const Mox_Instance* instance = proto.GetChildIns(i);
        const Mox_ProtoType* child = instance ? instance->GetProtoType() : nullptr;
        if (!child) continue;
        if (onlyVisible && instance->GetDisplayState() != MoxDisplayShow) continue;
        const Mox_PlacementPath own = path.Child(instance->GetPlcID());
        NS_AnimEngine::HUtilityXMLTag tag("Model", true);
        tag.AddProperty("ID", Path(own));
        tag.AddProperty("Name", InstanceName(*instance, *child));
        xml.AddTag(tag);
        if (withChildren) AddModels(xml, *child, own, onlyVisible, withChildren, depth + 1);
        xml.CloseTag(tag);
    }
}

}  // namespace

std::string CBomExporter::BomText(Mox_DocumentManager* manager) {
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "no"));
    TiXmlElement root("PBom");
    const Mox_ProtoType* top = manager ? manager->GetDefaultTopProtoType() : nullptr;
    if (top) {
        const std::wstring name = top->GetProtoName();
        root.SetAttribute("ID", Utf8(Mox_PlacementPath::DecimalTop()));
        root.SetAttribute("ParentID", "0");
        root.SetAttribute("Name", Utf8(name.empty() ? top->GetCADFileName() : name));
        root.SetAttribute("PlaceID", "0");
        AddBomItems(root, *top, Mox_PlacementPath(), 0);
    }
    document.InsertEndChild(root);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

int CBomExporter::Write(const std::filesystem::path& path) const {
    if (!m_scene) return 0;
    const std::string text = BomText(m_scene->getMoxDocManager());
    return Mox_SafeFile::WriteReplacing(path.string(), text.data(), text.size()) ? 1 : 0;
}

std::string CBomExporter::ModelList(Mox_DocumentManager* manager, bool onlyVisible, bool withChildren) {
    NS_AnimEngine::HUtilityXMLGenerator xml;
    xml.Reset();
    xml.AddRawLine("<?xml version=\"1.0\" encoding = \"UTF-8\"?>");
    NS_AnimEngine::HUtilityXMLTag models("Models", true);
    models.AddProperty("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    models.AddProperty("xsi:noNamespaceSchemaLocation", kModelsSchema);
    xml.AddTag(models);
    if (const Mox_ProtoType* top = manager ? manager->GetDefaultTopProtoType() : nullptr) {
        NS_AnimEngine::HUtilityXMLTag model("Model", true);
        model.AddProperty("ID", Utf8(Mox_PlacementPath::DecimalTop()));
        model.AddProperty("Name", Utf8(top->GetProtoName()));
        xml.AddTag(model);
        AddModels(xml, *top, Mox_PlacementPath(), onlyVisible, withChildren, 0);
        xml.CloseTag(model);
    }
    xml.CloseTag(models);
    xml.Finalize();
    return xml.GetText();
}

std::string CBomExporter::ModelList(bool onlyVisible, bool withChildren) const {
    return ModelList(m_scene ? m_scene->getMoxDocManager() : nullptr, onlyVisible, withChildren);
}
