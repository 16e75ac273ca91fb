// Instance visibility, isolation, colour, deletion, placement and the camera operations on the
// three-level assembly of OpsAssembly; display states through a save and reopen.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "CGraphOperation.h"
#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Picture.h"
#include "Mox_ProtoType.h"
#include "RenderTest.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "core/SoMoxMCSerializeAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"
#include "support/OpsAssembly.h"

namespace {

using opsfx::OpsScene;

const char* const kAll[] = {"3", "ff", "3|1a", "3|4", "3|1a|ff"};

SoKAF_ComponentKit* Kit(const OpsScene& s, const std::string& path) {
    return static_cast<SoKAF_ComponentKit*>(CGraphOperation::GetNodeByPlcPath(s.doc, path));
}

std::map<std::string, int> Visibilities(const OpsScene& s) {
    std::map<std::string, int> result;
    for (const char* path : kAll) result[path] = s.Visibility(path);
    return result;
}

void ExpectNear(const SbMatrix& a, const SbMatrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], 1e-4) << r << "," << c;
}

TEST(OpsDisplay, PlacementPathVisibilityTouchesOnePathAndTheRecursiveFormAllBelow) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    EXPECT_TRUE(CGraphOperation::SetVisibilityByPlcPath(s.doc, "PATH|0|3", "", 0));
    EXPECT_EQ(Visibilities(s),
              (std::map<std::string, int>{{"3", 0}, {"ff", -1}, {"3|1a", -1}, {"3|4", -1}, {"3|1a|ff", -1}}));
    EXPECT_TRUE(CGraphOperation::SetVisibilityByPlcPath(s.doc, "3", "", 1));
    EXPECT_EQ(s.Visibility("3"), -1);

    SoPath* sub = s.PathTo("3");
    CGraphOperation::SetVisibilityBySoPath(s.doc, sub, 0);
    EXPECT_EQ(Visibilities(s),
              (std::map<std::string, int>{{"3", 0}, {"ff", -1}, {"3|1a", 0}, {"3|4", 0}, {"3|1a|ff", 0}}));
    CGraphOperation::SetVisibilityBySoPath(s.doc, sub, 1);
    for (const auto& entry : Visibilities(s)) EXPECT_EQ(entry.second, -1) << entry.first;
    sub->unref();
}

TEST(OpsDisplay, IsolateKeepsTheSelectionItsInstancesAndItsParentChainVisible) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    // Nothing selected: isolation does nothing.
    CGraphOperation::SetInsIsolate(s.doc);
    for (const auto& entry : Visibilities(s)) EXPECT_EQ(entry.second, -1) << entry.first;

    // A stored shown state (as read from a model) is hidden as well.
    SoPath* bolt = s.PathTo("ff");
    s.doc->getKAFState()->setDocEleVisible(kafAsFull(bolt), 1, false);
    bolt->unref();
    SoPath* mid = s.PathTo("3|1a");
    s.doc->select(mid);
    mid->unref();
    CGraphOperation::SetInsIsolate(s.doc);
    EXPECT_EQ(Visibilities(s),
              (std::map<std::string, int>{{"3", -1}, {"ff", 0}, {"3|1a", -1}, {"3|4", 0}, {"3|1a|ff", -1}}));

    // Showing all drops every entry again.
    CGraphOperation::SetInsVisibility(s.doc, 1);
    for (const auto& entry : Visibilities(s)) EXPECT_EQ(entry.second, -1) << entry.first;

    // Hiding the selection hides it with its instances and deselects.
    CGraphOperation::SetSelectedInsVisibility(s.doc, 0);
    EXPECT_EQ(s.doc->getNumSelected(), 0);
    EXPECT_EQ(Visibilities(s),
              (std::map<std::string, int>{{"3", -1}, {"ff", -1}, {"3|1a", 0}, {"3|4", -1}, {"3|1a|ff", 0}}));
}

