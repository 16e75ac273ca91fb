#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_DocumentTypes.h"
#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_DocumentManager;
class Mox_File;
class Mox_MetaData;
class Mox_ProtoType;

// One placement of a prototype inside its parent. It reaches the prototype it places by
// ID through the document and releases it once when deleted.
class MODELCORE_API Mox_Instance : public Mox_Object {
public:
    explicit Mox_Instance(Mox_DocumentManager* document);
    ~Mox_Instance();
    Mox_Instance(const Mox_Instance&) = delete;
    Mox_Instance& operator=(const Mox_Instance&) = delete;

    std::uint32_t GetID() const { return m_id; }
    MOX_STATUS RegisterID(std::uint32_t id);

    std::uint32_t GetPlcID() const { return m_placementID; }
    void SetPlcID(std::uint32_t placementID);
    // Counts the changes of any instance's placement ID, so that a parent can tell whether the
    // IDs of its children may have moved since it last looked.
    static std::uint64_t PlacementIDChanges();
    MOX_STATUS GetPlacement(std::uint32_t& placementID, MOX_MTX32& placement) const;
    void SetPlacement(std::uint32_t placementID, const MOX_MTX32& placement);

    MOX_RGBA32 GetColor() const { return m_color; }
    void SetColor(float r, float g, float b, float a);
    bool HasColor() const { return m_hasColor; }
    MOX_MAT32 GetMaterial() const { return m_material; }
    void SetMaterial(const MOX_MAT32& material);
    bool HasMaterial() const { return m_hasMaterial; }
    MoxDisplayStateEnum GetDisplayState() const { return m_displayState; }
    void SetDisplayState(MoxDisplayStateEnum state) { m_displayState = state; }

    // The own name, else the name of the placed prototype.
    std::wstring GetInsName() const;
    void SetInsName(const std::wstring& name) { m_name = name; }
    std::wstring GetFilePath() const { return m_filePath; }
    MOX_STATUS SetFilePath(const std::wstring& path);
    std::wstring GetGUID() const { return m_guid; }
    MOX_STATUS SetGUID(const std::wstring& guid);
    std::int32_t GetNumber() const { return m_number; }
    MOX_STATUS SetNumber(std::int32_t number);

    std::uint32_t GetProtoID() const { return m_protoID; }
    void SetProtoID(std::uint32_t protoID) { m_protoID = protoID; }
    std::wstring GetProtoLink() const { return m_protoLink; }
    MOX_STATUS SetProtoLink(const std::wstring& link);
    // Binds the prototype ID to a link text in the document; the text is not stored.
    MOX_STATUS RegProtoLink(const std::wstring& link);
    Mox_ProtoType* GetProtoType() const;
    std::uint32_t GetLODCount() const;
    Mox_DocumentManager* GetDocumentManager() const { return m_document; }

    std::uint64_t GetMetaDataNum() const { return m_metaData.size(); }
    Mox_MetaData* GetMetaDataByIndex(std::uint32_t index) const;
    MOX_STATUS AddMetaData(Mox_MetaData* metaData);
    MOX_STATUS DelMetaDataByTitle(const std::wstring& title);

    MOX_STATUS WriteFile(Mox_File* file, MoxFileSaveTypeEnum saveType);
    MOX_STATUS ReadFile(Mox_File* file);

private:
    std::uint32_t m_id = 0;
    std::wstring m_name;
    std::uint32_t m_placementID = 0;
    MOX_MTX32 m_placement{};
    std::wstring m_filePath;
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    bool m_hasColor = false;
    MoxDisplayStateEnum m_displayState = MoxDisplayShow;
    bool m_hasMaterial = false;
    MOX_MAT32 m_material{};
    std::uint32_t m_protoID = 0;
    std::wstring m_protoLink;
    Mox_DocumentManager* m_document = nullptr;
    std::int32_t m_number = 0;
    std::wstring m_guid;
    std::vector<Mox_MetaData*> m_metaData;
};
