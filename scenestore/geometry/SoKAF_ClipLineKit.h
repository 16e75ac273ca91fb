#pragma once

#include <Inventor/SbMatrix.h>
#include <Inventor/SbVec3f.h>

#include <vector>

#include "core/SoKAF_EntityKit.h"
#include "geometry/MeshTools.h"

class Mox_CurveEntity;
class Mox_GeometryAttribute;
class SoKAF_ClipLineKitP;

// Section lines over one point list, one indexed line set per polyline, always black, 1.2 pixels
// wide, unlit, over everything and uncut by the clip planes in force. With the cut face's
// attribute each line set also carries its analytic section curve as user data, owned by the kit.
class SCENESTORE_API SoKAF_ClipLineKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_ClipLineKit);
    SO_KIT_CATALOG_ENTRY_HEADER(transMat);
    SO_KIT_CATALOG_ENTRY_HEADER(depthBuf);
    SO_KIT_CATALOG_ENTRY_HEADER(clipLine);
    SO_KIT_CATALOG_ENTRY_HEADER(clipLineList);

public:
    static void initClass();
    explicit SoKAF_ClipLineKit(SoKAF_State* state = nullptr);

    // 0; -1 for no points or no polylines, -3 when no polyline names only listed points. On
    // failure the kit keeps its previous lines and their section curves.
    int serializeFromTools_ClipLine(std::vector<_vtx> points, std::vector<std::vector<int>> polylines,
                                    bool flag);
    int serializeFromTools_ClipLine(std::vector<_vtx> points, std::vector<std::vector<int>> polylines,
                                    const SbVec3f& normal, Mox_GeometryAttribute* attribute, bool flag);
    void setTransMatrix(const SbMatrix& matrix);
    // The section curves of the current lines, in line order (lines without one left out).
    const std::vector<Mox_CurveEntity*>& getSectionCurves() const;

    int initData() override;
    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoKAF_ClipLineKit() override;

private:
    SoKAF_ClipLineKitP* m_p;
};
