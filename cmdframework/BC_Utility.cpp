#include "BC_Utility.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>

#include "Mox_CurveEntity.h"
#include "Mox_Ellipse.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "geometry/SoKAF_ClipLineKit.h"
#include "geometry/SoKAF_EdgeKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_WireSet.h"

int BC_Utility::location2ProjectPoint(View3DInventorViewer* viewer, const SbVec2s& pos, SbVec3f& out,
                                      const SbPlane* plane) {
    if (!viewer) return -1;
    const SbViewportRegion& region = viewer->getViewportRegion();
    const SbVec2f size = region.getViewportSize();
    const float aspect = region.getViewportAspectRatio();
    const SbVec2s pixels = region.getViewportSizePixels();
    float nx = pixels[0] > 0 ? float(pos[0]) / float(pixels[0]) : 0.0f;
    float ny = pixels[1] > 0 ? float(pos[1]) / float(pixels[1]) : 0.0f;
    // The camera's volume is drawn into the viewport stretched along its longer side.
    if (aspect > 1.0f) {
        nx = size[0] / 2 + aspect * (nx - size[0] / 2);
    } else if (aspect < 1.0f) {
        ny = size[1] / 2 + (ny - size[1] / 2) / aspect;
    }

    SoCamera* camera = viewer->getCamera();
    if (!camera) return -2;
    const SbViewVolume volume = camera->getViewVolume(0.0f);
    const float nearDistance = camera->nearDistance.getValue();
    const float farDistance = camera->farDistance.getValue();
    float depth = camera->focalDistance.getValue();
    if (depth < nearDistance || depth > farDistance) depth = (nearDistance + farDistance) / 2;

    SbLine line;
    volume.projectPointToLine(SbVec2f(nx, ny), line);
    if (plane && plane->intersect(line, out)) return 0;
    volume.getPlane(depth).intersect(line, out);
    return 0;
}

BC_Utility::EntType BC_Utility::getLinSetType(const SoPath* path) {
    if (!path) return ENT_NONE;
    const SoNode* tail = kafFullTail(path);
    if (!tail ||
        (!tail->isOfType(SoIndexedLineSet::getClassTypeId()) && !tail->isOfType(SoLineSet::getClassTypeId())))
        return ENT_NONE;
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        const SoNode* node = path->getNode(i);
        if (!node) continue;
        if (node->isOfType(SoKAF_EdgeKit::getClassTypeId())) return ENT_MESHEDGE;
        if (node->isOfType(SoKAF_WireSet::getClassTypeId())) return ENT_WIRESET;
        if (node->isOfType(SoKAF_ClipLineKit::getClassTypeId())) return ENT_CLIPLINE;
    }
    return ENT_NONE;
}

SoVertexProperty* BC_Utility::getMeshVertexProp(const SoFullPath* path) {
    const SoPath* plain = path;  // a full view of a plain path: read it as one
    if (!plain) return nullptr;
    for (int i = kafFullLength(plain) - 1; i >= 0; --i) {
        SoNode* node = plain->getNode(i);
        if (node && node->isOfType(SoKAF_MeshKit::getClassTypeId()))
            return static_cast<SoKAF_MeshKit*>(node)->getMeshVertex();
    }
    return nullptr;
}

void BC_Utility::convertMoxCurveEntityToWord(const SbMatrix& matrix, Mox_CurveEntity* curve) {
    if (!curve || ScnStoreTools::TransMox_Curve(matrix, curve) != 0) return;
    if (curve->GetCurveType() != MoxCurveEllipse) return;
    SbVec3f translation, scale;
    SbRotation rotation, scaleOrientation;
    matrix.getTransform(translation, rotation, scale, scaleOrientation);
    auto* ellipse = static_cast<Mox_Ellipse*>(curve);
    float major = 0.0f, minor = 0.0f;
    ellipse->GetRadius(major, minor);
    ellipse->SetRadius(major * scale[0], minor * scale[0]);
}
