#include "coinext/SoEventFilterSelection.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoHandleEventAction.h>

SoEventFilterSelection::SoEventFilterSelection() = default;

SoEventFilterSelection::~SoEventFilterSelection() = default;

void SoEventFilterSelection::setPickFilterCallback(SoEventPickFilterCB* filter, void* userData,
                                                   int onlySelectable) {
    filterFunc = filter;
    filterData = userData;
    filterOnlySelectable = onlySelectable;
    // SoSelection's own event handling asks its filter; route that question to this one.
    inherited::setPickFilterCallback(filter ? &pickedPointFilter : nullptr, this, onlySelectable != 0);
}

SoPath* SoEventFilterSelection::invokePickFilter(SoHandleEventAction* action) const {
    return filterFunc ? filterFunc(filterData, action) : nullptr;
}

void SoEventFilterSelection::handleEvent(SoHandleEventAction* action) {
    SoHandleEventAction* outer = currentEvent;
    currentEvent = action;
    inherited::handleEvent(action);
    currentEvent = outer;
}

SoPath* SoEventFilterSelection::pickedPointFilter(void* self, const SoPickedPoint* point) {
    auto* selection = static_cast<SoEventFilterSelection*>(self);
    if (!selection->currentEvent) return point ? point->getPath() : nullptr;
    return selection->invokePickFilter(selection->currentEvent);
}
