// Opens a KAF or STL file through the scene document, prints the open result and the counts of
// the built scene, and writes a PNG of the whole model seen from the front or, by default, from
// the isometric direction. For the scene library's tests.
//
//   kaf_scene_snapshot MODEL PNG [--password TEXT] [--size WIDTHxHEIGHT] [--view front|iso]
//
// Exit codes: 0 written, 1 the open or the build failed, 2 bad arguments, 3 nothing could be
// drawn (no display), 4 the PNG could not be written.

#include <Inventor/SoDB.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "RenderTest.h"
#include "core/SoCountInfoAction.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"

namespace {

int CountPaths(SoNode* root, const char* typeName) {
    const SoType type = SoType::fromName(typeName);
    if (type.isBad()) return 0;
    SoSearchAction search;
    search.setType(type);
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    return search.getPaths().getLength();
}

// Opens and builds the model; the open result (0 KAF, 1 STL, else the failure) and the build's.
int OpenAndBuild(SoKAF_MainDoc* doc, const std::string& file, const std::string& password, int& built) {
    built = 0;
    doc->setDocumentPassword(Mox_Platform::StringToWString(password));
    const int opened = doc->openDocument(Mox_Platform::StringToWString(file));
    if (opened == 0) {
        Mox_ProtoType* first = doc->getMoxProtoByIndex(0);
        if (first) doc->setDefaultMoxProto(first->GetID());
        built = doc->serializeFromMox_DocMgr(nullptr, false);
    }
    return opened;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s MODEL PNG [--password TEXT] [--size WIDTHxHEIGHT] [--view front|iso]\n",
                     argv[0]);
        return 2;
    }
    const std::string model = argv[1], png = argv[2];
    std::string password;
    int width = 400, height = 300;
    bool front = false;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--password") && i + 1 < argc) {
            password = argv[++i];
        } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
                width > 4096 || height > 4096)
                return 2;
        } else if (!std::strcmp(argv[i], "--view") && i + 1 < argc) {
            const std::string view = argv[++i];
            if (view != "front" && view != "iso") return 2;
            front = view == "front";
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    if (!rendertest::InitOffscreenRendering()) {
        std::printf("no display\n");
        return 3;
    }
    initSceneStoreClass();

    int status = 0;
    {
        SoKAF_MainDoc* doc = new SoKAF_MainDoc;
        doc->ref();
        int built = 0;
        const int opened = OpenAndBuild(doc, model, password, built);
        std::printf("open %d\n", opened);
        if (opened != 0 && opened != 1) {
            status = 1;
        } else if (opened == 0 && built != 0) {
            std::printf("build %d\n", built);
            status = 1;
        } else if (!doc->getTopPrototype()) {
            std::printf("build nothing\n");
            status = 1;
        } else {
            SoCountInfoAction count;
            count.apply(doc);
            std::printf("instances %llu\n", static_cast<unsigned long long>(count.getInsCount()));
            std::printf("bodies %d\n", CountPaths(doc, "KAF_BodyKit"));
            std::printf("meshes %d\n", CountPaths(doc, "KAF_MeshKit"));
            std::printf("triangles %llu\n", static_cast<unsigned long long>(count.getTrianCount(0)));

            auto* camera = new SoOrthographicCamera;  // the front view looks along -z
            if (!front) {
                camera->position = SbVec3f(1, 1, 1);  // looking along (-1, -1, -1), z up
                camera->pointAt(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1));
            }
            SoSeparator* root = rendertest::MakeViewRoot(doc, camera);
            root->ref();
            rendertest::ViewAll(root, width, height);
            rendertest::RenderSettings settings;
            settings.background = SbColor(1, 1, 1);
            const QImage image = rendertest::Render(root, width, height, settings);
            if (image.isNull()) {
                std::printf("render failed\n");
                status = 3;
            } else if (!image.save(QString::fromStdString(png), "PNG")) {
                std::printf("cannot write %s\n", png.c_str());
                status = 4;
            } else {
                std::printf("png %s\n", png.c_str());
            }
            root->unref();
        }
        doc->clearData();
        doc->unref();
    }
    std::fflush(stdout);
    return status;
}
