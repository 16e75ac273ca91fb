#pragma once

// The playback bridge's matrix math on 4 x 4 row-major float matrices (row-vector
// convention: translation in row 3). Internal to the library.

namespace animplayback {

// sqrt(x² + y² + z²).
double VectorLength(double x, double y, double z);
// c = a · b (a point transformed by c is transformed by a first); c must not be a or b.
void Multiply(const float a[4][4], const float b[4][4], float c[4][4]);
// Replaces m by its inverse (Gauss-Jordan with partial pivoting); a matrix with a pivot
// below 1e-18 (or an inverse beyond the float range) is left unchanged and false is answered.
bool InvertInPlace(float m[4][4]);
void Identity(float m[4][4]);
// The translation by v: the identity with row 3 (v, 1).
void Translation(const float v[3], float m[4][4]);
void Copy(const float from[4][4], float to[4][4]);

}  // namespace animplayback
