#pragma once

#include <cstdint>
#include <string>

#include "Mox_CurveEntity.h"
#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
struct MoxSegmentHead;
struct MoxControl;

// Shape of an arrow; it always names the arrow's own class.
enum MoxArrowTypeEnum : std::int32_t {
    MoxArrowLine = 0,
    MoxArrowCircular = 1,
    MoxArrowRightAngle = 2,
};

// Stored and returned unchanged.
using MoxActorPositionEnum = std::int32_t;

// The look shared by the three arrow shapes: a named symbol with opacity, actor and arrow
// sizes, background and border. The payload of a feature of type 63.
class MODELCORE_API Mox_Feat_Arrow : public Mox_Entity {
public:
    ~Mox_Feat_Arrow() override;

    std::wstring GetName() const { return m_name; }
    MOX_STATUS SetName(const std::wstring& name);
    MoxArrowTypeEnum GetType() const { return m_type; }
    MOX_STATUS SetType(MoxArrowTypeEnum type);
    float GetOpacity() const { return m_opacity; }
    MOX_STATUS SetOpacity(float opacity);
    bool IsOnTop() const { return m_onTop; }
    MOX_STATUS SetOnTop(bool onTop);
    MoxActorPositionEnum GetActorPosition() const { return m_actorPosition; }
    MOX_STATUS SetActorPosition(MoxActorPositionEnum position);
    float GetActorForm() const { return m_actorForm; }
    MOX_STATUS SetActorForm(float form);
    float GetActorLength() const { return m_actorLength; }
    MOX_STATUS SetActorLength(float length);
    float GetActorWidth() const { return m_actorWidth; }
    MOX_STATUS SetActorWidth(float width);
    float GetArrowWidth() const { return m_arrowWidth; }
    MOX_STATUS SetArrowWidth(float width);
    float GetArrowGradient() const { return m_arrowGradient; }
    MOX_STATUS SetArrowGradient(float gradient);
    MOX_RGBA32 GetBackgroundColor() const { return m_backgroundColor; }
    MOX_STATUS SetBackgroundColor(const MOX_RGBA32& color);
    bool IsBackgroundColorChange() const { return m_backgroundColorChange; }
    MOX_STATUS SetBackgroundColorChange(bool change);
    bool IsBorderDisplay() const { return m_borderDisplay; }
    MOX_STATUS SetBorderDisplay(bool display);
    float GetBorderWidth() const { return m_borderWidth; }
    MOX_STATUS SetBorderWidth(float width);
    MOX_RGBA32 GetBorderColor() const { return m_borderColor; }
    MOX_STATUS SetBorderColor(const MOX_RGBA32& color);
    MoxCurveDispTypeEnum GetBorderType() const { return m_borderType; }
    MOX_STATUS SetBorderType(MoxCurveDispTypeEnum type);

protected:
    explicit Mox_Feat_Arrow(MoxArrowTypeEnum ownType);

    // Record 121 into the open segment.
    MOX_STATUS WriteFile(Mox_File* file, MoxSegmentHead* head) const;
    // The arrow's whole segment: head of `kind` with ID 0, record 121, the shape record, finish.
    MOX_STATUS WriteArrowSegment(Mox_File* file, std::uint32_t kind, const MoxControl* shape) const;
    // Reads the segment whose head was just read: record 121 sets the look, every other
    // record goes to readShape, which takes the records of its own shape and answers false
    // for one that is shorter than its layout.
    using ShapeReader = bool (*)(Mox_Feat_Arrow* arrow, const MoxControl* record);
    MOX_STATUS ReadArrowSegment(Mox_File* file, MoxSegmentHead* head, ShapeReader readShape);

private:
    void ReadBaseRecord(const MoxControl* record);

    std::wstring m_name;
    MoxArrowTypeEnum m_type;
    float m_opacity = 1.0f;
    bool m_onTop = true;
    MoxActorPositionEnum m_actorPosition = 1;
    float m_actorForm = 0.0f;
    float m_actorLength = 1.0f;
    float m_actorWidth = 1.0f;
    float m_arrowWidth = 1.0f;
    float m_arrowGradient = 0.0f;
    MOX_RGBA32 m_backgroundColor{-1, -1, -1, -1};
    bool m_backgroundColorChange = false;
    bool m_borderDisplay = true;
    float m_borderWidth = 0.5f;
    MOX_RGBA32 m_borderColor{-1, -1, -1, -1};
    MoxCurveDispTypeEnum m_borderType = MoxCurveDispSolid;
};

// A straight arrow between two anchor points (segment 37).
class MODELCORE_API Mox_Feat_LineArrow : public Mox_Feat_Arrow {
public:
    Mox_Feat_LineArrow();
    ~Mox_Feat_LineArrow() override;

