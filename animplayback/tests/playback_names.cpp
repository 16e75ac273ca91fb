// Names the playback object hands to the host: engine paths as placement paths, PMI targets,
// magnifier windows, and texts of any length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationPlayApi.h"
#include "CAnimationAPI.h"

namespace {

struct VisibleCall {
    std::string path, pmi;
    bool visible;
    float value;
};

// A playback object whose visibility and colour slots record what they receive.
struct Recorded {
    AnimationPlayApi api;
    std::vector<VisibleCall> visible;
    std::vector<std::string> coloured;

    Recorded() {
        AnimationPlayFun record;
        record.playVisible = [this](const std::string& path, const std::string& pmi, bool on, float value) {
            visible.push_back({path, pmi, on, value});
        };
        record.playColor = [this](const std::string& path, const std::string& pmi, const float*) {
            coloured.push_back(path + " " + pmi);
        };
        api.setAnimationPlayFun(&record);
    }
};

}  // namespace

TEST(PlaybackNames, EnginePathsBecomePlacementPaths) {
    struct Case {
        const char* source;
        const char* withPrefix;
        const char* without;
    } cases[] = {
        {"12\\34", "PATH|0|c|22", "c|22"},
        {"0\\12", "PATH|0|c", ""},
        {"0", "PATH|0", ""},
        {"", "PATH|0|", ""},
        {"16777217", "PATH|0|1", "1"},  // low 24 bits
        {"\\12\\\\34\\", "PATH|0|c|22", "c|22"},
        {"12\\34\\5", "PATH|0|c|22|5", "c|22|5"},
        {"12abc\\x", "PATH|0|c|0", "c|0"},                  // leading digits; none is 0
        {"99999999999999999999", "PATH|0|fffff", "fffff"},  // the low 24 bits of the whole number
        {"16777216\\5", "PATH|0|5", ""},                    // a first id of 0 stands for the top
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimationPlayApi::plcPathConvert(c.source, true), c.withPrefix) << c.source;
        EXPECT_EQ(AnimationPlayApi::plcPathConvert(c.source, false), c.without) << c.source;
        char buffer[AnimationPlayApi::kPathBufferSize];
        AnimationPlayApi::plcPathConvert(c.source, buffer, true);
        EXPECT_STREQ(buffer, c.withPrefix) << c.source;
    }
    char buffer[AnimationPlayApi::kPathBufferSize] = "stale";
    AnimationPlayApi::plcPathConvert(nullptr, buffer, false);
    EXPECT_STREQ(buffer, "");
}

TEST(PlaybackNames, RecordedTargetsPlayBackOnTheirInstance) {
    // A scene path recorded as an animation target ("PLCID:" and the engine path) comes back
    // as the same placement path.
    struct Case {
        const char* scene;
        const char* played;
    } cases[] = {{"PATH|0|c|22", "PATH|0|c|22"},
                 {"c|22", "PATH|0|c|22"},
                 {"PATH|0|ffffff", "PATH|0|ffffff"},
                 {"PATH|0", "PATH|0"}};
    for (const Case& c : cases) {
        std::string target;
        ASSERT_TRUE(NS_AnimEngine::CAnimationAPI::ConvertPlcPathToAEPlcPath(c.scene, target, 16)) << c.scene;
        ASSERT_EQ(target.compare(0, 6, "PLCID:"), 0) << target;
        EXPECT_EQ(AnimationPlayApi::plcPathConvert(target.substr(6), true), c.played) << c.scene;
    }
}

TEST(PlaybackNames, LongPathsAreWholeOrRefusedNeverCut) {
    // 200 levels: far more than a 256-character buffer holds.
    std::string source, expected = "PATH|0";
    for (int i = 0; i < 200; ++i) {
        source += (i ? "\\" : "") + std::to_string(4096 + i);
        char hex[16];
        std::snprintf(hex, sizeof hex, "|%x", 4096 + i);
        expected += hex;
    }
    EXPECT_EQ(AnimationPlayApi::plcPathConvert(source, true), expected);
    char buffer[AnimationPlayApi::kPathBufferSize + 8];
    std::fill(buffer, buffer + sizeof buffer, 'x');
    AnimationPlayApi::plcPathConvert(source.c_str(), buffer, true);
    EXPECT_STREQ(buffer, "");  // does not fit: empty, nothing written past the buffer
    EXPECT_EQ(buffer[AnimationPlayApi::kPathBufferSize], 'x');

    // The slots get the whole converted path and PMI text.
    Recorded r;
    const std::string pmi = "PMI:" + std::string(300, '7');
    ASSERT_TRUE(r.api.PlayVisible(source.c_str(), pmi.c_str(), true, 0.25f));
    ASSERT_EQ(r.visible.size(), 1u);
    EXPECT_EQ(r.visible[0].path, expected);
    EXPECT_EQ(r.visible[0].pmi.compare(0, 4, "PMI:"), 0);
}

TEST(PlaybackNames, PmiTargetsInHexadecimal) {
    struct Case {
        const char* target;
        const char* expected;
    } cases[] = {{"PMI:100", "PMI:64"}, {"PMI:255x", "PMI:ff"}, {"PMI:", ""},
                 {"PMI", ""},           {"XXXX0", "PMI:0"},     {"PMI:abc", "PMI:0"}};
    for (const Case& c : cases)
        EXPECT_EQ(AnimationPlayApi::pmiTargetConvert(c.target), c.expected) << c.target;
    EXPECT_EQ(AnimationPlayApi::pmiTargetConvert(nullptr), "");
}

TEST(PlaybackNames, VisibilityAndColourTargets) {
    Recorded r;
    // A magnifier window passes through and never carries a PMI target.
    EXPECT_TRUE(r.api.PlayVisible("ZOOM2", "PMI:100", true, 0.5f));
    // An empty path stays empty for visibility keys.
    EXPECT_TRUE(r.api.PlayVisible("", "PMI:100", false, 0.5f));
    EXPECT_TRUE(r.api.PlayVisible(nullptr, nullptr, true, 0.0f));
    EXPECT_TRUE(r.api.PlayVisible("12\\34", "PMI:100", true, 0.75f));
    // Shown-or-hidden keys and colour keys always convert the path.
    EXPECT_TRUE(r.api.PlayGeoOnOff("", "PMI:100", true));
    const float red[3] = {1, 0, 0};
    EXPECT_TRUE(r.api.PlayColor("", nullptr, red));
    EXPECT_TRUE(r.api.PlayColor("12", "PMI:16", red));

    ASSERT_EQ(r.visible.size(), 5u);
    const VisibleCall expected[] = {{"ZOOM2", "", true, 0.5f},
                                    {"", "PMI:64", false, 0.5f},
                                    {"", "", true, 0.0f},
                                    {"PATH|0|c|22", "PMI:64", true, 0.75f},
                                    {"PATH|0|", "PMI:64", true, 0.0f}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.visible[i].path, expected[i].path) << i;
        EXPECT_EQ(r.visible[i].pmi, expected[i].pmi) << i;
        EXPECT_EQ(r.visible[i].visible, expected[i].visible) << i;
        EXPECT_EQ(r.visible[i].value, expected[i].value) << i;
    }
    EXPECT_EQ(r.coloured, (std::vector<std::string>{"PATH|0| ", "PATH|0|c PMI:10"}));
}
