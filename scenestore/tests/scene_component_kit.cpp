// Building the scene of an assembly: shared prototype kits, placements, colours, metadata, node
// trees, placement paths, a cyclic assembly and a placement that is not a number, and the graph
// written out against a golden file.

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "KoltaTestBytes.h"
#include "Mox_LogFileEx.h"
#include "Mox_Platform.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "core/KafPathAccess.h"
#include "core/KafPayloadKitHooks.h"
#include "core/KafProgramLog.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "support/AssemblyFixture.h"
#include "support/CapturedLog.h"
#include "support/KitHooksScope.h"

// Stands in for the PMI and model-view kits, which register their builders the same way.
class SoKAF_TestPayloadKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_TestPayloadKit);

public:
    static void initClass() { KAF_KIT_INIT_CLASS(SoKAF_TestPayloadKit, SoKAF_EntityKit); }
    SoKAF_TestPayloadKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr)
        : SoKAF_EntityKit(state, nodeKit) {
        KAF_KIT_CONSTRUCTOR(SoKAF_TestPayloadKit);
        SO_KIT_INIT_INSTANCE();
    }
    SoKAF_NodeKit* owner() const { return getNodeKit(); }

protected:
    ~SoKAF_TestPayloadKit() override = default;
};
KAF_KIT_SOURCE(SoKAF_TestPayloadKit);

namespace {

SoKAF_EntityKit* CreatePayload(SoKAF_State* state, SoKAF_NodeKit* nodeKit) {
    return new SoKAF_TestPayloadKit(state, nodeKit);
}

void RegisterPayloadBuilders() {
    KafPmiKitHooks pmi;
    pmi.create = &CreatePayload;
    pmi.build = [](SoKAF_EntityKit*, Mox_PMI*) { return 1; };
    kafSetPmiKitHooks(pmi);
    KafViewKitHooks view;
    view.create = &CreatePayload;
    view.build = [](SoKAF_EntityKit*, Mox_View*) { return 0; };
    kafSetViewKitHooks(view);
}

void ClearPayloadBuilders() {
    kafSetPmiKitHooks(KafPmiKitHooks());
    kafSetViewKitHooks(KafViewKitHooks());
}

using asmfx::Assembly;

class ComponentKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        if (SoKAF_TestPayloadKit::getClassTypeId().isBad()) SoKAF_TestPayloadKit::initClass();
    }
    void SetUp() override {
        RegisterPayloadBuilders();
        state = new SoKAF_State;
        state->ref();
    }
    void TearDown() override {
        if (topKit) topKit->unref();
        state->unref();
    }
    SoKAF_ComponentKit* Build(Mox_ProtoType* proto) {
        topKit = new SoKAF_ComponentKit(state);
        topKit->ref();
        EXPECT_EQ(topKit->serializeFromMOX_Prototype(proto, false), 0);
        return topKit;
    }
    static SoKAF_ComponentKit* Child(SoKAF_ComponentKit* kit, int index) {
        return static_cast<SoKAF_ComponentKit*>(kit->getEleChild(index));
    }

    SoKAF_State* state = nullptr;
    SoKAF_ComponentKit* topKit = nullptr;
    KitHooksScope keptHooks;  // the real kits' hooks come back after the test
};

