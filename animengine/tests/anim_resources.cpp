// The model's resource folder and the names files take in it.
#include <gtest/gtest.h>

#include <fstream>

#include "HBhvBehaviorManager.h"
#include "KoltaTestBytes.h"

using NS_AnimEngine::HBhvUtility;
namespace fs = std::filesystem;

namespace {

TEST(AnimResources, FolderIsBesideTheModelNamedAfterItsStemWithCaseKept) {
    struct Case {
        const char* model;
        const char* folder;
    };
    const Case cases[] = {
        {"/m/pump.kaf", "/m/pump_aeres"},
        {"/m/Pump.KAF", "/m/Pump_aeres"},
        {"/m/old.kaf.d/Gear.kaf", "/m/old.kaf.d/Gear_aeres"},
        {"/m/model", "/m/model_aeres"},
        {"/m/part.stl", "/m/part_aeres"},
        {"pump.kaf", "pump_aeres"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HBhvUtility::GetResourceFolder(c.model), fs::path(c.folder)) << c.model;
}

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(AnimResources, AnotherFileOfTheSameNameGetsAFreeNameInstead) {
    koltatest::TempFolder dir;
    const fs::path folder = dir.path() / "pump_aeres", elsewhere = dir.path() / "in";
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    Write(elsewhere / "beep.wav", "one");
    // Not in the folder yet: its own name.
    EXPECT_EQ(HBhvUtility::ResourceNameFor(elsewhere / "beep.wav", folder), "beep.wav");
    // The same bytes already there: that file is reused.
    Write(folder / "beep.wav", "one");
    EXPECT_EQ(HBhvUtility::ResourceNameFor(elsewhere / "beep.wav", folder), "beep.wav");
    EXPECT_EQ(HBhvUtility::ResourceNameFor(folder / "beep.wav", folder), "beep.wav");
    // Other bytes under that name: the first free numbered name, then the one holding them.
    Write(elsewhere / "beep.wav", "two");
    EXPECT_EQ(HBhvUtility::ResourceNameFor(elsewhere / "beep.wav", folder), "beep(2).wav");
    Write(folder / "beep(2).wav", "three");
    EXPECT_EQ(HBhvUtility::ResourceNameFor(elsewhere / "beep.wav", folder), "beep(3).wav");
    Write(folder / "beep(3).wav", "two");
    EXPECT_EQ(HBhvUtility::ResourceNameFor(elsewhere / "beep.wav", folder), "beep(3).wav");
    EXPECT_EQ(HBhvUtility::ResourceNameFor(fs::path(), folder), "");
}

}  // namespace
