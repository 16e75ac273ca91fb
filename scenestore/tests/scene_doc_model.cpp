// A model opened and built through the scene document: the top component, per-path visibility
// and user matrices of instances that share one prototype kit (drawn, picked, measured), display
// states through a save and reopen, the instance count, the notes XML, and mouse events on the
// model.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <string>

#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "core/SoMoxMCSerializeAction.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "support/KafModelFixture.h"

namespace {

template <class T>
struct Ref {
    T* p;
    explicit Ref(T* node) : p(node) { p->ref(); }
    ~Ref() { p->unref(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return p; }
    T* get() const { return p; }
};

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

// The assembly written, opened and built through a document that sits below a front camera.
struct ModelScene {
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    SoSeparator* root = nullptr;
    SoKAF_MainDoc* doc = nullptr;
    int built = -100;

    explicit ModelScene(const std::wstring& file = L"") {
        if (!SoDB::isInitialized()) SoDB::init();
        initSceneStoreClass();
        const std::wstring path = file.empty() ? folder.WFile("assembly.kaf") : file;
        if (file.empty() && !kafmodel::WriteAssembly(path, ids)) return;
        doc = new SoKAF_MainDoc;
        root = new SoSeparator;
        root->ref();
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 20);
        camera->height = 12;
        camera->nearDistance = 1;
        camera->farDistance = 40;
        root->addChild(camera);
        auto* light = new SoDirectionalLight;
        light->direction = SbVec3f(0.2f, -0.3f, -1.0f);
        root->addChild(light);
        root->addChild(doc);
        if (doc->openDocument(path) != 0) return;
        Mox_ProtoType* first = doc->getMoxProtoByIndex(0);
        if (!first) return;
        doc->setDefaultMoxProto(first->GetID());
        built = doc->serializeFromMox_DocMgr(nullptr, false);
    }
    ~ModelScene() {
        if (!root) return;
        doc->clearData();
        root->unref();
    }
    SoKAF_State* state() const { return doc->getKAFState(); }
    // The path from the document to the instance kit of the placement.
    SoPath* PathTo(std::uint32_t plcId) const {
        SoPath* path = new SoPath;
        path->ref();
        EXPECT_EQ(ScnStoreTools::StrPathToSoPath(doc, Hex(plcId), *path), 0);
        return path;
    }
    SoKAF_ComponentKit* Instance(std::uint32_t plcId) const {
        SoPath* path = PathTo(plcId);
        auto* kit = static_cast<SoKAF_ComponentKit*>(kafFullTail(path));
        path->unref();
        return kit;
    }
    // The tail kit of what is picked at the model point, or null.
    SoNode* PickAt(float x, float y) const {
        SoRayPickAction pick(SbViewportRegion(200, 200));
        pick.setRay(SbVec3f(x, y, 20), SbVec3f(0, 0, -1));
        pick.apply(root);
        const SoPickedPoint* point = pick.getPickedPoint();
        if (!point) return nullptr;
        for (int i = kafFullLength(point->getPath()) - 1; i >= 0; --i) {
            SoNode* node = kafAsFull(point->getPath())->getNode(i);
            if (node->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
                static_cast<SoKAF_ComponentKit*>(node)->typeEnum.getValue() ==
                    SoKAF_ComponentKit::InstanceComponentType)
                return node;
        }
        return nullptr;
    }
};

// Counts of reddish and greenish pixels in the left, middle and right thirds of the image.
struct Thirds {
    int red[3] = {0, 0, 0};
    int green[3] = {0, 0, 0};
};
Thirds CountThirds(const QImage& image) {
    Thirds t;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int third = x * 3 / image.width();
            if (c.red() - c.green() > 60) ++t.red[third];
            if (c.green() - c.red() > 60) ++t.green[third];
        }
    return t;
}

