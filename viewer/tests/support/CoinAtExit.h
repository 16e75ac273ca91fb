#pragma once

namespace treefix {

// Finishes Coin after the last test of the program, so that its static data is freed before
// the leak check.
void FinishCoinAtExit();

}  // namespace treefix
