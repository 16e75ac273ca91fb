#include "Mox_FeatArrow.h"

#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kBaseRecord = 121;
constexpr std::uint32_t kBaseBytes = 204;
constexpr std::size_t kNameUnits = 64;

constexpr std::uint32_t kLineRecord = 122;
constexpr std::uint32_t kLineBytes = 72;
constexpr std::uint32_t kCircularRecord = 123;
constexpr std::uint32_t kCircularBytes = 52;
constexpr std::uint32_t kRightAngleRecord = 124;
constexpr std::uint32_t kRightAngleBytes = 44;

constexpr std::uint32_t kNotOnTop = 1u << 0;
constexpr std::uint32_t kBackgroundChange = 1u << 1;
constexpr std::uint32_t kNoBorder = 1u << 2;

constexpr std::uint32_t kDisplayAxis = 1u << 0;
constexpr std::uint32_t kPlaneRender = 1u << 1;

// A record of a known type and version must carry its whole layout.
enum class Fit { Other, Whole, Short };
Fit Match(const MoxControl* record, std::uint32_t type, std::uint32_t bytes, std::uint32_t minVersion,
          std::uint32_t maxVersion) {
    if (!record || record->type != type || record->version < minVersion || record->version > maxVersion)
        return Fit::Other;
    return record->length >= bytes ? Fit::Whole : Fit::Short;
}

}  // namespace

// ---- Mox_Feat_Arrow ----

Mox_Feat_Arrow::Mox_Feat_Arrow(MoxArrowTypeEnum ownType) : m_type(ownType) {}
Mox_Feat_Arrow::~Mox_Feat_Arrow() = default;

