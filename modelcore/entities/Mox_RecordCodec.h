#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Mox_Platform.h"
#include "Mox_Types.h"

struct MoxControl;

// Internal helpers of the entity readers and writers: one record block is the
// 12-byte head followed by its payload, every field little-endian. Offsets given
// to these helpers count from the first byte of the record, head included.
namespace MoxRecord {

constexpr std::size_t kHeadBytes = 12;

// A zero-filled record block of exactly head + payload bytes.
class Builder {
public:
    Builder(std::uint32_t type, std::uint32_t version, std::size_t payloadBytes)
        : m_size(kHeadBytes + payloadBytes), m_bytes(new (std::nothrow) unsigned char[m_size]()) {
        if (m_bytes) {
            MoxBytes::PutU32(m_bytes.get(), type);
            MoxBytes::PutU32(m_bytes.get() + 4, static_cast<std::uint32_t>(payloadBytes));
            MoxBytes::PutU32(m_bytes.get() + 8, version);
        }
    }
    bool Ok() const { return m_bytes != nullptr; }
    std::size_t Size() const { return m_size; }
    unsigned char* Bytes() { return m_bytes.get(); }
    MoxControl* Record() { return reinterpret_cast<MoxControl*>(m_bytes.get()); }

    void U32(std::size_t at, std::uint32_t v) { MoxBytes::PutU32(m_bytes.get() + at, v); }
    void F32(std::size_t at, float v) { MoxBytes::PutF32(m_bytes.get() + at, v); }
    void F64(std::size_t at, double v) { MoxBytes::PutF64(m_bytes.get() + at, v); }
    void Pnt(std::size_t at, const MOX_PNT32& p) { Floats(at, &p.x, 3); }
    void Dir(std::size_t at, const MOX_DIR32& d) { Floats(at, &d.x, 3); }
    void Rgba(std::size_t at, const MOX_RGBA32& c) { Floats(at, &c.r, 4); }
    void Mat(std::size_t at, const MOX_MAT32& m) { Floats(at, m.v, 3); }
    void Box(std::size_t at, const MOX_BOX32& b) {
        Pnt(at, b.p1);
        Pnt(at + 12, b.p2);
    }
    void Floats(std::size_t at, const float* v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) F32(at + 4 * i, v[i]);
    }
    // Copies n 32-bit values (floats or u32) from memory laid out as plain arrays.
    void Words(std::size_t at, const void* src, std::size_t words) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (words) std::memcpy(m_bytes.get() + at, src, words * 4);
#else
        const unsigned char* s = static_cast<const unsigned char*>(src);
        for (std::size_t i = 0; i < words; ++i) {
            std::uint32_t w;
            std::memcpy(&w, s + 4 * i, 4);
            U32(at + 4 * i, w);
        }
#endif
    }
    // Counted UTF-16 text: u32 units (length + 1), the units with their zero, two zero bytes.
    void CountedText(std::size_t at, const std::u16string& units) {
        U32(at, static_cast<std::uint32_t>(units.size() + 1));
        for (std::size_t i = 0; i < units.size(); ++i)
            MoxBytes::PutU16(m_bytes.get() + at + 4 + 2 * i, units[i]);
    }
    static std::size_t CountedTextBytes(const std::u16string& units) {
        return 4 + 2 * (units.size() + 1) + 2;
    }

private:
    std::size_t m_size;
    std::unique_ptr<unsigned char[]> m_bytes;
};

// A read-only view of one record block whose every access is checked against its length.
class View {
public:
    explicit View(const MoxControl* record) : m_bytes(reinterpret_cast<const unsigned char*>(record)) {
        if (m_bytes) {
            m_type = MoxBytes::GetU32(m_bytes);
            m_length = MoxBytes::GetU32(m_bytes + 4);
            m_version = MoxBytes::GetU32(m_bytes + 8);
        }
    }
    bool Valid() const { return m_bytes != nullptr; }
    std::uint32_t Type() const { return m_type; }
    std::uint32_t Version() const { return m_version; }
    std::uint32_t Length() const { return m_length; }
    std::uint64_t Size() const { return kHeadBytes + std::uint64_t(m_length); }
    const unsigned char* Bytes() const { return m_bytes; }

    // True when bytes [at, at + bytes) lie within the record.
    bool Has(std::uint64_t at, std::uint64_t bytes) const { return at <= Size() && bytes <= Size() - at; }

    std::uint32_t U32(std::size_t at) const { return MoxBytes::GetU32(m_bytes + at); }
    float F32(std::size_t at) const { return MoxBytes::GetF32(m_bytes + at); }
    double F64(std::size_t at) const { return MoxBytes::GetF64(m_bytes + at); }
    MOX_PNT32 Pnt(std::size_t at) const { return {F32(at), F32(at + 4), F32(at + 8)}; }
    MOX_DIR32 Dir(std::size_t at) const { return {F32(at), F32(at + 4), F32(at + 8)}; }
    MOX_RGBA32 Rgba(std::size_t at) const { return {F32(at), F32(at + 4), F32(at + 8), F32(at + 12)}; }
    MOX_MAT32 Mat(std::size_t at) const { return {{F32(at), F32(at + 4), F32(at + 8)}}; }
    MOX_BOX32 Box(std::size_t at) const { return {Pnt(at), Pnt(at + 12)}; }
    // Copies n 32-bit words into plain memory (caller has checked Has(at, 4 n)).
    void Words(std::size_t at, void* dst, std::size_t words) const {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (words) std::memcpy(dst, m_bytes + at, words * 4);
#else
        unsigned char* d = static_cast<unsigned char*>(dst);
        for (std::size_t i = 0; i < words; ++i) {
            std::uint32_t w = U32(at + 4 * i);
            std::memcpy(d + 4 * i, &w, 4);
        }
#endif
    }
    // UTF-16 text from `at` up to the first zero unit or the end of the record.
    std::wstring Text(std::size_t at) const {
        if (!Has(at, 0)) return std::wstring();
        return Mox_Platform::ReadUtf16Field(m_bytes + at, static_cast<std::size_t>((Size() - at) / 2));
    }
    // Counted text: u32 n then n units; the count is bounded by the record.
    bool CountedText(std::size_t at, std::wstring& out) const {
        if (!Has(at, 4)) return false;
        std::uint64_t units = U32(at);
        if (!Has(at + 4, units * 2)) return false;
        out = Mox_Platform::ReadUtf16Field(m_bytes + at + 4, static_cast<std::size_t>(units));
        return true;
    }

private:
    const unsigned char* m_bytes = nullptr;
    std::uint32_t m_type = 0;
    std::uint32_t m_length = 0;
    std::uint32_t m_version = 0;
};

}  // namespace MoxRecord