TEST(OpsDisplay, ColourOverridesAreSetAndRemoved) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SbColor colour;
    EXPECT_TRUE(CGraphOperation::SetColorByPlcPath(s.doc, "PATH|0|3|1A", "", SbVec3f(1, 0.5f, 0)));
    ASSERT_TRUE(Kit(s, "3|1a")->getInsColor(colour));
    EXPECT_EQ(colour, SbColor(1, 0.5f, 0));
    EXPECT_FALSE(Kit(s, "3")->getInsColor(colour));
    EXPECT_TRUE(CGraphOperation::SetColorByPlcPath(s.doc, "3|1a", "", SbVec3f(-1, 0, 0)));
    EXPECT_FALSE(Kit(s, "3|1a")->getInsColor(colour));

    // The selected-instance colour comes as 0x00BBGGRR.
    SoPath* bolt = s.PathTo("ff");
    s.doc->select(bolt);
    bolt->unref();
    const std::uint32_t value = 0x00ff8000;
    CGraphOperation::SetSelectedInsColor(s.doc, &value);
    ASSERT_TRUE(Kit(s, "ff")->getInsColor(colour));
    EXPECT_NEAR(colour[0], 0.0f, 1e-6);
    EXPECT_NEAR(colour[1], 128 / 255.0f, 1e-6);
    EXPECT_NEAR(colour[2], 1.0f, 1e-6);
    s.doc->deselectAll(0);
}

TEST(OpsDisplay, UserDisplacementKeepsTheInstanceScaleAndAPlacementClearsIt) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    SbMatrix own;
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(s.doc, "ff", own, false, false));
    SbMatrix expectedOwn;
    expectedOwn.setTranslate(SbVec3f(10, 0, 0));
    ExpectNear(own, expectedOwn);

    SbMatrix given;
    given.setTransform(SbVec3f(5, 6, 7), SbRotation(SbVec3f(0, 0, 1), 0.5f), SbVec3f(2, 2, 2));
    ASSERT_TRUE(CGraphOperation::SetInsMatrixByPlcPath(s.doc, "PATH|0|ff", given, true));
    SbMatrix half;
    half.setScale(0.5f);
    SbMatrix placed;
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(s.doc, "ff", placed, false, true));
    ExpectNear(placed, given * half);
    // The stored displacement holds scale 1 on top of the instance's own placement.
    SbMatrix displacement;
    SoPath* path = s.PathTo("ff");
    ASSERT_TRUE(s.doc->getKAFState()->getUserMatrix(kafAsFull(path), displacement));
    SbVec3f t, scale;
    SbRotation r, so;
    displacement.getTransform(t, r, scale, so);
    EXPECT_NEAR(scale[0], 1.0f, 1e-5);
    // Without the user flag the instance's own placement is read.
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(s.doc, "ff", placed, false, false));
    ExpectNear(placed, own);

    // A new own placement drops the displacement.
    SbMatrix moved;
    moved.setTranslate(SbVec3f(-4, 0, 1));
    ASSERT_TRUE(CGraphOperation::SetInsMatrixByPlcPath(s.doc, "ff", moved, false));
    EXPECT_FALSE(s.doc->getKAFState()->getUserMatrix(kafAsFull(path), displacement));
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(s.doc, "ff", placed, false, true));
    ExpectNear(placed, moved);

    // World matrices chain the placements; points go there and back.
    SbMatrix world;
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(s.doc, "3|1a|ff", world, true, true));
    SbMatrix expectedWorld;
    expectedWorld.setTranslate(SbVec3f(30, 0, 0));
    ExpectNear(world, expectedWorld);
    SoPath* deep = s.PathTo("3|1a|ff");
    SbVec3f point(1, 2, 3);
    CGraphOperation::PointLocalToWorld(s.doc, deep, point);
    EXPECT_TRUE(point.equals(SbVec3f(31, 2, 3), 1e-4f));
    CGraphOperation::PointWorldToLocal(s.doc, deep, point);
    EXPECT_TRUE(point.equals(SbVec3f(1, 2, 3), 1e-4f));
    deep->unref();
    path->unref();
}

