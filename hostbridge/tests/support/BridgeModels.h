#pragma once

// Models for the host bridge's tests, written through the model library and opened in a scene
// document. "Asm" places the part "Bolt" twice (instances "Bolt" and "bolt"), the assembly "Sub"
// once (holding "Bolt" once, named "Bolt") and the part "Washer" once without an instance name.
// The prototypes carry the property "PartNo" (Asm A-0, Bolt B-1, Sub S-1; Washer none). The
// root node of "Asm" holds the PMI listed in Pmi.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "KoltaTestBytes.h"
#include "support/OpenedScene.h"

namespace bridgefx {

struct Ids {
    std::uint32_t boltUpper = 0, boltLower = 0, sub = 0, nested = 0, washer = 0;
};

// Node IDs of the PMI under the root of "Asm".
struct Pmi {
    std::uint32_t note = 0;      // note (12) "A","B", shown
    std::uint32_t hidden = 0;    // note (12) "C", hidden
    std::uint32_t userNote = 0;  // user note (27) "U"
    std::uint32_t balloon = 0;   // balloon (31) "7","*","x", one connector "Bolt"
    std::uint32_t balloon2 = 0;  // balloon (31) "8", two connectors
    std::uint32_t torque = 0;    // note (12) "5 Nm", metadata Torque, one connector "Sub"
    std::uint32_t gap = 0;       // note (12) "0.2", metadata Gap, one connector "Washer"
};

bool WriteAssembly(const std::wstring& file, Ids& ids, Pmi& pmi);
// "Chain": assemblies nested depth levels deep, each placed once (placement ID 1) in the one
// above, the deepest holding nothing.
bool WriteChain(const std::wstring& file, int depth);
// A part of one box named name.
bool WritePart(const std::wstring& file, const std::wstring& name);

using Scene = kafscene::OpenedScene;

std::string Hex(std::uint32_t id);
std::wstring WideHex(std::uint32_t id);

// A test on the assembly of WriteAssembly, opened in a scene document.
class OpenedAssemblyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteAssembly(folder.WFile("asm.kaf"), ids, pmi));
        scene = std::make_unique<Scene>(folder.WFile("asm.kaf"));
        ASSERT_TRUE(scene->ok());
    }
    SoKAF_MainDoc* doc() const { return scene->doc(); }

    koltatest::TempFolder folder;
    Ids ids;
    Pmi pmi;
    std::unique_ptr<Scene> scene;
};

}  // namespace bridgefx
