#pragma once

// Small kits on the kit base for the action tests: a mesh-like kit that counts, sums a volume,
// cuts sections and answers entity searches, a component-like kit, and a stand-in for the
// document root type while that class is not in the library.

#include <Inventor/SoDB.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFUInt32.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoSeparator.h>

#include <functional>
#include <memory>
#include <vector>

#include "Mox_GeometryAttribute.h"
#include "Mox_ProtoType.h"
#include "SceneTestEnv.h"
#include "core/SoComputeVolumeAction.h"
#include "core/SoCountInfoAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoKAF_BaseKit.h"
#include "core/SoKAF_Macros.h"
#include "core/SoKAF_SearchAction.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_StateElement.h"
#include "core/SoMoxMCSerializeAction.h"
#include "doc/SceneStoreInit.h"

// Mesh data and counters of the test mesh kit.
struct TestMeshData {
    std::vector<SbVec3f> coords;
    std::vector<std::vector<int>> faces;             // triangle indices per face
    std::vector<Mox_GeometryAttribute*> attributes;  // per face, may be null; not owned
    std::uint64_t faceCount = 0;
    std::uint64_t edgeCount = 0;
    std::uint32_t lodTriangles[2] = {0, 0};
    double volume = 0.0;
    std::uint32_t entityID = 0;
    type_global entityType = 0;
};

class SoKAF_TestMeshKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_TestMeshKit);

public:
    static void initClass() { KAF_KIT_INIT_CLASS(SoKAF_TestMeshKit, SoKAF_BaseKit); }
    explicit SoKAF_TestMeshKit(SoKAF_State* state = nullptr) : SoKAF_BaseKit(state) {
        KAF_KIT_CONSTRUCTOR(SoKAF_TestMeshKit);
        SO_KIT_INIT_INSTANCE();
    }

    TestMeshData data;
    bool modelBound = false;  // a kit built from a model object
    int serializeVisits = 0;
    std::wstring displayPath;  // written as hidden by a model write-back when not empty
    int startNotifies = 0;
    SoKAF_State* seenState = nullptr;  // the state element's value at the last section cut

    void attach(Mox_Object* object) { attachMoxObj(object); }
    void useState(SoKAF_State* state) { setKAFState(state); }
    bool needsMoxObj() const override { return modelBound; }
    void startNotify() override {
        ++startNotifies;
        inherited::startNotify();
    }

    void kafCountInfo(SoCountInfoAction* action) override {
        touchModel();
        action->increaseFace(data.faceCount);
        action->increaseEdge(data.edgeCount);
        for (std::uint32_t i = 0; i < 2; ++i)
            if (data.lodTriangles[i]) action->increaseTrian(i, data.lodTriangles[i]);
        inherited::kafCountInfo(action);
    }
    void kafGetVolume(SoComputeVolumeAction* action) override {
        touchModel();
        if (data.volume > 0.0) action->addMeshVolume(data.volume);
    }
    void kafSerialize(SoSerializeAction* action) override {
        touchModel();
        ++serializeVisits;
        // Writes its display state as a component kit does, where the action allows it.
        if (!displayPath.empty())
            if (Mox_ProtoType* target = SoMoxMCSerializeAction::getWriteTarget(action))
                target->AddInsDisplayState(displayPath, MoxDisplayHide);
        inherited::kafSerialize(action);
    }
    void kafSearch(SoKAF_SearchAction* action) override {
        touchModel();
        if (action->getFind() == SoKAF_SearchAction::FIND_ENTITY && !action->isFound() &&
            action->getEntityID() == data.entityID && action->getEntityType() == data.entityType) {
            action->setNode(this);
            action->addPath(action->getCurPath()->copy());
            action->setFound();
            return;
        }
        inherited::kafSearch(action);
    }
    void kafGenClipLine(SoCreateClipLineAction* action) override {
        touchModel();
        SoState* state = action->getState();
        seenState = SoKAF_StateElement::get(state);
        if (data.coords.empty()) return;
        state->push();
        action->genClipline(data.coords.data(), static_cast<int>(data.coords.size()), data.faces,
                            data.attributes, SoModelMatrixElement::get(state));
        state->pop();
    }

protected:
    ~SoKAF_TestMeshKit() override = default;

private:
    // A model-bound kit reads its model object, as the real kits do; it must never be null here.
    void touchModel() const {
        if (modelBound) volatileRead = *reinterpret_cast<const volatile char*>(getMoxObjCache());
    }
    mutable char volatileRead = 0;
};

// Adds one instance per visit and traverses its parts.
class SoKAF_TestInstanceKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_TestInstanceKit);

public:
    static void initClass() { KAF_KIT_INIT_CLASS(SoKAF_TestInstanceKit, SoKAF_BaseKit); }
    SoKAF_TestInstanceKit() {
        KAF_KIT_CONSTRUCTOR(SoKAF_TestInstanceKit);
        SO_KIT_INIT_INSTANCE();
    }
    void kafCountInfo(SoCountInfoAction* action) override {
        action->increaseIns(1);
        inherited::kafCountInfo(action);
    }

protected:
    ~SoKAF_TestInstanceKit() override = default;
};

// Stand-in of the document root: a kit type named "KAF_MainDoc" holding its scene state.
class SoKAF_MainDocStandIn : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_MainDocStandIn);

public:
    static void initClass() {
        PRIVATE_COMMON_INIT_CODE(SoKAF_MainDocStandIn, "KAF_MainDoc", &SoKAF_MainDocStandIn::createInstance,
                                 SoKAF_BaseKit);
        parentcatalogptr = SoKAF_BaseKit::getClassNodekitCatalogPtr();
    }
    SoKAF_MainDocStandIn() : SoKAF_BaseKit(nullptr) {
        SO_NODE_CONSTRUCTOR(SoKAF_MainDocStandIn);
        SoBase::staticDataLock();
        if (!classcatalog) classcatalog = (*parentcatalogptr)->clone(classTypeId);
        SoBase::staticDataUnlock();
        SO_KIT_INIT_INSTANCE();
        SoKAF_State* own = new SoKAF_State;
        setKAFState(own);
    }

protected:
    ~SoKAF_MainDocStandIn() override = default;
};

// Coin, the library's types and the test kits, once per program.
inline void InitSceneForTests() {
    static bool done = false;
    if (done) return;
    done = true;
    SoDB::init();
    initSceneStoreClass();
    SoKAF_TestMeshKit::initClass();
    SoKAF_TestInstanceKit::initClass();
    if (SoType::fromName("KAF_MainDoc").isBad()) SoKAF_MainDocStandIn::initClass();
}

// A new node of a registered type, made through the type system.
template <class T = SoNode>
T* MakeByName(const char* typeName) {
    return static_cast<T*>(SoType::fromName(typeName).createInstance());
}

// The kit's top separator (its first child, made by the kit base), to put content into.
inline SoSeparator* TopOf(SoNode* kit) {
    SoChildList* children = kit->getChildren();
    return children && children->getLength() > 0 ? static_cast<SoSeparator*>((*children)[0]) : nullptr;
}

// Sets a field of a node from its text form.
inline void SetField(SoNode* node, const char* field, const char* value) {
    node->getField(field)->set(value);
}

// The class records of the kits above (defined once, in support/SceneTestKits.cpp).
#define KAF_TEST_KIT_SOURCES               \
    KAF_KIT_SOURCE(SoKAF_TestMeshKit);     \
    KAF_KIT_SOURCE(SoKAF_TestInstanceKit); \
    KAF_KIT_SOURCE(SoKAF_MainDocStandIn)
