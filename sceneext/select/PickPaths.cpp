#include "PickPaths.h"

#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoNode.h>

#include <array>

#include "core/KafPathAccess.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"

namespace {

struct PickKit {
    SoType (*classType)();
    PickKitHighlightCB* defaultSetter;
    SoType type;
    PickKitHighlightCB* setter;
};

template <class Kit>
void setKitHighlight(SoNode* kit, bool on) {
    if (kit && kit->isOfType(Kit::getClassTypeId())) static_cast<Kit*>(kit)->setHighLight(on ? 1 : 0);
}

std::array<PickKit, 3>& pickKits() {
    static std::array<PickKit, 3> kits{
        {{&SoKAF_ModelDisplay::getClassTypeId, &setKitHighlight<SoKAF_ModelDisplay>, SoType::badType(),
          nullptr},
         {&SoKAF_MagneticLineKit::getClassTypeId, &setKitHighlight<SoKAF_MagneticLineKit>, SoType::badType(),
          nullptr},
         {&SoKAF_FdtKit::getClassTypeId, &setKitHighlight<SoKAF_FdtKit>, SoType::badType(), nullptr}}};
    return kits;
}

PickKit& pickKit(PickKitKind kind) {
    return pickKits()[static_cast<std::size_t>(kind)];
}

}  // namespace

void setPickKitType(PickKitKind kind, SoType type, PickKitHighlightCB* setHighLight) {
    pickKit(kind).type = type;
    pickKit(kind).setter = setHighLight;
}

SoType getPickKitType(PickKitKind kind) {
    const PickKit& kit = pickKit(kind);
    return kit.type.isBad() ? kit.classType() : kit.type;
}

void setPickKitHighlight(PickKitKind kind, SoNode* kit, bool on) {
    const PickKit& entry = pickKit(kind);
    PickKitHighlightCB* setter = entry.type.isBad() ? entry.defaultSetter : entry.setter;
    if (kit && setter) setter(kit, on);
}

namespace pickpaths {

int nearest(const SoPath* path, int from, SoType type, const std::function<bool(SoNode*)>& test) {
    if (type.isBad()) return -1;
    const auto* full = kafAsFull(path);
    for (int i = from; i >= 0 && path; --i) {
        SoNode* node = full->getNode(i);
        if (node && node->isOfType(type) && (!test || test(node))) return i;
    }
    return -1;
}

SoPath* cutCopy(const SoPath* path, int last) {
    if (!path || last < 0 || last >= kafFullLength(path)) return nullptr;
    return kafAsFull(path)->copy(0, last + 1);
}

SoPath* cutAtNearest(const SoPath* path, SoType type, const std::function<bool(SoNode*)>& test) {
    return cutCopy(path, nearest(path, kafFullLength(path) - 1, type, test));
}

SoPath* cutAtOwner(const SoPath* path, SoType first, SoType then) {
    const int at = nearest(path, kafFullLength(path) - 1, first);
    return at < 0 ? nullptr : cutCopy(path, nearest(path, at, then));
}

SbMatrix instanceWorldMatrix(const SoPath* path, SoKAF_MainDoc* doc) {
    const auto isInstance = [](SoNode* node) {
        return static_cast<SoKAF_ComponentKit*>(node)->typeEnum.getValue() ==
               SoKAF_ComponentKit::InstanceComponentType;
    };
    const int last = nearest(path, kafFullLength(path) - 1, SoKAF_ComponentKit::getClassTypeId(), isInstance);
    if (last < 0) return SbMatrix::identity();
    int first = 0;
    for (int i = last; doc && i >= 0; --i)
        if (kafAsFull(path)->getNode(i) == doc) first = i;
    SoPath* part = kafAsFull(path)->copy(first, last - first + 1);
    part->ref();
    SoKAF_State* state = doc ? doc->getKAFState() : nullptr;
    SoKAF_GetMatrixAction action(state ? state->getViewportRegion() : SbViewportRegion());
    action.setWithUserMatrixFlg(1);
    action.apply(part);
    const SbMatrix matrix = action.getMatrix();
    part->unref();
    return matrix;
}

}  // namespace pickpaths