TEST(OpsDisplay, CameraZoomFactorsAndMatrixRoundTrip) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    CGraphOperation::SetInitCameraHeight(40);
    auto* ortho = new SoOrthographicCamera;
    ortho->ref();
    ortho->height = 40;
    SbVec3f factor = CGraphOperation::GetCameraScaleFactor(ortho, 2);
    EXPECT_FLOAT_EQ(factor[0], 1.0f);
    EXPECT_FLOAT_EQ(factor[1], 80.0f);
    EXPECT_FLOAT_EQ(factor[2], 40.0f);
    EXPECT_FLOAT_EQ(CGraphOperation::GetCameraScaleFactor(ortho, 0)[1], 40.0f);
    CGraphOperation::SetCameraScaleFactor(s.doc, ortho, 2);
    EXPECT_FLOAT_EQ(ortho->height.getValue(), 20.0f);
    EXPECT_FLOAT_EQ(CGraphOperation::GetCameraScaleFactor(ortho, 1)[0], 2.0f);
    ortho->unref();

    auto* perspective = new SoPerspectiveCamera;
    perspective->ref();
    perspective->position = SbVec3f(3, -4, 50);
    perspective->orientation = SbRotation(SbVec3f(1, 2, 3), 0.7f);
    perspective->focalDistance = 25;
    const SbVec3f target = CGraphOperation::GetCameraTargetPnt(perspective, s.doc);
    CGraphOperation::SetCameraScaleFactor(s.doc, perspective, 4);
    EXPECT_NEAR(CGraphOperation::GetCameraScaleFactor(perspective, 1)[0], 4.0f, 1e-4);
    // Zooming keeps the point looked at and the orientation.
    EXPECT_TRUE(CGraphOperation::GetCameraTargetPnt(perspective, s.doc).equals(target, 1e-3f));
    EXPECT_TRUE(perspective->orientation.getValue().equals(SbRotation(SbVec3f(1, 2, 3), 0.7f), 1e-5f));

    float matrix[4][4];
    CGraphOperation::GetCameraMatrix(perspective, matrix);
    EXPECT_FLOAT_EQ(matrix[3][3], 1.0f);
    EXPECT_FLOAT_EQ(matrix[0][3], 0.0f);
    auto* copy = new SoPerspectiveCamera;
    copy->ref();
    CGraphOperation::SetCameraMatrix(copy, matrix);
    EXPECT_TRUE(copy->position.getValue().equals(perspective->position.getValue(), 1e-4f));
    EXPECT_TRUE(copy->orientation.getValue().equals(perspective->orientation.getValue(), 1e-5f));
    copy->unref();
    perspective->unref();
}

TEST(OpsDisplay, DeletionRemovesTheNamedInstanceOnly) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    EXPECT_TRUE(CGraphOperation::DelInsByPlcPath(s.doc, "3|1a"));
    EXPECT_EQ(Kit(s, "3|1a"), nullptr);
    EXPECT_NE(Kit(s, "3|4"), nullptr);
    EXPECT_FALSE(CGraphOperation::DelInsByPlcPath(s.doc, "3|1a"));
    EXPECT_TRUE(CGraphOperation::DelInsByPlcPath(s.doc, "FF"));
    EXPECT_EQ(Kit(s, "ff"), nullptr);
    EXPECT_NE(Kit(s, "3"), nullptr);

    // The selected instances go only on a Yes.
    SoPath* sub = s.PathTo("3|4");
    s.doc->select(sub);
    sub->unref();
    CGraphOperation::m_pYesNoPrompt = nullptr;
    CGraphOperation::DelSelectedIns(s.doc);
    EXPECT_NE(Kit(s, "3|4"), nullptr);
    static std::wstring asked;
    CGraphOperation::m_pYesNoPrompt = [](const std::wstring& question) {
        asked = question;
        return false;
    };
    CGraphOperation::DelSelectedIns(s.doc);
    EXPECT_FALSE(asked.empty());
    EXPECT_NE(Kit(s, "3|4"), nullptr);
    CGraphOperation::m_pYesNoPrompt = [](const std::wstring&) { return true; };
    CGraphOperation::DelSelectedIns(s.doc);
    EXPECT_EQ(Kit(s, "3|4"), nullptr);
    EXPECT_EQ(s.doc->getNumSelected(), 0);
    CGraphOperation::m_pYesNoPrompt = nullptr;
}

