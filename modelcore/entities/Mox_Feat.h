#pragma once

#include <cstdint>
#include <string>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_Feat_Arrow;
class Mox_Feat_MagneticLine;
class Mox_Feat_Pipe;
class Mox_File;
class Mox_ProtoType;
struct MoxSegmentHead;

// What a feature is; other values are stored unchanged and carry no payload.
enum MoxFeatTypeEnum : std::int32_t {
    MoxFeatTypeNone = 0,
    MoxFeatTypeHole = 3,
    MoxFeatTypePipe = 61,
    MoxFeatTypeMagneticLine = 62,
    MoxFeatTypeArrow = 63,
};

// A named, typed object that a node may carry, holding one payload whose class follows
// the type: a hole (3), a pipe (61), a magnetic line (62) or an arrow (63).
class MODELCORE_API Mox_Feat : public Mox_Entity {
public:
    explicit Mox_Feat(Mox_ProtoType* protoType);
    // Deletes the payload and withdraws the feature's ID from its prototype.
    ~Mox_Feat() override;
    Mox_Feat(const Mox_Feat&) = delete;
    Mox_Feat& operator=(const Mox_Feat&) = delete;

    MoxFeatTypeEnum GetFeatType() const { return m_featType; }
    // Does not touch the payload; set the type before the payload.
    MOX_STATUS SetFeatType(MoxFeatTypeEnum type);
    std::wstring GetFeatName() const { return m_name; }
    MOX_STATUS SetFeatName(const std::wstring& name);
    bool IsActiveed() const { return m_active; }
    MOX_STATUS SetActiveed(bool active);
    // Registers with the prototype's ID manager (0 asks for a new ID); -1 when refused.
    MOX_STATUS RegisterID(std::uint32_t id);

    // The payload when the type is 61, 62 or 63 and the payload is of that class, else null.
    Mox_Feat_Pipe* GetFeatPipe() const;
    Mox_Feat_MagneticLine* GetMagneticLine() const;
    Mox_Feat_Arrow* GetArrow() const;
    // Take the payload when the type matches (a payload held before is deleted); -1 and no
    // change otherwise.
    MOX_STATUS SetFeatPipe(Mox_Feat_Pipe* pipe);
    MOX_STATUS SetMagneticLine(Mox_Feat_MagneticLine* line);
    MOX_STATUS SetArrow(Mox_Feat_Arrow* arrow);

    // Segment 17, the payload's group, END 1008.
    MOX_STATUS WriteFile(Mox_File* file) const;
    // Reads the group whose kind-17 head was just read.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    void ReplacePayload(Mox_Entity* payload);
    MOX_STATUS WritePayload(Mox_File* file) const;
    MOX_STATUS ReadPayload(Mox_File* file, MoxSegmentHead& head);

    MoxFeatTypeEnum m_featType = MoxFeatTypeNone;
    bool m_active = false;
    std::wstring m_name;
    Mox_Entity* m_payload = nullptr;
};
