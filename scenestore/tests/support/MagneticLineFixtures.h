#pragma once

// A magnetic line for the tests: the feature of a model node, in effect, between two points in
// normalised view coordinates.

#include "Mox_Feat.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"

namespace magfix {

inline void MakeMagneticLine(Mox_ProtoType* proto, Mox_Node* node, const MOX_PNT32& start,
                             const MOX_PNT32& end) {
    auto* feature = new Mox_Feat(proto);
    feature->SetFeatType(MoxFeatTypeMagneticLine);
    auto* line = new Mox_Feat_MagneticLine;
    line->SetStartPoint(start);
    line->SetEndPoint(end);
    line->SetEffective(true);
    feature->SetMagneticLine(line);
    node->SetFeat(feature);
}

}  // namespace magfix
