#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Mox_Object.h"
#include "Mox_PMITypes.h"
#include "Mox_Platform.h"
#include "Mox_Types.h"
#include "Mox_UserDataTable.h"
#include "Mox_View.h"

class Mox_ComText;
class Mox_Extensionline;
class Mox_File;
class Mox_Leader;
class Mox_MetaData;
class Mox_Node;
class Mox_OutFrame;
class Mox_Picture;
class Mox_SpecialLine;
class Mox_Text;
class Mox_UserData;
struct MoxControl;
struct MoxSegmentHead;

// One piece of product and manufacturing information: drawing primitives in one
// annotation plane (leaders, extension lines, special lines, composite texts, frames and
// pictures) with type, colour, display flags, name, user data and metadata.
class MODELCORE_API Mox_PMI : public Mox_Entity {
public:
    using UserDataGroup = Mox_UserDataTable::Group;

    explicit Mox_PMI(Mox_ProtoType* protoType);
    // Deletes the children and user data, takes the PMI's connectors off the prototype's
    // views, deletes the carrying node and withdraws the PMI ID.
    ~Mox_PMI() override;
    Mox_PMI(const Mox_PMI&) = delete;
    Mox_PMI& operator=(const Mox_PMI&) = delete;

    // Registers with the prototype (0 asks for a new ID); -1 when the ID is taken.
    MOX_STATUS RegisterID(std::uint32_t id);
    std::uint32_t GetProtoTypeID() const;

    MOX_STATUS SetNode(Mox_Node* node);
    Mox_Node* GetNode() const { return m_node; }

    // Also renames the carrying node.
    MOX_STATUS SetName(const std::wstring& name);
    MOX_STATUS ChangeName(const std::wstring& name);
    std::wstring GetName() const { return m_name; }

    MOX_STATUS SetType(MoxPMITypeEnum type);
    MoxPMITypeEnum GetType() const { return m_type; }
    MOX_STATUS SetDefPlane(const MOX_MTX32& plane);
    const MOX_MTX32& GetDefPlane() const { return m_defPlane; }
    MOX_STATUS SetColor(const MOX_RGBA32& color);
    MOX_RGBA32 GetColor() const { return m_color; }
    MOX_STATUS SetPMISource(MoxPMISourceEnum source);
    MoxPMISourceEnum GetPMISource() const { return m_source; }
    MOX_STATUS SetDisplay(bool display);
    bool IsDisplay() const { return m_display; }
    MOX_STATUS SetParallelScreen(bool parallel);
    bool IsParallelScreen() const { return m_parallelScreen; }
    MOX_STATUS SetFix(bool fix);
    bool IsFix() const { return m_fix; }
    MOX_STATUS SetAdjusted(bool adjusted);
    bool IsAdjusted() const { return m_adjusted; }
    MOX_STATUS SetFront(bool front);
    bool IsFront() const { return m_front; }
    MOX_STATUS SetOldVersion(bool oldVersion);
    bool IsOldVersion() const { return m_oldVersion; }
    MOX_STATUS SetMode(MoxPMIModeEnum mode);
    MoxPMIModeEnum GetMode() const { return m_mode; }
    MOX_STATUS SetAxisX(const MOX_DIR32& axis);
    const MOX_DIR32& GetAxisX() const { return m_axisX; }
    MOX_STATUS SetAxisY(const MOX_DIR32& axis);
    const MOX_DIR32& GetAxisY() const { return m_axisY; }
    MOX_STATUS SetSymBasePoint(const MOX_PNT32& point);
    const MOX_PNT32& GetSymBasePoint() const { return m_symBasePoint; }
    // Only 2 (planar) and 3 (spatial).
    MOX_STATUS SetDim(std::uint32_t dim);
    std::uint32_t GetDim() const { return m_dim; }

