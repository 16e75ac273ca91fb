#pragma once

#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/nodes/SoVertexShape.h>

// The vertex property of a line or face set (any vertex shape), or null for another node or a
// shape without one.
inline SoVertexProperty* kafVertexPropertyOf(SoNode* shape) {
    if (!shape || !shape->isOfType(SoVertexShape::getClassTypeId())) return nullptr;
    SoNode* vp = static_cast<SoVertexShape*>(shape)->vertexProperty.getValue();
    return vp && vp->isOfType(SoVertexProperty::getClassTypeId()) ? static_cast<SoVertexProperty*>(vp)
                                                                  : nullptr;
}
