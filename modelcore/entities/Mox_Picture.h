#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// Image format; the scene sets 3 for PNG and 1 for other image files.
using MoxPictureTypeEnum = std::uint32_t;

enum MoxPicSaveStyleEnum : std::uint32_t {
    MoxPicSavePathOnly = 0,  // only the save path names the image
    MoxPicSavePixels = 1,    // the pixels are held in the picture's bytes
};

// An image stored in the model: the image of an image annotation or of a texture.
class MODELCORE_API Mox_Picture : public Mox_Object {
public:
    Mox_Picture();
    ~Mox_Picture();
    Mox_Picture(const Mox_Picture&) = delete;
    Mox_Picture& operator=(const Mox_Picture&) = delete;

    MOX_STATUS SetType(MoxPictureTypeEnum type);
    MoxPictureTypeEnum GetType() const { return m_type; }
    MOX_STATUS SetLocation(const MOX_PNT32& location);
    MOX_PNT32 GetLocation() const { return m_location; }
    MOX_STATUS SetDisplayWidth(float width);
    float GetDisplayWidth() const { return m_displayWidth; }
    MOX_STATUS SetDisplayHeight(float height);
    float GetDisplayHeight() const { return m_displayHeight; }
    MOX_STATUS SetActualWidth(float width);
    float GetActualWidth() const { return m_actualWidth; }
    MOX_STATUS SetActualHeight(float height);
    float GetActualHeight() const { return m_actualHeight; }
    MOX_STATUS SetScaleX(float scale);
    float GetScaleX() const { return m_scaleX; }
    MOX_STATUS SetScaleY(float scale);
    float GetScaleY() const { return m_scaleY; }
    MOX_STATUS SetNC(std::int32_t components);
    std::int32_t GetNC() const { return m_nc; }
    MOX_STATUS SetPictureSaveStyle(MoxPicSaveStyleEnum style);
    MoxPicSaveStyleEnum GetPictureSaveStyle() const { return m_saveStyle; }
    MOX_STATUS SetPictureSavePath(const std::wstring& path);
    std::wstring GetPictureSavePath() const { return m_savePath; }

    // count 0 with no bytes empties the picture; exactly one of them missing is -1; -1006 when
    // the copy cannot be allocated.
    MOX_STATUS SetData(std::uint32_t count, const unsigned char* bytes);
    // Hands out a copy made with malloc that the caller frees; count 0 hands out nothing.
    MOX_STATUS GetData(std::uint32_t& count, unsigned char*& bytes) const;

    // Record 120 into the open segment.
    MOX_STATUS WriteFile(MoxSegmentHead* head, Mox_File* file) const;
    // Fills the picture from a record 120 of versions 1 to 3; -1 for another record or
    // version, -1009 when the record is shorter than its layout or its byte count.
    MOX_STATUS ReadRecord(const MoxControl* record);

private:
    MoxPictureTypeEnum m_type = 0;
    MOX_PNT32 m_location{0, 0, 0};
    float m_displayWidth = 0;
    float m_displayHeight = 0;
    float m_actualWidth = 0;
    float m_actualHeight = 0;
    MoxPicSaveStyleEnum m_saveStyle = MoxPicSavePathOnly;
    std::int32_t m_nc = 0;
    std::wstring m_savePath;
    std::vector<unsigned char> m_bytes;
    float m_scaleX = 0;
    float m_scaleY = 0;
};
