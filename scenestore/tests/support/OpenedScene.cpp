#include "OpenedScene.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoSeparator.h>

#include "Mox_ProtoType.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

namespace kafscene {

OpenedScene::OpenedScene(const std::wstring& file) {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    m_root = new SoSeparator;
    m_root->ref();
    m_doc = new SoKAF_MainDoc;
    m_root->addChild(m_doc);
    if (m_doc->openDocument(file) != 0) return;
    Mox_ProtoType* first = m_doc->getMoxProtoByIndex(0);
    if (!first) return;
    m_doc->setDefaultMoxProto(first->GetID());
    m_built = m_doc->serializeFromMox_DocMgr(nullptr, false);
}

OpenedScene::~OpenedScene() {
    m_doc->clearData();
    m_root->unref();
}

SoKAF_ComponentKit* OpenedScene::Kit(const std::string& hex) const {
    auto* path = new SoPath;
    path->ref();
    SoKAF_ComponentKit* kit = nullptr;
    if (ScnStoreTools::StrPathToSoPath(m_doc, hex, *path) == 0)
        kit = static_cast<SoKAF_ComponentKit*>(kafFullTail(path));
    path->unref();
    return kit;
}

}  // namespace kafscene
