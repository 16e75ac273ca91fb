// The embedding state's stored form: the class tag, the counted wide path and the camera fields
// against bytes built by hand, round trips of both camera kinds, a type key of another class
// that ends the reading, broken archives, and the document's serialisation in the running viewer.
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>

#include "CArchive.h"
#include "CEmbeddingState.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaSrvrItem.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "KoltaTestBytes.h"
#include "View3DInventorViewer.h"
#include "support/ViewerTestSupport.h"

using koltatest::Bytes;
using koltatest::PutF32;
using koltatest::PutU16;
using koltatest::PutU32;
using namespace viewer_test;

namespace {

// The class tag of a first "CEmbeddingState" with schema 1.
Bytes ClassTag() {
    Bytes b;
    PutU16(b, 0xFFFF);
    PutU16(b, 1);
    PutU16(b, 15);
    for (char c : std::string("CEmbeddingState")) b.push_back(static_cast<unsigned char>(c));
    return b;
}

// A wide text with a one-byte length.
void PutShortText(Bytes& b, const std::u16string& units) {
    b.push_back(0xFF);
    PutU16(b, 0xFFFE);
    b.push_back(static_cast<unsigned char>(units.size()));
    for (char16_t u : units) PutU16(b, std::uint16_t(u));
}

std::unique_ptr<CEmbeddingState> Read(const Bytes& bytes, CArchive** keep = nullptr) {
    static std::unique_ptr<CArchive> last;
    last = std::make_unique<CArchive>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (keep) *keep = last.get();
    return std::unique_ptr<CEmbeddingState>(CEmbeddingState::ReadObject(*last));
}

Bytes Written(const CEmbeddingState* state) {
    CArchive ar;
    CEmbeddingState::WriteObject(ar, state);
    return Bytes(ar.Bytes().begin(), ar.Bytes().end());
}

class EmbeddingState : public testing::Test {
protected:
    void SetUp() override { SoDB::init(); }
};

}  // namespace

TEST_F(EmbeddingState, WithoutACameraTheFlagEndsTheObject) {
    CEmbeddingState state;
    state.m_strModelPath = L"/m/a.kaf";
    state.SetCamera(nullptr);
    Bytes expected = ClassTag();
    PutShortText(expected, u"/m/a.kaf");
    PutU32(expected, 0);
    EXPECT_EQ(Written(&state), expected);

    // Any other node leaves no camera either.
    SoCube* cube = new SoCube;
    cube->ref();
    state.SetCamera(reinterpret_cast<SoCamera*>(cube));
    cube->unref();
    EXPECT_EQ(Written(&state), expected);

    CArchive* ar = nullptr;
    auto read = Read(expected, &ar);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_strModelPath, L"/m/a.kaf");
    EXPECT_EQ(read->m_bHasCamera, 0);
    EXPECT_EQ(read->m_pOrthoCamera, nullptr);
    EXPECT_EQ(read->m_pPerspCamera, nullptr);
    EXPECT_EQ(ar->Position(), expected.size());
}

