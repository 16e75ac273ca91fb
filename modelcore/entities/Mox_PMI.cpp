#include "Mox_PMI.h"

#include <memory>
#include <new>

#include "Mox_ComText.h"
#include "Mox_CurveEntity.h"
#include "Mox_EntityLog.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_Leader.h"
#include "Mox_MetaData.h"
#include "Mox_NameRecord.h"
#include "Mox_Node.h"
#include "Mox_NodePayload.h"
#include "Mox_OutFrame.h"
#include "Mox_PMICurves.h"
#include "Mox_Picture.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "Mox_UserData.h"
#include "Mox_View.h"

namespace {

enum : std::uint32_t {
    kBaseRecord = 11,
    kLeaderRecord = 12,
    kExLineRecord = 13,
    kComTextRecord = 16,
    kTextRecord = 17,
    kFrameRecord = 18,
    kSpecialLineRecord = 20,
    kEnvelopeRecord = 118,
    kPictureRecord = 120,
    kUserDataRecord = 74,
};

enum : std::uint32_t {
    kFlagDisplay = 0x1,
    kFlagDim3 = 0x10,
    kFlagParallel = 0x100,
    kFlagFix = 0x1000,
    kFlagOldVersion = 0x10000,
    kFlagAdjusted = 0x100000,
    kFlagFront = 0x1000000,
};

// Fields every version of record 11 keeps in place, and the size version 8 is written with.
namespace PMIBaseField {
constexpr std::size_t kDefPlane = 0, kType = 64, kColor = 68, kFlags = 84, kLeaderCount = 88,
                      kExLineCount = 92, kSizeV8 = 148;
}  // namespace PMIBaseField

// Where a version of record 11 keeps its later fields, counted from the payload's start; 0
// where it has none. nameUnits 0 with name set means a text up to its zero unit; name 0 means
// no name.
struct BaseLayout {
    std::uint32_t flags;  // the flag bits this version knows
    std::size_t name, nameUnits, source, axes, minSize;
};

const BaseLayout* BaseLayoutOf(std::uint32_t version) {
    static const BaseLayout layouts[] = {
        {0, 0, 0, 0, 0, 84},
        {kFlagDisplay, 0, 0, 0, 0, 88},
        {kFlagDisplay | kFlagDim3 | kFlagParallel, 0, 0, 0, 0, 88},
        {kFlagDisplay | kFlagDim3 | kFlagParallel | kFlagFix, 100, 0, 0, 0, 100},
        {kFlagDisplay | kFlagDim3 | kFlagParallel | kFlagFix, 100, 64, 228, 0, 232},
        {kFlagDisplay | kFlagDim3 | kFlagParallel | kFlagFix | kFlagOldVersion, 100, 64, 228, 232, 268},
        {kFlagDisplay | kFlagDim3 | kFlagParallel | kFlagFix | kFlagOldVersion | kFlagAdjusted, 100, 256, 612,
         616, 652},
        {kFlagDisplay | kFlagDim3 | kFlagParallel | kFlagFix | kFlagOldVersion | kFlagAdjusted | kFlagFront,
         0, 0, 100, 104, 140},
    };
    if (version < 1 || version > 8) return nullptr;
    return &layouts[version - 1];
}

bool LogOn(Mox_File* file) {
    return MoxLogOn(file, &KAFLog::PMIAndView);
}

template <typename T>
void DeleteAll(std::vector<T*>& list) {
    for (T* item : list) delete item;
    list.clear();
}

}  // namespace

namespace {

// A PMI is the payload of a node of type 4, stored as its PMI segment.
const bool kPMIPayloadRegistered = MoxNodePayloads::Register([] {
    auto handler = MoxNodePayloads::StoredHandler<Mox_PMI>(MoxNodeTypePMI, MoxSegPMI);
    handler.attach = &MoxNodePayloads::AttachAs<Mox_PMI>;
    handler.getName = &MoxNodePayloads::NameOf<Mox_PMI>;
    handler.changeName = &MoxNodePayloads::RenameAs<Mox_PMI>;
    return handler;
}());

}  // namespace

Mox_PMI::Mox_PMI(Mox_ProtoType* protoType) : Mox_Entity(protoType) {}

