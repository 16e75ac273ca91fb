#include "CModelPropertyTranslatePlc.h"

#include "HostBridgeText.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_ProtoType.h"
#include "ReadablePath.h"
#include "doc/SoKAF_MainDoc.h"

namespace {

// The value of the property for the child's prototype; a child without one has no label.
hostbridge::ChildLabel ValueOf(const std::wstring& title) {
    return [title](const Mox_Instance& child, std::wstring& label) {
        label = CModelPropertyTranslatePlc().GetMetaDataValue(child.GetProtoType(), title);
        return !label.empty();
    };
}

}  // namespace

std::wstring CModelPropertyTranslatePlc::GetMetaDataValue(Mox_ProtoType* proto, const std::wstring& title) {
    if (!proto) return std::wstring();
    for (const Mox_MetaData* entry : proto->GetAllMetaDatas())
        if (entry && entry->GetTitle() == title) return entry->GetValue();
    return std::wstring();
}

std::wstring CModelPropertyTranslatePlc::GetInstanceIDByPropertiesName(const std::wstring& propertyPath,
                                                                       const std::wstring& title,
                                                                       SoKAF_MainDoc* doc) {
    return hostbridge::ReadableToPlacement(doc, propertyPath, ValueOf(title));
}

Mox_ProtoType* CModelPropertyTranslatePlc::GetPlcIDByName(const std::wstring& segment,
                                                          const std::wstring& title, Mox_ProtoType* proto,
                                                          std::wstring& plcPath, bool& found) {
    Mox_Instance* child = hostbridge::FindChildBySegment(proto, segment, ValueOf(title));
    found = child != nullptr;
    if (!child) return nullptr;
    plcPath += L'|' + hostbridge::HexText(child->GetPlcID());
    return child->GetProtoType();
}

std::wstring CModelPropertyTranslatePlc::GetPropertyNameByID(const std::wstring& plcPath,
                                                             const std::wstring& title, SoKAF_MainDoc* doc) {
    const std::wstring topValue = GetMetaDataValue(doc ? doc->getDefaultMoxProto() : nullptr, title);
    if (topValue.empty()) return std::wstring();
    return hostbridge::PlacementToReadable(doc, plcPath, topValue, ValueOf(title));
}

Mox_ProtoType* CModelPropertyTranslatePlc::GetPropertyByPlcID(const std::wstring& plcID,
                                                              const std::wstring& title, Mox_ProtoType* proto,
                                                              std::wstring& propertyPath, bool* found) {
    std::wstring label;
    std::uint32_t count = 0;
    Mox_Instance* child =
        hostbridge::FindChildByID(proto, hostbridge::HexValue(plcID), ValueOf(title), label, count);
    if (found) *found = child != nullptr;
    if (!child) return nullptr;
    propertyPath += L'|' + label + L'(' + std::to_wstring(count) + L')';
    return child->GetProtoType();
}
