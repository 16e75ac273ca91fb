// The playback object's matrix math: model keys about a pivot, camera keys assembled and
// inverted by the zoom step, the focal distance and clip-plane steps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "AnimationPlayApi.h"

namespace {

using Matrix = std::vector<float>;  // 16 values, row-major

Matrix Flat(const float m[4][4]) {
    return Matrix(&m[0][0], &m[0][0] + 16);
}

void Identity(float m[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

// A turn by degrees about z (row-vector: rows the turned axes) with row 3 the translation.
void TurnZ(float degrees, const float t[3], float m[4][4]) {
    const double a = degrees * M_PI / 180.0;
    Identity(m);
    m[0][0] = float(std::cos(a));
    m[0][1] = float(std::sin(a));
    m[1][0] = -m[0][1];
    m[1][1] = m[0][0];
    for (int j = 0; j < 3; ++j) m[3][j] = t[j];
}

void TurnX90(float m[4][4]) {
    Identity(m);
    m[1][1] = 0;
    m[1][2] = 1;
    m[2][1] = -1;
    m[2][2] = 0;
}

// p times the matrix (row-vector convention).
std::vector<float> Apply(const std::vector<float>& p, const Matrix& m) {
    std::vector<float> out(3);
    for (int j = 0; j < 3; ++j) out[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
    return out;
}

void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " [" << i << "]";
}

// A host with a stored placement per path and a camera.
struct Host {
    AnimationPlayApi api;
    std::map<std::string, Matrix> placements;
    std::vector<std::string> setPaths;
    std::vector<Matrix> cameras;  // matrices sent to setCamera
    std::vector<std::vector<float>> scales;
    Matrix camera = Flat(kIdentity);
    std::vector<float> target{0, 0, 0};

    static constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    explicit Host(bool withPlacement = true, bool withCamera = true) {
        AnimationPlayFun record;
        if (withPlacement)
            record.getModelPlcMtx = [this](const std::string& path, float m[4][4]) {
                const auto it = placements.find(path);
                if (it != placements.end()) std::copy(it->second.begin(), it->second.end(), &m[0][0]);
            };
        record.setModelPlcMtx = [this](const std::string& path, const float m[4][4]) {
            placements[path] = Flat(m);
            setPaths.push_back(path);
        };
        record.setCamera = [this](const std::string&, const float s[3], const float m[4][4]) {
            cameras.push_back(Flat(m));
            scales.push_back({s[0], s[1], s[2]});
        };
        if (withCamera) {
            record.getCamera = [this](const std::string&, float s[3], float m[4][4]) {
                s[0] = s[1] = s[2] = 1;
                std::copy(camera.begin(), camera.end(), &m[0][0]);
            };
            record.getCameraTargetPnt = [this](const std::string&, float p[3]) {
                std::copy(target.begin(), target.end(), p);
            };
        }
        api.setAnimationPlayFun(&record);
    }
};

}  // namespace

TEST(PlaybackMath, TranslationKeyMovesAboutTheCurrentRotation) {
    Host host;
    float placement[4][4];
    const float at[3] = {7, 0, 0};
    TurnZ(90, at, placement);
    host.placements["PATH|0|c"] = Flat(placement);
    const float pivot[3] = {1, 0, 0};
    float key[4][4];
    Identity(key);
    key[3][1] = 2;  // a move by (0, 2, 0)
    EXPECT_TRUE(host.api.Play(0, "12", pivot, key));
    ASSERT_EQ(host.setPaths, std::vector<std::string>{"PATH|0|c"});
    // p -> (p - d) R + d + move, R the placement's rotation.
    const Matrix& result = host.placements["PATH|0|c"];
    ExpectNear(Apply({0, 0, 0}, result), {1, 1, 0}, "origin");
    ExpectNear(Apply({1, 0, 0}, result), {1, 2, 0}, "pivot");
    ExpectNear(Apply({1, 1, 0}, result), {0, 2, 0}, "off the pivot");
}

TEST(PlaybackMath, RotationKeyTurnsAboutThePivotWhereThePlacementPutsIt) {
    Host host;
    float placement[4][4];
    const float at[3] = {3, 0, 0};
    TurnZ(90, at, placement);
    host.placements["PATH|0|5"] = Flat(placement);
    const float c[3] = {1, 0, 0};
    float key[4][4];
    TurnX90(key);
    EXPECT_TRUE(host.api.Play(1, "5", c, key));
    const Matrix& result = host.placements["PATH|0|5"];
    // p -> (p - c) K + c P: the pivot goes where the placement puts it, the rest turns by K.
    ExpectNear(Apply({1, 0, 0}, result), {3, 1, 0}, "pivot");
    ExpectNear(Apply({1, 1, 0}, result), {3, 1, 1}, "y");
    ExpectNear(Apply({2, 0, 0}, result), {4, 1, 0}, "x");
}

TEST(PlaybackMath, WithoutAPlacementTheIdentityStandsIn) {
    Host host(false);
    const float pivot[3] = {1, 0, 0};
    float key[4][4];
    TurnX90(key);
    EXPECT_TRUE(host.api.Play(1, "5", pivot, key));
    ExpectNear(Apply({1, 1, 0}, host.placements["PATH|0|5"]), {1, 0, 1}, "turned about the pivot");
    // Other kinds do nothing.
    EXPECT_TRUE(host.api.Play(2, "5", pivot, key));
    EXPECT_EQ(host.setPaths.size(), 1u);
}

TEST(PlaybackMath, ZoomStepsInvertAndInvertBack) {
    Host host;
    float key[4][4];
    const float position[3] = {1, 2, 3};
    TurnZ(90, position, key);
    const float none[3] = {0, 0, 0};
    host.api.PlayCamera("", 0, none, key, 0);  // row 3
    host.api.PlayCamera("", 1, none, key, 0);  // orientation
    float assembled[4][4];
    host.api.GetCameraMatrix(assembled);
    ExpectNear(Flat(assembled), Flat(key), "assembled");
    float zoom[4][4];
    Identity(zoom);
    zoom[3][0] = 2;
    zoom[3][1] = 3;
    zoom[3][2] = 4;
    host.api.PlayCamera("", 2, none, zoom, 0);
    host.api.PlayCamera("", 2, none, zoom, 0);
    ASSERT_EQ(host.cameras.size(), 2u);
    // The first sends the inverse: applied after the key it gives every point back.
    for (const std::vector<float>& p : {std::vector<float>{0, 0, 0}, {1, 5, -2}})
        ExpectNear(Apply(Apply(p, Flat(key)), host.cameras[0]), p, "inverse");
    ExpectNear(host.cameras[1], Flat(key), "inverted back");
    EXPECT_EQ(host.scales[0], (std::vector<float>{2, 3, 4}));
}

TEST(PlaybackMath, TranslationInverseAndSingularMatrices) {
    const float none[3] = {0, 0, 0};
    float zoom[4][4];
    Identity(zoom);
    {
        Host host;
        float key[4][4];
        Identity(key);
        key[3][0] = 4;
        key[3][1] = -5;
        key[3][2] = 6;
        host.api.PlayCamera("", 0, none, key, 0);
        host.api.PlayCamera("", 2, none, zoom, 0);
        float expected[4][4];
        Identity(expected);
        expected[3][0] = -4;
        expected[3][1] = 5;
        expected[3][2] = -6;
        ASSERT_EQ(host.cameras.size(), 1u);
        ExpectNear(host.cameras[0], Flat(expected), "translation");
    }
    {
        // A zero column: the camera matrix is sent unchanged.
        Host host;
        float key[4][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}};
        key[3][0] = 1;
        host.api.PlayCamera("", 0, none, key, 0);
        host.api.PlayCamera("", 1, none, key, 0);
        float assembled[4][4];
        host.api.GetCameraMatrix(assembled);
        host.api.PlayCamera("", 2, none, zoom, 0);
        ASSERT_EQ(host.cameras.size(), 1u);
        EXPECT_EQ(host.cameras[0], Flat(assembled));
    }
}

TEST(PlaybackMath, TargetModePlacesTheCameraAtItsFocalDistance) {
    Host host;
    // The view's camera stands at (0, 0, 10) looking at its target, the origin.
    host.camera[14] = 10;
    host.target = {0, 0, 0};
    EXPECT_FLOAT_EQ(host.api.GetFocalDistance(""), 10.0f);
    // Keys as the animation library sends them: the inverse of [R; t], t = (1, 2, 3).
    const float none[3] = {0, 0, 0};
    float key[4][4];
    Identity(key);
    key[3][0] = -1;
    key[3][1] = -2;
    key[3][2] = -3;
    host.api.PlayCamera("", 0, none, key, 1);
    host.api.PlayCamera("", 1, none, key, 1);
    float zoom[4][4];
    Identity(zoom);
    host.api.PlayCamera("", 2, none, zoom, 1);
    ASSERT_EQ(host.cameras.size(), 1u);
    ExpectNear({host.cameras[0][12], host.cameras[0][13], host.cameras[0][14]}, {1, 2, 13}, "position");

    float m[4][4];
    Identity(m);
    float out[3];
    const float t[3] = {1, 1, 1};
    host.api.CamaraTargetPntToPosition("", t, m, out);
    ExpectNear({out[0], out[1], out[2]}, {1, 1, 11}, "target to position");
    host.api.CamaraPositionToTargetPnt("", out, m, out);
    ExpectNear({out[0], out[1], out[2]}, {1, 1, 1}, "position to target");

    Host bare(true, false);
    EXPECT_FLOAT_EQ(bare.api.GetFocalDistance(""), 0.0f);
}

TEST(PlaybackMath, ClipPlaneStepsApplyTheLastPointAndNormal) {
    AnimationPlayApi api;
    std::vector<std::vector<float>> sent;
    std::vector<std::string> texts;
    AnimationPlayFun record;
    record.playClipPlane = [&](const std::string& id, const std::string& text, const float n[3],
                               const float p[3], bool visible) {
        sent.push_back({n[0], n[1], n[2], p[0], p[1], p[2], visible ? 1.0f : 0.0f});
        texts.push_back(id + "/" + text);
    };
    api.setAnimationPlayFun(&record);
    const float a[3] = {0, 0, 1}, b[3] = {4, 5, 6}, c[3] = {9, 9, 9};
    api.PlayClipPlane(2, "77", "x", a, b, true);  // nothing stored yet: zero vectors
    api.PlayClipPlane(0, "77", "x", c, b, true);  // point: second
    api.PlayClipPlane(1, "77", "x", a, c, true);  // normal: first
    api.PlayClipPlane(3, "77", "x", c, c, true);  // nothing
    api.PlayClipPlane(2, "77", "Section A", c, c, false);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<float>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(sent[1], (std::vector<float>{0, 0, 1, 4, 5, 6, 0}));
    EXPECT_EQ(texts[1], "77/Section A");
}