TEST_F(ComponentKitTest, InstancesOfOnePartShareOneKitAndTakeTransposedPlacements) {
    Assembly model;
    SoKAF_ComponentKit* top = Build(model.top.proto);
    ASSERT_EQ(top->getNumEleChildren(), 3);
    SoKAF_ComponentKit* a = Child(top, 0);
    SoKAF_ComponentKit* b = Child(top, 1);
    SoKAF_ComponentKit* s = Child(top, 2);
    ASSERT_NE(a->getPrototype(), nullptr);
    EXPECT_EQ(a->getPrototype(), b->getPrototype());
    EXPECT_EQ(state->findPrototype(Assembly::kPartId), a->getPrototype());
    ASSERT_NE(s->getPrototype(), nullptr);
    SoKAF_ComponentKit* nested = s->getPrototype()->getChildByPLCID(0x1a);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getPrototype(), a->getPrototype());
    EXPECT_EQ(nested->getParentComp(), std::vector<SoKAF_ComponentKit*>{s->getPrototype()});
    EXPECT_EQ(a->getParentComp(), std::vector<SoKAF_ComponentKit*>{top});

    EXPECT_EQ(a->typeEnum.getValue(), SoKAF_ComponentKit::InstanceComponentType);
    EXPECT_EQ(a->getPrototype()->typeEnum.getValue(), SoKAF_ComponentKit::PrototypeComponentType);
    EXPECT_EQ(a->getPLCID(), 1u);
    EXPECT_EQ(b->getPLCID(), 2u);
    EXPECT_EQ(a->getPrototype()->getID(), Assembly::kPartId);

    // The model keeps the translation in elements 3, 7 and 11; the scene in the last row.
    struct Case {
        SoKAF_ComponentKit* kit;
        SbVec3f translation;
    };
    for (const Case& c : {Case{a, {10, 20, 30}}, Case{b, {-5, 0, 7}}, Case{nested, {1, 2, 3}}}) {
        ASSERT_NE(c.kit->getTrans(false), nullptr);
        EXPECT_EQ(c.kit->getTrans(false)->translation.getValue(), c.translation);
        const SbMatrix& org = c.kit->orgMatrix.getValue();
        EXPECT_EQ(SbVec3f(org[3][0], org[3][1], org[3][2]), c.translation);
    }

    // Moving an instance writes the transpose back into the model instance.
    SbMatrix moved;
    moved.setTranslate(SbVec3f(4, 5, 6));
    EXPECT_EQ(a->setMatrix(moved, false), 0);
    std::uint32_t plc = 0;
    MOX_MTX32 placement;
    model.first->GetPlacement(plc, placement);
    EXPECT_EQ(plc, 1u);
    EXPECT_EQ(placement.m[3], 4.0f);
    EXPECT_EQ(placement.m[7], 5.0f);
    EXPECT_EQ(placement.m[11], 6.0f);
    EXPECT_EQ(a->orgMatrix.getValue()[3][0], 10.0f);
    EXPECT_EQ(top->setMatrixToOrgMatrix(true), 0);
    EXPECT_EQ(a->getTrans(false)->translation.getValue(), SbVec3f(10, 20, 30));
    EXPECT_EQ(top->setMatrix(moved, false), -1);  // a prototype has no placement
}

// An instance's first placement fills its new transform as SoTransform::setMatrix does, to the
// bit: the written scene holds the four fields.
TEST_F(ComponentKitTest, FirstPlacementFillsTheTransformAsSetMatrixDoes) {
    const float negZero = -0.0f, tiny = std::numeric_limits<float>::denorm_min();
    auto translate = [](float x, float y, float z) {
        SbMatrix m;
        m.setTranslate(SbVec3f(x, y, z));
        return m;
    };
    SbMatrix turned, scaled, skewed, projective;
    turned.setRotate(SbRotation(SbVec3f(0, 0, 1), 0.5f));
    turned[3][0] = 7.0f;
    scaled.setScale(SbVec3f(2, 1, 1));
    skewed = translate(1, 2, 3);
    skewed[0][0] = 1.0f + std::numeric_limits<float>::epsilon();
    projective = translate(1, 2, 3);
    projective[0][3] = 0.5f;
    const SbMatrix cases[] = {SbMatrix::identity(),
                              translate(10, 20, 30),
                              translate(-5, 0, 7),
                              translate(negZero, 1, negZero),
                              translate(0, -5, 0),
                              translate(0, 0, negZero),
                              translate(tiny, -tiny, 1e30f),
                              translate(0.1f, 1e-7f, -3.3e12f),
                              turned,
                              scaled,
                              skewed,
                              projective};
    auto bits = [](const float* v, int n) {
        return std::string(reinterpret_cast<const char*>(v), n * sizeof(float));
    };
    for (const SbMatrix& m : cases) {
        auto* reference = new SoTransform;
        reference->ref();
        reference->setMatrix(m);
        auto* kit = new SoKAF_ComponentKit(state);
        kit->ref();
        kit->typeEnum = SoKAF_ComponentKit::InstanceComponentType;
        ASSERT_EQ(kit->setMatrix(m, false), 0);
        SoTransform* made = kit->getTrans(false);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(bits(made->translation.getValue().getValue(), 3),
                  bits(reference->translation.getValue().getValue(), 3));
        EXPECT_EQ(bits(made->rotation.getValue().getValue(), 4),
                  bits(reference->rotation.getValue().getValue(), 4));
        EXPECT_EQ(bits(made->scaleFactor.getValue().getValue(), 3),
                  bits(reference->scaleFactor.getValue().getValue(), 3));
        EXPECT_EQ(bits(made->scaleOrientation.getValue().getValue(), 4),
                  bits(reference->scaleOrientation.getValue().getValue(), 4));
        EXPECT_FALSE(made->translation.isDefault());
        EXPECT_FALSE(made->rotation.isDefault());
        EXPECT_FALSE(made->scaleFactor.isDefault());
        EXPECT_FALSE(made->scaleOrientation.isDefault());
        EXPECT_TRUE(made->center.isDefault());
        kit->unref();
        reference->unref();
    }
}

