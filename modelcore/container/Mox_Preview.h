#pragma once

#include <cstdint>

#include "Mox_Record.h"
#include "Mox_Types.h"

class Mox_File;

// The preview picture of a block (segment 8, record 34). The picture bytes are owned and
// released with free(), so a caller hands over bytes from malloc.
class MODELCORE_API Mox_Preview {
public:
    Mox_Preview() = default;
    ~Mox_Preview();
    Mox_Preview(const Mox_Preview&) = delete;
    Mox_Preview& operator=(const Mox_Preview&) = delete;

    MoxPreviewTypeEnum GetType() const { return m_type; }
    MOX_STATUS SetType(MoxPreviewTypeEnum type) {
        m_type = type;
        return MOX_SUCCESS;
    }
    std::uint32_t GetStreamSize() const { return m_size; }
    MOX_STATUS SetStreamSize(std::uint32_t size) {
        m_size = size;
        return MOX_SUCCESS;
    }
    unsigned char* GetStream() const { return m_bytes; }
    // Keeps the pointer and owns it; the old bytes are freed.
    MOX_STATUS SetStream(unsigned char* bytes);

    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead& head);
    MOX_STATUS WriteFile(Mox_File* file);

private:
    MoxPreviewTypeEnum m_type = 0;
    std::uint32_t m_size = 0;
    unsigned char* m_bytes = nullptr;
};
