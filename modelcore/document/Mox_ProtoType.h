#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Mox_DocumentTypes.h"
#include "Mox_Object.h"
#include "Mox_Types.h"
#include "Mox_UserDataTable.h"

class Mox_Body;
class Mox_ComponentFeature;
class Mox_CurveEntity;
class Mox_DocumentManager;
class Mox_File;
class Mox_InsAttribute;
class Mox_Instance;
class Mox_LineSet;
class Mox_MetaData;
class Mox_Node;
class Mox_PMI;
class Mox_ProtoIDManager;
class Mox_Render;
class Mox_UserData;
class Mox_View;
struct MoxSegmentHead;

// The definition of a part, an assembly or a sheet: its child instances, its node tree,
// metadata, user data, renders and per-placement overrides. Reference counted, since
// instances place one prototype many times.
class MODELCORE_API Mox_ProtoType : public Mox_Object {
public:
    // User data of one name, by ID.
    using UserDataGroup = Mox_UserDataTable::Group;

    Mox_ProtoType(const std::wstring& linkString, Mox_DocumentManager* document);
    ~Mox_ProtoType();
    Mox_ProtoType(const Mox_ProtoType&) = delete;
    Mox_ProtoType& operator=(const Mox_ProtoType&) = delete;

    // Lifetime and identity.
    MOX_STATUS AddRef();
    MOX_STATUS SetRef(std::int32_t count);
    std::uint32_t GetRefCount() const;
    MOX_STATUS Release();
    MOX_STATUS RegisterID(std::uint32_t id);
    bool IsDeleting() const { return m_deleting; }

    std::uint32_t GetID() const { return m_id; }
    MOX_STATUS SetID(std::uint32_t id);
    std::wstring GetProtoName() const { return m_name; }
    MOX_STATUS SetProtoName(const std::wstring& name);
    std::wstring GetProtoKey() const { return m_key; }
    std::wstring GetLinkString() const { return m_linkString; }
    MOX_STATUS SetLinkString(const std::wstring& link);
    MoxProtoTypeEnum GetType() const { return m_type; }
    MOX_STATUS SetType(MoxProtoTypeEnum type);
    Mox_File* GetFile() const { return m_file; }
    MOX_STATUS SetFile(Mox_File* file);
    std::wstring GetCADFilePath() const { return m_cadFilePath; }
    MOX_STATUS SetCADFilePath(const std::wstring& path);
    std::wstring GetCADFileName() const { return m_cadFileName; }
    bool IsCADFileTop() const { return m_cadFileTop; }
    MOX_STATUS SetCADFileTop(bool top);
    bool IsCatalog() const { return m_catalog; }
    MOX_STATUS SetCatalog(bool catalog);
    bool IsPipe() const { return m_pipe; }
    MOX_STATUS SetPipeFlag(bool pipe);
    bool IsUseNumber() const { return m_useNumber; }
    MOX_STATUS SetUseNumber(bool useNumber);
    bool IsNodeMode() const { return m_nodeMode; }
    MOX_STATUS SetNodeMode(bool nodeMode);
    bool GetDisplayState() const { return m_display; }
    MOX_STATUS SetDisplayState(bool display);
    bool HasColor() const { return m_hasColor; }
    MOX_RGBA32 GetColor() const { return m_color; }
    MOX_STATUS SetColor(const MOX_RGBA32& color);
    double GetConceptionUnitScale() const { return m_unitScale; }
    MOX_STATUS SetConceptionUnitScale(double scale);
    std::uint32_t GetLODCount() const { return m_lodCount; }
    MOX_STATUS SetLODCount(std::uint32_t count);
    bool IsDirtyData() const { return m_changed; }
    MOX_STATUS SetDataStatus(bool changed);
    Mox_Node* GetTopNode() const { return m_topNode; }
    // Takes over a reference the caller holds; the destructor releases it.
    MOX_STATUS SetTopNode(Mox_Node* node);
    Mox_ProtoIDManager* GetProtoIDManager() const { return m_idManager; }
    Mox_DocumentManager* GetDocumentManager() const { return m_document; }

