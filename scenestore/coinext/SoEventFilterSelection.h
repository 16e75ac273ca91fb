#pragma once

#include <Inventor/nodes/SoSelection.h>

#include "SceneStoreExport.h"

class SoHandleEventAction;
class SoPath;

// The pick filter of a selection node that takes the event action instead of the picked point.
typedef SoPath* SoEventPickFilterCB(void* userData, SoHandleEventAction* action);

// A selection node whose pick filter is a function of the event action. The filter is asked
// where SoSelection asks its own (mouse press and release of button 1) and answers as that one
// does; subclasses that handle events themselves call invokePickFilter.
//
// The class has no Coin type of its own: it is the SoSelection type, and a subclass registers
// under SoSelection, e.g. SO_NODE_INIT_CLASS(SoHighlight, SoSelection, "SoSelection").
class SCENESTORE_API SoEventFilterSelection : public SoSelection {
    typedef SoSelection inherited;

public:
    SoEventFilterSelection();

    // Hides SoSelection's form. A null function removes the filter; onlySelectable asks the
    // filter only for picks whose path passes through this node.
    void setPickFilterCallback(SoEventPickFilterCB* filter, void* userData = nullptr, int onlySelectable = 1);
    SoEventPickFilterCB* getPickFilterCallback() const { return filterFunc; }
    void* getPickFilterData() const { return filterData; }
    int isPickFilterOnlySelectable() const { return filterOnlySelectable; }

    // The filter's answer for the event, or null without a filter.
    SoPath* invokePickFilter(SoHandleEventAction* action) const;

    void handleEvent(SoHandleEventAction* action) override;

protected:
    ~SoEventFilterSelection() override;

private:
    static SoPath* pickedPointFilter(void* self, const SoPickedPoint* point);

    SoEventPickFilterCB* filterFunc = nullptr;
    void* filterData = nullptr;
    int filterOnlySelectable = 1;
    SoHandleEventAction* currentEvent = nullptr;  // while handleEvent runs
};
