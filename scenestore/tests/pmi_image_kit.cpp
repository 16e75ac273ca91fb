// Pictures of picture PMI: bytes kept in the model or a file read through the image library,
// the write-back into the model picture, an unreadable file shown as a placeholder, and the
// picture pinned to a screen point with a size that follows the viewport.
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "KoltaTestBytes.h"
#include "Mox_LogFileEx.h"
#include "Mox_PMI.h"
#include "Mox_Picture.h"
#include "RenderTest.h"
#include "SceneTestKits.h"
#include "core/KafProgramLog.h"
#include "pmi/SoKAF_ImageKit.h"

namespace {

// A solid picture of w x h pixels in one colour.
std::vector<unsigned char> Solid(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b});
    return px;
}

// A picture PMI: a 4 x 2 red picture shown 40 x 20 at the centre of the screen.
std::unique_ptr<Mox_PMI> PicturePmi(MoxPicSaveStyleEnum style, const std::wstring& path = L"") {
    auto pmi = std::make_unique<Mox_PMI>(nullptr);
    pmi->SetType(MoxPMIImage);
    auto* picture = new Mox_Picture;
    picture->SetPictureSaveStyle(style);
    picture->SetPictureSavePath(path);
    picture->SetActualWidth(4);
    picture->SetActualHeight(2);
    picture->SetNC(3);
    const std::vector<unsigned char> px = Solid(4, 2, 255, 0, 0);
    picture->SetData(static_cast<std::uint32_t>(px.size()), px.data());
    picture->SetDisplayWidth(40);
    picture->SetDisplayHeight(20);
    picture->SetLocation(MOX_PNT32{0.5f, 0.5f, 0});
    pmi->AddPicture(picture);
    return pmi;
}

class ImageKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        kit = new SoKAF_ImageKit;
        kit->ref();
    }
    void TearDown() override { kit->unref(); }
    SoImage* Image() { return static_cast<SoImage*>(kit->getPart("image", FALSE)); }
    SoKAF_ImageKit* kit = nullptr;
};

TEST_F(ImageKitTest, RegistersWithItsPartsAndStartsUnpinned) {
    EXPECT_EQ(SoType::fromName("KAF_ImageKit"), SoKAF_ImageKit::getClassTypeId());
    EXPECT_TRUE(SoKAF_ImageKit::getClassTypeId().isDerivedFrom(SoKAF_AnnotationKit::getClassTypeId()));
    const SoNodekitCatalog* catalog = kit->getNodekitCatalog();
    EXPECT_EQ(catalog->getRightSiblingName(catalog->getPartNumber("baseKit")), SbName("trans"));
    EXPECT_EQ(catalog->getRightSiblingName(catalog->getPartNumber("trans")), SbName("image"));
    EXPECT_NE(kit->GetTransform(), nullptr);
    EXPECT_EQ(kit->getScale(), 0.0f);
    EXPECT_EQ(kit->getAspectRatio(), 1.0f);
    EXPECT_FALSE(kit->bPinFlg.getValue());
    EXPECT_EQ(kit->getBaseKit(), nullptr);
}

TEST_F(ImageKitTest, PictureBytesKeptInTheModel) {
    std::unique_ptr<Mox_PMI> pmi = PicturePmi(MoxPicSavePixels);
    pmi->GetPictureByIndex(0)->SetScaleY(2);
    EXPECT_EQ(kit->initData(pmi.get()), 0);
    EXPECT_EQ(kit->getMoxObjCache(), pmi.get());
    EXPECT_EQ(kit->getSaveStyle(), 1);
    EXPECT_EQ(kit->getScale(), 2.0f);
    EXPECT_EQ(kit->getAspectRatio(), 2.0f);
    EXPECT_TRUE(kit->bPinFlg.getValue());
    EXPECT_EQ(kit->getLocal(), SbVec2f(0.5f, 0.5f));
    ASSERT_NE(Image(), nullptr);
    SbVec2s size;
    int nc = 0;
    const unsigned char* bytes = Image()->image.getValue(size, nc);
    EXPECT_EQ(size, SbVec2s(4, 2));
    EXPECT_EQ(nc, 3);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(Image()->width.getValue(), 40);
    EXPECT_EQ(Image()->height.getValue(), 20);
    EXPECT_EQ(Image()->vertAlignment.getValue(), SoImage::HALF);
    EXPECT_EQ(Image()->horAlignment.getValue(), SoImage::CENTER);

    kit->setSize(SbVec2s(200, 100), 3);
    kit->setLocal(SbVec2f(0.2f, 0.7f));
    EXPECT_EQ(kit->writeToMoxPicture(), 1);
    const Mox_Picture* picture = pmi->GetPictureByIndex(0);
    EXPECT_EQ(picture->GetDisplayWidth(), 200);
    EXPECT_EQ(picture->GetDisplayHeight(), 100);
    EXPECT_EQ(picture->GetScaleY(), 3);
    EXPECT_FLOAT_EQ(picture->GetLocation().x, 0.2f);
    EXPECT_FLOAT_EQ(picture->GetLocation().y, 0.7f);
}

