#pragma once

// Coin for one test program: initialised on first use, finished after the last test so that its
// static data is freed before the leak check runs.

#include <Inventor/SoDB.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "KoltaTestBytes.h"

class CoinTestEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (SoDB::isInitialized()) SoDB::finish();
    }
};

inline const bool kCoinEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new CoinTestEnvironment), true);

// Scene documents keep their program log in the user's documents folder; a test program's is a
// folder of its own.
inline const std::string kSceneTestDocuments = [] {
    const std::string folder = koltatest::FolderForProgram() + "/Documents";
    setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
    return folder;
}();
