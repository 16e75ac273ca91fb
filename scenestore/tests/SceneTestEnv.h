#pragma once

// Coin for one test program: initialised on first use, finished after the last test so that its
// static data is freed before the leak check runs.

#include <Inventor/SoDB.h>
#include <gtest/gtest.h>

class CoinTestEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (SoDB::isInitialized()) SoDB::finish();
    }
};

inline const bool kCoinEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new CoinTestEnvironment), true);
