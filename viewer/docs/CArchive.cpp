#include "CArchive.h"

#include <cstring>

#include "Mox_Platform.h"

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(std::vector<std::uint8_t> bytes) : m_mode(load), m_bytes(std::move(bytes)) {}

void CArchive::WriteU8(std::uint8_t value) {
    m_bytes.push_back(value);
}

void CArchive::WriteU16(std::uint16_t value) {
    WriteU8(std::uint8_t(value & 0xFF));
    WriteU8(std::uint8_t(value >> 8));
}

void CArchive::WriteU32(std::uint32_t value) {
    WriteU16(std::uint16_t(value & 0xFFFF));
    WriteU16(std::uint16_t(value >> 16));
}

void CArchive::WriteI32(std::int32_t value) {
    WriteU32(static_cast<std::uint32_t>(value));
}

void CArchive::WriteFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
}

void CArchive::WriteString(const std::wstring& text) {
    const std::u16string units = Mox_Platform::WStringToUtf16(text);
    WriteU8(0xFF);
    WriteU16(0xFFFE);
    const std::size_t length = units.size();
    if (length < 0xFF) {
        WriteU8(std::uint8_t(length));
    } else if (length < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(std::uint16_t(length));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(std::uint32_t(length));
    }
    for (char16_t unit : units) WriteU16(std::uint16_t(unit));
}

bool CArchive::Fail() {
    m_ok = false;
    return false;
}

bool CArchive::Take(void* out, std::size_t size) {
    if (!m_ok || m_mode != load || size > m_bytes.size() - m_pos) return Fail();
    std::memcpy(out, m_bytes.data() + m_pos, size);
    m_pos += size;
    return true;
}

bool CArchive::ReadU8(std::uint8_t& value) {
    return Take(&value, 1);
}

bool CArchive::ReadU16(std::uint16_t& value) {
    std::uint8_t b[2];
    if (!Take(b, 2)) return false;
    value = std::uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool CArchive::ReadU32(std::uint32_t& value) {
    std::uint16_t low = 0, high = 0;
    if (!ReadU16(low) || !ReadU16(high)) return false;
    value = std::uint32_t(low) | (std::uint32_t(high) << 16);
    return true;
}

bool CArchive::ReadI32(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!ReadU32(bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool CArchive::ReadFloat(float& value) {
    std::uint32_t bits = 0;
    if (!ReadU32(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool CArchive::ReadString(std::wstring& text) {
    bool wide = false;
    std::uint8_t shortLength = 0;
    std::uint16_t midLength = 0;
    std::uint64_t length = 0;
    if (!ReadU8(shortLength)) return false;
    length = shortLength;
    if (shortLength == 0xFF) {
        if (!ReadU16(midLength)) return false;
        if (midLength == 0xFFFE) {
            // The wide marker: the length starts over.
            wide = true;
            if (!ReadU8(shortLength)) return false;
            length = shortLength;
            if (shortLength == 0xFF && !ReadU16(midLength)) return false;
        }
        if (shortLength == 0xFF || !wide) {
            length = midLength;
            if (midLength == 0xFFFF) {
                std::uint32_t longLength = 0;
                if (!ReadU32(longLength)) return false;
                length = longLength;
            }
        }
    }
    const std::uint64_t size = wide ? length * 2 : length;
    if (size > m_bytes.size() - m_pos) return Fail();
    if (!wide) {
        text = Mox_Platform::StringToWString(
            std::string(reinterpret_cast<const char*>(m_bytes.data() + m_pos), std::size_t(size)));
        m_pos += std::size_t(size);
        return true;
    }
    std::u16string units(std::size_t(length), u'\0');
    for (char16_t& unit : units) {
        std::uint16_t value = 0;
        ReadU16(value);
        unit = char16_t(value);
    }
    text = Mox_Platform::Utf16ToWString(units);
    return true;
}

void CArchive::WriteNullObject() {
    WriteU16(kNullTag);
}

void CArchive::WriteClass(const char* className, std::uint16_t schema) {
    const std::size_t length = std::strlen(className);
    WriteU16(kNewClassTag);
    WriteU16(schema);
    WriteU16(std::uint16_t(length));
    for (std::size_t i = 0; i < length; ++i) WriteU8(std::uint8_t(className[i]));
}

int CArchive::ReadClass(const char* className, std::uint16_t schema) {
    std::uint16_t tag = 0, stored = 0, length = 0;
    if (!ReadU16(tag)) return -1;
    if (tag == kNullTag) return 0;
    if (tag != kNewClassTag || !ReadU16(stored) || !ReadU16(length)) {
        Fail();
        return -1;
    }
    std::string name(length, '\0');
    if (!Take(name.data(), length)) return -1;
    if (stored != schema || name != className) {
        Fail();
        return -1;
    }
    return 1;
}
