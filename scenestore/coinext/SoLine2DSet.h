#pragma once

#include "coinext/SoScreenSet.h"

// Polylines in screen space (see SoScreenSet); numVertices gives the points of each polyline.
// A pick reports an SoLineDetail with the polyline as line index and the segment as part index.
class SCENESTORE_API SoLine2DSet : public SoScreenSet {
    typedef SoScreenSet inherited;
    SO_NODE_HEADER(SoLine2DSet);

public:
    static void initClass();
    SoLine2DSet();

protected:
    ~SoLine2DSet() override;
    bool isFilled() const override { return false; }
};
