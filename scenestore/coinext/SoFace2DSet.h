#pragma once

#include "coinext/SoScreenSet.h"

// Filled convex polygons in screen space (see SoScreenSet); numVertices gives the points of each
// polygon. A pick inside a polygon reports an SoFaceDetail with the polygon as face index.
class SCENESTORE_API SoFace2DSet : public SoScreenSet {
    typedef SoScreenSet inherited;
    SO_NODE_HEADER(SoFace2DSet);

public:
    static void initClass();
    SoFace2DSet();

protected:
    ~SoFace2DSet() override;
    bool isFilled() const override { return true; }
};