// An instance keeps its name and index itself until its info part is asked for; the part made
// then holds them as attributes, as the property pane lists them, and takes later changes.
TEST_F(ComponentKitTest, InstanceNameAndIndexReachTheInfoPartMadeWhenAsked) {
    Assembly model;
    SoKAF_ComponentKit* top = Build(model.top.proto);
    ASSERT_EQ(top->getNumEleChildren(), 3);
    struct Case {
        SoKAF_ComponentKit* kit;
        Mox_Instance* instance;
        std::wstring name;
    };
    for (const Case& c :
         {Case{Child(top, 0), model.first, L"BoltA"}, Case{Child(top, 1), model.second, L"BoltB"},
          Case{Child(top, 2), model.subIns, L"Bracket"}}) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        const int index = static_cast<int>(c.instance->GetNumber());
        std::wstring name;
        c.kit->getKAFName(name);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(c.kit->getIndex(), index);
        EXPECT_EQ(c.kit->getMaterial(), nullptr);

        SoKAF_InfoKit* info = c.kit->getKAF_Info(false);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(c.kit->getKAF_Info(false), info);
        SoKAF_InfoKit::AttributeList values;
        info->listAllAttributesWithVal(values);
        std::map<std::string, const SoKAF_Value*> byKey;
        for (const auto& [key, value] : values) byKey[key] = &value;
        std::wstring listedName;
        ASSERT_EQ(byKey.count("KAF_NAME"), 1u);
        EXPECT_EQ(byKey["KAF_NAME"]->getValue(listedName), 0);
        EXPECT_EQ(listedName, c.name);
        int listed = -1;
        ASSERT_EQ(byKey.count("KAF_INDEX"), 1u);
        EXPECT_EQ(byKey["KAF_INDEX"]->getValue(listed), 0);
        EXPECT_EQ(listed, index);

        c.kit->setKAFName(L"Renamed");
        c.kit->setIndex(index + 5);
        info->getKAFName(name);
        EXPECT_EQ(name, L"Renamed");
        EXPECT_EQ(info->getIndex(), index + 5);
        EXPECT_EQ(c.kit->getIndex(), index + 5);
    }

    // A kit given nothing makes no info part on asking; a copy keeps what was set.
    auto* bare = new SoKAF_ComponentKit(state);
    bare->ref();
    EXPECT_EQ(bare->getKAF_Info(false), nullptr);
    EXPECT_EQ(bare->getIndex(), 0);
    bare->setKAFName(L"Loose");
    bare->setIndex(7);
    auto* copied = static_cast<SoKAF_ComponentKit*>(bare->copy());
    copied->ref();
    std::wstring name;
    copied->getKAFName(name);
    EXPECT_EQ(name, L"Loose");
    EXPECT_EQ(copied->getIndex(), 7);
    ASSERT_NE(bare->getKAF_Info(false), nullptr);
    EXPECT_EQ(bare->getKAF_Info(false)->getIndex(), 7);
    copied->unref();
    bare->unref();
}