Mox_PMI::~Mox_PMI() {
    DeleteAll(m_leaders);
    DeleteAll(m_exLines);
    DeleteAll(m_comTexts);
    DeleteAll(m_outFrames);
    DeleteAll(m_specialLines);
    m_userData.Clear();

    // Views that show this PMI lose their link to it; when the whole prototype goes, its
    // views go with it and the tree must not be walked.
    if (m_protoType && !m_protoType->IsDeleting() && m_protoType->GetTopNode() && m_nodeID != 0) {
        std::vector<Mox_Node*> viewNodes;
        m_protoType->PreOrderNode(m_protoType->GetTopNode(), MoxNodeTypeView, viewNodes);
        for (Mox_Node* node : viewNodes)
            if (Mox_View* view = node ? node->GetView() : nullptr) view->DelPMIConnector(m_nodeID);
    }
    DeleteAll(m_pictures);

    if (Mox_Node* node = m_node) {
        m_node = nullptr;
        node->SetPMI(nullptr);
        delete node;
    }
    Mox_ProtoIDManager* ids = m_protoType ? m_protoType->GetProtoIDManager() : nullptr;
    Mox_PMI* registered = nullptr;
    if (ids && m_id != 0 && ids->GetPMIByID(m_id, registered) == MOX_SUCCESS && registered == this)
        ids->DelPMIByID(m_id);
}

