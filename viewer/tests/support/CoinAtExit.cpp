#include "CoinAtExit.h"

#include <Inventor/SoDB.h>
#include <gtest/gtest.h>

namespace treefix {

void FinishCoinAtExit() {
    class CoinEnvironment : public ::testing::Environment {
    public:
        void TearDown() override {
            if (SoDB::isInitialized()) SoDB::finish();
        }
    };
    static const bool added = (::testing::AddGlobalTestEnvironment(new CoinEnvironment), true);
    (void)added;
}

}  // namespace treefix