TEST(DocModel, BuildGivesTheActiveTopPrototype) {
    ModelScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_ComponentKit* top = s.doc->getTopPrototype();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(s.doc->getActiveComp(), top);
    EXPECT_TRUE(top->isTop.getValue());
    EXPECT_TRUE(top->isActive.getValue());
    EXPECT_EQ(top->typeEnum.getValue(), SoKAF_ComponentKit::PrototypeComponentType);
    EXPECT_EQ(s.state()->findPrototype(top->getID()), top);
    EXPECT_EQ(s.doc->getLODLevel(), 1);  // levels of detail are off by default
    // Both red placements show the one shared prototype kit.
    SoKAF_ComponentKit* left = s.Instance(s.ids.redLeft);
    SoKAF_ComponentKit* right = s.Instance(s.ids.redRight);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(left, right);
    EXPECT_EQ(left->getPrototype(), right->getPrototype());

    SoCountInfoAction count;
    count.apply(s.doc);
    EXPECT_EQ(count.getInsCount(), 4u);  // three placements and the active top
    EXPECT_EQ(count.getTrianCount(0), 36u);

    // Activating a component drops the document's clip planes; instances are refused.
    s.doc->addClipPlaneChild(new SoClipPlane);
    EXPECT_EQ(s.doc->setActiveProto(left), -1);
    EXPECT_EQ(s.doc->getNumClipPlaneChildren(), 1);
    EXPECT_EQ(s.doc->setActiveProto(nullptr), -1);
    EXPECT_EQ(s.doc->setActiveProto(left->getPrototype()), 0);
    EXPECT_EQ(s.doc->getNumClipPlaneChildren(), 0);
    EXPECT_FALSE(top->isActive.getValue());
    EXPECT_TRUE(left->getPrototype()->isActive.getValue());

    s.doc->adjustModBoxLength(top);
    // Boxes of half size 1 at x = +-3 and y = 0 and 3: the diagonal of 8 by 5 by 2.
    EXPECT_NEAR(s.state()->getModBoxLength(), std::sqrt(8.0f * 8 + 5 * 5 + 2 * 2), 1e-3);
}

// One placement of the shared red part hidden on its path: the other placement still draws and
// picks, the shared kit's flag is untouched, and the document's box keeps the hidden one.
TEST(DocModel, PathHiddenInstanceIsNeitherPickedNorDrawn) {
    ModelScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_ComponentKit* left = s.Instance(s.ids.redLeft);
    SoKAF_ComponentKit* right = s.Instance(s.ids.redRight);
    EXPECT_EQ(s.PickAt(-3, 0), left);
    EXPECT_EQ(s.PickAt(3, 0), right);

    SoPath* leftPath = s.PathTo(s.ids.redLeft);
    s.state()->setDocEleVisible(kafAsFull(leftPath), 0, false);
    EXPECT_EQ(s.PickAt(-3, 0), nullptr);
    EXPECT_EQ(s.PickAt(3, 0), right);

    SoGetBoundingBoxAction box{SbViewportRegion(200, 200)};
    box.apply(s.doc);
    EXPECT_NEAR(box.getBoundingBox().getMin()[0], -4.0f, 1e-4);

    // The triangles a callback action sees leave the hidden placement out.
    int triangles = 0;
    SoCallbackAction callback;
    callback.addTriangleCallback(
        SoShape::getClassTypeId(),
        [](void* n, SoCallbackAction*, const SoPrimitiveVertex*, const SoPrimitiveVertex*,
           const SoPrimitiveVertex*) { ++*static_cast<int*>(n); },
        &triangles);
    callback.apply(s.doc);
    EXPECT_EQ(triangles, 24);

    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    const bool protoVisible = left->getPrototype()->getVisibleFlg();
    rendertest::RenderSettings settings;
    settings.background = SbColor(1, 1, 1);
    const QImage image = rendertest::Render(s.root, 200, 200, settings);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "doc_path_hidden_instance");
    const Thirds t = CountThirds(image);
    EXPECT_EQ(t.red[0], 0);
    EXPECT_GT(t.red[2], 500);
    EXPECT_GT(t.green[1], 500);
    EXPECT_EQ(left->getPrototype()->getVisibleFlg(), protoVisible);
    leftPath->unref();
}