MOX_STATUS Mox_PMI::RegisterID(std::uint32_t id) {
    Mox_ProtoIDManager* ids = m_protoType ? m_protoType->GetProtoIDManager() : nullptr;
    if (!ids) return MOX_FAILURE;
    std::uint32_t granted = id;
    if (ids->RegPMIID(this, granted) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = granted;
    return MOX_SUCCESS;
}

std::uint32_t Mox_PMI::GetProtoTypeID() const {
    return m_protoType ? m_protoType->GetID() : 0;
}

MOX_STATUS Mox_PMI::SetNode(Mox_Node* node) {
    m_node = node;
    if (node) m_nodeID = node->GetID();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::SetName(const std::wstring& name) {
    m_name = name;
    if (m_node) m_node->SetNodeName(name);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::ChangeName(const std::wstring& name) {
    m_name = name;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::SetType(MoxPMITypeEnum type) {
    m_type = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetDefPlane(const MOX_MTX32& plane) {
    m_defPlane = plane;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetColor(const MOX_RGBA32& color) {
    m_color = color;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetPMISource(MoxPMISourceEnum source) {
    m_source = source;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetDisplay(bool display) {
    m_display = display;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetParallelScreen(bool parallel) {
    m_parallelScreen = parallel;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetFix(bool fix) {
    m_fix = fix;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetAdjusted(bool adjusted) {
    m_adjusted = adjusted;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetFront(bool front) {
    m_front = front;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetOldVersion(bool oldVersion) {
    m_oldVersion = oldVersion;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetMode(MoxPMIModeEnum mode) {
    m_mode = mode;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetAxisX(const MOX_DIR32& axis) {
    m_axisX = axis;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetAxisY(const MOX_DIR32& axis) {
    m_axisY = axis;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetSymBasePoint(const MOX_PNT32& point) {
    m_symBasePoint = point;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_PMI::SetDim(std::uint32_t dim) {
    if (dim != 2 && dim != 3) return MOX_FAILURE;
    m_dim = dim;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::SetLeaders(const std::vector<Mox_Leader*>& leaders) {
    m_leaders = leaders;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::SetExLines(const std::vector<Mox_Extensionline*>& exLines) {
    m_exLines = exLines;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::AddComText(Mox_ComText* comText) {
    if (!comText) return MOX_FAILURE;
    m_comTexts.push_back(comText);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::AddSpecialLine(Mox_SpecialLine* line) {
    if (!line) return MOX_FAILURE;
    m_specialLines.push_back(line);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::SetOutFrame(Mox_OutFrame* frame) {
    if (!frame) return MOX_FAILURE;
    frame->SetDefineType(MoxOutFrameOfPMI);
    m_outFrames.push_back(frame);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::AddPicture(Mox_Picture* picture) {
    if (picture) m_pictures.push_back(picture);
    return MOX_SUCCESS;
}

Mox_Picture* Mox_PMI::GetPictureByIndex(std::size_t index) const {
    return index < m_pictures.size() ? m_pictures[index] : nullptr;
}

// ---- user data ----

MOX_STATUS Mox_PMI::AddUserData(Mox_UserData* userData) {
    return m_userData.Add(userData);
}

MOX_STATUS Mox_PMI::DelUserData(const std::wstring& name, std::uint32_t id) {
    return m_userData.Del(name, id);
}

Mox_PMI::UserDataGroup* Mox_PMI::GetUserDataByName(const std::wstring& name) {
    return m_userData.Find(name);
}

MOX_STATUS Mox_PMI::WriteUserData(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    if (MoxLogOn(file, &KAFLog::Prototype) && MoxLogOn(file, &KAFLog::MetaData))
        MoxEntityLog::Line(file, "【UserData段】输出 UserData");
    MoxSegmentHead head;
    head.kind = MoxSegUserData;
    head.id = 0;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        if (MoxLogOn(file, &KAFLog::Prototype) && MoxLogOn(file, &KAFLog::MetaData))
            MoxEntityLog::Line(file, "■ERROR：UserData段-头记录写入失败！");
        return MOX_FAILURE;
    }
    for (const auto& group : m_userData.All())
        for (const auto& entry : group.second)
            if (entry.second) entry.second->WriteUserData(file, &head);
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        if (MoxLogOn(file, &KAFLog::Prototype) && MoxLogOn(file, &KAFLog::MetaData))
            MoxEntityLog::Line(file, "■ERROR：UserData段Finish时失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PMI::ReadUserDatas(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    MOX_STATUS result = MOX_SUCCESS;
    for (std::size_t i = 0; i < records.Count() && result == MOX_SUCCESS; ++i) {
        MoxPayloadReader rec(records[i]);
        if (!rec.Valid() || rec.Type() != kUserDataRecord) continue;
        MOX_STATUS readStatus = MOX_SUCCESS;
        Mox_UserData* userData =
            Mox_UserData::ReadRecord(m_protoType, reinterpret_cast<const unsigned char*>(records[i]),
                                     kMoxRecordHeadSize + std::uint64_t(records[i]->length), readStatus);
        if (!userData) {
            result = readStatus;
            continue;
        }
        if (AddUserData(userData) != MOX_SUCCESS) {
            delete userData;
            result = MOX_FAILURE;
        }
    }
    status = records.Release();
    return result != MOX_SUCCESS ? result : MOX_SUCCESS;
}

// ---- metadata ----

std::vector<Mox_Node*> Mox_PMI::MetaDataNodes(std::vector<std::uint32_t>* placements) const {
    std::vector<Mox_Node*> nodes;
    if (!m_node) return nodes;
    for (std::uint64_t i = 0; i < m_node->GetChildNodeNum(); ++i) {
        std::uint32_t placement = 0;
        Mox_Node* child = m_node->GetChildNode(i, placement);
        if (!child || child->GetNodeType() != MoxNodeTypeMetaData) continue;
        nodes.push_back(child);
        if (placements) placements->push_back(placement);
    }
    return nodes;
}

MOX_STATUS Mox_PMI::AddMetaData(Mox_MetaData* metaData) {
    if (!m_node || !metaData) return MOX_FAILURE;
    Mox_Node* node = new (std::nothrow) Mox_Node(m_node->GetDocManager(), m_protoType);
    if (!node) return MOX_FAILURE;
    if (node->RegisterID(0) != MOX_SUCCESS) {
        delete node;
        return MOX_FAILURE;
    }
    node->SetNodeType(MoxNodeTypeMetaData);
    node->SetMetaData(metaData);
    for (Mox_Node* existing : MetaDataNodes()) {
        Mox_MetaData* other = existing->GetMetaData();
        if (other && other->GetTitle() == metaData->GetTitle()) {
            delete node;  // and with it the metadata handed in
            return MOX_FAILURE;
        }
    }
    std::uint32_t placement = 0;
    return m_node->AddChildNode(node->GetID(), placement) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_PMI::DelMetaDataByTitle(const std::wstring& title) {
    std::vector<std::uint32_t> placements;
    std::vector<Mox_Node*> nodes = MetaDataNodes(&placements);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Mox_MetaData* metaData = nodes[i]->GetMetaData();
        if (metaData && metaData->GetTitle() == title) {
            m_node->DelChildNodeByPlc(placements[i]);
            return MOX_SUCCESS;
        }
    }
    return MOX_FAILURE;
}

std::size_t Mox_PMI::GetMetaDataNum() const {
    return MetaDataNodes().size();
}

Mox_MetaData* Mox_PMI::GetMetaDataByIndex(std::size_t index) const {
    std::vector<Mox_Node*> nodes = MetaDataNodes();
    return index < nodes.size() ? nodes[index]->GetMetaData() : nullptr;
}

// ---- writing ----

void Mox_PMI::WriteChildren(MoxSegmentHead* head, Mox_File* file) const {
    for (const Mox_Leader* leader : m_leaders) {
        if (!leader) continue;
        leader->WriteLeader(head, file);
        MoxPMICurves::WriteCurves(head, file, leader->GetAllCurve());
    }
    for (const Mox_Extensionline* line : m_exLines) {
        if (!line) continue;
        line->WriteExLine(head, file);
        // The line type says which kind of curve follows; a curve of the other kind cannot
        // be read back as this line's, so it is not written.
        Mox_CurveEntity* curve = line->GetCurve();
        const bool asPolyline =
            line->GetExLineType() == MoxExtensPolyline && curve && curve->GetCurveType() == MoxCurvePolyLine;
        const bool asEllipse =
            line->GetExLineType() == MoxExtensEllipse && curve && curve->GetCurveType() == MoxCurveEllipse;
        if (asPolyline || asEllipse) MoxPMICurves::WriteCurves(head, file, {curve});
    }
    for (const Mox_ComText* comText : m_comTexts) {
        if (!comText) continue;
        comText->WriteComText(head, file);
        for (const Mox_Text* text : comText->GetTexts())
            if (text) text->WriteText(head, file);
        if (const Mox_Envelope* envelope = comText->GetEnvelope()) envelope->WriteFile(head, file);
    }
    for (const Mox_OutFrame* frame : m_outFrames) {
        if (!frame) continue;
        frame->WriteFrame(head, file);
        MoxPMICurves::WriteCurves(head, file, frame->GetFrameData());
    }
    for (const Mox_SpecialLine* line : m_specialLines) {
        if (!line) continue;
        line->WriteSpecialLine(head, file);
        MoxPMICurves::WriteCurves(head, file, line->GetCurves());
    }
    for (const Mox_Picture* picture : m_pictures)
        if (picture) picture->WriteFile(head, file);
}

MOX_STATUS Mox_PMI::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    const bool log = LogOn(file);
    if (log) MoxEntityLog::Line(file, "【PMI段】输出 PMI ID：%u", m_id);

    MoxSegmentHead head;
    head.kind = MoxSegPMI;
    head.id = m_id;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "■ERROR：PMI段-头记录写入失败！");
        return MOX_FAILURE;
    }

    const BaseLayout& at = *BaseLayoutOf(8);
    MoxRecordBuilder base(kBaseRecord, 8, PMIBaseField::kSizeV8);
    if (!base.Ok()) return MOX_FAILURE;
    base.FloatsAt(PMIBaseField::kDefPlane, m_defPlane.m, 16);
    base.U32At(PMIBaseField::kType, m_type);
    base.RgbaAt(PMIBaseField::kColor, m_color);
    std::uint32_t flags = 0;
    if (m_display) flags |= kFlagDisplay;
    if (m_dim == 3) flags |= kFlagDim3;
    if (m_parallelScreen) flags |= kFlagParallel;
    if (m_fix) flags |= kFlagFix;
    if (m_oldVersion) flags |= kFlagOldVersion;
    if (m_adjusted) flags |= kFlagAdjusted;
    if (m_front) flags |= kFlagFront;
    base.U32At(PMIBaseField::kFlags, flags);
    base.U32At(PMIBaseField::kLeaderCount, static_cast<std::uint32_t>(m_leaders.size()));
    base.U32At(PMIBaseField::kExLineCount, static_cast<std::uint32_t>(m_exLines.size()));
    base.U32At(at.source, m_source);
    base.DirAt(at.axes, m_axisX);
    base.DirAt(at.axes + 12, m_axisY);
    base.PntAt(at.axes + 24, m_symBasePoint);
    if (file->WriteSegmentRecordData(head, base.Record()) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "■ERROR：PMI段 Base记录写入失败！");
        return MOX_FAILURE;
    }

    if (MoxNameRecord::Write(head, file, m_name) != MOX_SUCCESS) return MOX_FAILURE;

    WriteChildren(&head, file);

    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "■ERROR：PMI段-Finish写入失败！");
        return MOX_FAILURE;
    }
    if (m_userData.Count() != 0) WriteUserData(file);

    if (log) MoxEntityLog::Line(file, "输出PMI-END PMI ID：%u", m_id);
    MoxSegmentHead end;
    end.kind = MoxSegEndPMI;
    end.id = m_id;
    if (file->WriteSegmentHeadData(end) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "■ERROR：PMI-END段写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

// ---- reading ----

MOX_STATUS Mox_PMI::ReadBaseRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    const BaseLayout* layout = BaseLayoutOf(rec.Version());
    if (!layout) return MOX_SUCCESS;  // a version this reader does not know is skipped
    if (!rec.Has(0, layout->minSize)) return MOX_ERR_RECORD_READ;
    for (int i = 0; i < 16; ++i) m_defPlane.m[i] = rec.F32At(PMIBaseField::kDefPlane + 4 * i);
    m_type = static_cast<MoxPMITypeEnum>(rec.U32At(PMIBaseField::kType));
    m_color = rec.RgbaAt(PMIBaseField::kColor);
    if (rec.Version() == 1) {
        m_display = true;
    } else {
        const std::uint32_t flags = rec.U32At(PMIBaseField::kFlags);
        const std::uint32_t known = layout->flags;
        if ((known & kFlagDisplay) && !(flags & kFlagDisplay)) m_display = false;
        if ((known & kFlagDim3) && !(flags & kFlagDim3)) m_dim = 2;
        if ((known & kFlagParallel) && (flags & kFlagParallel)) m_parallelScreen = true;
        if ((known & kFlagFix) && (flags & kFlagFix)) m_fix = true;
        if ((known & kFlagOldVersion) && !(flags & kFlagOldVersion)) m_oldVersion = false;
        if ((known & kFlagAdjusted) && (flags & kFlagAdjusted)) m_adjusted = true;
        if ((known & kFlagFront) && (flags & kFlagFront)) m_front = true;
    }
    if (layout->name) {
        // A name without its zero unit ends at its field (or at the record's end).
        m_name = layout->nameUnits
                     ? Mox_Platform::ReadUtf16Field(rec.Payload() + layout->name, layout->nameUnits)
                     : rec.TextAt(layout->name);
    }
    if (layout->source) m_source = static_cast<MoxPMISourceEnum>(rec.U32At(layout->source));
    if (layout->axes) {
        m_axisX = rec.DirAt(layout->axes);
        m_axisY = rec.DirAt(layout->axes + 12);
        m_symBasePoint = rec.PntAt(layout->axes + 24);
    }
    return MOX_SUCCESS;
}

namespace {

// Where the curves read next belong: the object of the last leader, extension-line,
// frame or special-line record.
struct CurveOwner {
    Mox_Leader* leader = nullptr;
    Mox_Extensionline* exLine = nullptr;
    Mox_OutFrame* frame = nullptr;
    Mox_SpecialLine* special = nullptr;

    void Clear() { *this = CurveOwner(); }
    // Takes the curve (true) or leaves it to the caller (false).
    bool Take(Mox_CurveEntity* curve) {
        if (leader) return leader->AddCurve(curve) == MOX_SUCCESS;
        if (exLine) return exLine->SetCurve(curve) == MOX_SUCCESS;
        if (frame) return frame->SetFrameData(curve) == MOX_SUCCESS;
        if (special) return special->AddCurve(curve) == MOX_SUCCESS;
        return false;
    }
};

// Reads one child record into a new object; null with status 0 for a version the record's
// reader does not know.
template <typename T>
std::unique_ptr<T> ReadChild(const MoxControl* record, MOX_STATUS& status) {
    std::unique_ptr<T> object(new (std::nothrow) T());
    if (!object) {
        status = MOX_ERR_NO_MEMORY;
        return nullptr;
    }
    const MOX_STATUS read = object->ReadRecord(record);
    if (read == MOX_SUCCESS) return object;
    status = read == MOX_FAILURE ? MOX_SUCCESS : read;
    return nullptr;
}

}  // namespace

MOX_STATUS Mox_PMI::ReadRecords(Mox_File* file, MoxSegmentHead* head) {
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;

    CurveOwner owner;
    Mox_Text* lastText = nullptr;
    MOX_STATUS result = MOX_SUCCESS;
    for (std::size_t i = 0; i < records.Count() && result == MOX_SUCCESS; ++i) {
        const MoxControl* record = records[i];
        MoxPayloadReader rec(record);
        if (!rec.Valid()) continue;
        switch (rec.Type()) {
            case kBaseRecord:
                result = ReadBaseRecord(record);
                break;
            case MoxNameRecord::kType:
                MoxNameRecord::Read(record, m_name);
                break;
            case kLeaderRecord: {
                owner.Clear();
                if (auto leader = ReadChild<Mox_Leader>(record, result)) {
                    owner.leader = leader.get();
                    m_leaders.push_back(leader.release());
                }
                break;
            }
            case kExLineRecord: {
                owner.Clear();
                if (auto line = ReadChild<Mox_Extensionline>(record, result)) {
                    owner.exLine = line.get();
                    m_exLines.push_back(line.release());
                }
                break;
            }
            case kFrameRecord: {
                owner.Clear();
                auto frame = ReadChild<Mox_OutFrame>(record, result);
                if (!frame) break;
                Mox_OutFrame* raw = frame.get();
                if (frame->GetDefineType() == MoxOutFrameOfPMI) {
                    m_outFrames.push_back(frame.release());
                } else if (frame->GetDefineType() == MoxOutFrameOfText && lastText) {
                    lastText->AddOutFrame(frame.release());
                } else {
                    break;  // a frame that belongs to nothing is dropped with its curves
                }
                owner.frame = raw;
                break;
            }
            case kSpecialLineRecord: {
                owner.Clear();
                if (auto line = ReadChild<Mox_SpecialLine>(record, result)) {
                    owner.special = line.get();
                    m_specialLines.push_back(line.release());
                }
                break;
            }
            case kComTextRecord:
                if (auto comText = ReadChild<Mox_ComText>(record, result))
                    m_comTexts.push_back(comText.release());
                break;
            case kTextRecord: {
                if (m_comTexts.empty()) break;
                if (auto text = ReadChild<Mox_Text>(record, result)) {
                    lastText = text.get();
                    m_comTexts.back()->AddText(text.release());
                }
                break;
            }
            case kEnvelopeRecord:
                if (m_comTexts.empty()) break;
                if (auto envelope = ReadChild<Mox_Envelope>(record, result))
                    m_comTexts.back()->SetEnvelope(envelope.release());
                break;
            case kPictureRecord:
                if (auto picture = ReadChild<Mox_Picture>(record, result))
                    m_pictures.push_back(picture.release());
                break;
            default: {
                Mox_CurveEntity* curve = nullptr;
                result = MoxPMICurves::ReadCurve(record, curve);
                if (curve && !owner.Take(curve)) delete curve;  // a curve before any owner
                break;
            }
        }
    }
    status = records.Release();
    return result != MOX_SUCCESS ? result : status;
}

MOX_STATUS Mox_PMI::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    RegisterID(head->id);  // an ID already taken leaves the PMI with ID 0
    m_mode = file->GetOptionOfPmiMode();

    MOX_STATUS status = ReadRecords(file, head);
    if (status != MOX_SUCCESS) return status;

    for (;;) {
        MoxSegmentHead next;
        status = file->ReadSegmentHeadData(next);
        if (status != MOX_SUCCESS) return status;
        if (next.kind == MoxSegEndPMI) return MOX_SUCCESS;
        if (next.kind == MoxSegUserData) {
            status = ReadUserDatas(file, &next);
        } else {
            status = file->SkipSegmentData(next);
        }
        if (status != MOX_SUCCESS) return status;
    }
}
