#pragma once

class SoNode;

// Coin's own SoIntersectionDetectionAction applied to root with the given epsilon; returns the
// number of reported triangle pairs.
long CoinIntersectionPairs(SoNode* root, float epsilon);
