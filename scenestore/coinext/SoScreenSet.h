#pragma once

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNonIndexedShape.h>
#include <Inventor/nodes/SoSubNode.h>

#include <vector>

#include "SceneStoreExport.h"

// Common base of the screen-space sets SoLine2DSet and SoFace2DSet: polylines or polygons whose
// points (x and y of the coordinates; z is not used) are drawn in screen space, so that they keep
// their size in pixels while the camera moves.
//
// A point p becomes the pixel position (from the viewport's lower left)
//   origin + translations + R(rotation) * (coordType 0 ? p scaled by the viewport size : p)
// where origin is the screen position of startPosition when location is set, else (0, 0).
// Placed sets lie at the depth of their start position (moved by depthOffset), others at the near
// plane. renderOnTop draws over the scene (depth always passes and is written as nearest). A placed
// set is clipped as a whole: the clip planes that cut its start position away hide it, and it is
// never cut partly. Picks hit a set at its screen position; lines within the pick radius.
class SCENESTORE_API SoScreenSet : public SoNonIndexedShape {
    typedef SoNonIndexedShape inherited;
    SO_NODE_ABSTRACT_HEADER(SoScreenSet);

public:
    static void initClass();

    SoMFInt32 numVertices;          // points of each polyline or polygon; -1 the rest
    SoSFInt32 coordType;            // 0 normalised viewport coordinates, 1 pixels
    SoSFBool renderOnTop;           //
    SoSFBool location;              // placed at the screen position of startPosition
    SoSFVec3f startPosition;        // object space
    SoSFVec2f translateNormalized;  // sum of the moves given in normalised coordinates
    SoSFVec2f translatePixels;      // sum of the moves given in pixels
    SoSFVec2f rotationAxis;         // turned onto rotationDirection
    SoSFVec2f rotationDirection;    // zero: no rotation
    SoSFInt32 rotationUnits;        // of rotationDirection: 0 normalised, 1 pixels
    SoSFFloat depthOffset;          // towards the viewer, in parts of the view volume's depth
    SoSFBool visible;               // false: not drawn (still picked and boxed)

    void setCoordType(int type) { coordType = type; }
    int getCoordType() const { return coordType.getValue(); }
    void setRenderOnTopFlag(bool onTop) { renderOnTop = onTop; }
    void setLocationFlag(bool placed) { location = placed; }
    void setStartPosition(const SbVec3f& point) { startPosition = point; }
    // Adds a move: mode 0 in normalised viewport coordinates, 1 in pixels.
    void setTranslateVec(int mode, const SbVec2f& move);
    // Clears the moves and the rotation.
    void loadIndentity();
    // Turns the points so that axis points from `from` to `to` (mode as for setTranslateVec).
    void setRotation(const SbVec2f& axis, int mode, const SbVec2f& from, const SbVec2f& to);
    void setDepthOffset(float offset) { depthOffset = offset; }
    void setVisiable(bool show) { visible = show; }

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
    SoScreenSet();
    ~SoScreenSet() override;

    virtual bool isFilled() const = 0;

    void generatePrimitives(SoAction* action) override;
    void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;

private:
    struct Layout;
    bool layOut(SoAction* action, Layout& layout, bool forPick) const;
};
