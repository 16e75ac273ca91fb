#include "pmi/EnvelopeOutline.h"

#include <climits>
#include <cmath>

namespace kafenvelope {
namespace {

constexpr double kPi = 3.14159265358979323846;

int signedWidth(int w, int orientation) {
    return orientation == 1 ? -w : w;
}

SbVec2f pt(double x, double y) {
    return SbVec2f(static_cast<float>(x), static_cast<float>(y));
}

Outline ellipsePoints(const EllipseAxes& axes, int h, int orientation, double step, double last) {
    const double cx = orientation == 1 ? -axes.rx : axes.rx;
    const double cy = h / 2;
    Outline points;
    // Counted steps, so that rounding of the running angle cannot add or drop a point.
    const long count = static_cast<long>(std::floor(last / step + 1e-9));
    points.reserve(static_cast<size_t>(count) + 1);
    for (long k = 0; k <= count; ++k) {
        const double a = k * step;
        points.push_back(pt(cx + axes.rx * std::cos(a), cy + axes.ry * std::sin(a)));
    }
    return points;
}

}  // namespace

Outline rectangle(int w, int h, int orientation) {
    const int W = signedWidth(w, orientation);
    return {pt(0, 0), pt(W, 0), pt(W, h), pt(0, h), pt(0, 0)};
}

Outline circle(int w, int h, int orientation) {
    const double r = 0.5 * std::sqrt(double(w) * w + double(h) * h);
    const double cx = orientation == 1 ? -r : r;
    const double cy = h / 2;
    Outline points;
    points.reserve(721);
    for (int k = 0; k <= 720; ++k) {
        const double a = k * 0.5 * kPi / 180.0;
        points.push_back(pt(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return points;
}

EllipseAxes ellipseAxes(int w, int h, bool longAxisXForSquare) {
    const double s = std::min(w, h);
    const double l = std::max(w, h);
    const double wh = double(w) * h;
    const double S = std::sqrt(wh * wh / 16.0 + s * s * s * s / 64.0);
    const double shortAxis = std::sqrt(s * s / 8.0 + S);
    const double longAxis = std::sqrt(l * l / 4.0 + s * s / 8.0 + S);
    const bool longAlongX = longAxisXForSquare ? w >= h : w > h;
    return longAlongX ? EllipseAxes{longAxis, shortAxis} : EllipseAxes{shortAxis, longAxis};
}

Outline ellipse721(int w, int h, int orientation) {
    return ellipsePoints(ellipseAxes(w, h, false), h, orientation, 0.5 * kPi / 180.0, 2 * kPi);
}

Outline typedEllipse(int w, int h, int orientation) {
    return ellipsePoints(ellipseAxes(w, h, true), h, orientation, 0.1, 2 * kPi);
}

Outline triangle(int w, int h, int orientation) {
    const int W = signedWidth(w, orientation);
    const double y0 = h / 2.0;
    return {pt(0, y0), pt(2.0 * W, y0), pt(W, 2.5 * h), pt(0, y0)};
}

Outline diamond(int w, int h, int orientation) {
    const int W = signedWidth(w, orientation);
    return {pt(0, h / 2), pt(W, -0.5 * h), pt(2.0 * W, 0.5 * h), pt(W, 1.5 * h), pt(0, h / 2)};
}

void archAngles(int w, int h, double& first, double& last) {
    if (w <= 0 || h <= 0) {
        first = last = kPi / 2;
        return;
    }
    if (w >= h) {
        const double phi = std::atan(double(w / h));
        first = kPi / 2 - phi;
        last = kPi / 2 + phi;
    } else {
        const double phi = std::atan(double(h / w));
        first = phi;
        last = kPi - phi;
    }
}

Outline arch(int w, int h, int orientation) {
    const EllipseAxes axes = ellipseAxes(w, h, true);
    double first = 0, last = 0;
    archAngles(w, h, first, last);
    const double cx = orientation == 1 ? -axes.rx : axes.rx;
    const double cy = h / 2;
    Outline points;
    const long count = static_cast<long>(std::floor((last - first) / 0.001 + 1e-9));
    points.reserve(static_cast<size_t>(count) + 1);
    for (long k = 0; k <= count; ++k) {
        const double a = first + k * 0.001;
        points.push_back(pt(cx + axes.rx * std::cos(a), cy + axes.ry * std::sin(a)));
    }
    return points;
}

Outline outlineOfType(int type, int w, int h, int orientation) {
    switch (type) {
        case Rectangle:
            return rectangle(w, h, orientation);
        case Circle:
            return circle(w, h, orientation);
        case Ellipse:
            return typedEllipse(w, h, orientation);
        case Triangle:
            return triangle(w, h, orientation);
        case Diamond:
            return diamond(w, h, orientation);
        case Arch:
            return arch(w, h, orientation);
        default:
            return {};
    }
}

short marginedHeight(int lines, short H) {
    const short q = lines != 0 ? static_cast<short>(H / lines) : H;
    const double x = q * 0.5;
    // Texts too tall for the screen keep the largest height a short holds.
    return static_cast<short>(std::min<double>(x < 0.5 ? H + 2 : H + x, SHRT_MAX));
}

void centringShift(int type, short W, short M, int side, int& dx, int& dy) {
    dx = 0;
    dy = 0;
    switch (type) {
        case Circle:
            dx = static_cast<int>(0.5 * std::sqrt(double(W) * W + double(M) * M) - W / 2);
            break;
        case Ellipse:
        case Arch:
            dx = static_cast<int>(ellipseAxes(W, M, false).rx) - W / 2;
            break;
        case Triangle:
            dx = W / 2;
            dy = M / 2;
            break;
        case Diamond:
            dx = W / 2;
            break;
        default:
            break;
    }
    if (side != 0) dx = -dx;
}

}  // namespace kafenvelope
