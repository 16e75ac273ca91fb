// Editing the assembly through placement paths in the decimal form "PATH|0|<id>|...".

#include <algorithm>
#include <new>
#include <set>
#include <vector>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_MetaData.h"
#include "Mox_PMI.h"
#include "Mox_PlacementPath.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"

namespace {

bool IsPart(const Mox_ProtoType* proto) {
    return proto->GetType() == MoxProtoPart || proto->GetType() == MoxProtoPart3;
}

MOX_MTX32 Identity() {
    MOX_MTX32 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// An instance that never entered a parent: it must not release the prototype it names.
void DropInstance(Mox_Instance* instance) {
    instance->SetProtoID(0);
    delete instance;
}

// The new instance stands under the placement ID the parent gave it only when the parent
// really took it (its own checks may refuse).
bool Inserted(Mox_ProtoType* parent, Mox_Instance* instance, std::uint32_t placementID) {
    return parent->GetChildByPlcID(placementID) == instance;
}

// Walks the prototypes below the instance once each, comparing by name and type; depth first,
// on a stack of its own.
MOX_STATUS LoopBelow(const Mox_Instance* instance, const Mox_ProtoType* target,
                     std::set<const Mox_ProtoType*>& done) {
    struct Frame {
        const Mox_ProtoType* proto;
        std::uint64_t next;
    };
    std::vector<Frame> stack;
    const Mox_Instance* visit = instance;
    for (;;) {
        if (visit) {
            const Mox_ProtoType* placed = visit->GetProtoType();
            if (!placed) return MOX_ERR_NO_PROTOTYPE;
            if (placed->GetProtoName() == target->GetProtoName() && placed->GetType() == target->GetType())
                return MOX_ERR_SELF_CONTAIN;
            if (done.insert(placed).second) stack.push_back({placed, 0});
            visit = nullptr;
        }
        if (stack.empty()) return MOX_SUCCESS;
        Frame& frame = stack.back();
        if (frame.next >= frame.proto->GetChildInsNum()) {
            stack.pop_back();
            continue;
        }
        visit = frame.proto->GetChildIns(frame.next++);
    }
}

bool ProtoExistsBelow(const Mox_ProtoType* proto, const std::wstring& name, MoxProtoTypeEnum type) {
    std::set<const Mox_ProtoType*> seen{proto};
    std::vector<const Mox_ProtoType*> stack{proto};
    while (!stack.empty()) {
        const Mox_ProtoType* current = stack.back();
        stack.pop_back();
        if (current->GetProtoName() == name && current->GetType() == type) return true;
        for (std::uint64_t i = 0; i < current->GetChildInsNum(); ++i) {
            const Mox_Instance* child = current->GetChildIns(i);
            const Mox_ProtoType* placed = child ? child->GetProtoType() : nullptr;
            if (placed && seen.insert(placed).second) stack.push_back(placed);
        }
    }
    return false;
}

}  // namespace

Mox_Instance* Mox_DocumentManager::GetInstanceByPath(const std::wstring& path) const {
    if (Mox_PlacementPath::IsDecimalTop(path)) return nullptr;
    const std::vector<std::int64_t> levels = Mox_PlacementPath::ParseDecimalLevels(path);
    Mox_ProtoType* current = m_defaultTop;
    Mox_Instance* result = nullptr;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        if (!current || current->GetChildInsNum() == 0) return nullptr;
        // The placement index names the child at once; the list is walked only when the child
        // under that key has changed its ID since it was placed.
        Mox_Instance* match = current->GetChildByPlcID(static_cast<std::uint32_t>(levels[level]));
        if (match && !Mox_PlacementPath::LevelMatches(levels[level], match->GetPlcID())) match = nullptr;
        for (std::uint64_t i = 0; i < current->GetChildInsNum() && !match; ++i) {
            Mox_Instance* child = current->GetChildIns(i);
            if (child && Mox_PlacementPath::LevelMatches(levels[level], child->GetPlcID())) match = child;
        }
        if (!match) {
            // An inner level that names nothing keeps the current prototype.
            if (level + 1 == levels.size()) return nullptr;
            continue;
        }
        result = match;
        current = match->GetProtoType();
    }
    return result;
}