    MOX_PNT32 GetFirstAnchorPoint() const { return m_firstAnchor; }
    MOX_STATUS SetFirstAnchorPoint(const MOX_PNT32& point);
    MOX_PNT32 GetSecondAnchorPoint() const { return m_secondAnchor; }
    MOX_STATUS SetSecondAnchorPoint(const MOX_PNT32& point);
    MOX_DIR32 GetFirstAnchorPointDirX() const { return m_firstDirX; }
    MOX_STATUS SetFirstAnchorPointDirX(const MOX_DIR32& dir);
    MOX_DIR32 GetFirstAnchorPointDirY() const { return m_firstDirY; }
    MOX_STATUS SetFirstAnchorPointDirY(const MOX_DIR32& dir);
    MOX_DIR32 GetSecondAnchorPointDirX() const { return m_secondDirX; }
    MOX_STATUS SetSecondAnchorPointDirX(const MOX_DIR32& dir);
    MOX_DIR32 GetSecondAnchorPointDirY() const { return m_secondDirY; }
    MOX_STATUS SetSecondAnchorPointDirY(const MOX_DIR32& dir);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    static bool ReadShape(Mox_Feat_Arrow* arrow, const MoxControl* record);

    MOX_PNT32 m_firstAnchor{0, 0, 0};
    MOX_PNT32 m_secondAnchor{0, 0, 0};
    MOX_DIR32 m_firstDirX{0, 0, 0};
    MOX_DIR32 m_firstDirY{0, 0, 0};
    MOX_DIR32 m_secondDirX{0, 0, 0};
    MOX_DIR32 m_secondDirY{0, 0, 0};
};

// An arrow around an axis (segment 38).
class MODELCORE_API Mox_Feat_CircularArrow : public Mox_Feat_Arrow {
public:
    Mox_Feat_CircularArrow();
    ~Mox_Feat_CircularArrow() override;

    bool IsDisplayAxis() const { return m_displayAxis; }
    MOX_STATUS SetDisplayAxis(bool display);
    bool IsPlaneRender() const { return m_planeRender; }
    MOX_STATUS SetPlaneRender(bool render);
    float GetRadius() const { return m_radius; }
    MOX_STATUS SetRadius(float radius);
    MOX_PNT32 GetOrigin() const { return m_origin; }
    MOX_STATUS SetOrigin(const MOX_PNT32& origin);
    MOX_DIR32 GetDirX() const { return m_dirX; }
    MOX_STATUS SetDirX(const MOX_DIR32& dir);
    MOX_DIR32 GetDirY() const { return m_dirY; }
    MOX_STATUS SetDirY(const MOX_DIR32& dir);
    std::uint32_t GetStep() const { return m_step; }
    MOX_STATUS SetStep(std::uint32_t step);
    float GetAngle() const { return m_angle; }
    MOX_STATUS SetAngle(float angle);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    static bool ReadShape(Mox_Feat_Arrow* arrow, const MoxControl* record);

    bool m_displayAxis = false;
    bool m_planeRender = false;
    float m_radius = 0;
    MOX_PNT32 m_origin{0, 0, 0};
    MOX_DIR32 m_dirX{0, 0, 0};
    MOX_DIR32 m_dirY{0, 0, 0};
    std::uint32_t m_step = 0;
    float m_angle = 0;
};

// An arrow with two legs at a right angle (segment 39).
class MODELCORE_API Mox_Feat_RightAngleArrow : public Mox_Feat_Arrow {
public:
    Mox_Feat_RightAngleArrow();
    ~Mox_Feat_RightAngleArrow() override;

    float GetFirstLength() const { return m_firstLength; }
    MOX_STATUS SetFirstLength(float length);
    float GetSecondLength() const { return m_secondLength; }
    MOX_STATUS SetSecondLength(float length);
    MOX_PNT32 GetOrigin() const { return m_origin; }
    MOX_STATUS SetOrigin(const MOX_PNT32& origin);
    MOX_DIR32 GetDirX() const { return m_dirX; }
    MOX_STATUS SetDirX(const MOX_DIR32& dir);
    MOX_DIR32 GetDirY() const { return m_dirY; }
    MOX_STATUS SetDirY(const MOX_DIR32& dir);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    static bool ReadShape(Mox_Feat_Arrow* arrow, const MoxControl* record);

    float m_firstLength = 0;
    float m_secondLength = 0;
    MOX_PNT32 m_origin{0, 0, 0};
    MOX_DIR32 m_dirX{0, 0, 0};
    MOX_DIR32 m_dirY{0, 0, 0};
};
