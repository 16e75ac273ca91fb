#pragma once

#include <cstdint>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
class Mox_Picture;
struct MoxSegmentHead;

// How the image is mapped; the model library gives the values no meaning.
using MoxTextureMappingTypeEnum = std::uint32_t;

// Mapping parameters and image of a render.
class MODELCORE_API Mox_Texture : public Mox_Object {
public:
    Mox_Texture();
    ~Mox_Texture();
    Mox_Texture(const Mox_Texture&) = delete;
    Mox_Texture& operator=(const Mox_Texture&) = delete;

    MOX_STATUS SetType(MoxTextureMappingTypeEnum type);
    MoxTextureMappingTypeEnum GetType() const { return m_type; }
    MOX_STATUS SetRotateAngle(float angle);
    float GetRotateAngle() const { return m_rotation; }
    MOX_STATUS SetUOffset(float offset);
    float GetUOffset() const { return m_uOffset; }
    MOX_STATUS SetVOffset(float offset);
    float GetVOffset() const { return m_vOffset; }
    MOX_STATUS SetUScale(float scale);
    float GetUScale() const { return m_uScale; }
    MOX_STATUS SetVScale(float scale);
    float GetVScale() const { return m_vScale; }
    MOX_STATUS SetFlipFlag(bool uFlipped, bool vFlipped);
    bool IsUFlipped() const { return m_uFlipped; }
    bool IsVFlipped() const { return m_vFlipped; }

    // Owned from then on; an image held before is not deleted (the caller keeps it).
    MOX_STATUS SetTextureImage(Mox_Picture* image);
    Mox_Picture* GetTextureImage() const { return m_image; }

    // The texture segment (kind 41): record 125 and the image's record 120.
    MOX_STATUS WriteFile(Mox_File* file) const;
    // Reads the texture segment whose head has just been read.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    MoxTextureMappingTypeEnum m_type = 0;
    float m_rotation = 0;
    Mox_Picture* m_image = nullptr;
    float m_uOffset = 0;
    float m_vOffset = 0;
    float m_uScale = 0;
    float m_vScale = 0;
    bool m_uFlipped = false;
    bool m_vFlipped = false;
};
