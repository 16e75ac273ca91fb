// The checks before a model is opened: the large-model warning on a machine with little video
// memory (once, until the user ticks "do not remind") and the question on little free memory.
#include <Inventor/SoDB.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "CKoltaDocData.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "KoltaViewerIds.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMegabyte = 1024 * 1024;

// A file of that many bytes (sparse: nothing is written but its end).
fs::path SizedFile(const koltatest::TempFolder& folder, const char* name, std::uintmax_t bytes) {
    const fs::path path = folder.File(name);
    std::ofstream(path, std::ios::binary).put('\0');
    fs::resize_file(path, bytes);
    return path;
}

struct Probe {
    unsigned videoMegabytes = 0;
    int freeMemoryCheck = 0;
    int warnings = 0;
    // What the user does with the warning: ticks "do not remind" or not.
    bool tick = false;
    std::vector<std::wstring> checked;
    OpenMemoryProbe Make() {
        OpenMemoryProbe probe;
        probe.videoMemory = [this] { return videoMegabytes; };
        probe.checkMemory = [this](const std::wstring& path) {
            checked.push_back(path);
            return freeMemoryCheck;
        };
        probe.warnVideoMemory = [this](int& doNotRemind) {
            ++warnings;
            if (tick) doNotRemind = 1;
        };
        return probe;
    }
};

struct MemoryOpen : ::testing::Test {
    static void SetUpTestSuite() { SoDB::init(); }
    void SetUp() override {
        CKoltaDocData::VideoMemoryNoRemind() = 0;
        data.SetMemoryProbe(probe.Make());
    }
    void TearDown() override { CKoltaDocData::VideoMemoryNoRemind() = 0; }
    int Open(const fs::path& path) { return data.OpenModel(path.wstring()); }

    koltatest::TempFolder folder;
    Probe probe;
    CKoltaDocData data{nullptr};
    std::vector<PromptRequest> prompts;
    int answer = IDYES;
    ScopedPromptHandler handler{[this](const PromptRequest& r) {
        prompts.push_back(r);
        return r.type == (MB_YESNO | MB_ICONWARNING) ? answer : IDOK;
    }};
};

}  // namespace

// Above 20 MB the warning comes when the video memory is known and below 500 MB.
TEST_F(MemoryOpen, LargeModelWarnsOnLittleVideoMemory) {
    const struct Case {
        const char* name;
        std::uintmax_t bytes;
        unsigned video;
        int warnings;
    } cases[] = {
        {"25 MB, 256 MB", 25 * kMegabyte, 256, 1},
        {"20 MB exactly", 20 * kMegabyte, 256, 0},
        {"20 MB and a byte", 20 * kMegabyte + 1, 256, 1},
        {"unknown video memory", 25 * kMegabyte, 0, 0},
        {"500 MB of video memory", 25 * kMegabyte, 500, 0},
        {"499 MB", 25 * kMegabyte, 499, 1},
        {"small model", 1024, 256, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe.warnings = 0;
        probe.videoMegabytes = c.video;
        Open(SizedFile(folder, "model.kaf", c.bytes));
        EXPECT_EQ(probe.warnings, c.warnings);
    }
    // A missing file warns of nothing.
    probe.warnings = 0;
    Open(folder.File("missing.kaf"));
    EXPECT_EQ(probe.warnings, 0);
}

// Closed with "do not remind" ticked, the warning stays away for the rest of the run.
TEST_F(MemoryOpen, DoNotRemindHoldsForLaterOpens) {
    probe.videoMegabytes = 256;
    const fs::path large = SizedFile(folder, "large.kaf", 25 * kMegabyte);
    Open(large);
    Open(large);
    EXPECT_EQ(probe.warnings, 2);
    probe.tick = true;
    Open(large);
    Open(large);
    EXPECT_EQ(probe.warnings, 3);
    EXPECT_EQ(CKoltaDocData::VideoMemoryNoRemind(), 1);
}

// Little free memory asks first: No opens nothing (-2), Yes opens the model.
TEST_F(MemoryOpen, LittleFreeMemoryAsksBeforeTheOpen) {
    CStringTable::SetLanguage(UiLanguage::Chinese);
    const fs::path model = viewer_test::SampleModel();
    probe.freeMemoryCheck = 1;
    answer = IDNO;
    EXPECT_EQ(Open(model), -2);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, CStringTable::LoadString(kolta::viewer::IDS_LOW_MEMORY_ASK));
    EXPECT_EQ(data.GetSceneDocument()->getTopPrototype(), nullptr);
    ASSERT_EQ(probe.checked.size(), 1u);
    EXPECT_EQ(probe.checked[0], model.wstring());

    prompts.clear();
    answer = IDYES;
    EXPECT_EQ(Open(model), 0);
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_NE(data.GetSceneDocument()->getTopPrototype(), nullptr);

    // Enough memory: no question.
    data.Clear();
    prompts.clear();
    probe.freeMemoryCheck = 0;
    EXPECT_EQ(Open(model), 0);
    EXPECT_TRUE(prompts.empty());
}