Mox_Entity* Mox_DocumentManager::GetEntiyByPath(const std::wstring& path, MoxEntityTypeEnum type,
                                                std::uint32_t entityID) const {
    std::uint32_t protoID = 0;
    if (path == Mox_PlacementPath::DecimalTop()) {
        if (!m_defaultTop) return nullptr;
        protoID = m_defaultTop->GetID();
    } else {
        Mox_Instance* instance = GetInstanceByPath(path);
        if (!instance) return nullptr;
        protoID = instance->GetProtoID();
    }
    switch (type) {
        case MoxEntityTypePMI: {
            Mox_PMI* pmi = nullptr;
            m_idManager->GetPMIByID(protoID, entityID, pmi);
            return pmi;
        }
        case MoxEntityTypeMeshCom: {
            Mox_Mesh_Com* mesh = nullptr;
            m_idManager->GetMeshComByID(protoID, entityID, mesh);
            return mesh;
        }
        case MoxEntityTypeMeshFace: {
            Mox_Mesh_Face* face = nullptr;
            m_idManager->GetMeshFaceByID(protoID, entityID, face);
            return face;
        }
        case MoxEntityTypeMeshEdge: {
            Mox_Mesh_Edge* edge = nullptr;
            m_idManager->GetMeshEdgeByID(protoID, entityID, edge);
            return edge;
        }
        default:
            return nullptr;
    }
}

Mox_ProtoType* Mox_DocumentManager::TargetPrototype(const std::wstring& path) const {
    if (Mox_PlacementPath::IsDecimalTop(path)) return m_defaultTop;
    Mox_Instance* instance = GetInstanceByPath(path);
    return instance ? instance->GetProtoType() : nullptr;
}

// The prototype that holds the instance at `path`, checked against its child list: a loose
// path may resolve to an instance that the text's parent does not hold.
Mox_ProtoType* Mox_DocumentManager::ParentPrototype(const std::wstring& path, Mox_Instance* instance) const {
    if (path.find(L'|') == std::wstring::npos) return nullptr;
    Mox_ProtoType* parent = TargetPrototype(Mox_PlacementPath::ParentText(path));
    if (!parent || parent->GetChildByPlcID(instance->GetPlcID()) != instance) return nullptr;
    return parent;
}

MOX_STATUS Mox_DocumentManager::CheckLoop(Mox_Instance* instance, const std::wstring& targetPath) const {
    if (!instance) return MOX_ERR_NO_PROTOTYPE;
    const Mox_ProtoType* target = TargetPrototype(targetPath);
    if (!target) return MOX_ERR_NO_PROTOTYPE;
    std::set<const Mox_ProtoType*> done;
    return LoopBelow(instance, target, done);
}

