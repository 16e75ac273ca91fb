// The placement-path tools of ScnStoreTools: they find the component kits of the document layer
// on a path.
#include <Inventor/SoFullPath.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodekits/SoBaseKit.h>

#include <functional>
#include <vector>

#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "doc/ComponentKitLookup.h"

namespace {

// Index of the first component kit of the path, -1 without one.
int firstComponentKit(const SoPath* path) {
    const int length = kafFullLength(path);
    for (int i = 0; i < length; ++i)
        if (kafIsComponentKit(path->getNode(i))) return i;
    return -1;
}

// Finds the first component kit below node, not looking through component kits, that accepts;
// appends the child indices that lead to it.
bool findComponentBelow(SoNode* node, const std::function<bool(SoNode*)>& accepts,
                        std::vector<int>& indices) {
    SoChildList* children = node->getChildren();
    if (!children) return false;
    for (int i = 0; i < children->getLength(); ++i) {
        SoNode* child = (*children)[i];
        indices.push_back(i);
        if (kafIsComponentKit(child)) {
            if (accepts(child)) return true;
        } else if (findComponentBelow(child, accepts, indices)) {
            return true;
        }
        indices.pop_back();
    }
    return false;
}

// Extends the path from its tail down to the first component kit that accepts; its tail on success.
SoNode* appendComponentBelow(SoPath& path, const std::function<bool(SoNode*)>& accepts) {
    std::vector<int> indices;
    if (!findComponentBelow(kafFullTail(&path), accepts, indices)) return nullptr;
    for (int index : indices) path.append(index);
    return kafFullTail(&path);
}

}  // namespace

int ScnStoreTools::StrPathToSoPath(SoNode* root, const std::string& text, SoPath& path) {
    path.truncate(0);
    if (!root) return -1;
    SoNode* start = nullptr;
    SoSearchAction search;
    const SoType docType = SoType::fromName("KAF_MainDoc");
    if (!docType.isBad()) {
        search.setType(docType, TRUE);
        search.setInterest(SoSearchAction::FIRST);
        search.setSearchingAll(TRUE);
        search.apply(root);
    }
    SoPath* toDoc = search.getPath();
    if (toDoc && kafFullTail(toDoc)->isOfType(SoBaseKit::getClassTypeId())) {
        SoNode* top = static_cast<SoBaseKit*>(kafFullTail(toDoc))->getPart("topProto", FALSE);
        if (top) {
            path.setHead(root);
            for (int i = 1; i < kafFullLength(toDoc); ++i) path.append(toDoc->getIndex(i));
            if (!appendComponentBelow(path, [top](SoNode* kit) { return kit == top; })) {
                path.truncate(0);
                return -1;
            }
            start = top;
        }
    }
    if (!start) {
        if (kafComponentKind(root) != kKafPrototypeKit) return -1;
        path.setHead(root);
        start = root;
    }
    if (text.empty()) return 0;

    const std::vector<std::uint32_t> levels =
        Mox_PlacementPath::ParseHexLevels(Mox_Platform::StringToWString(text));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::uint32_t wanted = levels[i];
        SoNode* instance = appendComponentBelow(path, [wanted](SoNode* kit) {
            std::uint32_t plcId = 0;
            return kafInstanceComponentPlcID(kit, plcId) && plcId == wanted;
        });
        const bool last = i + 1 == levels.size();
        if (!instance || (!last && !appendComponentBelow(path, [](SoNode* kit) {
                return kafComponentKind(kit) == kKafPrototypeKit;
            }))) {
            path.truncate(0);
            return -1;
        }
    }
    return 0;
}

int ScnStoreTools::SoPathToStrPath(const SoPath* path, std::string& text) {
    const int first = firstComponentKit(path);
    if (first < 0) return -1;
    text = Mox_PlacementPath(kafInstanceLevels(path, first + 1)).ToHexText();
    return 0;
}

bool ScnStoreTools::IsPathEqual(const SoFullPath* a, const SoFullPath* b) {
    if (!a || !b) return false;
    const int first = firstComponentKit(a);
    if (first < 0) return false;
    int inB = -1;
    for (int i = 0; i < kafFullLength(b); ++i)
        if (b->getNode(i) == a->getNode(first)) {
            inB = i;
            break;
        }
    if (inB < 0) return false;
    const int lengthA = kafFullLength(a) - first;
    if (kafFullLength(b) - inB != lengthA) return false;
    for (int i = 0; i < lengthA; ++i)
        if (a->getNode(first + i) != b->getNode(inB + i)) return false;
    return true;
}
