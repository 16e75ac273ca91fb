#include "Mox_PMICurves.h"

#include "Mox_CurveEntity.h"
#include "Mox_CurveIO.h"
#include "Mox_CurveWrite.h"
#include "Mox_File.h"
#include "Mox_Record.h"

namespace MoxPMICurves {

void WriteCurves(MoxSegmentHead* head, Mox_File* file, const std::vector<Mox_CurveEntity*>& curves) {
    for (const Mox_CurveEntity* curve : curves) {
        if (!curve) continue;
        const MoxCurveTypeEnum type = curve->GetCurveType();
        if (type != MoxCurvePolyLine && type != MoxCurveEllipse && type != MoxCurveLine) continue;
        Mox_CurveIO::WriteCurve(head, file, curve);
    }
}

MOX_STATUS ReadCurve(const MoxControl* record, Mox_CurveEntity*& curve) {
    curve = nullptr;
    MOX_STATUS status = Mox_CurveIO::ReadCurve(record, MoxCurveReadScope::PMI, curve);
    if (status != MOX_SUCCESS || !curve) return status;
    MoxPayloadReader rec(record);
    const bool newest = (rec.Type() == Mox_CurveIO::RecordLine && rec.Version() == 3) ||
                        (rec.Type() == Mox_CurveIO::RecordPolyLine && rec.Version() == 3) ||
                        (rec.Type() == Mox_CurveIO::RecordEllipse && rec.Version() == 4);
    if (newest && rec.Has(28, 8)) {
        curve->SetCurveDispStat(rec.U32At(MoxCurveField::kDispStat) != 0);
        curve->SetCurveDispType(static_cast<MoxCurveDispTypeEnum>(rec.U32At(MoxCurveField::kDispType)));
    }
    return MOX_SUCCESS;
}

void DeleteCurves(std::vector<Mox_CurveEntity*>& curves) {
    for (Mox_CurveEntity* curve : curves) delete curve;
    curves.clear();
}

}  // namespace MoxPMICurves