    // Child instances.
    std::uint64_t GetChildInsNum() const { return m_children.size(); }
    MOX_STATUS AddChild(std::uint32_t placementID, Mox_Instance* instance);
    std::uint32_t InsertChild(Mox_Instance* instance);
    MOX_STATUS RemoveChild(Mox_Instance* instance);
    Mox_Instance* GetChildIns(std::uint64_t index) const;
    Mox_Instance* GetChildByPlcID(std::uint32_t placementID) const;
    MOX_STATUS DelAllChildren();

    // Node tree.
    MOX_STATUS AddBody(Mox_Body* body);
    MOX_STATUS AddPMI(Mox_PMI* pmi);
    MOX_STATUS AddView(Mox_View* view);
    MOX_STATUS ConvertBody(Mox_Body* body);
    MOX_STATUS ConvertPMI(Mox_PMI* pmi);
    MOX_STATUS ConvertView(Mox_View* view);
    MOX_STATUS PreOrderNode(Mox_Node* node, MoxNodeTypeEnum nodeType, std::vector<Mox_Node*>& list);
    std::uint64_t GetBodyNum();
    Mox_Body* GetBody(std::uint64_t index);
    std::uint64_t GetViewNum();
    Mox_View* GetView(std::uint64_t index);
    std::vector<Mox_PMI*> GetPMI();
    Mox_View* GetDefaultView();
    MOX_STATUS GetBodyByID(std::uint32_t id, Mox_Body*& body);
    MOX_STATUS GetAllSubLines(std::vector<Mox_CurveEntity*>& curves);
    MOX_STATUS GetAllLineSets(std::vector<Mox_LineSet*>& lineSets);
    MOX_STATUS DeleteView(std::uint32_t viewID);
    MOX_STATUS RemoveAllView();
    MOX_STATUS DelPMIByID(std::uint32_t pmiID);

    // Metadata.
    std::uint64_t GetMetaDataNum() const { return m_metaData.size(); }
    const std::vector<Mox_MetaData*>& GetAllMetaDatas() const { return m_metaData; }
    MOX_STATUS AddMetaData(Mox_MetaData* metaData);
    Mox_MetaData* GetMetaDataByTitle(const std::wstring& title) const;
    MOX_STATUS DelMetaDataByTitle(const std::wstring& title);

    // User data, grouped by name and ID.
    std::uint64_t GetUserDataNum() const { return m_userData.Count(); }
    MOX_STATUS AddUserData(Mox_UserData* userData);
    MOX_STATUS DelUserData(const std::wstring& name, std::uint32_t id);
    UserDataGroup* GetUserDataByName(const std::wstring& name);
    // All groups in ascending name order (UTF-16 code units).
    const Mox_UserDataTable::Groups& GetAllUserDatas() const { return m_userData.All(); }

    // Component features and renders.
    std::uint32_t GetComponentFeatureNum() const {
        return static_cast<std::uint32_t>(m_componentFeatures.size());
    }
    MOX_STATUS AddComponentFeature(Mox_ComponentFeature* feature);
    Mox_ComponentFeature* GetComponentFeatureByIndex(std::uint32_t index) const;
    std::uint32_t GetRenderNum() const { return static_cast<std::uint32_t>(m_renders.size()); }
    MOX_STATUS AddRender(Mox_Render* render);
    Mox_Render* GetRenderByIndex(std::uint32_t index) const;

    // Overrides of sub-instances, keyed by placement path ("PATH|0|..").
    MOX_STATUS AddInsColor(const std::wstring& path, const MOX_RGBA32& color);
    MOX_STATUS AddInsDisplayState(const std::wstring& path, MoxDisplayStateEnum state);
    MOX_STATUS AddInsMaterial(const std::wstring& path, const MOX_MAT32& material);
    MOX_STATUS GetInsColorByPlcPath(const std::wstring& path, MOX_RGBA32& color) const;
    MOX_STATUS GetInsDisplayStateByPlcPath(const std::wstring& path, MoxDisplayStateEnum& state) const;
    MOX_STATUS GetInsMaterialByPlcPath(const std::wstring& path, MOX_MAT32& material) const;
    MOX_STATUS DeleteInsAttrByPlcPath(const std::wstring& path);
    // A new list of every path with an override, ascending by UTF-16 code units.
    std::vector<std::wstring> GetAllInsAttrPlcPath() const;
    // The override of a path, null when none.
    Mox_InsAttribute* GetInsAttrByPlcPath(const std::wstring& path) const;