TEST_F(ComponentKitTest, PlacementPathsRoundTripThroughTheScene) {
    Assembly model;
    SoKAF_ComponentKit* top = Build(model.top.proto);
    struct Case {
        const char* text;
        std::uint32_t tailPlcId;  // 0: the top prototype kit
    };
    for (const Case& c : {Case{"", 0}, Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{"3|1a", 0x1a}}) {
        SCOPED_TRACE(c.text);
        SoPath* path = new SoPath;
        path->ref();
        ASSERT_EQ(ScnStoreTools::StrPathToSoPath(top, c.text, *path), 0);
        auto* tail = static_cast<SoKAF_ComponentKit*>(kafFullTail(path));
        if (c.tailPlcId == 0) {
            EXPECT_EQ(tail, top);
        } else {
            EXPECT_EQ(tail->typeEnum.getValue(), SoKAF_ComponentKit::InstanceComponentType);
            EXPECT_EQ(tail->getPLCID(), c.tailPlcId);
        }
        std::string back = "unchanged";
        EXPECT_EQ(ScnStoreTools::SoPathToStrPath(path, back), 0);
        EXPECT_EQ(back, c.text);
        path->unref();
    }
    SoPath* missing = new SoPath;
    missing->ref();
    EXPECT_EQ(ScnStoreTools::StrPathToSoPath(top, "1a", *missing), -1);
    EXPECT_EQ(ScnStoreTools::StrPathToSoPath(top, "3|1", *missing), -1);
    missing->unref();
}

TEST_F(ComponentKitTest, MetadataOfEachTypeBecomesItsAttribute) {
    Assembly model;
    Mox_ProtoType* part = model.part;
    part->AddMetaData(asmfx::MetaData(part, L"Count", MoxMetaDataInteger, L" -17 pieces"));
    part->AddMetaData(asmfx::MetaData(part, L"Ratio", MoxMetaDataReal, L"2.5e1x", L"MM"));
    part->AddMetaData(asmfx::MetaData(part, L"Unset", MoxMetaDataNotSet, L"7"));
    part->AddMetaData(asmfx::MetaData(part, L"Supplier", MoxMetaDataText, L"Second"));  // the first stays
    SoKAF_ComponentKit* top = Build(model.top.proto);
    SoKAF_InfoKit* info = Child(top, 0)->getPrototype()->getKAF_Info(false);
    ASSERT_NE(info, nullptr);

    int integer = 0;
    EXPECT_EQ(info->findAttribute("Grade", integer), 0);
    EXPECT_EQ(integer, 1);
    EXPECT_EQ(info->findAttribute("Count", integer), 0);
    EXPECT_EQ(integer, -17);
    float real = 0;
    EXPECT_EQ(info->findAttribute("Ratio", real), 0);
    EXPECT_FLOAT_EQ(real, 25.0f);
    SoKAF_Value value;
    ASSERT_EQ(info->findAttribute("Ratio", value), 0);
    EXPECT_EQ(value.getValUnit(), KAF_UNIT_MILLIMETRE);
    std::wstring text;
    EXPECT_EQ(info->findAttribute("Supplier", text), 0);
    EXPECT_EQ(text, L"ACME");
    EXPECT_EQ(info->findAttribute("Unset", value), -1);

    // Metadata nodes of the node tree: on the info part of their node kit.
    SoKAF_NodeKit* root = top->getRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isRoot.getValue());
    SoKAF_NodeKit* notes = root->getChildNodeKit(0);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->getNumChildNodeKit(), 3);
    EXPECT_EQ(notes->getChildNodeKit(0)->getKAF_Info(false)->findAttribute("Count", integer), 0);
    EXPECT_EQ(integer, 42);
    ASSERT_EQ(notes->getChildNodeKit(1)->getKAF_Info(false)->findAttribute("Mass", value), 0);
    EXPECT_EQ(value.getValUnit(), KAF_UNIT_KILOGRAM);
    EXPECT_EQ(notes->getChildNodeKit(1)->getKAF_Info(false)->findAttribute("Mass", real), 0);
    EXPECT_FLOAT_EQ(real, 2.5f);
    EXPECT_EQ(notes->getChildNodeKit(2)->getKAF_Info(false)->findAttribute("Material", text), 0);
    EXPECT_EQ(text, L"Steel");
}

