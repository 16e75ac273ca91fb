#include "CoinIntersection.h"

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