TEST(OpsDisplay, DisplayStatesSurviveSaveAndReopen) {
    koltatest::TempFolder out;
    const std::wstring saved = out.WFile("operated.kaf");
    std::map<std::string, int> before;
    {
        OpsScene s;
        ASSERT_EQ(s.built, 0);
        SoPath* mid = s.PathTo("3|1a");
        s.doc->select(mid);
        mid->unref();
        CGraphOperation::SetInsIsolate(s.doc);
        s.doc->deselectAll(0);
        ASSERT_TRUE(CGraphOperation::SetVisibilityByPlcPath(s.doc, "3|1a|ff", "", 0));
        ASSERT_TRUE(CGraphOperation::SetColorByPlcPath(s.doc, "3|1a", "", SbVec3f(0, 0, 1)));
        ASSERT_TRUE(CGraphOperation::SetPMIVisibility(s.doc, "PATH|0", s.noteID, 0));
        before = Visibilities(s);
        SoMoxMCSerializeAction writeBack;
        writeBack.apply(s.doc);
        ASSERT_EQ(s.doc->getMoxDocManager()->SaveDocumentAs(saved, MoxFileSaveOneFile), MOX_SUCCESS);
    }
    EXPECT_EQ(before,
              (std::map<std::string, int>{{"3", -1}, {"ff", 0}, {"3|1a", -1}, {"3|4", 0}, {"3|1a|ff", 0}}));
    OpsScene r(saved);
    ASSERT_EQ(r.built, 0);
    for (const auto& entry : before)
        EXPECT_EQ(r.Visibility(entry.first) == 0, entry.second == 0) << entry.first;
    SbColor colour;
    ASSERT_TRUE(Kit(r, "3|1a")->getInsColor(colour));
    EXPECT_EQ(colour, SbColor(0, 0, 1));
}

}  // namespace

namespace {

// A picture file of one colour.
bool SavePicture(const std::string& file, int width, int height, const QColor& colour) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image.save(QString::fromStdString(file));
}

TEST(OpsDisplay, ImageNodesTakeTheirTypeAndEmbeddedPixels) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    koltatest::TempFolder folder;
    // 3 x 5 RGB pixels: 45 bytes, handed over padded to 48.
    ASSERT_TRUE(SavePicture(folder.File("picture.png"), 3, 5, QColor(10, 20, 30)));
    const struct {
        std::string file;
        std::uint32_t type;
        std::uint32_t bytes;
    } cases[] = {{"picture.png", 3, 48}, {"missing.PnG", 3, 0}, {"picture.bmp", 1, 0}, {"noextension", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SoKAF_NodeKit* kit = CGraphOperation::CreateImageNode(s.doc, SbVec2f(4, 5), folder.WFile(c.file),
                                                              L"Logo", 30, 50, 1.5, true);
        ASSERT_NE(kit, nullptr);
        Mox_Node* node = kit->getAttchMoxNode();
        ASSERT_NE(node, nullptr);
        Mox_PMI* pmi = node->GetPMI();
        ASSERT_NE(pmi, nullptr);
        EXPECT_EQ(pmi->GetType(), MoxPMIImage);
        EXPECT_EQ(pmi->GetName(), L"Logo");
        EXPECT_EQ(CGraphOperation::GetPMIById(s.doc, "", kit->getID()), pmi);
        Mox_Picture* picture = pmi->GetPictureByIndex(0);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetType(), c.type);
        EXPECT_EQ(picture->GetPictureSaveStyle(), MoxPicSavePixels);
        EXPECT_FLOAT_EQ(picture->GetDisplayWidth(), 30.0f);
        EXPECT_FLOAT_EQ(picture->GetLocation().y, 5.0f);
        std::uint32_t count = 0;
        unsigned char* bytes = nullptr;
        picture->GetData(count, bytes);
        EXPECT_EQ(count, c.bytes);
        if (c.bytes) {
            EXPECT_FLOAT_EQ(picture->GetActualWidth(), 3.0f);
            EXPECT_FLOAT_EQ(picture->GetActualHeight(), 5.0f);
            EXPECT_EQ(picture->GetNC(), 3);
            EXPECT_EQ(bytes[0], 10);
            EXPECT_EQ(bytes[44], 30);
            EXPECT_EQ(bytes[47], 0);
        }
        std::free(bytes);
    }
}

}  // namespace

