#pragma once

#include <cstdint>
#include <string>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
class Mox_ProtoType;
class Mox_Texture;
struct MoxSegmentHead;

// A named texture setting of a prototype; meshes refer to it by its render ID.
class MODELCORE_API Mox_Render : public Mox_Object {
public:
    // Units of the stored texture name, its terminating zero included.
    static constexpr std::size_t kNameUnits = 64;

    explicit Mox_Render(Mox_ProtoType* protoType);
    // Deletes the texture and withdraws the render ID from the prototype.
    ~Mox_Render();
    Mox_Render(const Mox_Render&) = delete;
    Mox_Render& operator=(const Mox_Render&) = delete;

    // Registers the render with its prototype (0 asks for a new ID); -1 when refused.
    MOX_STATUS RegisterID(std::uint32_t id);
    std::uint32_t GetID() const { return m_id; }
    Mox_ProtoType* GetProtoType() const { return m_protoType; }

    // Names longer than 63 UTF-16 units are cut when written.
    MOX_STATUS SetTextureName(const std::wstring& name);
    std::wstring GetTextureName() const { return m_textureName; }

    // Owned from then on; a texture held before is not deleted (the caller keeps it).
    MOX_STATUS SetTexture(Mox_Texture* texture);
    Mox_Texture* GetTexture() const { return m_texture; }

    // The render segment (kind 40), its texture segment and END 1014.
    MOX_STATUS WriteFile(Mox_File* file) const;
    // Reads the render up to and including END 1014; the kind-40 head has just been read.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    Mox_ProtoType* m_protoType;
    std::uint32_t m_id = 0;
    std::wstring m_textureName;
    Mox_Texture* m_texture = nullptr;
};