MOX_STATUS Mox_Feat_Arrow::SetName(const std::wstring& name) {
    m_name = name;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetType(MoxArrowTypeEnum type) {
    m_type = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetOpacity(float opacity) {
    m_opacity = opacity;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetOnTop(bool onTop) {
    m_onTop = onTop;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetActorPosition(MoxActorPositionEnum position) {
    m_actorPosition = position;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetActorForm(float form) {
    m_actorForm = form;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetActorLength(float length) {
    m_actorLength = length;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetActorWidth(float width) {
    m_actorWidth = width;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetArrowWidth(float width) {
    m_arrowWidth = width;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetArrowGradient(float gradient) {
    m_arrowGradient = gradient;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetBackgroundColor(const MOX_RGBA32& color) {
    m_backgroundColor = color;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetBackgroundColorChange(bool change) {
    m_backgroundColorChange = change;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetBorderDisplay(bool display) {
    m_borderDisplay = display;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetBorderWidth(float width) {
    m_borderWidth = width;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetBorderColor(const MOX_RGBA32& color) {
    m_borderColor = color;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Arrow::SetBorderType(MoxCurveDispTypeEnum type) {
    m_borderType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Arrow::WriteFile(Mox_File* file, MoxSegmentHead* head) const {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kBaseRecord, kBaseBytes, 1);
    if (!record) return MOX_FAILURE;
    std::uint32_t flags = 0;
    if (!m_onTop) flags |= kNotOnTop;
    if (m_backgroundColorChange) flags |= kBackgroundChange;
    if (!m_borderDisplay) flags |= kNoBorder;
    MoxPayloadWriter w(record.get());
    w.Utf16Field(m_name, kNameUnits);
    w.I32(m_type);
    w.F32(m_opacity);
    w.U32(flags);
    w.I32(m_actorPosition);
    w.F32(m_actorForm);
    w.F32(m_actorLength);
    w.F32(m_actorWidth);
    w.F32(m_arrowWidth);
    w.F32(m_arrowGradient);
    w.Rgba(m_backgroundColor);
    w.F32(m_borderWidth);
    w.Rgba(m_borderColor);
    w.U32(m_borderType);
    if (!w.Ok()) return MOX_FAILURE;
    return MoxFeatSegment::Record(file, *head, record);
}

MOX_STATUS Mox_Feat_Arrow::WriteArrowSegment(Mox_File* file, std::uint32_t kind,
                                             const MoxControl* shape) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, kind, 0) != MOX_SUCCESS) return MOX_FAILURE;
    if (WriteFile(file, &head) != MOX_SUCCESS) return MOX_FAILURE;
    if (!shape || file->WriteSegmentRecordData(head, shape) != MOX_SUCCESS) return MOX_FAILURE;
    return MoxFeatSegment::Finish(file, head);
}

void Mox_Feat_Arrow::ReadBaseRecord(const MoxControl* record) {
    MoxPayloadReader r(record);
    r.Utf16Field(kNameUnits, m_name);
    // The stored type is not taken: the class decides what the arrow is.
    r.Skip(4);
    std::uint32_t flags = 0;
    std::int32_t position = 0;
    r.F32(m_opacity);
    r.U32(flags);
    r.I32(position);
    r.F32(m_actorForm);
    r.F32(m_actorLength);
    r.F32(m_actorWidth);
    r.F32(m_arrowWidth);
    r.F32(m_arrowGradient);
    r.Rgba(m_backgroundColor);
    r.F32(m_borderWidth);
    r.Rgba(m_borderColor);
    std::uint32_t borderType = m_borderType;
    r.U32(borderType);
    m_borderType = static_cast<MoxCurveDispTypeEnum>(borderType);
    m_actorPosition = position;
    m_onTop = (flags & kNotOnTop) == 0;
    m_backgroundColorChange = (flags & kBackgroundChange) != 0;
    m_borderDisplay = (flags & kNoBorder) == 0;
}

MOX_STATUS Mox_Feat_Arrow::ReadArrowSegment(Mox_File* file, MoxSegmentHead* head, ShapeReader readShape) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record) continue;
        switch (Match(record, kBaseRecord, kBaseBytes, 1, 1)) {
            case Fit::Whole:
                ReadBaseRecord(record);
                break;
            case Fit::Short:
                corrupt = true;
                break;
            case Fit::Other:
                if (!readShape(this, record)) corrupt = true;
                break;
        }
    }
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    return corrupt ? MOX_ERR_RECORD_READ : MOX_SUCCESS;
}

// ---- Mox_Feat_LineArrow ----

Mox_Feat_LineArrow::Mox_Feat_LineArrow() : Mox_Feat_Arrow(MoxArrowLine) {}
Mox_Feat_LineArrow::~Mox_Feat_LineArrow() = default;

MOX_STATUS Mox_Feat_LineArrow::SetFirstAnchorPoint(const MOX_PNT32& point) {
    m_firstAnchor = point;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_LineArrow::SetSecondAnchorPoint(const MOX_PNT32& point) {
    m_secondAnchor = point;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_LineArrow::SetFirstAnchorPointDirX(const MOX_DIR32& dir) {
    m_firstDirX = dir;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_LineArrow::SetFirstAnchorPointDirY(const MOX_DIR32& dir) {
    m_firstDirY = dir;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_LineArrow::SetSecondAnchorPointDirX(const MOX_DIR32& dir) {
    m_secondDirX = dir;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_LineArrow::SetSecondAnchorPointDirY(const MOX_DIR32& dir) {
    m_secondDirY = dir;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_LineArrow::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxRecordPtr shape = MoxMakeRecord(kLineRecord, kLineBytes, 1);
    if (!shape) return MOX_FAILURE;
    MoxPayloadWriter w(shape.get());
    w.Pnt(m_firstAnchor);
    w.Pnt(m_secondAnchor);
    w.Dir(m_firstDirX);
    w.Dir(m_firstDirY);
    w.Dir(m_secondDirX);
    w.Dir(m_secondDirY);
    if (!w.Ok()) return MOX_FAILURE;
    return WriteArrowSegment(file, MoxSegLineArrow, shape.get());
}

bool Mox_Feat_LineArrow::ReadShape(Mox_Feat_Arrow* arrow, const MoxControl* record) {
    const Fit fit = Match(record, kLineRecord, kLineBytes, 1, 1);
    if (fit != Fit::Whole) return fit == Fit::Other;
    auto* self = static_cast<Mox_Feat_LineArrow*>(arrow);
    MoxPayloadReader r(record);
    r.Pnt(self->m_firstAnchor);
    r.Pnt(self->m_secondAnchor);
    r.Dir(self->m_firstDirX);
    r.Dir(self->m_firstDirY);
    r.Dir(self->m_secondDirX);
    r.Dir(self->m_secondDirY);
    return true;
}

MOX_STATUS Mox_Feat_LineArrow::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    return ReadArrowSegment(file, head, &Mox_Feat_LineArrow::ReadShape);
}

// ---- Mox_Feat_CircularArrow ----

Mox_Feat_CircularArrow::Mox_Feat_CircularArrow() : Mox_Feat_Arrow(MoxArrowCircular) {}
Mox_Feat_CircularArrow::~Mox_Feat_CircularArrow() = default;

MOX_STATUS Mox_Feat_CircularArrow::SetDisplayAxis(bool display) {
    m_displayAxis = display;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_CircularArrow::SetPlaneRender(bool render) {
    m_planeRender = render;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_CircularArrow::SetRadius(float radius) {
    m_radius = radius;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_CircularArrow::SetOrigin(const MOX_PNT32& origin) {
    m_origin = origin;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_CircularArrow::SetDirX(const MOX_DIR32& dir) {
    m_dirX = dir;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_CircularArrow::SetDirY(const MOX_DIR32& dir) {
    m_dirY = dir;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_CircularArrow::SetStep(std::uint32_t step) {
    m_step = step;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_CircularArrow::SetAngle(float angle) {
    m_angle = angle;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_CircularArrow::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxRecordPtr shape = MoxMakeRecord(kCircularRecord, kCircularBytes, 2);
    if (!shape) return MOX_FAILURE;
    std::uint32_t flags = 0;
    if (m_displayAxis) flags |= kDisplayAxis;
    if (m_planeRender) flags |= kPlaneRender;
    MoxPayloadWriter w(shape.get());
    w.U32(flags);
    w.F32(m_radius);
    w.Pnt(m_origin);
    w.Dir(m_dirX);
    w.Dir(m_dirY);
    w.U32(m_step);
    w.F32(m_angle);
    if (!w.Ok()) return MOX_FAILURE;
    return WriteArrowSegment(file, MoxSegCircularArrow, shape.get());
}

bool Mox_Feat_CircularArrow::ReadShape(Mox_Feat_Arrow* arrow, const MoxControl* record) {
    const Fit fit = Match(record, kCircularRecord, kCircularBytes, 1, 2);
    if (fit != Fit::Whole) return fit == Fit::Other;
    auto* self = static_cast<Mox_Feat_CircularArrow*>(arrow);
    MoxPayloadReader r(record);
    std::uint32_t flags = 0;
    r.U32(flags);
    r.F32(self->m_radius);
    r.Pnt(self->m_origin);
    r.Dir(self->m_dirX);
    r.Dir(self->m_dirY);
    r.U32(self->m_step);
    r.F32(self->m_angle);
    self->m_displayAxis = (flags & kDisplayAxis) != 0;
    self->m_planeRender = (flags & kPlaneRender) != 0;
    return true;
}

MOX_STATUS Mox_Feat_CircularArrow::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    return ReadArrowSegment(file, head, &Mox_Feat_CircularArrow::ReadShape);
}

// ---- Mox_Feat_RightAngleArrow ----

Mox_Feat_RightAngleArrow::Mox_Feat_RightAngleArrow() : Mox_Feat_Arrow(MoxArrowRightAngle) {}
Mox_Feat_RightAngleArrow::~Mox_Feat_RightAngleArrow() = default;

MOX_STATUS Mox_Feat_RightAngleArrow::SetFirstLength(float length) {
    m_firstLength = length;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_RightAngleArrow::SetSecondLength(float length) {
    m_secondLength = length;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_RightAngleArrow::SetOrigin(const MOX_PNT32& origin) {
    m_origin = origin;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_RightAngleArrow::SetDirX(const MOX_DIR32& dir) {
    m_dirX = dir;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_RightAngleArrow::SetDirY(const MOX_DIR32& dir) {
    m_dirY = dir;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_RightAngleArrow::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxRecordPtr shape = MoxMakeRecord(kRightAngleRecord, kRightAngleBytes, 1);
    if (!shape) return MOX_FAILURE;
    MoxPayloadWriter w(shape.get());
    w.F32(m_firstLength);
    w.F32(m_secondLength);
    w.Pnt(m_origin);
    w.Dir(m_dirX);
    w.Dir(m_dirY);
    if (!w.Ok()) return MOX_FAILURE;
    return WriteArrowSegment(file, MoxSegRightAngleArrow, shape.get());
}

bool Mox_Feat_RightAngleArrow::ReadShape(Mox_Feat_Arrow* arrow, const MoxControl* record) {
    const Fit fit = Match(record, kRightAngleRecord, kRightAngleBytes, 1, 1);
    if (fit != Fit::Whole) return fit == Fit::Other;
    auto* self = static_cast<Mox_Feat_RightAngleArrow*>(arrow);
    MoxPayloadReader r(record);
    r.F32(self->m_firstLength);
    r.F32(self->m_secondLength);
    r.Pnt(self->m_origin);
    r.Dir(self->m_dirX);
    r.Dir(self->m_dirY);
    return true;
}

MOX_STATUS Mox_Feat_RightAngleArrow::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    return ReadArrowSegment(file, head, &Mox_Feat_RightAngleArrow::ReadShape);
}
