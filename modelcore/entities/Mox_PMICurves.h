#pragma once

#include <vector>

#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// Curves as the annotation segments store them: lines, polylines and ellipses only.
namespace MoxPMICurves {

// Writes each curve by its type (1 polyline, 2 ellipse, 3 line); other types write nothing.
// The results of the single curves are not looked at.
void WriteCurves(MoxSegmentHead* head, Mox_File* file, const std::vector<Mox_CurveEntity*>& curves);

// A new curve from a polyline, ellipse or line record of a version the annotation reader
// accepts: 0 with `curve` null for other records and versions, -1009 for a record shorter
// than its layout. The newest record versions carry display state and display type, and
// those are taken too, so that a curve keeps them through a save and reload.
MOX_STATUS ReadCurve(const MoxControl* record, Mox_CurveEntity*& curve);

// Deletes the curves and empties the list.
void DeleteCurves(std::vector<Mox_CurveEntity*>& curves);

}  // namespace MoxPMICurves
