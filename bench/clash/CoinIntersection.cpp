#include "CoinIntersection.h"

#include <Inventor/SoPath.h>
#include <Inventor/collision/SoIntersectionDetectionAction.h>

namespace {
SoIntersectionDetectionAction::Resp Count(void* closure, const SoIntersectingPrimitive*,
                                          const SoIntersectingPrimitive*) {
    ++*static_cast<long*>(closure);
    return SoIntersectionDetectionAction::NEXT_PRIMITIVE;
}
}  // namespace

long CoinIntersectionPairs(SoNode* root, float epsilon) {
    if (SoIntersectionDetectionAction::getClassTypeId() == SoType::badType())
        SoIntersectionDetectionAction::initClass();
    long pairs = 0;
    SoIntersectionDetectionAction action;
    action.setIntersectionDetectionEpsilon(epsilon);
    action.addIntersectionCallback(Count, &pairs);
    action.apply(root);
    return pairs;
}

namespace {
SoIntersectionDetectionAction::Resp Record(void* closure, const SoIntersectingPrimitive* a,
                                           const SoIntersectingPrimitive* b) {
    int i = a->path->getIndex(1), j = b->path->getIndex(1);
    if (i > j) std::swap(i, j);
    static_cast<std::set<std::pair<int, int>>*>(closure)->insert({i, j});
    return SoIntersectionDetectionAction::NEXT_SHAPE;
}
}  // namespace

std::set<std::pair<int, int>> CoinIntersectionPartPairs(SoNode* root, float epsilon) {
    if (SoIntersectionDetectionAction::getClassTypeId() == SoType::badType())
        SoIntersectionDetectionAction::initClass();
    std::set<std::pair<int, int>> pairs;
    SoIntersectionDetectionAction action;
    action.setIntersectionDetectionEpsilon(epsilon);
    action.addIntersectionCallback(Record, &pairs);
    action.apply(root);
    return pairs;
}
