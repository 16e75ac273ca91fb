// Value texts of dimensions: lengths, angles and arc lengths.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "CDimSymUitity.h"
#include "CMathVector.h"

namespace {

constexpr double kOffset = 0.00501;  // 0.501 divided by 10 twice: rounds at two decimals
constexpr const char kAngleMark[] = "\xA9\x62";
constexpr std::size_t kTextBuffer = 100;
// Whole parts are written as ints. A value is refused only when it is not finite or its whole
// part, rounded as it is written, is past the int range: the truncation and the rounding are
// done in long long, and the result is checked before it becomes an int.
bool Truncatable(double v) {
    return v > -2147483649.0 && v < 2147483648.0;  // false for NaN too
}

bool FitsInt(long long v) {
    return v >= INT_MIN && v <= INT_MAX;
}

void AppendZeros(char* text, int count) {
    for (int k = 0; k < count; ++k) std::strcat(text, "0");
}

int StripTrailingZeros(int f) {
    while (f != 0 && f % 10 == 0) f /= 10;
    return f;
}

}  // namespace

int CDimSymUitity::SeStritoa(int n, char* dest) {
    char scratch[16];
    const long long magnitude = std::llabs(static_cast<long long>(n));
    std::snprintf(scratch, sizeof scratch, "%14lld", magnitude);
    const char* p = scratch;
    while (*p == ' ' || *p == '\t') ++p;
    std::strcpy(dest, p);
    return 0;
}

int CDimSymUitity::SeStrdec(double fraction, int precision, char* text) {
    const int k = std::abs(precision);
    int zeros = 0;
    double scaled = fraction;
    for (int step = 0; step < k; ++step) {
        scaled *= 10.0;
        if (static_cast<int>(scaled) < 1) ++zeros;
    }
    const int f = static_cast<int>(scaled);
    char digits[16];
    if (precision > 0) {
        std::strcat(text, ".");
        if (f < 1) {
            AppendZeros(text, precision);
        } else {
            AppendZeros(text, zeros);
            SeStritoa(f, digits);
            std::strcat(text, digits);
        }
    } else if (f >= 1) {
        std::strcat(text, ".");
        AppendZeros(text, zeros);
        SeStritoa(StripTrailingZeros(f), digits);
        std::strcat(text, digits);
    }
    return 0;
}

int CDimSymUitity::SeStrfrc(double fraction, int denominator, int flag, char* text) {
    if (denominator <= 0) return 0;
    const double step = 1.0 / denominator;
    int d = static_cast<int>(fraction / step);
    if (fraction < d * step - step / 2 || fraction >= d * step + step / 2) ++d;
    if (d < 1) return 0;
    char digits[16];
    if (!flag) std::strcat(text, " ");
    SeStritoa(d, digits);
    std::strcat(text, digits);
    std::strcat(text, "/");
    SeStritoa(denominator, digits);
    std::strcat(text, digits);
    return 0;
}

int CDimSymUitity::ValToStr(const double& value, int* length, char** text) {
    if (!(value >= 0) || !Truncatable(value)) return -1;
    long long i = static_cast<long long>(value);
    double d = value + kOffset - static_cast<double>(i);
    if (d >= 1) {
        d -= 1;
        ++i;
    }
    if (!FitsInt(i)) return -1;
    char work[64];
    SeStritoa(static_cast<int>(i), work);
    const int t = static_cast<int>(d * 10);
    const int f = static_cast<int>(d * 100);
    if (f < 1) {
        std::strcat(work, ".00");
    } else {
        std::strcat(work, ".");
        if (t < 1) std::strcat(work, "0");
        char digits[16];
        SeStritoa(StripTrailingZeros(f), digits);
        std::strcat(work, digits);
    }
    const std::size_t n = std::strlen(work);
    char* out = new char[n + 1];
    std::memcpy(out, work, n + 1);
    if (length) *length = static_cast<int>(n);
    if (text)
        *text = out;
    else
        delete[] out;
    return 0;
}

int CDimSymUitity::AngValToStr(double angle, int* length, char** text) {
    if (!Truncatable(angle)) return -1;
    const double offset = 0.501 / 10 / 10;
    long long i = static_cast<long long>(angle);
    double d = angle + offset - static_cast<double>(i);
    if (d >= 1) {
        d -= 1;
        ++i;
    }
    if (!FitsInt(i)) return -1;
    if (d < 0) d = -d;
    char* out = new char[kTextBuffer];
    SeStritoa(static_cast<int>(i), out);
    SeStrdec(d, -2, out);
    std::strcat(out, kAngleMark);
    if (length) *length = static_cast<int>(std::strlen(out));
    if (text)
        *text = out;
    else
        delete[] out;
    return 0;
}

namespace {

// Whole part of a value in the form the formatter writes it.
struct WholePart {
    bool feetInch = false;
    long long whole = 0;  // the value, or the feet
    int inches = 0;       // feet-and-inch style only
};

void CarryUnit(WholePart& w) {
    if (!w.feetInch) {
        ++w.whole;
        return;
    }
    if (++w.inches >= 12) {
        w.inches -= 12;
        ++w.whole;
    }
}

}  // namespace