TEST_F(ImageKitTest, PathOnlyPictureReadsItsFileAndWritesNothing) {
    koltatest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::filesystem::path file = folder.path() / "seal.png";
    QImage png(8, 4, QImage::Format_RGB888);
    png.fill(Qt::blue);
    ASSERT_TRUE(png.save(QString::fromStdString(file.string())));
    std::unique_ptr<Mox_PMI> pmi = PicturePmi(MoxPicSavePathOnly, file.wstring());
    pmi->GetPictureByIndex(0)->SetScaleY(0.0000005f);
    kit->initData(pmi.get());
    EXPECT_EQ(kit->getMoxObjCache(), nullptr);
    EXPECT_EQ(kit->getScale(), 0.0f);
    EXPECT_FALSE(kit->showsPlaceholder());
    EXPECT_EQ(std::string(kit->getImageFilename().getString()), file.string());
    kit->setLocal(SbVec2f(0.1f, 0.1f));
    kit->writeToMoxPicture();
    EXPECT_FLOAT_EQ(pmi->GetPictureByIndex(0)->GetLocation().x, 0.5f);
}

// A file that cannot be read (missing, or not an image) shows a placeholder and is logged.
TEST_F(ImageKitTest, UnreadableFileGivesAPlaceholderAndALogLine) {
    koltatest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::filesystem::path junk = folder.path() / "junk.png";
    koltatest::WriteFile(junk.string(), koltatest::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'});
    for (const std::filesystem::path& file : {folder.path() / "missing.png", junk}) {
        SCOPED_TRACE(file.string());
        const std::filesystem::path logs = folder.path() / ("log-" + file.stem().string());
        std::filesystem::create_directories(logs);
        Mox_LogFileEx log(logs.wstring(), Mox_LogFileEx::LOG_DAY);
        kafSetProgramLog(&log);
        std::unique_ptr<Mox_PMI> pmi = PicturePmi(MoxPicSavePathOnly, file.wstring());
        kit->initData(pmi.get());
        kafSetProgramLog(nullptr);
        log.Close();
        EXPECT_TRUE(kit->showsPlaceholder());
        SbVec2s size;
        int nc = 0;
        EXPECT_NE(Image()->image.getValue(size, nc), nullptr);
        EXPECT_GT(size[0], 0);
        EXPECT_EQ(Image()->width.getValue(), 40);
        std::uintmax_t written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(logs)) written += entry.file_size();
        EXPECT_GT(written, 0u);
    }
}

TEST_F(ImageKitTest, BytesShorterThanTheirSizeGiveThePlaceholder) {
    std::unique_ptr<Mox_PMI> pmi = PicturePmi(MoxPicSavePixels);
    pmi->GetPictureByIndex(0)->SetActualWidth(400);
    kit->initData(pmi.get());
    EXPECT_TRUE(kit->showsPlaceholder());
}

TEST_F(ImageKitTest, PmiWithoutPictureStaysCleared) {
    Mox_PMI pmi(nullptr);
    EXPECT_EQ(kit->initData(&pmi), 0);
    EXPECT_FALSE(kit->bPinFlg.getValue());
    EXPECT_EQ(kit->getPart("image", FALSE), nullptr);
    EXPECT_EQ(kit->writeToMoxPicture(), 1);
}

TEST_F(ImageKitTest, SettersOfTheImagePart) {
    const std::vector<unsigned char> px = Solid(2, 2, 1, 2, 3);
    kit->setImage(SbVec2s(2, 2), 3, px.data(), static_cast<SoKAF_ImageKit::CopyPolicy>(2));
    SbVec2s size;
    int nc = 0;
    EXPECT_NE(Image()->image.getValue(size, nc), px.data());  // copied
    kit->setAlignment(SoKAF_ImageKit::LEFT, SoKAF_ImageKit::TOP);
    EXPECT_EQ(Image()->horAlignment.getValue(), SoImage::LEFT);
    EXPECT_EQ(Image()->vertAlignment.getValue(), SoImage::TOP);
    kit->setPosition(SbVec3f(1, 2, 3));
    EXPECT_EQ(kit->GetTransform()->translation.getValue(), SbVec3f(1, 2, 3));
    kit->setSize(SbVec2s(30, 0), 1);
    EXPECT_EQ(kit->getAspectRatio(), 1.0f);
    auto* dragger = new SoBaseKit;
    kit->setBaseKit(dragger);
    EXPECT_EQ(kit->getBaseKit(), dragger);
}

