#pragma once

#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFEnum.h>

#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_CurveEntity;
class Mox_LineSet;
class SoVertexProperty;
class SoKAF_WireSetP;

// The curves of model line sets drawn as wires. Two forms may live side by side: the indexed
// form (vertexProp + lineSetPkg) of one line set, and the per-curve form (lineSet) of several line
// sets or a list of curves, with one pick detail per curve naming the model curve itself. The
// model curves must outlive the kit.
class SCENESTORE_API SoKAF_WireSet : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_WireSet);
    SO_KIT_CATALOG_ENTRY_HEADER(vertexProp);
    SO_KIT_CATALOG_ENTRY_HEADER(lineSetPkg);
    SO_KIT_CATALOG_ENTRY_HEADER(lineSet);

public:
    // The model's line-set types 0, 1 and 2 are these values (OTHERLINE differs from the curve kit's).
    enum WireType {
        WIRE_TYPE_UNKNOWN = 0,
        WIRE_TYPE_PIPE = 1,
        WIRE_TYPE_OTHERLINE = 2,
        WIRE_TYPE_DRAWING = 10
    };

    SoMFNode lineSets;  // declared only
    SoSFEnum wireType;

    static void initClass();
    explicit SoKAF_WireSet(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                           SoKAF_EntityKit* parent = nullptr);

    // Empties the info part and the details, sets an unlit look and the shape hints; the geometry
    // parts stay.
    int initData() override;
    // The indexed form of one line set: 0; -1 for null, -2 without curves or at the first curve
    // that cannot be drawn (then lineSetPkg is dropped; vertices already added stay).
    int serializeFromMOX_SubLine(Mox_LineSet* lineSet, bool flag);
    // The per-curve form of every curve of the line sets: 0 when any curve was added, else -1.
    int serializeFromMOX_SubLine(std::vector<Mox_LineSet*>& lineSets, bool flag);
    // Appends the curves (null ones skipped) to the per-curve form without clearing the kit;
    // style and colour come from the last non-null curve. 0, or -1 when none was added.
    int serializeFromMOX_Curves(const std::vector<Mox_CurveEntity*>& curves, bool flag);

    SoVertexProperty* getVertexProp();
    int getNumCurve() const { return 0; }

    // A pick on the per-curve form reports the model curve hit, with its vertices.
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoKAF_WireSet() override;

private:
    friend class SoKAF_WireSetP;
    SoKAF_WireSetP* m_p;
};