TEST_F(EmbeddingState, APerspectiveCameraIsWrittenFieldByFieldAndReadBack) {
    SoPerspectiveCamera* camera = new SoPerspectiveCamera;
    camera->ref();
    camera->heightAngle = 0.5f;
    camera->viewportMapping = SoCamera::LEAVE_ALONE;
    camera->position.setValue(1, 2, 3);
    camera->orientation.setValue(SbRotation(SbVec3f(0, 0, 1), 0.25f));
    camera->aspectRatio = 1.5f;
    camera->nearDistance = 0.1f;
    camera->farDistance = 90;
    camera->focalDistance = 7;
    CEmbeddingState state;
    state.m_strModelPath = L"装配.kaf";
    state.SetCamera(camera);
    camera->unref();
    ASSERT_NE(state.m_pPerspCamera, nullptr);
    EXPECT_EQ(state.m_pOrthoCamera, nullptr);
    const std::uint16_t key = std::uint16_t(SoPerspectiveCamera::getClassTypeId().getKey());
    EXPECT_EQ(state.m_nCameraType, key);

    Bytes expected = ClassTag();
    PutShortText(expected, u"装配.kaf");
    PutU32(expected, 1);
    PutU16(expected, key);
    PutF32(expected, 0.5f);
    PutU32(expected, SoCamera::LEAVE_ALONE);
    // The rotation as its quaternion gives it back.
    SbVec3f axis;
    float angle = 0;
    SbRotation(SbVec3f(0, 0, 1), 0.25f).getValue(axis, angle);
    koltatest::PutFloats(expected, {1, 2, 3, axis[0], axis[1], axis[2], angle, 1.5f, 0.1f, 90, 7});
    EXPECT_EQ(Written(&state), expected);

    auto read = Read(expected);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_strModelPath, L"装配.kaf");
    EXPECT_EQ(read->m_pOrthoCamera, nullptr);
    ASSERT_NE(read->m_pPerspCamera, nullptr);
    const SoPerspectiveCamera& back = *read->m_pPerspCamera;
    EXPECT_FLOAT_EQ(back.heightAngle.getValue(), 0.5f);
    EXPECT_EQ(back.viewportMapping.getValue(), int(SoCamera::LEAVE_ALONE));
    EXPECT_EQ(back.position.getValue(), SbVec3f(1, 2, 3));
    EXPECT_TRUE(back.orientation.getValue().equals(SbRotation(SbVec3f(0, 0, 1), 0.25f), 1e-6f));
    EXPECT_FLOAT_EQ(back.aspectRatio.getValue(), 1.5f);
    EXPECT_FLOAT_EQ(back.nearDistance.getValue(), 0.1f);
    EXPECT_FLOAT_EQ(back.farDistance.getValue(), 90);
    EXPECT_FLOAT_EQ(back.focalDistance.getValue(), 7);
}

TEST_F(EmbeddingState, AnOrthographicCameraKeepsItsHeight) {
    SoOrthographicCamera* camera = new SoOrthographicCamera;
    camera->ref();
    camera->height = 42;
    camera->position.setValue(0, 0, 9);
    CEmbeddingState state;
    state.SetCamera(camera);
    camera->unref();
    const Bytes bytes = Written(&state);
    // Path (4 bytes for an empty text), flag, key, then the height first.
    float height = 0;
    std::uint32_t bits = koltatest::GetU32(bytes, ClassTag().size() + 4 + 4 + 2);
    std::memcpy(&height, &bits, 4);
    EXPECT_FLOAT_EQ(height, 42);
    auto read = Read(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_pPerspCamera, nullptr);
    ASSERT_NE(read->m_pOrthoCamera, nullptr);
    EXPECT_FLOAT_EQ(read->m_pOrthoCamera->height.getValue(), 42);
    EXPECT_EQ(read->m_pOrthoCamera->position.getValue(), SbVec3f(0, 0, 9));
}

TEST_F(EmbeddingState, AKeyOfAnotherTypeEndsTheReadingAfterTheKey) {
    struct Case {
        const char* what;
        std::uint16_t key;
    };
    const Case cases[] = {
        {"a cube", std::uint16_t(SoCube::getClassTypeId().getKey())},
        {"no registered type", 0xFFF0},
    };
    for (const Case& c : cases) {
        Bytes bytes = ClassTag();
        PutShortText(bytes, u"p");
        PutU32(bytes, 1);
        PutU16(bytes, c.key);
        const std::size_t end = bytes.size();
        PutU32(bytes, 0xDEADBEEF);  // what follows the object in the stream
        CArchive* ar = nullptr;
        auto read = Read(bytes, &ar);
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(ar->Position(), end) << c.what;
        EXPECT_EQ(read->m_pOrthoCamera, nullptr) << c.what;
        EXPECT_EQ(read->m_pPerspCamera, nullptr) << c.what;
        std::uint32_t next = 0;
        EXPECT_TRUE(ar->ReadU32(next));
        EXPECT_EQ(next, 0xDEADBEEFu);
    }
}

