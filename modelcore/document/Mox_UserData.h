#pragma once

#include <cstdint>
#include <string>

#include "Mox_Types.h"

class Mox_File;
class Mox_ProtoType;
struct MoxSegmentHead;

// A named block of bytes with an ID and a text, kept for the viewer and its plug-ins.
class MODELCORE_API Mox_UserData {
public:
    explicit Mox_UserData(Mox_ProtoType* protoType) : m_protoType(protoType) {}
    ~Mox_UserData();
    Mox_UserData(const Mox_UserData&) = delete;
    Mox_UserData& operator=(const Mox_UserData&) = delete;

    // Stores a private copy of `size` bytes.
    MOX_STATUS SetUserData(const std::wstring& name, std::uint32_t id, const void* bytes, std::uint64_t size,
                           const std::wstring& text);
    // Hands out a malloc'd copy of the bytes (the caller frees it) when the size is not 0.
    MOX_STATUS GetUserData(std::wstring& name, std::uint32_t& id, void*& bytes, std::uint64_t& size,
                           std::wstring& text) const;
    std::wstring GetName() const { return m_name; }
    std::uint32_t GetID() const { return m_id; }
    std::wstring GetText() const { return m_text; }
    std::uint64_t GetSize() const { return m_size; }
    // The bytes held, without copying; null when none.
    const unsigned char* GetBytes() const { return m_bytes; }
    Mox_ProtoType* GetProtoType() const { return m_protoType; }

    // One record 74 into the open segment.
    MOX_STATUS WriteUserData(Mox_File* file, MoxSegmentHead* head);
    // A new user data of `protoType` from one record 74 (the whole record, head included,
    // of `recordBytes` bytes). Null with status 0 for a version that is not read, null with
    // -1009 for a record too short for its stated size, null with -1006 without memory.
    static Mox_UserData* ReadRecord(Mox_ProtoType* protoType, const unsigned char* record,
                                    std::uint64_t recordBytes, MOX_STATUS& status);

private:
    Mox_ProtoType* m_protoType = nullptr;
    std::wstring m_text;
    std::wstring m_name;
    std::uint32_t m_id = 0;
    unsigned char* m_bytes = nullptr;
    std::uint64_t m_size = 0;
};