    const std::vector<Mox_Leader*>& GetLeaders() const { return m_leaders; }
    const std::vector<Mox_Extensionline*>& GetExLines() const { return m_exLines; }
    const std::vector<Mox_ComText*>& GetComText() const { return m_comTexts; }
    const std::vector<Mox_OutFrame*>& GetOutFrame() const { return m_outFrames; }
    const std::vector<Mox_SpecialLine*>& GetSpecialLines() const { return m_specialLines; }
    // Replace the list; the objects of the old list are not deleted, callers pass the
    // current list with their changes.
    MOX_STATUS SetLeaders(const std::vector<Mox_Leader*>& leaders);
    MOX_STATUS SetExLines(const std::vector<Mox_Extensionline*>& exLines);
    MOX_STATUS AddComText(Mox_ComText* comText);
    MOX_STATUS AddSpecialLine(Mox_SpecialLine* line);
    // Makes the frame a frame of the PMI (define type 1) and appends it.
    MOX_STATUS SetOutFrame(Mox_OutFrame* frame);
    // Appends when not null; 0 either way.
    MOX_STATUS AddPicture(Mox_Picture* picture);
    std::size_t GetPictureNum() const { return m_pictures.size(); }
    // Null when the index is not below the count.
    Mox_Picture* GetPictureByIndex(std::size_t index) const;

    // Keyed by name and ID; an entry of the same name and ID is replaced.
    MOX_STATUS AddUserData(Mox_UserData* userData);
    MOX_STATUS DelUserData(const std::wstring& name, std::uint32_t id);
    UserDataGroup* GetUserDataByName(const std::wstring& name);
    std::size_t GetUserDataNum() const { return m_userData.Count(); }
    // The user-data segment (kind 20) / its reader, the kind-20 head just read.
    MOX_STATUS WriteUserData(Mox_File* file) const;
    MOX_STATUS ReadUserDatas(Mox_File* file, MoxSegmentHead* head);

    // Metadata lives in child nodes of type 7 of the PMI's node; all four need the node.
    MOX_STATUS AddMetaData(Mox_MetaData* metaData);
    MOX_STATUS DelMetaDataByTitle(const std::wstring& title);
    std::size_t GetMetaDataNum() const;
    // Null when the index is not below the count.
    Mox_MetaData* GetMetaDataByIndex(std::size_t index) const;

    // The PMI segment (kind 4), its user data and END 1004.
    MOX_STATUS WriteFile(Mox_File* file) const;
    // Reads the PMI up to and including END 1004; the kind-4 head has just been read.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    MOX_STATUS ReadBaseRecord(const MoxControl* record);
    MOX_STATUS ReadRecords(Mox_File* file, MoxSegmentHead* head);
    void WriteChildren(MoxSegmentHead* head, Mox_File* file) const;
    std::vector<Mox_Node*> MetaDataNodes(std::vector<std::uint32_t>* placements = nullptr) const;

    Mox_Node* m_node = nullptr;
    std::uint32_t m_nodeID = 0;
    bool m_display = true;
    bool m_adjusted = false;
    MoxPMITypeEnum m_type = MoxPMITypeNotSet;
    MOX_MTX32 m_defPlane{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    MOX_RGBA32 m_color{-1, -1, -1, -1};
    std::vector<Mox_Leader*> m_leaders;
    std::vector<Mox_Extensionline*> m_exLines;
    std::vector<Mox_ComText*> m_comTexts;
    std::vector<Mox_OutFrame*> m_outFrames;
    std::vector<Mox_SpecialLine*> m_specialLines;
    std::uint32_t m_dim = 3;
    bool m_parallelScreen = false;
    bool m_fix = false;
    MoxPMIModeEnum m_mode = MoxPMIModeNotSet;
    std::wstring m_name;
    MoxPMISourceEnum m_source = MoxPMIFromCAD;
    MOX_DIR32 m_axisX{0, 0, 0};
    MOX_DIR32 m_axisY{0, 0, 0};
    MOX_PNT32 m_symBasePoint{0, 0, 0};
    bool m_oldVersion = true;
    // Names in UTF-16 code-unit order, the order in which the user-data segment stores them.
    Mox_UserDataTable m_userData;
    bool m_front = false;
    std::vector<Mox_Picture*> m_pictures;
};
