#pragma once

#include <cstdint>

#include "Mox_Types.h"

// A Windows colour value 0x00BBGGRR (red in the lowest byte) as a model colour with
// alpha 0, as the envelopes of PMI keep it.
inline MOX_RGBA32 PmiColorFromColorRef(std::uint32_t value) {
    return {static_cast<float>(value & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>((value >> 16) & 0xFF) / 255.0f, 0.0f};
}