TEST_F(ComponentKitTest, SearchActionsFindEveryKitOnce) {
    Assembly model;
    SoKAF_ComponentKit* top = Build(model.top.proto);
    SoBaseKit::setSearchingChildren(TRUE);
    struct Case {
        SoType type;
        int paths;  // a shared kit is found once per path to it
    };
    const Case cases[] = {
        {SoKAF_ComponentKit::getClassTypeId(),
         1 + 3 + 1 + 1 + 3},                           // top, 3 instances, sub, 0x1a, 3 part uses
        {SoKAF_NodeKit::getClassTypeId(), 7 + 3 * 2},  // the top's tree, the part's root and metadata per use
        {SoCamera::getClassTypeId(), 0},               // components hold no camera: the search ends there
    };
    for (const Case& c : cases) {
        SoSearchAction search;
        search.setType(c.type);
        search.setInterest(SoSearchAction::ALL);
        search.apply(top);
        EXPECT_EQ(search.getPaths().getLength(), c.paths) << c.type.getName().getString();
    }
    // A camera beside the assembly is still found, the viewer's look for one ends at the kits.
    auto* scene = new SoSeparator;
    scene->ref();
    scene->addChild(top);
    scene->addChild(new SoPerspectiveCamera);
    SoSearchAction cameras;
    cameras.setType(SoCamera::getClassTypeId());
    cameras.setInterest(SoSearchAction::ALL);
    cameras.apply(scene);
    ASSERT_EQ(cameras.getPaths().getLength(), 1);
    EXPECT_EQ(cameras.getPaths()[0]->getLength(), 2);
    scene->unref();
    // The PMI and view nodes hold the kits their registered builders made.
    SoKAF_NodeKit* root = top->getRootNode();
    for (Mox_Node* node : {model.pmiNode, model.viewNode}) {
        SoKAF_NodeKit* kit = root->getChildNodeKitByID(node->GetID());
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->getAttchMoxNode(), node);
        ASSERT_NE(kit->getNodeEnt(), nullptr);
        ASSERT_TRUE(kit->getNodeEnt()->isOfType(SoKAF_TestPayloadKit::getClassTypeId()));
        EXPECT_EQ(static_cast<SoKAF_TestPayloadKit*>(kit->getNodeEnt())->owner(), kit);
    }
    EXPECT_EQ(root->getChildNodeKitByID(model.pmiNode->GetID())->typeEnum.getValue(), SoKAF_NodeKit::FdtType);
    EXPECT_EQ(root->getChildNodeKitByID(model.viewNode->GetID())->typeEnum.getValue(),
              SoKAF_NodeKit::ModelDisplayType);
}

TEST_F(ComponentKitTest, PmiAndViewNodesWithoutTheirBuildersAreLeftOut) {
    ClearPayloadBuilders();
    Assembly model;
    SoKAF_ComponentKit* top = Build(model.top.proto);
    SoKAF_NodeKit* root = top->getRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getNumChildNodeKit(), 1);  // the metadata group only
    EXPECT_EQ(root->getChildNodeKitByID(model.pmiNode->GetID()), nullptr);
    EXPECT_EQ(root->getChildNodeKitByID(model.viewNode->GetID()), nullptr);
}