TEST_F(EmbeddingState, PathLengthsTakeTheLongerFormsAndKeepSurrogatePairs) {
    struct Case {
        std::size_t units;
        Bytes lengthBytes;
    };
    const Case cases[] = {
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        CEmbeddingState state;
        state.m_strModelPath = std::wstring(c.units, L'x');
        const Bytes bytes = Written(&state);
        const std::size_t at = ClassTag().size();
        ASSERT_GT(bytes.size(), at + 3 + c.lengthBytes.size());
        EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 3), (Bytes{0xFF, 0xFE, 0xFF})) << c.units;
        EXPECT_EQ(Bytes(bytes.begin() + at + 3, bytes.begin() + at + 3 + c.lengthBytes.size()), c.lengthBytes)
            << c.units;
        EXPECT_EQ(bytes.size(), at + 3 + c.lengthBytes.size() + 2 * c.units + 4) << c.units;
        auto read = Read(bytes);
        ASSERT_NE(read, nullptr) << c.units;
        EXPECT_EQ(read->m_strModelPath.size(), c.units);
    }
    // A character outside the BMP is two units.
    CEmbeddingState state;
    state.m_strModelPath = L"\U0001F600";
    const Bytes bytes = Written(&state);
    EXPECT_EQ(bytes[ClassTag().size() + 3], 2);
    EXPECT_EQ(Read(bytes)->m_strModelPath, L"\U0001F600");
}

TEST_F(EmbeddingState, BrokenArchivesReadNoStateAndANullObjectIsNoState) {
    SoPerspectiveCamera* camera = new SoPerspectiveCamera;
    camera->ref();
    CEmbeddingState state;
    state.m_strModelPath = L"/m/a.kaf";
    state.SetCamera(camera);
    camera->unref();
    const Bytes whole = Written(&state);
    // Cut anywhere, the object is refused without a crash.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        CArchive* ar = nullptr;
        EXPECT_EQ(Read(Bytes(whole.begin(), whole.begin() + size), &ar), nullptr) << size;
        EXPECT_FALSE(ar->Ok()) << size;
    }
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes otherClass = ClassTag();
    otherClass[ClassTag().size() - 1] = 'X';
    Bytes otherSchema = ClassTag();
    otherSchema[2] = 2;
    Bytes hugeText = ClassTag();
    for (unsigned char b : {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})
        hugeText.push_back(b);
    const Case broken[] = {
        {"another class", otherClass},
        {"another schema", otherSchema},
        {"a text longer than the archive", hugeText},
        {"a tag of an earlier class", Bytes{0x01, 0x80}},
    };
    for (const Case& c : broken) {
        CArchive* ar = nullptr;
        EXPECT_EQ(Read(c.bytes, &ar), nullptr) << c.what;
        EXPECT_FALSE(ar->Ok()) << c.what;
    }
    EXPECT_EQ(Written(nullptr), (Bytes{0x00, 0x00}));
    CArchive* ar = nullptr;
    EXPECT_EQ(Read(Bytes{0x00, 0x00}, &ar), nullptr);
    EXPECT_TRUE(ar->Ok());
}

