#pragma once

#include <Inventor/SbVec3f.h>

#include <vector>

#include "CPMIESymbol.h"
#include "Mox_PMITypes.h"
#include "core/SoKAF_EntityKit.h"

class SoVertexProperty;
class SoKAF_ClipDepthKitP;

// How far a clip plane has been moved: a line between two points, an end symbol at each end
// and the distance as a label with three decimals. The clip-plane display holds one, resets it
// when it makes its plane and updates it whenever the plane moves.
class SCENESTORE_API SoKAF_ClipDepthKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_ClipDepthKit);
    SO_KIT_CATALOG_ENTRY_HEADER(geomsPolyline);
    SO_KIT_CATALOG_ENTRY_HEADER(startsymbol);
    SO_KIT_CATALOG_ENTRY_HEADER(endsymbol);
    SO_KIT_CATALOG_ENTRY_HEADER(labeltext);

public:
    static void initClass();
    explicit SoKAF_ClipDepthKit(SoKAF_State* state = nullptr);

    // The entity kit's clearing only: the information part goes, with its draw style.
    int initData() override;
    // Shows or hides the symbol through the information part's draw style; the entity kit's
    // visible flag stays. Returns getVisibleFlg.
    bool setVisible(bool visible) override;

    // A line of two vertices at the origin, two empty end symbols and a label of font size 14.
    int serializeClipDepth();
    // Redraws the symbol from a to b with the distance as label; parts that do not exist are
    // skipped, and the symbols and label stay as they were while a and b coincide.
    int updateData(SbVec3f& a, SbVec3f& b, float& distance);
    // Writes the outline of one end symbol at point along direction into the vertex property.
    void setSymbolPnts(SoVertexProperty* vp, SbVec3f point, SbVec3f direction, bool start);
    // The outline points of one end symbol; the start symbol stores its orientation, the end
    // symbol reuses it, so both lie in one plane.
    int createEndSymbol(double point[3], double direction[3], float size[2], const MoxTermTypeEnum& type,
                        std::vector<_point>& first, std::vector<_point>& second, bool start);
    void setSymbolNormal(SbVec3f normal);
    SbVec3f getSymbolNormal() const;

protected:
    ~SoKAF_ClipDepthKit() override;

private:
    SoKAF_ClipDepthKitP* m_p;
};
