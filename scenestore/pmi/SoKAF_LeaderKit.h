#pragma once

#include <Inventor/SbBox3f.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFBox3f.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>

#include <vector>

#include "Mox_Types.h"
#include "core/SoKAF_BaseKit.h"

class Mox_Leader;
class Mox_PMI;
class Mox_PolyLine;
class TiXmlElement;
class SoKAF_2dEntityKit;
class SoKAF_LeaderKitP;

// The leaders of one PMI in its annotation plane (the x-y plane of the PMI's local coordinates):
// every leader line in one line set, every terminator in one face set, and for a leader with a
// stub a short landing line of fixed screen length. A note holds one kit per model leader, a
// dimension one kit for all its leaders.
class SCENESTORE_API SoKAF_LeaderKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_LeaderKit);
    SO_KIT_CATALOG_ENTRY_HEADER(information);
    SO_KIT_CATALOG_ENTRY_HEADER(geomsPolyline);
    SO_KIT_CATALOG_ENTRY_HEADER(geomsPolylineList);
    SO_KIT_CATALOG_ENTRY_HEADER(terminator);
    SO_KIT_CATALOG_ENTRY_HEADER(stubline);

public:
    enum LeaderTypeEnum { TypeUnknown = 0, TypeLinear = 1, TypeAngular = 2 };
    // The terminator types of the model.
    enum LeaderTerminatorTypeEnum {
        TermNone = 0,
        TermOpenArrow = 1,
        TermClosedArrow = 2,
        TermFilledArrow3 = 3,
        TermFilledArrow = 4,
        TermCircle = 5
    };

    SoSFEnum emLineType;
    SoSFBox3f clipBox;
    SoSFFloat stubWidth;
    SoSFBool bFixedFlg;
    SoSFVec2f arrowSize;  // along the leader, across it
    SoSFInt32 arrowType;
    SoSFVec3f anchorpnt;
    SoSFBool bEndDirFlg;  // TRUE: the terminator builds work out and store arrowDir
    SoSFVec3f arrowDir;   // wing direction of the terminators

    static void initClass();
    explicit SoKAF_LeaderKit(SoKAF_State* state = nullptr, SoKAF_2dEntityKit* owner = nullptr);

    // The note build from one model leader; 1.
    int initData(Mox_Leader* leader, Mox_PMI* pmi);
    // The leader set of a dimension, cut back at the text box; 1 when a line or a terminator was
    // set, else 0.
    int initData(const std::vector<Mox_Leader*>& leaders, const MOX_BOX32& textBox, Mox_PMI* pmi);
    // Polylines made by the user; the first one's terminator from arrowType and arrowSize.
    void createLeader(const std::vector<std::vector<SbVec3f>>& polylines);
    // Every vertex of the leader lines, polylines one after another.
    std::vector<SbVec3f> getPoints();

    void setAnchor(const SbVec3f& anchor);
    void setTerminatorType(const LeaderTerminatorTypeEnum& type);
    void setTerminatorHeightAndWidth(float first, float second);
    // The sizes of the first terminator drawn from the model leaders, along the leader and across
    // it; false when none is drawn.
    bool getDrawnTerminatorSize(float& along, float& across) const;
    void setFixFlg(bool fixed);
    bool getFixFlg() const;

    // A horizontal stub of length screen units from the anchor (to the left when negative); 0.
    int CreateStubLine(const SbVec3f& anchor, float length);
    // Moves an existing stub; side 1 turns it to the left.
    void setStub(const SbVec3f& anchor, float length, int side);
    // Replaces the last point of points (when there is one) by start + direction * length; 0.
    int CreateStubLine3D(const SbVec3f& start, const SbVec3f& direction, float length,
                         std::vector<MOX_PNT32>& points);

    // New points for the lines; the first terminator follows the first polyline.
    void setPoints(const std::vector<std::vector<SbVec3f>>& polylines);
    // As above; the first terminator or, with allLeaders, every one follows its polyline, turned
    // round where reversed says so.
    void setPoints(const std::vector<std::vector<SbVec3f>>& polylines, const std::vector<bool>& reversed,
                   bool allLeaders);

    // writeBack: the kit's points into the model leader (which the kit is then attached to);
    // otherwise the kit is rebuilt from it.
    void serializeFromMOX_Lead(Mox_Leader* leader, bool writeBack);
    // writeBack: the kit's polylines move the dimension's model leaders in place, each keeping its
    // terminator type, sizes and curve kind (an arc keeps its own definition); the list keeps its
    // leaders, and polylines beyond them are appended as new leaders, which the caller hands on
    // with Mox_PMI::SetLeaders. Otherwise the leader set is rebuilt in place, cut back at the text
    // box unless the PMI faces the screen.
    void serializeFromMOX_Lead(std::vector<Mox_Leader*>& leaders, const SbBox3f& textBox, int unused,
                               bool writeBack, bool parallelToScreen);

    // The "Leader" element of the user-note format for the kit's model leader (that of the last
    // single-leader write-back), appended to parent: "Type" only, its "Terminator" and the
    // "Polyline" of its first curve. False without a model leader.
    bool WriteToXml(TiXmlElement* parent);
    // The leader's "Terminator", the "Polyline" of its first curve, a polyline's "Polyline"; 1.
    int SerializeLeaderTerminator(Mox_Leader* leader, TiXmlElement* element);
    int SerializeLeaderPlayline(Mox_Leader* leader, TiXmlElement* element);
    int SerializePlayLine(Mox_PolyLine* line, TiXmlElement* element);

    // The model leader of the last single-leader write-back, or null.
    Mox_Leader* getAttachedLeader() const;
    SoKAF_2dEntityKit* getOwner() const;

protected:
    ~SoKAF_LeaderKit() override;
    int initData() override;

private:
    friend class SoKAF_LeaderKitP;
    SoKAF_LeaderKitP* m_p;
};

// Whether a stored point differs from a scene point in x, y or z (exactly; NaN differs).
SCENESTORE_API bool pointDiffers(const MOX_PNT32& a, const SbVec3f& b);
