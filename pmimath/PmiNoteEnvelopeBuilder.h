#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PmiMathExport.h"

class Mox_PMI;

// One line of a three-dimensional note; nType 1 marks the line that carries the user name.
struct PMITextLine {
    int nType = 0;
    std::wstring strText;
};

// Envelope settings of a PMI's texts; colours are Windows colour values 0x00BBGGRR.
struct Envelope {
    bool bFrame = false;
    std::uint32_t clrBack = 0;
    std::uint32_t clrFrame = 0;
};

// Fills a user note: one text per non-empty line from the text position downwards by the
// character height (14 when it is not above 0), the suffix as a last text, and a leader
// from the anchor to the text position when wanted. The int arguments are not used.
PMIMATH_API void PMICreateNote3D(std::vector<PMITextLine>& lines, const double anchor[3],
                                 const double position[3], const int& unused, bool leader,
                                 std::wstring suffix, double height, Mox_PMI* pmi, int* unusedStatus);

// With mode 1 and enabled: sets the stub-delta flag of the first leader and, when wanted,
// gives every composite text a new envelope anchored where the first leader meets the text.
PMIMATH_API void PMISetEnvelope(int mode, bool enabled, bool stubDelta, bool setEnvelopes, Envelope& envelope,
                                Mox_PMI* pmi);

// Gives an existing PMI the distance between the two points: two leaders from the points to
// their midpoint, which replace (and free) the PMI's leaders, and the distance text at the
// midpoint, which replaces the PMI's value text. Status 0, or -1 for missing arguments.
PMIMATH_API void PMIUpdateDimesion(Mox_PMI* pmi, const double first[3], const double second[3],
                                   double* unused, int* status);
