#include "ReadablePath.h"

#include <vector>

#include "HostBridgeText.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "doc/SoKAF_MainDoc.h"

namespace hostbridge {

namespace {

// The same label, without regard to case.
bool SameLabel(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && Lower(a) == Lower(b);
}

template <typename Visit>
void ForEachNamedChild(const Mox_ProtoType* proto, const ChildLabel& labelOf, Visit visit) {
    if (!proto) return;
    for (std::uint64_t i = 0; i < proto->GetChildInsNum(); ++i) {
        Mox_Instance* child = proto->GetChildIns(i);
        std::wstring label;
        if (child && labelOf(*child, label) && !visit(*child, label)) return;
    }
}

}  // namespace

bool ParseSegment(const std::wstring& segment, std::wstring& label, std::uint32_t& count) {
    label.clear();
    count = 0;
    const std::size_t open = segment.rfind(L'(');
    if (open == std::wstring::npos || segment.size() < open + 3 || segment.back() != L')') return false;
    std::uint64_t value = 0;
    for (std::size_t i = open + 1; i + 1 < segment.size(); ++i) {
        if (segment[i] < L'0' || segment[i] > L'9') return false;
        value = value * 10 + static_cast<std::uint64_t>(segment[i] - L'0');
        if (value > 0xFFFFFFFFull) return false;
    }
    if (value == 0) return false;
    label = segment.substr(0, open);
    count = static_cast<std::uint32_t>(value);
    return true;
}

Mox_Instance* FindChildBySegment(const Mox_ProtoType* proto, const std::wstring& segment,
                                 const ChildLabel& labelOf) {
    std::wstring wanted;
    std::uint32_t count = 0;
    if (!ParseSegment(segment, wanted, count)) return nullptr;
    Mox_Instance* match = nullptr;
    ForEachNamedChild(proto, labelOf, [&](Mox_Instance& child, const std::wstring& label) {
        if (SameLabel(label, wanted) && --count == 0) match = &child;
        return !match;
    });
    return match;
}

Mox_Instance* FindChildByID(const Mox_ProtoType* proto, std::uint32_t placementID, const ChildLabel& labelOf,
                            std::wstring& label, std::uint32_t& count) {
    label.clear();
    count = 0;
    // The first child with the ID, then its place among the children of the same label.
    Mox_Instance* match = nullptr;
    ForEachNamedChild(proto, labelOf, [&](Mox_Instance& child, const std::wstring& own) {
        if (child.GetPlcID() != placementID) return true;
        match = &child;
        label = own;
        return false;
    });
    if (!match) return nullptr;
    ForEachNamedChild(proto, labelOf, [&](Mox_Instance& child, const std::wstring& own) {
        if (SameLabel(own, label)) ++count;
        return &child != match;
    });
    return match;
}

std::wstring ReadableToPlacement(SoKAF_MainDoc* doc, const std::wstring& readable,
                                 const ChildLabel& labelOf) {
    std::wstring path = L"PATH|0";
    const Mox_ProtoType* proto = doc ? doc->getDefaultMoxProto() : nullptr;
    const std::vector<std::wstring> segments = Split(readable, L"|");
    if (!proto || segments.size() < 2) return path;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        Mox_Instance* child = FindChildBySegment(proto, segments[i], labelOf);
        if (!child) return std::wstring();
        path += L'|';
        path += HexText(child->GetPlcID());
        proto = child->GetProtoType();
    }
    return path;
}

std::wstring PlacementToReadable(SoKAF_MainDoc* doc, const std::wstring& plcPath,
                                 const std::wstring& topLabel, const ChildLabel& labelOf) {
    const Mox_ProtoType* proto = doc ? doc->getDefaultMoxProto() : nullptr;
    if (!proto) return std::wstring();
    std::wstring readable = topLabel + L"(1)";
    const std::vector<std::wstring> segments = Split(plcPath, L"|");
    const std::size_t first = !segments.empty() && segments[0] == L"PATH" ? 2 : 0;
    for (std::size_t i = first; i < segments.size(); ++i) {
        std::wstring label;
        std::uint32_t count = 0;
        Mox_Instance* child = FindChildByID(proto, HexValue(segments[i]), labelOf, label, count);
        if (!child) return std::wstring();
        readable += L'|' + label + L'(' + std::to_wstring(count) + L')';
        proto = child->GetProtoType();
    }
    return readable;
}

}  // namespace hostbridge
