#include "PmiMeasureBuilder.h"

#include <vector>

#include "Mox_PMI.h"
#include "PmiBuilderSupport.h"

using namespace PmiBuilderSupport;

namespace {

// Measured points A and B, their arrow points a and b, extension lines from eA to a and eB to b.
void BuildMeasure(const double* A, const double* B, const double* a, const double* b, const double* eA,
                  const double* eB, const double* text, double height, Mox_PMI* pmi, int* status) {
    const MOX_MTX32 identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    pmi->SetDefPlane(identity);

    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, a, text, true, false);
    AddLeader(leaders, b, text, true, false);
    std::vector<Mox_Extensionline*> exLines;
    AddExLine(exLines, eA, a);
    AddExLine(exLines, eB, b);
    if (!leaders.empty()) pmi->SetLeaders(leaders);
    if (!exLines.empty()) pmi->SetExLines(exLines);

    // Texts of measurements read along the model's Y with their up along X; the scene turns
    // them to face the viewer.
    const double xAxis[3] = {0, 1, 0}, yAxis[3] = {1, 0, 0};
    AddValueText(pmi, LengthText(Distance(A, B)), text, xAxis, yAxis, height);

    pmi->SetDisplay(true);
    pmi->SetParallelScreen(true);
    pmi->SetDim(3);
    SetStatus(status, 0);
}

bool Refused(const double points[][3], const double* text, Mox_PMI* pmi, int* status) {
    if (points && text && pmi) return false;
    SetStatus(status, -1);
    return true;
}

void BuildSixPoint(const double points[][3], const double* eA, const double* eB, const double* text,
                   double height, Mox_PMI* pmi, int* status) {
    BuildMeasure(points[2], points[5], points[2], points[5], eA, eB, text, height, pmi, status);
}

}  // namespace

void PMICreateCntToCnt(const double points[][3], const double text[3], double height, Mox_PMI* pmi,
                       int* status, double*) {
    if (Refused(points, text, pmi, status)) return;
    BuildMeasure(points[0], points[2], points[1], points[3], points[0], points[2], text, height, pmi, status);
}

void PMICreateAxToAx(const double points[][3], const double text[3], double height, Mox_PMI* pmi, int* status,
                     double*) {
    if (Refused(points, text, pmi, status)) return;
    BuildSixPoint(points, points[1], points[4], text, height, pmi, status);
}

void PMICreatePntToFace(const double points[][3], const double text[3], double height, Mox_PMI* pmi,
                        int* status, double*) {
    if (Refused(points, text, pmi, status)) return;
    BuildSixPoint(points, points[1], points[4], text, height, pmi, status);
}

void PMICreatePLNTOPLN(const double points[][3], const double text[3], double height, Mox_PMI* pmi,
                       int* status, double*) {
    if (Refused(points, text, pmi, status)) return;
    double midA[3], midB[3];
    for (int i = 0; i < 3; ++i) {
        midA[i] = (points[0][i] + points[1][i]) / 2.0;
        midB[i] = (points[3][i] + points[4][i]) / 2.0;
    }
    BuildSixPoint(points, midA, midB, text, height, pmi, status);
}
