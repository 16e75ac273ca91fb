// Terminator outlines of leaders.
#include "CPMIESymbol.h"

#include <cmath>

#include "CMathVector.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x, y, z;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(double s, Vec a) {
    return {s * a.x, s * a.y, s * a.z};
}
Vec Mid(Vec a, Vec b) {
    return 0.5 * (a + b);
}
_point Pt(Vec v) {
    return {v.x, v.y, v.z};
}

Vec Unit(const double* v) {
    double length = 0, unit[3];
    CMathVector::zqvt04(3, v, length, unit);
    return {unit[0], unit[1], unit[2]};
}

// The planar figures take the anchor's z and only x and y of the directions.
Vec Flat(Vec v) {
    return {v.x, v.y, 0};
}

}  // namespace

int CPMIESymbol::SetESymbolInfo(double w, double h, double* position, double* direction, double* side,
                                int type, std::vector<_point>& first, std::vector<_point>& second) {
    if (!position || !direction || !side) return 0;
    const Vec P{position[0], position[1], position[2]};
    const Vec d{direction[0], direction[1], direction[2]};
    const Vec u3 = Unit(direction), v3 = Unit(side);
    const Vec u = Flat(u3), v = Flat(v3);
    const Vec perp{-u.y, u.x, 0};
    const double m = std::sqrt((h / 2) * (h / 2) + w * w);
    const double W = 2 * w / 3;
    auto add = [](std::vector<_point>& list, std::initializer_list<Vec> points) {
        for (const Vec& p : points) list.push_back(Pt(p));
    };

    switch (type) {
        case 0:
            break;
        case 1:
        case 3:
        case 4:
            add(first, {P + w * d + (h / 2) * v3, P, P + w * d - (h / 2) * v3});
            break;
        case 2:
            add(first, {P + w * d + (h / 2) * v3, P, P + w * d - (h / 2) * v3, P + w * d + (h / 2) * v3});
            break;
        case 5:
        case 10:
            for (int k = 0; k <= 36; ++k) {
                const double a = k * 10 * kPi / 180;
                add(first, {P + (h / 2) * Vec{std::cos(a), std::sin(a), 0}});
            }
            break;
        case 6:
            for (int k = 0; k < 6; ++k) {
                const double a = k * 60 * kPi / 180;
                add(first, {P + (h / 2) * Vec{std::cos(a), std::sin(a), 0}});
            }
            break;
        case 7:
        case 8:
        case 15: {
            const Vec A = P + m * v - (w / 2) * u, B = P + m * v - (3 * w / 2) * u;
            const Vec C = P - m * v - (3 * w / 2) * u, D = P - m * v - (w / 2) * u;
            if (type == 7)
                add(first, {A, B, C, D, A});
            else if (type == 8)
                add(first, {A, B, C, D});
            else
                add(first, {A, C}), add(second, {B, D});
            break;
        }
        case 9: {
            const double L = std::sqrt(w * w + h * h);
            const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
            const Vec r{u.x * c - u.y * s, u.x * s + u.y * c, 0};
            add(first, {P + (L / 2) * r, P - (L / 2) * r});
            break;
        }
        case 12:
        case 13: {
            const Vec T = P - (h / 2) * perp;
            const Vec B1 = P + (w / 2) * u + (h / 2) * perp, B2 = P - (w / 2) * u + (h / 2) * perp;
            if (type == 12)
                add(first, {T, B1, B2, T});
            else
                add(first, {T, B1, B2});
            break;
        }
        case 14:
            add(first,
                {P - Vec{h / 2, 0, 0}, P + Vec{h / 2, 0, 0}, P, P - Vec{0, w / 2, 0}, P + Vec{0, w / 2, 0}});
            break;
        case 18: {
            const Vec shift = (W / 2) * u;
            const Vec a = P + W * u + (h / 2) * perp, b = P + W * u - (h / 2) * perp;
            add(first, {a, P, b});
            add(second, {a + shift, P + shift, b + shift});
            break;
        }
        case 19:
        case 20: {
            const Vec A1 = P + W * u + (h / 2) * perp, A2 = P + W * u - (h / 2) * perp;
            const Vec B1 = P + (3 * W / 2) * u + (h / 2) * perp, B2 = P + (3 * W / 2) * u - (h / 2) * perp;
            const Vec second0 = P + (W / 2) * u;  // where the second arrowhead starts
            const Vec M1 = Mid(B1, second0), M2 = Mid(B2, second0);
            if (type == 19)
                add(first, {A1, P, A2, A1}), add(second, {B1, B2, M2, M1, B1});
            else
                add(first, {A1, P, A2, M2, B2, B1, M1});
            break;
        }
        case 21: {
            const Vec T = P + w * u;
            const Vec F1 = P + (w / 3) * u - (h / 2) * perp, F2 = P + (w / 3) * u + (h / 2) * perp;
            const Vec S1 = P + (h / 2) * v, S2 = P - (h / 2) * v;
            const Vec N1 = Mid(S1, P + W * u), N2 = Mid(S2, P + W * u);
            add(first, {F1, T, F2, N1, S1, S2, N2});
            break;
        }
        case 22:
            add(first, {P + (h / 2) * perp, P + w * u, P - (h / 2) * perp, P + (h / 2) * perp});
            break;
        case 23:
        case 25:
            add(first, {P + (h / 2) * perp, P + w * u, P - (h / 2) * perp});
            break;
        case 24:
            add(first, {P + u - (h / 2) * perp, P + u + (h / 2) * perp, P + u + (h / 2) * perp});
            break;
        default:
            add(first, {P + m * v, P, P - m * v, P + m * v});
            break;
    }
    return 0;
}
