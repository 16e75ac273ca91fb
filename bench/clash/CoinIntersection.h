#pragma once

#include <set>
#include <utility>

class SoNode;

// Coin's own SoIntersectionDetectionAction applied to root with the given epsilon; returns the
// number of reported triangle pairs.
long CoinIntersectionPairs(SoNode* root, float epsilon);

// The pairs (i < j) of root's children whose shapes Coin's action reports within the epsilon.
std::set<std::pair<int, int>> CoinIntersectionPartPairs(SoNode* root, float epsilon);
