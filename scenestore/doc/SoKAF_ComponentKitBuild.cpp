// Building component kits from the model: prototypes, instances, their colours, placements,
// metadata, node trees and product features.

#include <Inventor/nodes/SoDrawStyle.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Mox_ComponentFeature.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_ProtoType.h"
#include "core/KafMetaDataAttribute.h"
#include "core/KafProgramLog.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_ComponentKitP.h"
#include "doc/SoKAF_NodeKit.h"
#include "doc/SoKAF_ProFeatureKit.h"

namespace {

// The scene matrix of a model placement: its transpose, so that the model's translation in
// elements 3, 7 and 11 lands in the last row. False when an element is not finite.
bool sceneMatrix(const MOX_MTX32& placement, SbMatrix& matrix) {
    for (float v : placement.m)
        if (!std::isfinite(v)) return false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) matrix[i][j] = placement.m[4 * j + i];
    return true;
}

// The prototypes whose builds are running, outermost first: the current branch of the assembly.
thread_local std::vector<const Mox_ProtoType*> t_branch;

struct BranchEntry {
    explicit BranchEntry(const Mox_ProtoType* prototype) { t_branch.push_back(prototype); }
    ~BranchEntry() { t_branch.pop_back(); }
    BranchEntry(const BranchEntry&) = delete;
    BranchEntry& operator=(const BranchEntry&) = delete;
};

bool onBranch(const Mox_ProtoType* prototype) {
    return std::find(t_branch.begin(), t_branch.end(), prototype) != t_branch.end();
}

}  // namespace

int SoKAF_ComponentKit::serializeFromMOX_Prototype(Mox_ProtoType* prototype, bool flag) {
    if (!prototype) return -1;
    const std::wstring name = prototype->GetProtoName();
    kafLogMsg(1, L"Msg:开始初始化Prototype(%d)%ls", static_cast<int>(prototype->GetID()), name.c_str());
    if (!name.empty()) setKAFName(name);
    typeEnum = PrototypeComponentType;
    const int result = buildCommon(prototype, flag);
    kafLogMsg(1, L"Msg:Prototype(%d)初始化完毕 返回值 %d", static_cast<int>(prototype->GetID()), result);
    return result;
}

int SoKAF_ComponentKit::serializeFromMOX_Instance(Mox_Instance* instance, bool flag) {
    if (!instance) return -1;
    const std::wstring name = instance->GetInsName();
    const int id = static_cast<int>(instance->GetID());
    const int plcId = static_cast<int>(instance->GetPlcID());
    kafLogMsg(1, L"Msg:开始初始化Instance(ID:%d-PLCID:%d)%ls", id, plcId, name.c_str());
    if (!name.empty()) setKAFName(name);
    ulInsPlcID = instance->GetPlcID();
    setIndex(instance->GetNumber());
    typeEnum = InstanceComponentType;
    const int result = buildCommon(instance, flag);
    kafLogMsg(1, L"Msg:Instance(ID:%d-PLCID:%d)初始化完毕 返回值 %d", id, plcId, result);
    return result;
}

int SoKAF_ComponentKit::serializeFromMOX_Catalog(void*, bool) {
    return 0;
}

int SoKAF_ComponentKit::serializeFromMOX_VirtualComponent(void*, bool) {
    return 0;
}

int SoKAF_ComponentKit::buildCommon(Mox_Object* object, bool flag) {
    attachMoxObj(object);
    SoKAF_State* state = getKAFState();
    indexLOD = state ? state->getCurLODIndex() : 0;
    switch (typeEnum.getValue()) {
        case PrototypeComponentType:
            return buildPrototype(static_cast<Mox_ProtoType*>(object), flag);
        case InstanceComponentType:
            boundingBoxCaching = ON;
            renderCaching = AUTO;
            renderCulling = AUTO;
            pickCulling = AUTO;
            return buildInstance(static_cast<Mox_Instance*>(object), flag);
        default:
            return -1;
    }
}

// --- prototypes ---

int SoKAF_ComponentKit::buildPrototype(Mox_ProtoType* prototype, bool flag) {
    const BranchEntry entry(prototype);
    setID(prototype->GetID());
    if (!prototype->GetDisplayState()) setVisible(false, false);
    buildChildInstances(prototype, flag);
    if (prototype->GetMetaDataNum() > 0)
        for (Mox_MetaData* entry : prototype->GetAllMetaDatas())
            if (entry) kafAddMetaDataAttribute(getKAF_Info(true), *entry);
    buildNodeTree(prototype, flag);
    buildProductFeatures(prototype);
    return 0;
}

void SoKAF_ComponentKit::buildChildInstances(Mox_ProtoType* prototype, bool flag) {
    for (std::uint64_t i = 0; i < prototype->GetChildInsNum(); ++i) {
        Mox_Instance* instance = prototype->GetChildIns(i);
        if (!instance) {
            kafLogErr(L"Err:GetChildIns() InsIdx(%d)为空", static_cast<int>(i));
            continue;
        }
        auto* child = new SoKAF_ComponentKit(getKAFState());
        child->ref();
        if (child->serializeFromMOX_Instance(instance, flag) == 0) {
            addEleChild(child);
            child->m_p->parentComponents.push_back(this);
        }
        child->unref();
    }
}