// --- on screen ---

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct PictureScene {
    SoSeparator* root = nullptr;
    SoOrthographicCamera* camera = nullptr;
    SoTranslation* offset = nullptr;
    explicit PictureScene(SoKAF_ImageKit* kit) {
        auto* content = new SoSeparator;
        // A flat blue block in front of the picture's plane.
        auto* block = new SoSeparator;
        auto* flat = new SoLightModel;
        flat->model = SoLightModel::BASE_COLOR;
        block->addChild(flat);
        auto* blue = new SoBaseColor;
        blue->rgb = SbColor(0, 0, 1);
        block->addChild(blue);
        auto* front = new SoTranslation;
        front->translation = SbVec3f(0, 0, 2);
        block->addChild(front);
        auto* cube = new SoCube;
        cube->width = 16;
        cube->height = 8;
        cube->depth = 1;
        block->addChild(cube);
        content->addChild(block);
        offset = new SoTranslation;
        offset->translation = SbVec3f(6, -4, 0);  // the kit's origin lies off the centre
        content->addChild(offset);
        content->addChild(kit);
        camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 5);
        camera->height = 40;
        root = rendertest::MakeViewRoot(content, camera);
        root->ref();
    }
    ~PictureScene() { root->unref(); }
    // A bounding-box pass places the pinned picture, as the viewer's does before a frame.
    QImage Draw(const std::string& name) {
        SoGetBoundingBoxAction bbox{SbViewportRegion(kWidth, kHeight)};
        bbox.apply(root);
        const QImage image = rendertest::Render(root, kWidth, kHeight);
        rendertest::SavePng(image, name);
        return image;
    }
};

const SbColor kRed(1, 0, 0);

TEST_F(ImageKitTest, PinnedPictureDrawsAtItsScreenPointInItsPlane) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    std::unique_ptr<Mox_PMI> pmi = PicturePmi(MoxPicSavePixels);
    kit->initData(pmi.get());
    PictureScene scene(kit);
    QImage image = scene.Draw("image_kit_pinned_centre");
    ASSERT_FALSE(image.isNull());
    QRect red = rendertest::ColorBounds(image, kRed);
    EXPECT_NEAR(red.center().x(), kWidth / 2, 2);
    EXPECT_NEAR(red.center().y(), kHeight / 2, 2);
    EXPECT_NEAR(red.width(), 40, 2);
    EXPECT_NEAR(red.height(), 20, 2);
    // Drawn over the block in front of it, which shows around the picture.
    EXPECT_TRUE(rendertest::IsColor(image, kWidth / 2, kHeight / 2, kRed));
    EXPECT_TRUE(rendertest::IsColor(image, kWidth / 2, kHeight / 2 + 18, SbColor(0, 0, 1)));
    // At the depth of the kit's origin: in the plane z = 0.
    EXPECT_NEAR(kit->GetTransform()->translation.getValue()[2], 0, 1e-4);

    // The camera moves; the picture stays at the screen point.
    scene.camera->position = SbVec3f(13, 7, 5);
    image = scene.Draw("image_kit_pinned_after_pan");
    red = rendertest::ColorBounds(image, kRed);
    EXPECT_NEAR(red.center().x(), kWidth / 2, 2);
    EXPECT_NEAR(red.center().y(), kHeight / 2, 2);

    // Scale 4: a quarter of the viewport's height, twice as wide, in the upper half.
    kit->setSize(SbVec2s(40, 20), 4);
    kit->setLocal(SbVec2f(0.5f, 0.75f));
    image = scene.Draw("image_kit_scaled");
    red = rendertest::ColorBounds(image, kRed);
    EXPECT_NEAR(red.height(), kHeight / 4, 2);
    EXPECT_NEAR(red.width(), kHeight / 2, 2);
    EXPECT_NEAR(red.center().x(), kWidth / 2, 2);
    EXPECT_NEAR(red.center().y(), kHeight / 4, 2);
}

TEST_F(ImageKitTest, UnreadablePictureShowsItsPlaceholderOnScreen) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    std::unique_ptr<Mox_PMI> pmi = PicturePmi(MoxPicSavePathOnly, L"/nonexistent/seal.png");
    kit->initData(pmi.get());
    PictureScene scene(kit);
    const QImage image = scene.Draw("image_kit_placeholder");
    ASSERT_FALSE(image.isNull());
    const QRect drawn = rendertest::ColorBounds(image, SbColor(160 / 255.0f, 160 / 255.0f, 160 / 255.0f));
    EXPECT_NEAR(drawn.center().x(), kWidth / 2, 3);
    EXPECT_NEAR(drawn.center().y(), kHeight / 2, 3);
    EXPECT_GT(rendertest::CountColor(image, SbColor(220 / 255.0f, 30 / 255.0f, 30 / 255.0f)), 40);
}

}  // namespace