TEST_F(ComponentKitTest, WrittenSceneMatchesTheGoldenFile) {
    Assembly model;
    SoKAF_ComponentKit* top = Build(model.top.proto);
    SoOutput out;
    out.setBuffer(nullptr, 1, &std::realloc);
    SoWriteAction write(&out);
    write.apply(top);
    void* buffer = nullptr;
    size_t size = 0;
    out.getBuffer(buffer, size);
    const std::string written(static_cast<const char*>(buffer), size);
    std::free(buffer);
    const std::string goldenPath = std::string(KOLTA_FIXTURES) + "/../data/component_assembly.iv";
    std::ifstream golden(goldenPath, std::ios::binary);
    std::stringstream expected;
    expected << golden.rdbuf();
    if (std::getenv("KOLTA_WRITE_GOLDEN")) std::ofstream(goldenPath, std::ios::binary) << written;
    EXPECT_EQ(written, expected.str());
}

TEST_F(ComponentKitTest, CyclicAssemblyIsCutWhereItPlacesItself) {
    Mox_DocumentManager doc;
    Mox_ProtoType* a = asmfx::MakeProto(doc, 1, L"A");
    Mox_ProtoType* b = asmfx::MakeProto(doc, 2, L"B");
    asmfx::Place(a, b, 1, asmfx::Translation(0, 0, 0));
    asmfx::Place(b, a, 1, asmfx::Translation(0, 0, 0));
    CapturedLog log("cyclic_assembly");
    {
        SoKAF_ComponentKit* top = Build(a);
        // A places B; B's instance of A is left out, so the graph ends there.
        ASSERT_EQ(top->getNumEleChildren(), 1);
        SoKAF_ComponentKit* bKit = Child(top, 0)->getPrototype();
        ASSERT_NE(bKit, nullptr);
        EXPECT_EQ(bKit->getNumEleChildren(), 0);
        SoSearchAction search;
        search.setType(SoKAF_ComponentKit::getClassTypeId());
        search.setInterest(SoSearchAction::ALL);
        search.apply(top);
        EXPECT_EQ(search.getPaths().getLength(), 3);
    }
    EXPECT_NE(log.Text().find(L"跳过循环装配"), std::wstring::npos);
    topKit->unref();
    topKit = nullptr;
    delete a;  // takes b, which only a placed, with it
}

TEST_F(ComponentKitTest, PlacementThatIsNotANumberBecomesTheIdentity) {
    Assembly model;
    MOX_MTX32 bad = asmfx::Translation(1, 2, 3);
    bad.m[5] = std::numeric_limits<float>::quiet_NaN();
    model.second->SetPlacement(2, bad);
    model.first->SetColor(std::nanf(""), 0.5f, 0.5f, -1);
    CapturedLog log("nan_placement");
    SoKAF_ComponentKit* top = Build(model.top.proto);
    SoKAF_ComponentKit* b = Child(top, 1);
    EXPECT_TRUE(b->getTrans(false)->translation.getValue() == SbVec3f(0, 0, 0));
    SbMatrix placed;
    b->getTrans(false)->getTranslationSpaceMatrix(placed, placed);
    EXPECT_TRUE(b->orgMatrix.getValue() == SbMatrix::identity());
    EXPECT_EQ(Child(top, 0)->getMaterial(), nullptr);  // the colour that is not a number is dropped

    SbMatrix nan = SbMatrix::identity();
    nan[1][1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(b->setMatrix(nan, true), -1);
    EXPECT_TRUE(b->orgMatrix.getValue() == SbMatrix::identity());

    SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
    box.apply(top);
    const SbBox3f bounds = box.getBoundingBox();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(bounds.getMin()[i]));
        EXPECT_TRUE(std::isfinite(bounds.getMax()[i]));
    }
    const std::wstring text = log.Text();
    EXPECT_NE(text.find(L"Err:Ins-BoltB"), std::wstring::npos);
    EXPECT_NE(text.find(L"矩阵不正确"), std::wstring::npos);
    EXPECT_NE(text.find(L"颜色值不正确"), std::wstring::npos);
}

