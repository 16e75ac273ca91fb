#pragma once

#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoSubNode.h>

#include "SceneStoreExport.h"

// The face set of the mesh kits: triangles in coordIndex, each closed by -1, one materialIndex
// entry per triangle, vertices usually in vertexProperty. A pick on it gives an SoFaceDetail
// whose face index is the picked triangle's position in coordIndex. It is the only shape that
// the clash engine collects, so it is a type of its own.
class SCENESTORE_API SoBrepFaceSet : public SoIndexedFaceSet {
    typedef SoIndexedFaceSet inherited;
    SO_NODE_HEADER(SoBrepFaceSet);

public:
    static void initClass();
    SoBrepFaceSet();

protected:
    ~SoBrepFaceSet() override;
};
