#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_CurveEntity.h"
#include "Mox_PMITypes.h"
#include "Mox_Types.h"
#include "PmiMathExport.h"

class Mox_ComText;
class Mox_Extensionline;
class Mox_Leader;
class Mox_PMI;
class Mox_SpecialLine;

// Static helpers of the PMI builders: the value texts of dimensions, the model objects
// (leaders, extension lines, special lines, envelopes and their curves) made from point
// lists, and the composite texts of dimension values.
//
// Value texts are narrow text in code page 936, in buffers made with new[] that the
// caller frees with delete[]; PmiAnsiToWide (PmiCodePage.h) turns them into wide text.
// Every model object made here is new and passes to the vector or object it is handed to.
class PMIMATH_API CDimSymUitity {
public:
    CDimSymUitity() {}
    CDimSymUitity(const CDimSymUitity&) {}
    CDimSymUitity& operator=(const CDimSymUitity&) { return *this; }
    virtual ~CDimSymUitity() {}

    // --- Value texts -----------------------------------------------------------------

    // Length text with two decimals, trailing zero dropped unless the value is whole
    // ("12.00", "12.5", "12.35"). -1 for a negative, non-finite or out-of-range value
    // (nothing allocated, outputs untouched).
    static int ValToStr(const double& value, int* length, char** text);
    // Angle in degrees with at most two decimals and the angle mark 0xA9 0x62; the sign
    // is dropped. -1 for a non-finite or out-of-range angle.
    static int AngValToStr(double angle, int* length, char** text);
    // Length of the arc from points[0] to points[1] about centre, counter-clockwise about
    // normal, and its text with at most two decimals. -920 when it cannot be computed.
    static int ArcValToStr(const double* centre, double radius, const double points[2][3],
                           const double* normal, double* arcLength, char** text);

    // --- Element builders ------------------------------------------------------------

    // Linear leader on the points with an arrow head (type 4, 3.36 x 1.12) when wanted,
    // anchored at anchor. -1 when the points give no curve (nothing appended).
    static int FillLeaderData(const std::vector<MOX_PNT32>& points, MOX_PNT32 anchor,
                              std::vector<Mox_Leader*>& leaders, bool terminator, bool stubDelta);
    // Same with a given terminator type, used when useType is set (else none).
    static int FillLeaderData(const MoxTermTypeEnum& type, const std::vector<MOX_PNT32>& points,
                              MOX_PNT32 anchor, std::vector<Mox_Leader*>& leaders, bool useType);
    // Angular leader on the arc from start to end about centre; normal (in and out) may be
    // null. -1 when no curve can be made.
    static int FillLeaderData(MOX_PNT32 centre, MOX_PNT32 start, MOX_PNT32 end, float radius,
                              std::vector<Mox_Leader*>& leaders, double* normal);
    // Arrow heads of the arc leaders of an angular dimension, pointing along each arc.
    static void SetTerminator(std::vector<Mox_Leader*>& leaders);

    // Dashed special line on the points; null when they give no curve.
    static Mox_SpecialLine* FillSpecLinData(const std::vector<MOX_PNT32>& points);
    // Special line on an arc; -1 when no curve can be made (line untouched).
    static int FillSpecLinData(MOX_PNT32 centre, MOX_PNT32 start, MOX_PNT32 end, float radius,
                               Mox_SpecialLine*& line);

    // One polyline extension line on the points, appended to lines.
    static void FillExlineData(const std::vector<MOX_PNT32>& points, std::vector<Mox_Extensionline*>& lines,
                               bool display);
    static void FillExlineData(const std::vector<MOX_PNT32>& points, std::vector<Mox_Extensionline*>& lines,
                               MoxCurveDispTypeEnum dispType, bool display);

    // Envelope on the PMI's first composite text, anchored at its first text; colours are
    // Windows colour values 0x00BBGGRR.
    static void FillEnvelope(Mox_PMI* pmi, bool frame, const std::uint32_t& background,
                             const std::uint32_t& frameColor);

    // unit(unit(p2 - p1) x unit(p3 - p1)); the three directions are not used.
    static MOX_DIR32 GetNoraml(const MOX_PNT32& p1, const MOX_PNT32& p2, const MOX_PNT32& p3,
                               MOX_DIR32& unused1, MOX_DIR32& unused2, MOX_DIR32& unused3);
    // Same in double precision into normal; 0, or -2 for coincident or collinear points.
    static int GetNoraml(const double* p1, const double* p2, const double* p3, double* normal);

    // base + length * unit(vector rotated by angle about axis, right-handed).
    static MOX_PNT32 ComputeVecByAngle(MOX_DIR32 axis, MOX_DIR32 vector, float angle, MOX_PNT32 base,
                                       MOX_PNT32 unused, float length);

    // --- Text blocks -----------------------------------------------------------------

    // Composite text of the non-empty lines from the insertion point, each next line h
    // higher in y (point is advanced). No lines: out untouched; only empty lines: null.
    static void FillTextData(const std::vector<std::wstring>& lines, MOX_PNT32& point,
                             const MOX_DIR32 axes[2], double height, Mox_ComText*& out);
    // Same with one insertion point per line.
    static void FillTextData(const std::vector<std::wstring>& lines, const MOX_PNT32* points,
                             const MOX_DIR32 axes[2], double height, Mox_ComText*& out);
    // The two corners of the outer box of the lines; size is (width, line advance). Always 0.
    static int ComputeTxtFrame(std::vector<std::wstring> lines, const double size[2], MOX_PNT32& point,
                               const MOX_DIR32 axes[2], double first[3], double second[3]);
    // Integer estimate of a line's width from the character width size[0]. Always 0.
    static int TxtLineWidth(const std::wstring& line, const double* size, const double* spacing,
                            double* width);

protected:
    // |n| without sign into dest (at least 15 chars).
    static int SeStritoa(int n, char* dest);
    // Decimals of a fraction (0 <= fraction < 1) appended to text: precision > 0 exactly
    // that many, < 0 at most that many without trailing zeros, 0 none.
    static int SeStrdec(double fraction, int precision, char* text);
    // Fraction to the nearest 1/denominator appended to text ("1/4", with a leading space
    // unless flag is set); nothing when it rounds to 0.
    static int SeStrfrc(double fraction, int denominator, int flag, char* text);
    // General formatter; format = unit system, metric unit, inch style, value style,
    // precision, denominator. -973 for |precision| > 9, -976 when out of memory, -1 for a
    // value outside the integer range.
    static int SeStrCre(double value, const int format[6], char** text);
    static int CheckAngDim(const double& value, int* first, int* second);
    static int BuToFract(double* value, int* whole, int* numerator, int* denominator);

    // Curve of the points: type 1 polyline, 3 line from the first to the second point,
    // anything else none (null).
    static void ConvertToMoxCurve(const std::vector<MOX_PNT32>& points, const MoxCurveTypeEnum& type,
                                  Mox_CurveEntity*& curve);
    // Circular arc from start to end about centre; normal (in and out) may be null.
    static void ConvertToMoxCurve(MOX_PNT32 centre, MOX_PNT32 start, MOX_PNT32 end, float radius,
                                  Mox_CurveEntity*& curve, double* normal);
    // Polyline of the points; null for fewer than two points or two equal points.
    static void polyLinFun(const std::vector<MOX_PNT32>& points, Mox_CurveEntity*& curve);
};
