// Opens arbitrary bytes as a KAF model the way the viewer's document does (open, the first
// prototype as the default top prototype, the scene build) and runs the scene's actions that need
// no GL context over the built scene. Any crash, leak, hang, oversized allocation or undefined
// behaviour on the way is a fault: a file the loader accepts must also make a sound scene.
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "core/SoComputeVolumeAction.h"
#include "core/SoCountInfoAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoKAF_SearchAction.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoKAF_MainDoc.h"

namespace {

constexpr int kViewport = 400;

// The input is written to a model file of its own (the document opens by extension) in a folder
// private to this process, removed at exit.
class InputFile {
public:
    InputFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaf-scene-fuzz.XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_folder = pattern;
        m_path = (std::filesystem::path(m_folder) / "input.kaf").string();
    }
    ~InputFile() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file) return false;
        const bool whole = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && whole;
    }
    std::wstring Path() const { return Mox_Platform::PathToWString(m_path); }

private:
    std::string m_folder, m_path;
};

InputFile& TheInput() {
    static InputFile input;
    return input;
}

void Setup() {
    static const bool done = [] {
        SoDB::init();
        initSceneStoreClass();
        return true;
    }();
    (void)done;
}

// Coin's own actions: bounding box, a search for every shape, the primitives of every shape
// through the callback action, and a pick through the middle of the view.
SbBox3f CoinActions(SoNode* scene, const SbViewportRegion& region) {
    SoGetBoundingBoxAction bounds(region);
    bounds.apply(scene);
    SoSearchAction search;
    search.setType(SoShape::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(scene);
    SoCallbackAction primitives;
    std::size_t triangles = 0;
    primitives.addTriangleCallback(
        SoShape::getClassTypeId(),
        [](void* count, SoCallbackAction*, const SoPrimitiveVertex*, const SoPrimitiveVertex*,
           const SoPrimitiveVertex*) { ++*static_cast<std::size_t*>(count); },
        &triangles);
    primitives.apply(scene);
    return bounds.getBoundingBox();
}

void PickThroughMiddle(SoSeparator* view, const SbViewportRegion& region) {
    SoRayPickAction pick(region);
    pick.setPoint(SbVec2s(kViewport / 2, kViewport / 2));
    pick.setRadius(3);
    pick.setPickAll(TRUE);
    pick.apply(view);
    const SoPickedPointList& picked = pick.getPickedPointList();
    for (int i = 0; i < picked.getLength(); ++i) (void)picked[i]->getPoint();
}

// The project's actions: counts, an entity search, the matrix of the document, the volume, a
// section through the middle of the box and the note interference pass.
void ProjectActions(SoKAF_MainDoc* doc, SoSeparator* view, SoCamera* camera, const SbBox3f& box,
                    const SbViewportRegion& region) {
    SoCountInfoAction count;
    count.apply(doc);
    SoKAF_SearchAction search;
    search.setEntityID(1, 1013);
    search.setFind(SoKAF_SearchAction::FIND_ENTITY);
    search.setInterest(SoKAF_SearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(doc);
    SoKAF_GetMatrixAction matrix(region);
    matrix.apply(doc);
    SoComputeVolumeAction volume;
    volume.apply(doc);
    if (!box.isEmpty()) {
        SbVec3f centre = box.getCenter();
        if (std::isfinite(centre[0]) && std::isfinite(centre[1]) && std::isfinite(centre[2])) {
            SoCreateClipLineAction clip;
            clip.setClipPlane(SbPlane(SbVec3f(0, 0, 1), centre));
            clip.apply(doc);
        }
    }
    SoComputeInterfereAction interfere(region, camera->getViewVolume(1.0f), view);
    interfere.apply(view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup();
    const InputFile& input = TheInput();
    if (!input.Write(data, size)) return 0;
    auto* doc = new SoKAF_MainDoc;
    doc->ref();
    if (doc->openDocument(input.Path()) == 0) {
        int built = -1;
        if (Mox_ProtoType* first = doc->getMoxProtoByIndex(0)) {
            doc->setDefaultMoxProto(first->GetID());
            built = doc->serializeFromMox_DocMgr(nullptr, false);
        }
        if (built == 0 && doc->getTopPrototype()) {
            const SbViewportRegion region(kViewport, kViewport);
            auto* view = new SoSeparator;
            view->ref();
            auto* camera = new SoOrthographicCamera;
            view->addChild(camera);
            view->addChild(doc);
            const SbBox3f box = CoinActions(view, region);
            camera->viewAll(doc, region);
            PickThroughMiddle(view, region);
            ProjectActions(doc, view, camera, box, region);
            view->unref();
        }
    }
    doc->clearData();
    doc->unref();
    return 0;
}
