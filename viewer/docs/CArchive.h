#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The serialisation archive of the viewer's stored objects: little-endian numbers, the counted
// wide texts and the class tag of a first object occurrence, over a byte buffer. A read that
// would pass the end, or a text whose length is more than is left, reads nothing and makes
// Ok() false; every later read then fails too.
class CArchive {
public:
    enum Mode { store, load };

    // Storing appends to an empty buffer; loading reads the given bytes from the start.
    CArchive();
    explicit CArchive(std::vector<std::uint8_t> bytes);

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    bool Ok() const { return m_ok; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // Bytes read so far (loading).
    std::size_t Position() const { return m_pos; }

    void WriteU8(std::uint8_t value);
    void WriteU16(std::uint16_t value);
    void WriteI32(std::int32_t value);
    void WriteU32(std::uint32_t value);
    void WriteFloat(float value);
    // 0xFF, the marker 0xFFFE, the length in UTF-16 units (one byte below 255, else 0xFF and 16
    // bits below 0xFFFE, else 0xFF, 0xFFFF and 32 bits), then the units.
    void WriteString(const std::wstring& text);

    bool ReadU8(std::uint8_t& value);
    bool ReadU16(std::uint16_t& value);
    bool ReadI32(std::int32_t& value);
    bool ReadU32(std::uint32_t& value);
    bool ReadFloat(float& value);
    // The form above; a length without the marker counts narrow (UTF-8) bytes.
    bool ReadString(std::wstring& text);

    // The object tags: a null object, or a first occurrence of a class (0xFFFF, the schema,
    // the name's length and the name in ASCII).
    static constexpr std::uint16_t kNullTag = 0x0000;
    static constexpr std::uint16_t kNewClassTag = 0xFFFF;
    void WriteNullObject();
    void WriteClass(const char* className, std::uint16_t schema);
    // The class tag of the next object: 1 the named class with that schema, 0 a null object, -1
    // any other tag, class or schema (Ok() false then).
    int ReadClass(const char* className, std::uint16_t schema);

private:
    bool Take(void* out, std::size_t size);
    bool Fail();

    Mode m_mode;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};