TEST_F(ComponentKitTest, BuildLinesFollowTheLogLevel) {
    struct Case {
        int level;
        bool starts;  // level 1
        bool matrix;  // level 2
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        SCOPED_TRACE(c.level);
        Assembly model;
        model.top.proto->SetProtoName(L"");  // an unnamed prototype keeps the kit unnamed
        MOX_MTX32 bad = asmfx::Translation(0, 0, 0);
        bad.m[0] = std::numeric_limits<float>::infinity();
        model.first->SetPlacement(1, bad);
        CapturedLog log("log_levels", c.level);
        SoKAF_ComponentKit* top = Build(model.top.proto);
        SbMatrix moved;
        moved.setTranslate(SbVec3f(1, 2, 3));
        Child(top, 1)->setMatrix(moved, false);
        const std::wstring text = log.Text();
        EXPECT_NE(text.find(L"Err:Ins-BoltA"), std::wstring::npos);  // errors at every level
        EXPECT_EQ(text.find(L"Msg:开始初始化Prototype(11)Bolt") != std::wstring::npos, c.starts);
        EXPECT_EQ(text.find(L"Msg:Prototype(10)初始化完毕 返回值 0") != std::wstring::npos, c.starts);
        EXPECT_EQ(text.find(L"Msg:开始初始化Instance(ID:") != std::wstring::npos, c.starts);
        EXPECT_EQ(text.find(L"Msg:设置当前实例BoltB") != std::wstring::npos, c.matrix);
        topKit->unref();
        topKit = nullptr;
    }
}

TEST_F(ComponentKitTest, InstanceColoursFromTheModel) {
    struct Case {
        MOX_RGBA32 colour;
        bool material;
        bool diffuseIgnored;
        bool transparencyIgnored;
        float transparency;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, -1.0f}, true, false, true, 0.0f},
        {{-1.0f, -1.0f, -1.0f, 0.4f}, true, true, false, 0.4f},
        {{2.0f, 0.0f, 0.0f, 0.0f}, false, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        Assembly model;
        model.first->SetColor(c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SoKAF_ComponentKit* top = Build(model.top.proto);
        SoKAF_ComponentKit* a = Child(top, 0);
        SoMaterial* material = a->getMaterial();
        ASSERT_EQ(material != nullptr, c.material);
        if (material) {
            EXPECT_EQ(material->diffuseColor.isIgnored(), c.diffuseIgnored);
            EXPECT_EQ(material->transparency.isIgnored(), c.transparencyIgnored);
            if (!c.transparencyIgnored) {
                EXPECT_FLOAT_EQ(material->transparency[0], c.transparency);
            }
            EXPECT_TRUE(material->isOverride());
            ASSERT_NE(a->getMaterialBinding(), nullptr);
            EXPECT_EQ(a->getMaterialBinding()->value.getValue(), SoMaterialBinding::OVERALL);
        }
        EXPECT_EQ(Child(top, 1)->getMaterial(), nullptr);
        topKit->unref();
        topKit = nullptr;
    }

    Assembly model;
    SoKAF_ComponentKit* a = Child(Build(model.top.proto), 0);
    a->setInsColor(SbColor4f(1, 0, 0, 0), true);
    EXPECT_EQ(model.first->GetColor().r, 1.0f);
    SbColor4f rgba;
    ASSERT_TRUE(a->getInsColor(rgba));
    a->removeColor();  // transparency exactly 0: material and binding go
    EXPECT_EQ(a->getMaterial(), nullptr);
    EXPECT_EQ(a->getMaterialBinding(), nullptr);
    a->setInsTransparency(0.4f);
    a->setInsColor(SbColor(0, 1, 0), false);
    a->removeColor();  // kept, diffuse back to grey
    SbColor rgb;
    ASSERT_TRUE(a->getInsColor(rgb));
    EXPECT_EQ(rgb, SbColor(0.8f, 0.8f, 0.8f));
    EXPECT_FLOAT_EQ(a->getTransparency(), 0.4f);
}