TEST(RunningEmbedding, TheDocumentStoresTheViewsCameraAndReadsAStateBack) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_embedding", {"Kolta"});
    ASSERT_EQ(running.status, 0);
    CKoltaDoc* doc = running.doc();
    // Nothing opened: a null object.
    CArchive empty;
    EXPECT_TRUE(doc->Serialize(empty));
    EXPECT_EQ(empty.Bytes(), (std::vector<std::uint8_t>{0, 0}));

    const std::string model = viewer_test::SampleModel().string();
    ASSERT_TRUE(running.app.OpenDocumentFile(model));
    ASSERT_NE(doc->GetDocData()->GetEmbeddingState(), nullptr);
    EXPECT_TRUE(doc->GetDocData()->GetEmbeddingState()->m_bFromFile);
    // The perspective switch keeps a copy of the new camera.
    CKoltaView* view = running.frame()->GetActiveView();
    const bool wasPerspective = view->IsPerspective();
    view->TogglePerspective();
    const CEmbeddingState* kept = doc->GetDocData()->GetEmbeddingState();
    EXPECT_EQ(kept->m_pPerspCamera != nullptr, !wasPerspective);
    EXPECT_EQ(kept->m_pOrthoCamera != nullptr, wasPerspective);
    SoCamera* camera = view->GetViewer()->getCamera();
    ASSERT_NE(camera, nullptr);
    CArchive stored;
    ASSERT_TRUE(doc->Serialize(stored));
    auto read = Read(Bytes(stored.Bytes().begin(), stored.Bytes().end()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_strModelPath, std::filesystem::path(model).wstring());
    EXPECT_EQ(read->m_bHasCamera, 1);
    EXPECT_EQ(read->m_nCameraType, std::uint16_t(camera->getTypeId().getKey()));
    SoCamera* back = read->m_pOrthoCamera ? static_cast<SoCamera*>(read->m_pOrthoCamera)
                                          : static_cast<SoCamera*>(read->m_pPerspCamera);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->position.getValue(), camera->position.getValue());

    // Loading replaces the state; a broken archive leaves it alone.
    CEmbeddingState other;
    other.m_strModelPath = L"/elsewhere.kaf";
    const Bytes otherBytes = Written(&other);
    CArchive load(std::vector<std::uint8_t>(otherBytes.begin(), otherBytes.end()));
    ASSERT_TRUE(doc->Serialize(load));
    EXPECT_EQ(doc->GetDocData()->GetEmbeddingState()->m_strModelPath, L"/elsewhere.kaf");
    EXPECT_FALSE(doc->GetDocData()->GetEmbeddingState()->m_bFromFile);
    CArchive broken(std::vector<std::uint8_t>{0xFF, 0xFF, 0x01});
    EXPECT_FALSE(doc->Serialize(broken));
    EXPECT_EQ(doc->GetDocData()->GetEmbeddingState()->m_strModelPath, L"/elsewhere.kaf");
    // Emptying the document drops it.
    doc->OnFileClose();
    EXPECT_EQ(doc->GetDocData()->GetEmbeddingState(), nullptr);
}

TEST(RunningEmbedding, ThePreviewDrawsTheModelLitOnTheViewsBackground) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_preview", {"Kolta"});
    ASSERT_EQ(running.status, 0);
    CKoltaSrvrItem item(*running.doc());
    QSize extent(1, 1);
    EXPECT_FALSE(item.OnGetExtent(4, extent));  // the icon aspect
    EXPECT_EQ(extent, QSize(1, 1));
    EXPECT_TRUE(item.OnGetExtent(CKoltaSrvrItem::DVASPECT_CONTENT, extent));
    EXPECT_EQ(extent, QSize(6000, 6000));
    EXPECT_FALSE(item.OnDraw(nullptr));
    // No model: nothing to draw, nothing exported.
    const std::filesystem::path file = std::filesystem::path(KOLTA_SHOT_DIR) / "embedding-preview.png";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::remove(file);
    EXPECT_TRUE(item.RenderPicture().isNull());
    EXPECT_FALSE(item.ExportPreview(file));

    ASSERT_TRUE(running.app.OpenDocumentFile(viewer_test::SampleModel()));
    // A named pipe, a device or a folder at the path is refused at once (an open of it would
    // wait), and left as it is.
    const std::filesystem::path fifo = running.process.home.path() / "preview.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& special :
         {fifo, std::filesystem::path("/dev/null"), running.process.home.path()})
        EXPECT_FALSE(item.ExportPreview(special)) << special;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    View3DInventorViewer* viewer = running.frame()->GetActiveView()->GetViewer();
    viewer->setBackgroundColor(SbColor(0.2f, 0.4f, 0.6f));
    ASSERT_TRUE(item.ExportPreview(file));
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_EQ(image.size(), QSize(1280, 1280));
    const QRgb background = qRgb(51, 102, 153);
    EXPECT_LE(ColourDistance(image.pixel(2, 2), background), 6);
    EXPECT_LE(ColourDistance(image.pixel(1277, 1277), background), 6);
    int model = 0, black = 0;
    for (int y = 0; y < 1280; y += 8)
        for (int x = 0; x < 1280; x += 8) {
            const QRgb pixel = image.pixel(x, y);
            if (ColourDistance(pixel, background) > 30) ++model;
            if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 15) ++black;
        }
    // The model fills a good part of the picture and is lit, not a black silhouette.
    EXPECT_GT(model, 1280 / 8 * 1280 / 8 / 20);
    EXPECT_LT(black, model / 2);

    // Painted into a device at (1280, 1280) with the picture's size.
    QImage device(2560, 2560, QImage::Format_RGB32);
    device.fill(Qt::white);
    {
        QPainter painter(&device);
        EXPECT_TRUE(item.OnDraw(&painter));
    }
    EXPECT_EQ(device.pixel(1279, 1279), qRgb(255, 255, 255));
    EXPECT_LE(ColourDistance(device.pixel(1282, 1282), background), 6);
}

