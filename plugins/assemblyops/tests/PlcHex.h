#pragma once

// The scene form of a placement ID: lower-case hexadecimal without leading zeros.

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}
