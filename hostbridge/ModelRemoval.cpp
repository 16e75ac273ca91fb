#include "ModelRemoval.h"

#include <Inventor/SoPath.h>

#include <algorithm>
#include <vector>

#include "CGraphOperation.h"
#include "HostBridgeText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Platform.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

namespace hostbridge {

namespace {

// The component whose children are the parent's instances: an instance's prototype component,
// a prototype component itself; null for anything else.
SoKAF_ComponentKit* ChildrenComponent(SoNode* parent) {
    if (!parent || !parent->isOfType(SoKAF_ComponentKit::getClassTypeId())) return nullptr;
    auto* kit = static_cast<SoKAF_ComponentKit*>(parent);
    switch (kit->typeEnum.getValue()) {
        case SoKAF_ComponentKit::InstanceComponentType:
            return kit->getPrototype();
        case SoKAF_ComponentKit::PrototypeComponentType:
            return kit;
        default:
            return nullptr;
    }
}

// A selected path through a kit that leaves the scene would shrink to its parent.
void DeselectPathsThrough(SoKAF_MainDoc* doc, SoNode* kit) {
    for (int i = doc->getNumSelected() - 1; i >= 0; --i)
        if (SoPath* path = doc->getPath(i); path && path->containsNode(kit)) doc->deselect(i);
}

}  // namespace

RemoveResult RemoveInstance(SoKAF_MainDoc* doc, const std::wstring& plcPath, bool needParent) {
    Mox_DocumentManager* manager = doc ? doc->getMoxDocManager() : nullptr;
    if (!manager) return RemoveResult::NoPath;
    std::vector<std::wstring> pieces = Split(plcPath, L"|");
    if (!pieces.empty() && pieces[0] == L"PATH")
        pieces.erase(pieces.begin(), pieces.begin() + std::min<std::size_t>(2, pieces.size()));
    if (pieces.empty()) return RemoveResult::NoPath;

    const std::wstring parentPath = Join(pieces, 0, pieces.size() - 1, L"|");
    const std::wstring targetPath = Join(pieces, 0, pieces.size(), L"|");
    const std::uint32_t placementID = HexValue(pieces.back());
    SoNode* parent = parentPath.empty()
                         ? static_cast<SoNode*>(doc->getTopPrototype())
                         : CGraphOperation::GetNodeByPlcPath(doc, Mox_Platform::WStringToString(parentPath));
    SoKAF_ComponentKit* component = ChildrenComponent(parent);
    if (needParent && !component) return RemoveResult::NoParent;

    // The scene follows only a deletion the model made, so that the two never disagree.
    if (manager->DelInstanceByPlcPath(ToModelForm(targetPath)) != MOX_SUCCESS)
        return RemoveResult::NotInModel;
    if (!component) return RemoveResult::NoParent;
    if (SoKAF_ComponentKit* child = component->getChildByPLCID(placementID)) {
        DeselectPathsThrough(doc, child);
        component->removeInsChildViaPLCID(placementID);
    }
    return RemoveResult::Removed;
}

}  // namespace hostbridge
