#pragma once

// Dragging the text of a viewer-made dimension: the dimension kit's extension lines, leaders and
// text follow the dragged point. The PMI host kit calls these with the measured geometry already
// in the PMI's plane; none of them writes the model.

#include <Inventor/SbVec3f.h>

#include <string>
#include <vector>

#include "Mox_Types.h"
#include "SceneStoreExport.h"

class SoKAF_DimensionKit;

class SCENESTORE_API KafDimensionDrag {
public:
    // A distance kind: the dimension line moves parallel through P, which becomes the foot on it.
    static void EditDistanceDim(SoKAF_DimensionKit* kit, SbVec3f& point);
    // A radius (type 6) or diameter (type 4) on the circle (centre, radius) turned towards P.
    static void EditRdsOrDiaDim(SoKAF_DimensionKit* kit, const SbVec3f& centre, float radius, SbVec3f point,
                                int type);
    // An arc length on the arc about centre from start to end, its radius through P.
    static void EditArcLengthDim(SoKAF_DimensionKit* kit, const SbVec3f& centre, const SbVec3f& start,
                                 const SbVec3f& end, SbVec3f point);

    // An angle between two lines (start and end each, in the plane): the arc moves through P and
    // shows the angle on P's side.
    static void EditAngleDim(SoKAF_DimensionKit* kit, const SbVec3f line1[2], const SbVec3f line2[2],
                             SbVec3f point);
    // Special lines of the kit (dashed lines from the vertex) on each non-empty list.
    static void CreateSpecLine(SoKAF_DimensionKit* kit, std::vector<MOX_PNT32> first,
                               std::vector<MOX_PNT32> second);

    // Extension lines from the first to the last point of each non-empty list.
    static void UpdateExtendLine(SoKAF_DimensionKit* kit, std::vector<SbVec3f> first,
                                 std::vector<SbVec3f> second);
    // Two arc leaders about centre, each from the first to the second point of its list.
    static void UpdateArcLeaderInfo(SoKAF_DimensionKit* kit, MOX_PNT32 centre, std::vector<SbVec3f> first,
                                    std::vector<SbVec3f> second, double radius);
    // Every text at position turned by angle (radians) about z; a non-empty text replaces theirs.
    static void updateCompositeText(SoKAF_DimensionKit* kit, const SbVec3f& position, std::string text,
                                    const double& angle, int unused = 0);
    // The font size and text of the last text kit; 1, or 0 when a part is missing.
    static int getComtexFont(SoKAF_DimensionKit* kit, float& size, std::string& text);
    // Counter-clockwise angle from (1, 0) to (P.y, -P.x), 0 when it fails.
    static double arcTextRotation(const SbVec3f& point);
};