// Below a style that makes the whole model unpickable, only a placement shown explicitly on
// its path is picked; one without a setting follows the style.
TEST(DocModel, ExplicitlyShownPathBeatsAnUnpickableStyle) {
    ModelScene s;
    ASSERT_EQ(s.built, 0);
    auto* style = new SoPickStyle;
    style->style = SoPickStyle::UNPICKABLE;
    s.doc->getTopPrototype()->getKAF_Info(true)->setPickStyle(style);
    EXPECT_EQ(s.PickAt(3, 0), nullptr);
    SoPath* right = s.PathTo(s.ids.redRight);
    s.state()->setDocEleVisible(kafAsFull(right), 1, false);
    EXPECT_EQ(s.PickAt(3, 0), s.Instance(s.ids.redRight));
    EXPECT_EQ(s.PickAt(-3, 0), nullptr);
    EXPECT_EQ(s.PickAt(0, 3), nullptr);
    right->unref();
}

// A user matrix on one placement's path moves what is drawn, picked and measured there, while
// the kit's transform and placement stay as they were.
TEST(DocModel, UserMatrixMovesOnePlacementOnly) {
    ModelScene s;
    ASSERT_EQ(s.built, 0);
    SoKAF_ComponentKit* left = s.Instance(s.ids.redLeft);
    SoTransform* transform = left->getTrans(false);
    ASSERT_NE(transform, nullptr);
    const SbVec3f before = transform->translation.getValue();
    const SbMatrix org = left->orgMatrix.getValue();

    SoPath* leftPath = s.PathTo(s.ids.redLeft);
    SbMatrix up;
    up.setTranslate(SbVec3f(0, -3, 0));
    s.state()->setUserMatrix(kafAsFull(leftPath), up, true);
    const SbUniqueId nodeId = left->getNodeId();

    EXPECT_EQ(s.PickAt(-3, 0), nullptr);
    EXPECT_EQ(s.PickAt(-3, -3), left);
    EXPECT_EQ(s.PickAt(3, 0), s.Instance(s.ids.redRight));
    SoGetBoundingBoxAction box{SbViewportRegion(200, 200)};
    box.apply(s.doc);
    EXPECT_NEAR(box.getBoundingBox().getMin()[1], -4.0f, 1e-4);

    // The matrix of the path, with and without the user matrix.
    SoGetMatrixAction matrix{SbViewportRegion(200, 200)};
    matrix.apply(leftPath);
    SbVec3f moved;
    matrix.getMatrix().multVecMatrix(SbVec3f(0, 0, 0), moved);
    EXPECT_NEAR(moved[0], -3.0f, 1e-4);
    EXPECT_NEAR(moved[1], -3.0f, 1e-4);
    SoKAF_GetMatrixAction without{SbViewportRegion(200, 200)};
    without.setWithUserMatrixFlg(0);
    without.apply(leftPath);
    without.getMatrix().multVecMatrix(SbVec3f(0, 0, 0), moved);
    EXPECT_NEAR(moved[1], 0.0f, 1e-4);

    EXPECT_EQ(transform->translation.getValue(), before);
    EXPECT_EQ(left->orgMatrix.getValue(), org);
    EXPECT_EQ(left->getNodeId(), nodeId);  // no notification was sent
    leftPath->unref();
}

