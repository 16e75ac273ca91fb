#pragma once

#include <vector>

#include "KoltaCommonExport.h"

// A point of a terminator outline.
struct _point {
    double x, y, z;
};

// Outline of the end symbol (terminator) of a leader, as one or two point lists.
class KOLTACOMMON_API CPMIESymbol {
public:
    CPMIESymbol() {}
    ~CPMIESymbol() {}

    // width along the direction, height across it; position is the anchor (the tip of an
    // arrow), direction a unit vector from the anchor into the leader, side the across
    // direction of the figures that need one (normalised here). Unknown types are drawn as
    // a bar across the anchor. Points are appended; always 0.
    int SetESymbolInfo(double width, double height, double* position, double* direction, double* side,
                       int type, std::vector<_point>& first, std::vector<_point>& second);
};
