#include "CModelNameTranslatePlc.h"

#include "HostBridgeText.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "ReadablePath.h"
#include "doc/SoKAF_MainDoc.h"

namespace {

// The instance name, else the name of the instance's prototype.
bool NameOf(const Mox_Instance& child, std::wstring& label) {
    label = child.GetInsName();
    if (label.empty())
        if (const Mox_ProtoType* proto = child.GetProtoType()) label = proto->GetProtoName();
    return true;
}

}  // namespace

std::wstring CModelNameTranslatePlc::GetInstanceIDByName(const std::wstring& namePath, SoKAF_MainDoc* doc) {
    return hostbridge::ReadableToPlacement(doc, namePath, NameOf);
}

Mox_ProtoType* CModelNameTranslatePlc::GetPlcIDByName(const std::wstring& segment, Mox_ProtoType* proto,
                                                      std::wstring& plcPath, bool* found) {
    Mox_Instance* child = hostbridge::FindChildBySegment(proto, segment, NameOf);
    if (found) *found = child != nullptr;
    if (!child) return nullptr;
    plcPath += L'|' + hostbridge::HexText(child->GetPlcID());
    return child->GetProtoType();
}

std::wstring CModelNameTranslatePlc::GetNameByID(const std::wstring& plcPath, SoKAF_MainDoc* doc) {
    const Mox_ProtoType* top = doc ? doc->getDefaultMoxProto() : nullptr;
    return top ? hostbridge::PlacementToReadable(doc, plcPath, top->GetProtoName(), NameOf) : std::wstring();
}

Mox_ProtoType* CModelNameTranslatePlc::GetNameByPlcID(const std::wstring& plcID, Mox_ProtoType* proto,
                                                      std::wstring& namePath, bool* found) {
    std::wstring label;
    std::uint32_t count = 0;
    Mox_Instance* child = hostbridge::FindChildByID(proto, hostbridge::HexValue(plcID), NameOf, label, count);
    if (found) *found = child != nullptr;
    if (!child) return nullptr;
    namePath += L'|' + label + L'(' + std::to_wstring(count) + L')';
    return child->GetProtoType();
}
