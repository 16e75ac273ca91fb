#pragma once

#include <string>

#include "AnimEngineExport.h"
#include "HPoint.h"

namespace NS_AnimEngine {

// A rotation as a unit quaternion (x, y, z vector part, w scalar part).
struct ANIMENGINE_API HQuat {
    float x = 0, y = 0, z = 0, w = 1;
    HQuat() = default;
    HQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    bool operator==(const HQuat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    HQuat Normalized() const;
    // Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b.
    static HQuat Slerp(const HQuat& a, const HQuat& b, float t);
    // The rotation of a 4 x 4 row-major, row-vector matrix (rows 0 to 2 the rotated axes).
    static HQuat FromMatrix(const float m[16]);
    // The rotation as a 4 x 4 row-major, row-vector matrix without translation.
    void ToMatrix(float m[16]) const;
    // p times the rotation (row-vector convention).
    HPoint Rotate(const HPoint& p) const;
};

// One key of an interpolator. The meaning of the values depends on the interpolator's
// type (see HBhvInterpolator); the text carries a file name for sounds and pictures.
struct ANIMENGINE_API HKeyframe {
    static constexpr int kValues = 7;
    float v[kValues] = {0, 0, 0, 0, 0, 0, 0};
    std::string text;
    // A constant key holds its value up to the next key instead of blending into it.
    bool constant = false;

    bool operator==(const HKeyframe& o) const;
    HKeyframe Clone() const { return *this; }
};

}  // namespace NS_AnimEngine