void SoKAF_ComponentKit::buildNodeTree(Mox_ProtoType* prototype, bool flag) {
    Mox_Node* top = prototype->GetTopNode();
    if (!top) {
        std::wstring name;
        getKAFName(name);
        kafLogErr(L"Err:Mox_ProtoType %ls 无Node根节点", name.c_str());
        return;
    }
    if (!prototype->IsNodeMode()) return;
    auto* root = new SoKAF_NodeKit(getKAFState(), nullptr, this);
    root->ref();
    setPart("rootNode", root);
    root->serializeFromMOX_Node(top, flag);
    root->isRoot = TRUE;
    root->unref();
}

void SoKAF_ComponentKit::buildProductFeatures(Mox_ProtoType* prototype) {
    for (std::uint32_t i = 0; i < prototype->GetComponentFeatureNum(); ++i) {
        Mox_ComponentFeature* feature = prototype->GetComponentFeatureByIndex(i);
        auto* kit = new SoKAF_ProFeatureKit(getKAFState(), this);
        kit->ref();
        if (kit->serializeFromMOX_CompFeat(feature, false) == 0)
            kaf_ProFeatList.set1Value(kaf_ProFeatList.getNum(), kit);
        kit->unref();
    }
}

// --- instances ---

int SoKAF_ComponentKit::buildInstance(Mox_Instance* instance, bool flag) {
    auto* style = static_cast<SoDrawStyle*>(orgDrawStyle.getValue());
    if (instance->GetDisplayState() == MoxDisplayHide) {
        setVisible(false, false);
        if (style) style->style = SoDrawStyle::INVISIBLE;
    } else if (style) {
        style->style = SoDrawStyle::FILLED;
    }
    buildInstanceColour(instance);
    buildInstanceMatrix(instance);
    return buildInstancePrototype(instance, flag);
}

void SoKAF_ComponentKit::buildInstanceColour(Mox_Instance* instance) {
    if (instance->HasMaterial() || !instance->HasColor()) return;
    const MOX_RGBA32 c = instance->GetColor();
    const float parts[4] = {c.r, c.g, c.b, c.a};
    for (float v : parts)
        if (!(v <= 1.0f)) {  // also a component that is not a number
            kafLogErr(L"Err:Ins-%ls(%d)颜色值不正确", instance->GetInsName().c_str(),
                      static_cast<int>(instance->GetID()));
            return;
        }
    // The shared kits are refreshed once the document is built, not per coloured instance.
    m_p->quietRefresh = true;
    if (c.r != -1.0f && c.g != -1.0f && c.b != -1.0f)
        setInsColor(SbColor4f(c.r, c.g, c.b, c.a), false);
    else if (c.a != -1.0f)
        setInsTransparency(c.a);
    m_p->quietRefresh = false;
}

void SoKAF_ComponentKit::buildInstanceMatrix(Mox_Instance* instance) {
    std::uint32_t placementID = 0;
    MOX_MTX32 placement;
    instance->GetPlacement(placementID, placement);
    SbMatrix matrix;
    if (!sceneMatrix(placement, matrix)) {
        matrix = SbMatrix::identity();
        kafLogErr(L"Err:Ins-%ls(%d)矩阵不正确", instance->GetInsName().c_str(),
                  static_cast<int>(instance->GetID()));
    }
    setTrans(matrix);
    orgMatrix = matrix;
    m_p->placed = true;
}

int SoKAF_ComponentKit::buildInstancePrototype(Mox_Instance* instance, bool flag) {
    Mox_ProtoType* prototype = instance->GetProtoType();
    if (!prototype) {
        kafLogErr(L"Err:当前实例(%d)的Prototype为空", static_cast<int>(instance->GetID()));
        return -2;
    }
    const unsigned int protoId = prototype->GetID();
    // The prototype is being built further up this branch: the assembly places itself, and
    // sharing its unfinished kit would make the scene graph cyclic.
    if (onBranch(prototype)) {
        kafLogErr(L"Err:实例(%d)的Prototype(%d)在当前分支上正在初始化, 跳过循环装配",
                  static_cast<int>(instance->GetID()), static_cast<int>(protoId));
        return -1;
    }
    SoKAF_State* state = getKAFState();
    SoNode* shared = state ? state->findPrototype(protoId) : nullptr;
    if (shared && shared->isOfType(getClassTypeId())) {
        addEleChild(static_cast<SoKAF_ComponentKit*>(shared));
        return 0;
    }
    auto* kit = new SoKAF_ComponentKit(state);
    kit->ref();
    if (state) state->insertPrototype(protoId, kit);
    if (kit->serializeFromMOX_Prototype(prototype, flag) == 0) {
        addEleChild(kit);
    } else if (state) {
        state->removePrototype(protoId);
    }
    kit->unref();
    return 0;
}