    // Files and paths.
    MOX_STATUS RegCADFile(const std::wstring& cadPath, Mox_File*& file);
    static std::wstring ConvertPathToDir(const std::wstring& path);
    static std::wstring ConvertChildInsLoadPath(const std::wstring& storedPath, const std::wstring& kafPath);
    static std::wstring AdjustChildInsLoadPath(const std::wstring& link, const std::wstring& kafPath);

    // Prototype segment reading and writing
    // Writes the prototype segment, then the children of the same CAD file; 1001 when the
    // prototype was written already in this save.
    MOX_STATUS WriteCADFile(Mox_File* file, MoxFileSaveTypeEnum saveType);
    MOX_STATUS WriteMetaData(Mox_File* file);
    MOX_STATUS WriteUserData(Mox_File* file);
    // Reads the prototype segment whose head (kind 1) the caller has read.
    MOX_STATUS ReadCADFile(Mox_File* file, MoxSegmentHead* head);
    MOX_STATUS ReadMetaDatas(Mox_File* file, MoxSegmentHead* head);
    MOX_STATUS ReadUserDatas(Mox_File* file, MoxSegmentHead* head);

private:
    friend struct Mox_ProtoTypeIO;
    MOX_STATUS WriteInsAttribute(const std::wstring& path, Mox_InsAttribute* attribute, Mox_File* file);
    MOX_STATUS ReadInsAttribute(Mox_File* file, MoxSegmentHead* head);

public:
    // End of prototype segment reading and writing

private:
    MOX_STATUS AddEntityToTopNode(MoxNodeTypeEnum nodeType, void* entity);
    MOX_STATUS ConvertEntityToNode(MoxNodeTypeEnum nodeType, void* entity, std::uint32_t entityID);
    MOX_STATUS HangEntity(MoxNodeTypeEnum nodeType, void* entity, std::uint32_t nodeID);
    Mox_InsAttribute* MakeInsAttr(const std::wstring& path);
    void DeleteUserDatas();

    // The nodes of one type under the root in pre-order, kept until any node tree changes:
    // walking callers ask by index.
    struct NodeWalk {
        std::uint64_t epoch = ~std::uint64_t(0);
        Mox_Node* root = nullptr;
        MOX_STATUS status = MOX_SUCCESS;
        std::vector<Mox_Node*> nodes;
    };
    const NodeWalk& WalkOf(MoxNodeTypeEnum nodeType);
    NodeWalk m_bodyWalk;
    NodeWalk m_viewWalk;

    std::uint32_t m_id = 0;
    std::wstring m_name;
    MoxProtoTypeEnum m_type = static_cast<MoxProtoTypeEnum>(0);
    std::wstring m_linkString;
    Mox_File* m_file = nullptr;
    std::uint32_t m_maxPlacementID = 0;
    // The highest placement ID among the children, valid while the count of placement ID
    // changes is still the one seen.
    static constexpr std::uint64_t kChildPlacementUnknown = ~std::uint64_t(0);
    std::uint32_t m_childPlacementMax = 0;
    std::uint64_t m_childPlacementSeen = kChildPlacementUnknown;
    std::wstring m_cadFilePath;
    std::wstring m_cadFileName;
    std::vector<Mox_Instance*> m_children;
    std::map<std::uint32_t, std::uint32_t> m_placementIndex;
    std::vector<Mox_MetaData*> m_metaData;
    Mox_UserDataTable m_userData;
    std::int32_t m_refCount = 0;
    std::uint32_t m_lodCount = 1;
    bool m_changed = true;
    std::wstring m_key;
    Mox_Node* m_topNode = nullptr;
    bool m_nodeMode = false;
    bool m_catalog = false;
    bool m_pipe = false;
    bool m_cadFileTop = false;
    double m_unitScale = 1.0;
    std::vector<Mox_ComponentFeature*> m_componentFeatures;
    bool m_deleting = false;
    bool m_useNumber = false;
    bool m_display = true;
    bool m_hasColor = false;
    MOX_RGBA32 m_color{0.0f, 0.0f, 0.0f, 0.0f};
    std::map<std::u16string, Mox_InsAttribute*> m_insAttributes;
    std::vector<Mox_Render*> m_renders;
    Mox_DocumentManager* m_document = nullptr;
    Mox_ProtoIDManager* m_idManager = nullptr;
};
