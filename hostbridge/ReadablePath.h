#pragma once

// The walk that both readable path forms share: segments "<label>(<k>)" joined by "|", where k
// counts the children of one prototype with the same label (compared without regard to case).

#include <cstdint>
#include <functional>
#include <string>

class Mox_Instance;
class Mox_ProtoType;
class SoKAF_MainDoc;

namespace hostbridge {

// The label of a child; false when the child cannot be named (it is then passed over).
using ChildLabel = std::function<bool(const Mox_Instance& child, std::wstring& label)>;

// One segment: the label before the last "(", the count between it and a closing ")" that ends
// the segment. False for a segment without a count of 1 or more.
bool ParseSegment(const std::wstring& segment, std::wstring& label, std::uint32_t& count);

// The child the segment names, or null.
Mox_Instance* FindChildBySegment(const Mox_ProtoType* proto, const std::wstring& segment,
                                 const ChildLabel& labelOf);
// The child with the placement ID, or null; label and count (from 1) are its segment's.
Mox_Instance* FindChildByID(const Mox_ProtoType* proto, std::uint32_t placementID, const ChildLabel& labelOf,
                            std::wstring& label, std::uint32_t& count);

// A readable path to a scene-form placement path: "PATH|0" for fewer than two segments or no top
// prototype, the empty text when a segment names nothing.
std::wstring ReadableToPlacement(SoKAF_MainDoc* doc, const std::wstring& readable, const ChildLabel& labelOf);
// A placement path ("PATH|0|1a", or the bare "1a") to a readable path that starts with the
// top's label and "(1)";
// the empty text when an ID names nothing.
std::wstring PlacementToReadable(SoKAF_MainDoc* doc, const std::wstring& plcPath,
                                 const std::wstring& topLabel, const ChildLabel& labelOf);

}  // namespace hostbridge
