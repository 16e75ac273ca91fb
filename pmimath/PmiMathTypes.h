#pragma once

// Pick record that the commands hand to the builders: the picked point (model
// coordinates; the builders overwrite it with the pick in annotation-plane coordinates)
// and the view matrix at the pick (row-major, the transpose of the camera's rotation:
// elements 0, 4, 8 are the screen's rightward direction, 2, 6, 10 the viewing direction).
struct _mox_locate {
    double point[3];
    double matrix[16];
};

// Distance and angle tolerance that every caller passes to the plane and projection routines.
constexpr double kPmiTolerance[2] = {0.01, 0.00026};