// Display states written back through the document survive a save and reopen: the hidden
// placement comes back hidden, the explicitly shown one shown.
TEST(DocModel, DisplayStatesSurviveSaveAndReopen) {
    koltatest::TempFolder out;
    const std::wstring saved = out.WFile("saved.kaf");
    kafmodel::Assembly ids;
    {
        ModelScene s;
        ASSERT_EQ(s.built, 0);
        ids = s.ids;
        SoPath* left = s.PathTo(ids.redLeft);
        SoPath* green = s.PathTo(ids.green);
        s.state()->setDocEleVisible(kafAsFull(left), 0, false);
        s.state()->setDocEleVisible(kafAsFull(green), 1, false);
        left->unref();
        green->unref();
        SoMoxMCSerializeAction writeBack;
        writeBack.apply(s.doc);
        ASSERT_EQ(s.doc->getMoxDocManager()->SaveDocumentAs(saved, MoxFileSaveOneFile), MOX_SUCCESS);
    }
    ModelScene r(saved);
    r.ids = ids;
    ASSERT_EQ(r.built, 0);
    SoPath* left = r.PathTo(ids.redLeft);
    SoPath* right = r.PathTo(ids.redRight);
    SoPath* green = r.PathTo(ids.green);
    EXPECT_EQ(r.state()->getDocEleVisible(kafAsFull(left)), 0);
    EXPECT_NE(r.state()->getDocEleVisible(kafAsFull(right)), 0);
    EXPECT_NE(r.state()->getDocEleVisible(kafAsFull(green)), 0);
    EXPECT_EQ(r.PickAt(-3, 0), nullptr);
    EXPECT_NE(r.PickAt(3, 0), nullptr);
    EXPECT_NE(r.PickAt(0, 3), nullptr);
    left->unref();
    right->unref();
    green->unref();
}

TEST(DocModel, MouseEventsHighlightAndSelectModelParts) {
    ModelScene s;
    ASSERT_EQ(s.built, 0);
    const SbViewportRegion viewport(200, 200);
    auto send = [&](const SoEvent& event) {
        SoHandleEventAction action(viewport);
        action.setEvent(&event);
        action.apply(s.root);
        return action.isHandled();
    };
    // The camera sees 12 units over 200 pixels: the right red box at x = 3 is pixel 150.
    SoLocation2Event move;
    move.setPosition(SbVec2s(150, 100));
    send(move);
    ASSERT_EQ(s.doc->getNumHighlighted(), 1);
    SoKAF_ComponentKit* right = s.Instance(s.ids.redRight);
    const SoPath* highlighted = s.doc->getHighlightPath(0);
    bool throughRight = false;
    for (int i = 0; i < kafFullLength(highlighted); ++i)
        throughRight = throughRight || kafAsFull(highlighted)->getNode(i) == right;
    EXPECT_TRUE(throughRight);

    SoMouseButtonEvent press;
    press.setButton(SoMouseButtonEvent::BUTTON1);
    press.setState(SoButtonEvent::DOWN);
    press.setPosition(SbVec2s(150, 100));
    EXPECT_TRUE(send(press));
    EXPECT_EQ(s.doc->getNumSelected(), 1);
}

// A new model replaces the scene of the one before, also while parts of it are selected.
TEST(DocModel, OpeningAgainReplacesTheScene) {
    ModelScene s;
    ASSERT_EQ(s.built, 0);
    SoPath* right = s.PathTo(s.ids.redRight);
    s.doc->select(right);
    s.doc->highlight(right);
    right->unref();
    ASSERT_EQ(s.doc->openDocument(s.folder.WFile("assembly.kaf")), 0);
    EXPECT_EQ(s.doc->getNumSelected(), 0);
    EXPECT_EQ(s.doc->getNumHighlighted(), 0);
    EXPECT_EQ(s.doc->getTopPrototype(), nullptr);
    s.doc->setDefaultMoxProto(s.doc->getMoxProtoByIndex(0)->GetID());
    ASSERT_EQ(s.doc->serializeFromMox_DocMgr(nullptr, false), 0);
    EXPECT_EQ(s.PickAt(3, 0), s.Instance(s.ids.redRight));

    // A manager handed over replaces the kept one the same way.
    s.doc->select(s.Instance(s.ids.green));
    auto* handed = new Mox_DocumentManager;
    ASSERT_EQ(handed->LoadDocument(s.folder.WFile("assembly.kaf")), MOX_SUCCESS);
    handed->SetDefaultTopProto(handed->GetTopProtoTypeByIndex(0));
    ASSERT_EQ(s.doc->serializeFromMox_DocMgr(handed, false), 0);
    EXPECT_EQ(s.doc->getMoxDocManager(), handed);
    EXPECT_EQ(s.doc->getNumSelected(), 0);
    EXPECT_EQ(s.PickAt(0, 3), s.Instance(s.ids.green));
}