MOX_STATUS Mox_DocumentManager::CheckProtoExist(const std::wstring& name, MoxProtoTypeEnum type) const {
    if (!m_defaultTop) return MOX_FAILURE;
    return ProtoExistsBelow(m_defaultTop, name, type) ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::AddAssemble(const std::wstring& targetPath, Mox_ProtoType* proto,
                                            std::wstring& newPath) {
    newPath.clear();
    if (!proto || !proto->GetFile()) return MOX_FAILURE;
    Mox_Instance* instance = new (std::nothrow) Mox_Instance(this);
    if (!instance) return MOX_ERR_NO_MEMORY;
    instance->SetFilePath(proto->GetFile()->GetKAFPath());
    instance->SetProtoLink(proto->GetLinkString());
    instance->RegisterID(0);
    instance->SetInsName(proto->GetProtoName());
    instance->SetProtoID(proto->GetID());

    const MOX_STATUS loop = CheckLoop(instance, targetPath);
    Mox_ProtoType* target = TargetPrototype(targetPath);
    MOX_STATUS refused = MOX_SUCCESS;
    if (loop == MOX_ERR_SELF_CONTAIN)
        refused = MOX_ERR_SELF_CONTAIN;
    else if (!target)
        refused = MOX_FAILURE;
    else if (IsPart(target))
        refused = MOX_ERR_ASM_UNDER_PART;
    else if (DepthAfterPlacing(target, AssemblyDepth(proto)) > kMaxAssemblyDepth)
        refused = MOX_ERR_ASSEMBLY_TOO_DEEP;
    if (refused != MOX_SUCCESS) {
        DropInstance(instance);
        return refused;
    }
    const std::uint32_t placementID = target->InsertChild(instance);
    if (!Inserted(target, instance, placementID)) {
        DropInstance(instance);
        return MOX_FAILURE;
    }
    newPath = Mox_PlacementPath::AppendDecimal(targetPath, placementID);
    return loop;
}

MOX_STATUS Mox_DocumentManager::AddNewProto(const std::wstring& targetPath, const std::wstring& name,
                                            MoxProtoTypeEnum type, std::wstring& newPath) {
    newPath.clear();
    if (Mox_PlacementPath::IsDecimalTop(targetPath)) return MOX_FAILURE;
    Mox_ProtoType* assembly = TargetPrototype(targetPath);
    if (!assembly || !assembly->GetFile()) return MOX_FAILURE;
    if (CheckProtoExist(name, type) != MOX_SUCCESS) return MOX_FAILURE;
    if (DepthAfterPlacing(assembly, 1) > kMaxAssemblyDepth) return MOX_ERR_ASSEMBLY_TOO_DEEP;

    const std::wstring link = name + Mox_File::ProtoTypeKey(type) + L"|NewProto";
    Mox_Instance* instance = new (std::nothrow) Mox_Instance(this);
    if (!instance) return MOX_ERR_NO_MEMORY;
    instance->SetProtoLink(link);
    instance->RegisterID(0);
    instance->SetPlacement(0, Identity());
    instance->SetInsName(name);
    if (instance->RegProtoLink(link) != MOX_SUCCESS) {
        DropInstance(instance);
        return MOX_FAILURE;
    }

    Mox_ProtoType* proto = new (std::nothrow) Mox_ProtoType(link, this);
    Mox_File* block = new (std::nothrow) Mox_File(this);
    if (!proto || !block || proto->RegisterID(0) != MOX_SUCCESS) {
        delete block;
        delete proto;
        DropInstance(instance);
        return MOX_FAILURE;
    }
    proto->SetProtoName(name);
    proto->SetType(type);
    block->AddTopProtoType(proto);
    block->SetCADFilePath(link);
    proto->SetFile(block);
    AddFile(block);

    const std::uint32_t placementID = assembly->InsertChild(instance);
    if (!Inserted(assembly, instance, placementID)) {
        DropInstance(instance);
        return MOX_FAILURE;
    }
    proto->AddRef();
    newPath = Mox_PlacementPath::AppendDecimal(targetPath, placementID);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::CopyAssemble(const std::wstring& sourcePath, const std::wstring& targetPath,
                                             std::wstring& newPath) {
    newPath.clear();
    Mox_ProtoType* target = TargetPrototype(targetPath);
    if (!target || IsPart(target)) return MOX_FAILURE;
    Mox_Instance* source = GetInstanceByPath(sourcePath);
    if (!source) return MOX_FAILURE;
    Mox_ProtoType* proto = source->GetProtoType();
    if (!proto) return MOX_FAILURE;
    if (DepthAfterPlacing(target, AssemblyDepth(proto)) > kMaxAssemblyDepth) return MOX_ERR_ASSEMBLY_TOO_DEEP;

    // A copy of its own, so that no instance is owned by two prototypes.
    Mox_Instance* copy = new (std::nothrow) Mox_Instance(this);
    if (!copy) return MOX_ERR_NO_MEMORY;
    copy->SetFilePath(source->GetFilePath());
    copy->SetProtoLink(source->GetProtoLink());
    copy->RegisterID(0);
    copy->SetProtoID(source->GetProtoID());
    copy->SetInsName(source->GetInsName());
    copy->SetGUID(source->GetGUID());
    copy->SetNumber(source->GetNumber());
    if (source->HasColor()) {
        const MOX_RGBA32 c = source->GetColor();
        copy->SetColor(c.r, c.g, c.b, c.a);
    }
    if (source->HasMaterial()) copy->SetMaterial(source->GetMaterial());
    copy->SetDisplayState(source->GetDisplayState());
    for (std::uint32_t i = 0; i < source->GetMetaDataNum(); ++i) {
        const Mox_MetaData* from = source->GetMetaDataByIndex(i);
        Mox_MetaData* meta = from ? new (std::nothrow) Mox_MetaData(from->GetProtoType()) : nullptr;
        if (!meta) continue;
        meta->SetTitle(from->GetTitle());
        meta->SetType(from->GetType());
        meta->SetValue(from->GetValue());
        meta->SetUnits(from->GetUnits());
        copy->AddMetaData(meta);
    }

    const MOX_STATUS loop = CheckLoop(copy, targetPath);
    if (loop == MOX_ERR_SELF_CONTAIN) {
        DropInstance(copy);
        return loop;
    }
    const std::uint32_t placementID = target->InsertChild(copy);
    if (!Inserted(target, copy, placementID)) {
        DropInstance(copy);
        return MOX_FAILURE;
    }
    proto->AddRef();
    newPath = Mox_PlacementPath::AppendDecimal(targetPath, placementID);
    return MOX_SUCCESS;
}

std::wstring Mox_DocumentManager::DragAssemble(const std::wstring& sourcePath,
                                               const std::wstring& targetPath) {
    Mox_ProtoType* target = TargetPrototype(targetPath);
    if (!target || IsPart(target)) return std::wstring();
    Mox_Instance* instance = GetInstanceByPath(sourcePath);
    if (!instance) return std::wstring();
    // Moving an instance under itself would leave the assembly in a ring.
    if (CheckLoop(instance, targetPath) == MOX_ERR_SELF_CONTAIN) return std::wstring();
    if (DepthAfterPlacing(target, AssemblyDepth(instance->GetProtoType())) > kMaxAssemblyDepth)
        return std::wstring();
    Mox_ProtoType* parent = ParentPrototype(sourcePath, instance);
    if (!parent) return std::wstring();

    std::uint32_t oldPlacementID = 0;
    MOX_MTX32 oldPlacement{};
    instance->GetPlacement(oldPlacementID, oldPlacement);
    parent->RemoveChild(instance);
    const std::uint32_t placementID = target->InsertChild(instance);
    if (!Inserted(target, instance, placementID)) {
        // The target refused it: it goes back where it was.
        instance->SetPlacement(oldPlacementID, oldPlacement);
        parent->AddChild(oldPlacementID, instance);
        return std::wstring();
    }
    DeleteInsAttrInfo(sourcePath);
    return Mox_PlacementPath::AppendDecimal(targetPath, placementID);
}

MOX_STATUS Mox_DocumentManager::DelInstanceByPlcPath(const std::wstring& path) {
    Mox_Instance* instance = GetInstanceByPath(path);
    if (!instance) return MOX_ALREADY_PRESENT;
    Mox_ProtoType* parent = ParentPrototype(path, instance);
    if (!parent) return MOX_FAILURE;
    parent->RemoveChild(instance);
    delete instance;
    DeleteInsAttrInfo(path);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::DeleteInsAttrInfo(const std::wstring& path) {
    if (!m_defaultTop) return MOX_SUCCESS;
    const std::vector<std::wstring> paths = m_defaultTop->GetAllInsAttrPlcPath();
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) return MOX_SUCCESS;
    m_defaultTop->DeleteInsAttrByPlcPath(path);
    if (Mox_View* view = m_defaultTop->GetDefaultView()) view->DeleteInsAttrByPlcPath(path);
    return MOX_SUCCESS;
}
