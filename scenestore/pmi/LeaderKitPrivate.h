#pragma once

// The private record of the leader kit and the helpers its builds share.

#include <Inventor/SbVec3f.h>

#include <string>
#include <vector>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"
#include "core/KafVecConvert.h"
#include "pmi/LeaderTerminator.h"

class Mox_CurveEntity;
class Mox_Leader;
class SoFaceSet;
class SoLineSet;
class SoVertexProperty;
class SoKAF_2dEntityKit;
class SoKAF_LeaderKit;

class SoKAF_LeaderKitP {
public:
    SoKAF_LeaderKitP(SoKAF_LeaderKit* k, SoKAF_2dEntityKit* o) : kit(k), owner(o) {}

    // Type and sizes of a polyline's terminator as its build took them.
    struct Terminator {
        int type = 0;
        float along = 0;
        float across = 0;
    };
    // What the build knew of a polyline: the model leader it came from and the sign applied to
    // that leader's terminator direction.
    struct LineSource {
        int leader = -1;
        int sign = 1;
    };

    SoKAF_LeaderKit* kit;
    SoKAF_2dEntityKit* owner;             // not owned
    Mox_Leader* attached = nullptr;       // not owned
    std::vector<Terminator> terminators;  // per polyline
    std::vector<LineSource> sources;      // per polyline, of the last leader-set build
    std::size_t sourceLeaderCount = 0;    // leaders handed to that build

    // The terminator builder with the kit's wing state.
    void buildOutline(const SbVec3f& direction, float along, float across, const SbVec3f& location, int type,
                      kafleader::Outline& out);
    // The terminator that setPoints redraws for a polyline: the build's, else the kit's fields.
    Terminator terminatorOf(std::size_t polyline) const;

    // Writes iDir, bStub and anchorpnt of the owner when it is of the named type and has them.
    bool ownerIs(const char* typeName) const;
    void setOwnerSide(int side, bool stub);
    void setOwnerAnchor(const SbVec3f& anchor);

    SoLineSet* lines(bool make);
    SoFaceSet* faces();
    // The polylines of geomsPolyline: numVertices entries checked against the vertex count.
    std::vector<std::vector<SbVec3f>> polylines();

    // Redraws the terminator of polyline k with its tip at the first point, writing its points
    // from vertexAt on and its counts from entryAt on; false for fewer than two points or a zero
    // first segment.
    bool redrawTerminator(const std::vector<SbVec3f>& polyline, std::size_t k, bool reversed, int& vertexAt,
                          int& entryAt);
    // The kit's polylines into the model leaders of a set, each moving its own points.
    void writeSetBack(std::vector<Mox_Leader*>& leaders);
};

namespace kafleader {

extern const wchar_t* const kZeroDirection;

using kafvec::toDir;
using kafvec::toPnt;
using kafvec::toVec;
bool hasNaN(const MOX_PNT32& p);

// A model leader's terminator as stored: type, the extents along and across the leader, the tip
// and the direction from the tip into the leader.
struct ModelTerminator {
    MoxTermTypeEnum type = 0;
    float along = 0;
    float across = 0;
    MOX_PNT32 tip{};
    MOX_DIR32 dir{};
    explicit ModelTerminator(const Mox_Leader* leader);
    bool zeroDirection() const { return dir.x == 0 && dir.y == 0 && dir.z == 0; }
};

// Moves a model leader onto new points: its first curve takes them (a polyline all of them, a
// line the first and last; an arc keeps its own definition), its terminator keeps type and sizes
// and gets the first point as tip and, when the first segment has a length, its direction times
// sign. The stub flag is set as given.
void moveLeader(Mox_Leader* leader, Mox_CurveEntity* curve, const std::vector<SbVec3f>& points, int sign,
                bool stub);

// The vertex property of a shape, or null.
SoVertexProperty* verticesOf(SoNode* shape);

// The points of a model curve as a leader draws it: a polyline's points, a line's ends, an
// arc's tessellation over its parameter domain; nothing for other curves. False for nothing.
bool curvePoints(const Mox_CurveEntity* curve, std::vector<MOX_PNT32>& out);

}  // namespace kafleader