namespace {

SoKAF_ImageKit* ImageKitOf(SoKAF_NodeKit* kit) {
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (!entity || !entity->isOfType(SoKAF_FdtKit::getClassTypeId())) return nullptr;
    SoKAF_2dEntityKit* sub = static_cast<SoKAF_FdtKit*>(entity)->getSub2DEntity();
    return sub && sub->isOfType(SoKAF_ImageKit::getClassTypeId()) ? static_cast<SoKAF_ImageKit*>(sub)
                                                                  : nullptr;
}

TEST(OpsDisplay, SceneOnlyImageShowsItsFileAndLeavesTheModelAlone) {
    OpsScene s;
    ASSERT_EQ(s.built, 0);
    koltatest::TempFolder folder;
    ASSERT_TRUE(SavePicture(folder.File("logo.png"), 16, 8, QColor(0, 255, 0)));
    Mox_ProtoType* proto = s.doc->getActiveComp()->getMoxProto();
    const std::size_t pmiCount = proto->GetPMI().size();

    SoKAF_NodeKit* kit = CGraphOperation::CreateImageNode(
        s.doc, SbVec2f(0.5f, 0.25f), folder.WFile("logo.png"), L"Logo", 60, 30, 4.0, false);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->getAttchMoxNode(), nullptr);
    EXPECT_EQ(proto->GetPMI().size(), pmiCount);
    SoKAF_ImageKit* image = ImageKitOf(kit);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSaveStyle(), 0);
    EXPECT_FALSE(image->showsPlaceholder());
    EXPECT_EQ(image->getImageFilename(), SbString(folder.File("logo.png").c_str()));
    EXPECT_EQ(image->getLocal(), SbVec2f(0.5f, 0.25f));
    EXPECT_EQ(image->getMoxObjCache(), nullptr);
    std::wstring name;
    kit->getNodeEnt()->getKAFName(name);
    EXPECT_EQ(name, L"Logo");

    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    constexpr int kWidth = 320, kHeight = 240;
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0, 0, 5);
    camera->height = 40;
    SoSeparator* root = rendertest::MakeViewRoot(s.doc, camera);
    root->ref();
    SoGetBoundingBoxAction bbox{SbViewportRegion(kWidth, kHeight)};
    bbox.apply(root);
    const QImage shot = rendertest::Render(root, kWidth, kHeight);
    rendertest::SavePng(shot, "ops_display_scene_only_image");
    root->unref();
    ASSERT_FALSE(shot.isNull());
    // The picture at its screen point, a quarter of the height from the bottom, a quarter of the
    // height tall (vertical scale 4) and twice as wide.
    const QRect green = rendertest::ColorBounds(shot, SbColor(0, 1, 0));
    ASSERT_FALSE(green.isEmpty());
    EXPECT_NEAR(green.center().x(), kWidth / 2, 3);
    EXPECT_NEAR(green.center().y(), kHeight * 3 / 4, 3);
    EXPECT_NEAR(green.height(), kHeight / 4, 3);
    EXPECT_NEAR(green.width(), kHeight / 2, 3);
}

}  // namespace
