// The value types: point comparisons within a tolerance, key orders, planes and pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HPoint.h"

using namespace NS_AnimEngine;

TEST(AnimValues, PointsCompareWithinATolerance) {
    const HPoint a(1, 2, 3);
    EXPECT_TRUE(a == HPoint(1.000005f, 2, 3));
    EXPECT_FALSE(a == HPoint(1.00002f, 2, 3));
    EXPECT_TRUE(a != HPoint(1, 2, 3.00002f));
    EXPECT_TRUE(a.Equal(HPoint(1.4f, 2, 3), 0.5f));
    EXPECT_FALSE(a.Equal(HPoint(1.5f, 2, 3), 0.5f));  // strictly within
    EXPECT_FALSE(a.Equal(nullptr, 1.0f));
    EXPECT_TRUE(a.Equal(&a, 0.0001f));

    HPoint p(&a);
    p.Add(1, 1, 1);
    EXPECT_EQ(p, HPoint(2, 3, 4));
    EXPECT_EQ(p - a, HPoint(1, 1, 1));
    EXPECT_EQ(a + a, a * 2);
    EXPECT_EQ((a * 4) / 2, HPoint(2, 4, 6));
    p.Set(&a);
    p += a;
    p -= HPoint(1, 1, 1);
    p *= 2;
    p /= 4;
    EXPECT_EQ(p, HPoint(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(HPoint(static_cast<const HPoint*>(nullptr)), HPoint());
}

TEST(AnimValues, PointKeysOrderLexicographically) {
    const HPointKey k(1, 2, 3);
    EXPECT_FALSE(k < HPointKey(1, 2, 3));
    EXPECT_TRUE(k > HPointKey(1, 2, 3));  // > is not <, so it holds for equal keys
    EXPECT_TRUE(k <= HPointKey(1, 2, 3));
    EXPECT_TRUE(k >= HPointKey(1, 2, 3));
    EXPECT_TRUE(k < HPointKey(1, 2, 4));
    EXPECT_TRUE(k < HPointKey(1, 3, 0));
    EXPECT_TRUE(HPointKey(0, 9, 9) < k);
    EXPECT_TRUE(k <= HPointKey(1.000005f, 2, 3));  // equal within the tolerance though greater
    EXPECT_FALSE(HPointKey(1, 2, 3.5f) <= k);
}

TEST(AnimValues, PlanesAndPlaneKeys) {
    const HPlane defaultPlane;
    EXPECT_EQ(defaultPlane.b(), 1.0f);
    const HPlane plane(HPoint(0, 0, 2), -4);
    EXPECT_DOUBLE_EQ(plane.ClassifyPoint(HPoint(5, 5, 2)), 0.0);
    EXPECT_DOUBLE_EQ(plane.ClassifyPoint(HPoint(0, 0, 3)), 2.0);
    HPoint normal;
    plane.CalculateNormal(normal);
    EXPECT_EQ(normal, HPoint(0, 0, 2));
    const HPlane near(0.05f, 0, 2, -4.5f);
    EXPECT_TRUE(plane.Equal(&near, 0.1f, 0.6f));
    EXPECT_FALSE(plane.Equal(&near, 0.05f, 0.6f));
    EXPECT_FALSE(plane.Equal(&near, 0.1f, 0.5f));
    EXPECT_FALSE(plane.Equal(nullptr, 1, 1));

    const HPlaneKey key(plane);
    EXPECT_TRUE(key == plane);
    EXPECT_FALSE(key != plane);
    EXPECT_TRUE(key >= plane);
    EXPECT_TRUE(key <= plane);
    EXPECT_FALSE(key > plane);
    EXPECT_FALSE(key < plane);
    const HPlane above(0, 0, 2, -3.9f);
    EXPECT_TRUE(key < above);
    EXPECT_FALSE(key > above);
    EXPECT_TRUE(HPlaneKey(above) > plane);
    HPlaneKey edited = key;
    edited.d() = -3.9f;
    EXPECT_TRUE(edited == above);
}

TEST(AnimValues, PixelsFromBytesAndFloats) {
    HPixelRGB rgb;
    rgb.Setf(1, 0.5f, 0);
    EXPECT_EQ(rgb.r(), 255);
    EXPECT_EQ(rgb.g(), 127);
    EXPECT_EQ(rgb.b(), 0);
    struct Case {
        float value;
        int channel;
    } cases[] = {
        {0.999f, 255},   // 255.73
        {0.5f, 127},     // 127.995
        {2.0f, 255},     // 511, low 8 bits
        {-0.004f, 255},  // -1, low 8 bits
        {-0.01f, 254},   // -2
        {1e30f, 0},      // a multiple of 256, never an overflowing conversion
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HPixelRGB::FloatChannel(c.value), c.channel) << c.value;
    rgb.Set(256 + 7, -1, 0x1234);
    EXPECT_EQ(rgb.r(), 7);
    EXPECT_EQ(rgb.g(), 255);
    EXPECT_EQ(rgb.b(), 0x34);
    HPixelRGBA rgba(1, 2, 3, 300);
    EXPECT_EQ(rgba.a(), 300 & 0xFF);
    rgba.Setf(0, 0, 0, 0.5f);
    EXPECT_EQ(rgba.a(), 127);
    HPixelRGBA copy = rgba;
    EXPECT_EQ(copy.a(), 127);
    HIntRectangle r{1, 2, 3, 4}, s;
    s = r;
    EXPECT_EQ(s.top, 4);
}