namespace {

// A stored state by hand: the model path and, with a camera, a perspective one at eye looking
// along -z (no turn), height angle 0.5.
Bytes StoredState(const std::string& model, bool camera, const SbVec3f& eye) {
    Bytes b = ClassTag();
    PutShortText(b, QString::fromStdString(model).toStdU16String());
    PutU32(b, camera ? 1 : 0);
    if (!camera) return b;
    PutU16(b, std::uint16_t(SoPerspectiveCamera::getClassTypeId().getKey()));
    PutF32(b, 0.5f);  // heightAngle
    PutU32(b, 0);     // viewportMapping
    for (float v : {eye[0], eye[1], eye[2], 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1000.0f, 150.0f})
        PutF32(b, v);
    return b;
}

}  // namespace

// An embedding opened from its container's storage opens the model its state names and shows
// it through the stored camera; a state naming no model opens the path given; a model that is
// gone is reported and the embedding stays; a broken storage opens nothing.
TEST(RunningEmbedding, AStoredStateOpensItsModelThroughItsCamera) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("embedding_open", {"Kolta"});
    ASSERT_EQ(running.status, 0);
    CKoltaDoc* doc = running.doc();
    CKoltaView* view = running.frame()->GetActiveView();
    const std::filesystem::path copy = running.process.home.path() / "embedded.kaf";
    std::filesystem::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", copy);
    const SbVec3f eye(5, 30, 400);
    const auto open = [&](const Bytes& bytes, const std::filesystem::path& path) {
        CArchive storage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        const bool opened = doc->OnOpenDocument(path, &storage);
        view->OnUpdate();
        return opened;
    };

    ASSERT_TRUE(open(StoredState(copy.string(), true, eye), {}));
    ASSERT_TRUE(doc->HasModel());
    EXPECT_EQ(doc->GetModelFilePath(), copy.wstring());
    const CEmbeddingState* state = doc->GetDocData()->GetEmbeddingState();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->m_bFromFile);
    SoCamera* camera = view->GetViewer()->getCamera();
    ASSERT_TRUE(camera && camera->isOfType(SoPerspectiveCamera::getClassTypeId()));
    EXPECT_TRUE(camera->position.getValue().equals(eye, 1e-4f));
    EXPECT_FLOAT_EQ(static_cast<SoPerspectiveCamera*>(camera)->heightAngle.getValue(), 0.5f);

    // No model in the state: the path given, as from a file, fitted.
    ASSERT_TRUE(open(StoredState("", true, eye), copy));
    ASSERT_TRUE(doc->HasModel());
    ASSERT_NE(doc->GetDocData()->GetEmbeddingState(), nullptr);
    EXPECT_TRUE(doc->GetDocData()->GetEmbeddingState()->m_bFromFile);
    EXPECT_FALSE(view->GetViewer()->getCamera()->position.getValue().equals(eye, 1e-2f));

    // A model that is gone: said once, no model, the embedding kept for the container.
    running.process.prompts.clear();
    const std::string gone = (running.process.home.path() / "gone.kaf").string();
    EXPECT_TRUE(open(StoredState(gone, false, eye), {}));
    EXPECT_FALSE(doc->HasModel());
    EXPECT_EQ(running.process.prompts.size(), 1u);
    ASSERT_NE(doc->GetDocData()->GetEmbeddingState(), nullptr);
    EXPECT_EQ(doc->GetDocData()->GetEmbeddingState()->m_strModelPath,
              QString::fromStdString(gone).toStdWString());

    // Storage that is no state.
    EXPECT_FALSE(open(Bytes{0xFF, 0xFF, 0x01}, copy));
    EXPECT_FALSE(doc->HasModel());
    EXPECT_EQ(doc->GetDocData()->GetEmbeddingState(), nullptr);
}