// A model mesh makes its face sets from the model's faces when first asked; a mesh kit that
// outlives its document's model (held elsewhere while another model opens) has them made
// before that model goes, and reads nothing freed afterwards.
TEST(DocModel, MeshKitsHeldPastTheModelHaveTheirFaceSetsAlready) {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("a.kaf"), ids));
    Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
    ASSERT_EQ(doc->openDocument(folder.WFile("a.kaf")), 0);
    doc->setDefaultMoxProto(doc->getMoxProtoByIndex(0)->GetID());
    ASSERT_EQ(doc->serializeFromMox_DocMgr(nullptr, false), 0);

    SoSearchAction search;
    search.setType(SoKAF_MeshKit::getClassTypeId());
    search.setInterest(SoSearchAction::FIRST);
    search.setSearchingAll(TRUE);
    const SbBool children = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    search.apply(doc.get());
    SoBaseKit::setSearchingChildren(children);
    ASSERT_NE(search.getPath(), nullptr);
    Ref<SoKAF_MeshKit> mesh(static_cast<SoKAF_MeshKit*>(kafFullTail(search.getPath())));
    search.reset();
    ASSERT_FALSE(mesh->hasFaceSets());

    doc->clearData();
    EXPECT_TRUE(mesh->hasFaceSets());
    SoSearchAction sets;
    sets.setType(SoKAF_FaceSetKit::getClassTypeId());
    sets.setInterest(SoSearchAction::ALL);
    sets.setSearchingAll(TRUE);
    SoBaseKit::setSearchingChildren(TRUE);
    sets.apply(mesh.get());
    SoBaseKit::setSearchingChildren(children);
    EXPECT_GT(sets.getPaths().getLength(), 0);
}

// The build makes the quad of a user clip-plane view, sized to the model's box.
TEST(DocModel, BuildMakesTheClipPlaneOfAUserClipPlaneView) {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("a.kaf"), ids));
    Ref<SoKAF_MainDoc> doc(new SoKAF_MainDoc);
    ASSERT_EQ(doc->openDocument(folder.WFile("a.kaf")), 0);
    Mox_ProtoType* top = doc->getMoxProtoByIndex(0);
    doc->setDefaultMoxProto(top->GetID());
    for (MoxViewUsageEnum usage : {MoxViewUserClippingPlane, MoxViewUser}) {
        auto* view = new Mox_View(top);
        view->RegisterID(0);
        view->SetUsageType(usage);
        auto* surface = new Mox_PlaneSurface;
        surface->SetOrigin({0, 0, 0});
        surface->SetNormal({0, 0, 1});
        view->AddClippingPlan(surface);
        ASSERT_EQ(top->AddView(view), MOX_SUCCESS);
    }
    ASSERT_EQ(doc->serializeFromMox_DocMgr(nullptr, false), 0);

    SoKAF_NodeKit* rootNode = doc->getTopPrototype()->getRootNode();
    ASSERT_NE(rootNode, nullptr);
    int displays = 0;
    for (int i = 0; i < rootNode->getNumChildNodeKit(); ++i) {
        SoKAF_EntityKit* entity = rootNode->getChildNodeKit(i)->getNodeEnt();
        if (!entity || !entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) continue;
        auto* display = static_cast<SoKAF_ModelDisplay*>(entity);
        ++displays;
        if (display->getMoxView()->GetUsageType() == MoxViewUserClippingPlane) {
            // The three boxes: x from -4 to 4, y from -1 to 4, z from -1 to 1.
            EXPECT_EQ(display->getClipBox().getMin(), SbVec3f(-4, -1, -1));
            EXPECT_EQ(display->getClipBox().getMax(), SbVec3f(4, 4, 1));
        } else {
            EXPECT_TRUE(display->getClipBox().isEmpty());
        }
    }
    EXPECT_EQ(displays, 2);
    doc->clearData();
}

