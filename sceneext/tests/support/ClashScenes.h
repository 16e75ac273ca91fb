#pragma once

// Small assemblies of boxes for the clash engine's tests: every box is a part of its own, placed
// once below the top prototype, or below a sub-assembly.

#include <Inventor/SbVec3f.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class SoFullPath;
class SoKAF_MainDoc;

namespace clashtest {

// A box part: lower corner and edge length; with a twin size, its body holds a second box mesh
// of that size at the twin corner.
struct BoxPart {
    SbVec3f min;
    float size;
    SbVec3f twinMin = SbVec3f(0, 0, 0);
    float twinSize = 0.0f;
};

// A built document: its kit (referenced) and the placement path ("1", "2", "3|1", ...) of each
// box in the order given.
struct ClashScene {
    SoKAF_MainDoc* doc = nullptr;
    std::vector<std::string> paths;
    ClashScene() = default;
    ClashScene(const ClashScene&) = delete;
    ClashScene& operator=(const ClashScene&) = delete;
    ~ClashScene();
    // A new referenced scene path from the document to the instance of a placement path.
    SoFullPath* Path(const std::string& placement) const;
    SoFullPath* Box(int index) const { return Path(paths[index]); }
};

// Coin, the scene store and the scene extensions.
void InitTypes();

// For one test program: the engines go, then Coin is finished after the last test, so that its
// static data is freed before the leak check runs.
class CoinEnvironment : public ::testing::Environment {
public:
    void TearDown() override;
};
inline const bool kCoinEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new CoinEnvironment), true);

// Boxes placed directly below the top prototype.
bool BuildBoxes(ClashScene& scene, const std::vector<BoxPart>& boxes);
// The first `loose` boxes below the top, the rest as the children of one sub-assembly placed last.
bool BuildWithAssembly(ClashScene& scene, const std::vector<BoxPart>& boxes, int loose);

}  // namespace clashtest