int CDimSymUitity::SeStrCre(double value, const int format[6], char** text) {
    const int unitSys = format[0], metricUnit = format[1], inchStyle = format[2];
    const int valStyle = format[3], precision = format[4], denom = format[5];
    if (std::abs(precision) > 9) return -973;
    std::unique_ptr<char[]> a(new (std::nothrow) char[kTextBuffer]);
    std::unique_ptr<char[]> b(new (std::nothrow) char[kTextBuffer]);
    if (!a || !b) return -976;
    a[0] = b[0] = '\0';

    const bool metric = unitSys == 1;
    const bool fractional = valStyle == 2;
    double g;
    if (metric)
        g = metricUnit == 2 ? value / 1000 : value;
    else
        g = inchStyle == 1 ? value : value / 12;
    g = std::fabs(g);  // no sign is ever written
    if (!Truncatable(g)) return -1;

    double w = 0;
    if (!fractional) {
        w = 0.501;
        for (int k = 0; k < std::abs(precision); ++k) w /= 10;
    }
    const bool whole = (!fractional && precision == 0) || (fractional && denom == 1);

    WholePart part;
    part.feetInch = !metric && inchStyle == 3;
    double d = 0;
    if (!part.feetInch) {
        if (whole) {
            part.whole = static_cast<long long>(g + w);
        } else {
            part.whole = static_cast<long long>(g);
            d = g + w - static_cast<double>(part.whole);
            if (d >= 1) {
                d -= 1;
                ++part.whole;
            }
        }
    } else {
        part.whole = static_cast<long long>(g);
        const double inches = 12 * (g - static_cast<double>(part.whole));
        if (whole) {
            part.inches = static_cast<int>(inches + w);
        } else {
            part.inches = static_cast<int>(inches);
            d = inches + w - part.inches;
            if (d >= 1) {
                d -= 1;
                ++part.inches;
            }
        }
        if (part.inches >= 12) {
            part.inches -= 12;
            ++part.whole;
        }
    }

    // The fraction in steps of 1/denom; a full step carries into the whole part.
    int k = 0;
    const bool steps = fractional && denom > 0;
    if (steps) {
        const double step = 1.0 / denom;
        k = static_cast<int>(d / step);
        if (d < k * step - step / 2 || d >= k * step + step / 2) ++k;
        if (k == denom) CarryUnit(part);
    }
    if (!FitsInt(part.whole)) return -1;

    char digits[16];
    auto writeWhole = [&](char* out, bool emptyWhenZero) {
        if (part.feetInch) {
            SeStritoa(static_cast<int>(part.whole), digits);
            std::strcat(out, digits);
            std::strcat(out, "' ");
            if (!emptyWhenZero || part.inches != 0) {
                SeStritoa(part.inches, digits);
                std::strcat(out, digits);
            }
        } else if (!emptyWhenZero || part.whole != 0) {
            SeStritoa(static_cast<int>(part.whole), digits);
            std::strcat(out, digits);
        }
    };

    bool useB = false;
    if (steps) {
        if (k == denom || k == 0) {
            writeWhole(b.get(), false);
            useB = true;
        } else {
            writeWhole(a.get(), true);
            if (d > 0.01) SeStrfrc(d, denom, a[0] == '\0', a.get());
        }
    } else {
        writeWhole(a.get(), false);
        if (!fractional && precision != 0) SeStrdec(d, precision, a.get());
    }
    if (part.feetInch) {
        std::strcat(a.get(), "\"");
        std::strcat(b.get(), "\"");
    }
    *text = useB ? b.release() : a.release();
    return 0;
}

int CDimSymUitity::ArcValToStr(const double* centre, double radius, const double points[2][3],
                               const double* normal, double* arcLength, char** text) {
    if (!centre || !points || !normal || !(radius > 0) || !std::isfinite(radius)) return -920;
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = (points[0][k] - centre[k]) / radius;
        v[k] = (points[1][k] - centre[k]) / radius;
    }
    double angle = 0;
    if (CMathVector::zqvt13(u, v, normal, angle) != 0 || !std::isfinite(angle)) return -920;
    // A closed circle starts and ends at one point: its arc is the whole turn, not nothing.
    if (std::fabs(u[0] - v[0]) + std::fabs(u[1] - v[1]) + std::fabs(u[2] - v[2]) < 1e-6) angle = 2 * M_PI;
    const double length = radius * std::fabs(angle);
    if (arcLength) *arcLength = length;
    static const int kArcFormat[6] = {1, 1, 1, 1, -2, 4};
    char* out = nullptr;
    if (SeStrCre(length, kArcFormat, &out) != 0) return -920;
    if (text)
        *text = out;
    else
        delete[] out;
    return 0;
}

int CDimSymUitity::CheckAngDim(const double&, int*, int*) {
    return 0;
}

int CDimSymUitity::BuToFract(double*, int*, int*, int*) {
    return 0;
}