// A cutting clip-plane view of the model cuts picks in the scene; switched off or hidden, it does
// not.
TEST(DocModel, CuttingClipPlaneViewCutsPicks) {
    ModelScene s(L"-");
    ASSERT_NE(s.doc, nullptr);
    ASSERT_TRUE(kafmodel::WriteAssembly(s.folder.WFile("a.kaf"), s.ids));
    ASSERT_EQ(s.doc->openDocument(s.folder.WFile("a.kaf")), 0);
    Mox_ProtoType* top = s.doc->getMoxProtoByIndex(0);
    s.doc->setDefaultMoxProto(top->GetID());
    auto* view = new Mox_View(top);
    view->RegisterID(0);
    view->SetUsageType(MoxViewUserClippingPlane);
    auto* surface = new Mox_PlaneSurface;
    surface->SetOrigin({0, 0, 0});
    surface->SetNormal({1, 0, 0});
    view->AddClippingPlan(surface);
    ASSERT_EQ(top->AddView(view), MOX_SUCCESS);
    ASSERT_EQ(s.doc->serializeFromMox_DocMgr(nullptr, false), 0);

    SoKAF_ModelDisplay* display = nullptr;
    SoKAF_NodeKit* rootNode = s.doc->getTopPrototype()->getRootNode();
    ASSERT_NE(rootNode, nullptr);
    for (int i = 0; i < rootNode->getNumChildNodeKit(); ++i)
        if (auto* found = dynamic_cast<SoKAF_ModelDisplay*>(rootNode->getChildNodeKit(i)->getNodeEnt()))
            display = found;
    ASSERT_NE(display, nullptr);
    auto picked = [&] { return int(s.PickAt(-3, 0) != nullptr) + int(s.PickAt(3, 0) != nullptr); };
    display->setClipPlaneCutting(true);
    EXPECT_EQ(picked(), 1) << "one side of the plane is cut away";
    display->setClipPlaneCutting(false);
    EXPECT_EQ(picked(), 2);
    display->setClipPlaneCutting(true);
    display->getNodeKit()->setVisible(false, true);
    EXPECT_EQ(picked(), 2) << "a hidden view cuts nothing";
}

TEST(DocModel, NotesXmlNamesTheModel) {
    ModelScene s;
    ASSERT_EQ(s.built, 0);
    TiXmlElement parent("Root");
    TiXmlElement users("Users");
    ASSERT_TRUE(s.doc->getTopPrototype()->WriteToXml(&parent, &users));
    const TiXmlElement* model = parent.FirstChildElement("Model");
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->Attribute("Type"), "Assembly");
    EXPECT_EQ(std::string(model->Attribute("ID")), std::to_string(s.doc->getDefaultMoxProto()->GetID()));
    EXPECT_NE(std::string(model->Attribute("Uri")).find("assembly.kaf"), std::string::npos);
    ASSERT_NE(model->FirstChildElement(), nullptr);
    EXPECT_STREQ(model->FirstChildElement()->Value(), "Users");
    ASSERT_NE(model->FirstChildElement("Notes"), nullptr);
    EXPECT_EQ(model->FirstChildElement("Notes")->FirstChildElement(), nullptr);

    // A leaf part writes "Part"; a note group with no notes writes an empty Notes element.
    SoKAF_ComponentKit* part = s.Instance(s.ids.green)->getPrototype();
    TiXmlElement second("Root");
    ASSERT_TRUE(part->WriteToXmlByUserNoteGroup(&second, nullptr, {}));
    EXPECT_STREQ(second.FirstChildElement("Model")->Attribute("Type"), "Part");
    EXPECT_STREQ(second.FirstChildElement("Model")->FirstChildElement()->Value(), "Notes");
}

}  // namespace