TEST_F(ComponentKitTest, HiddenInTheModelAndChildInstances) {
    Assembly model;
    model.second->SetDisplayState(MoxDisplayHide);
    model.sub->SetDisplayState(false);
    SoKAF_ComponentKit* top = Build(model.top.proto);
    SoKAF_ComponentKit* a = Child(top, 0);
    SoKAF_ComponentKit* b = Child(top, 1);
    EXPECT_TRUE(a->getVisibleFlg());
    EXPECT_FALSE(b->getVisibleFlg());
    EXPECT_EQ(static_cast<SoDrawStyle*>(a->orgDrawStyle.getValue())->style.getValue(), SoDrawStyle::FILLED);
    EXPECT_EQ(static_cast<SoDrawStyle*>(b->orgDrawStyle.getValue())->style.getValue(),
              SoDrawStyle::INVISIBLE);
    EXPECT_FALSE(Child(top, 2)->getPrototype()->getVisibleFlg());
    EXPECT_EQ(model.second->GetDisplayState(), MoxDisplayHide);  // the model is left as it was
    EXPECT_EQ(a->boundingBoxCaching.getValue(), SoKAF_DocElementKit::ON);
    EXPECT_EQ(top->boundingBoxCaching.getValue(), SoKAF_DocElementKit::OFF);

    EXPECT_EQ(top->getChildByPLCID(2), b);
    EXPECT_EQ(a->getChildByPLCID(2), nullptr);  // instances have no child instances
    EXPECT_EQ(top->removeInsChildViaPLCID(2), 0);
    EXPECT_EQ(top->removeInsChildViaPLCID(2), -1);
    EXPECT_EQ(top->getChildByPLCID(2), nullptr);
    EXPECT_EQ(top->getPrototype(), nullptr);
    EXPECT_EQ(top->getMoxProto(), model.top.proto);
    EXPECT_EQ(a->getMoxInstance(), model.first);
    EXPECT_EQ(top->addWeldChild(nullptr), -1);
    EXPECT_EQ(top->getNumWeld(), 0);
}

TEST_F(ComponentKitTest, TypeTextsAndTemporaryEntities) {
    EXPECT_EQ(SoKAF_ComponentKit::ComponentKitTypeStringToInt("VirtualComponentType"), 3);
    EXPECT_EQ(SoKAF_ComponentKit::ComponentKitTypeStringToInt("virtualcomponenttype"), -1);
    EXPECT_EQ(SoKAF_ComponentKit::ComponentKitTypeStringToInt(""), -1);
    EXPECT_STREQ(SoKAF_ComponentKit::ComponentKitTypeEnumToString(0), "InstanceComponentType");
    EXPECT_STREQ(SoKAF_ComponentKit::ComponentKitTypeEnumToString(4), "Unknown");

    auto* kit = new SoKAF_ComponentKit(state);
    kit->ref();
    EXPECT_EQ(kit->serializeFromMOX_Prototype(nullptr, false), -1);
    EXPECT_EQ(kit->serializeFromMOX_Instance(nullptr, false), -1);
    EXPECT_EQ(kit->getTmpChildByIndex(-1), nullptr);
    EXPECT_EQ(kit->addTmpChild(nullptr), -1);
    EXPECT_EQ(kit->addTmpChild(new SoKAF_MeshKit(state)), 0);
    EXPECT_EQ(kit->getNumTempChildren(), 1);
    kit->removeTempChild(5);
    kit->removeTempChild(0);
    EXPECT_EQ(kit->getNumTempChildren(), 0);
    kit->unref();

    // An instance without a prototype.
    Mox_DocumentManager doc;
    Mox_Instance orphan(&doc);
    orphan.SetProtoID(99);
    auto* instance = new SoKAF_ComponentKit(state);
    instance->ref();
    EXPECT_EQ(instance->serializeFromMOX_Instance(&orphan, false), -2);
    EXPECT_EQ(instance->getNumEleChildren(), 0);
    instance->unref();
}

}  // namespace
