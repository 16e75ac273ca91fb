#include "support/ClashScenes.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoFullPath.h>

#include <memory>

#include "../../../scenestore/tests/support/ModelDocFixtures.h"
#include "../../../scenestore/tests/support/ModelMeshFixtures.h"
#include "CCollisionManager.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "SceneExtInit.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"

namespace clashtest {

void InitTypes() {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    initSceneExtClass();
}

void CoinEnvironment::TearDown() {
    CCollisionManager::DestroyAll();
    if (SoDB::isInitialized()) SoDB::finish();
}

ClashScene::~ClashScene() {
    if (doc) doc->unref();
}

SoFullPath* ClashScene::Path(const std::string& placement) const {
    auto* path = new SoPath;
    path->ref();
    if (ScnStoreTools::StrPathToSoPath(doc, placement, *path) != 0) {
        path->unref();
        return nullptr;
    }
    return kafAsFull(path);
}

namespace {

Mox_ProtoType* BoxProto(Mox_DocumentManager& doc, const BoxPart& box, int index) {
    Mox_ProtoType* proto = docfix::NewPrototype(doc, L"Box" + std::to_wstring(index), MoxProtoPart, false);
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->SetName(proto->GetProtoName());
    const float half = box.size / 2;
    Mox_Mesh_Com* mesh =
        meshfix::Box(static_cast<std::uint32_t>(index + 1),
                     MOX_PNT32{box.min[0] + half, box.min[1] + half, box.min[2] + half}, half);
    mesh->SetColor(MOX_RGBA32{0.2f + 0.2f * float(index % 4), 0.6f, 0.8f, -1});
    body->AddMeshCom(mesh);
    if (box.twinSize > 0) {
        const float twinHalf = box.twinSize / 2;
        const SbVec3f& at = box.twinMin;
        body->AddMeshCom(meshfix::Box(static_cast<std::uint32_t>(index + 101),
                                      MOX_PNT32{at[0] + twinHalf, at[1] + twinHalf, at[2] + twinHalf},
                                      twinHalf));
    }
    proto->AddBody(body);
    return proto;
}

// Decimal placement path to the bare hexadecimal form of the scene look-up.
std::string HexPath(const std::wstring& decimal) {
    std::string out;
    std::wstring rest = decimal.substr(std::wstring(L"PATH|0").size());
    size_t at = 0;
    while (at < rest.size()) {
        if (rest[at] == L'|') ++at;
        size_t end = rest.find(L'|', at);
        if (end == std::wstring::npos) end = rest.size();
        const unsigned long value = std::stoul(rest.substr(at, end - at));
        char text[16];
        std::snprintf(text, sizeof text, "%lx", value);
        if (!out.empty()) out += '|';
        out += text;
        at = end;
    }
    return out;
}

bool Build(ClashScene& scene, const std::vector<BoxPart>& boxes, int loose) {
    auto manager = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = docfix::NewPrototype(*manager, L"Top", MoxProtoAssembly, true);
    top->SetNodeMode(true);
    if (manager->SetDefaultTopProto(top) != MOX_SUCCESS) return false;
    std::vector<std::wstring> placed;
    for (int i = 0; i < loose; ++i) {
        std::wstring path;
        if (manager->AddAssemble(L"PATH|0", BoxProto(*manager, boxes[i], i), path) != MOX_SUCCESS)
            return false;
        placed.push_back(path);
    }
    if (loose < static_cast<int>(boxes.size())) {
        Mox_ProtoType* sub = docfix::NewPrototype(*manager, L"Sub", MoxProtoAssembly, false);
        std::wstring subPath;
        if (manager->AddAssemble(L"PATH|0", sub, subPath) != MOX_SUCCESS) return false;
        for (size_t i = loose; i < boxes.size(); ++i) {
            std::wstring path;
            if (manager->AddAssemble(subPath, BoxProto(*manager, boxes[i], int(i)), path) != MOX_SUCCESS)
                return false;
            placed.push_back(path);
        }
        placed.push_back(subPath);
    }
    scene.doc = new SoKAF_MainDoc;
    scene.doc->ref();
    if (scene.doc->serializeFromMox_DocMgr(manager.release(), false) != 0) return false;
    for (const auto& p : placed) scene.paths.push_back(HexPath(p));
    return true;
}

}  // namespace

bool BuildBoxes(ClashScene& scene, const std::vector<BoxPart>& boxes) {
    return Build(scene, boxes, static_cast<int>(boxes.size()));
}

bool BuildWithAssembly(ClashScene& scene, const std::vector<BoxPart>& boxes, int loose) {
    return Build(scene, boxes, loose);
}

}  // namespace clashtest
