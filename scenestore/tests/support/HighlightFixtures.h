#pragma once

#include <Inventor/SoPath.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoSelection.h>

#include "core/SoFilledHighlightRenderAction.h"

// A selection node with a pre-highlight list, as the scene's highlight node has.
class TestHighlightSelection : public SoSelection, public SoKAF_HighlightSource {
public:
    SoPathList highlighted;
    int getNumHighlighted() const override { return highlighted.getLength(); }
    const SoPathList* getHighlightList() const override { return &highlighted; }
    void highlightChild(int index) {
        SoPath* path = new SoPath(this);
        path->append(index);
        highlighted.append(path);
    }

protected:
    ~TestHighlightSelection() override = default;
};
