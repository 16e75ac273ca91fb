#include "TreeSceneOps.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetMatrixAction.h>

#include <vector>

#include "KafPathAccess.h"
#include "ScnStoreTools.h"
#include "SoKAF_ComponentKit.h"
#include "SoKAF_MainDoc.h"

namespace treeops {

namespace {

std::vector<const SoNode*> InstanceChain(const SoPath* path) {
    std::vector<const SoNode*> chain;
    const int length = kafFullLength(path);
    for (int i = 0; i < length; ++i) {
        const SoNode* node = path->getNode(i);
        if (node->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
            static_cast<const SoKAF_ComponentKit*>(node)->typeEnum.getValue() ==
                SoKAF_ComponentKit::InstanceComponentType)
            chain.push_back(node);
    }
    return chain;
}

// The scene path of a hex placement path, referenced; null when it names nothing.
SoPath* PathOf(SoKAF_MainDoc* doc, const std::string& plcPath) {
    if (!doc) return nullptr;
    auto* path = new SoPath;
    path->ref();
    if (ScnStoreTools::StrPathToSoPath(doc, plcPath == "0" ? std::string() : plcPath, *path) != 0 ||
        kafFullLength(path) == 0) {
        path->unref();
        return nullptr;
    }
    return path;
}

}  // namespace

bool IsSameIns(const SoPath* a, const SoPath* b) {
    if (!a || !b) return false;
    const auto chainA = InstanceChain(a);
    return !chainA.empty() && chainA == InstanceChain(b);
}

SoNode* GetNodeByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath) {
    if (!doc) return nullptr;
    if (plcPath.empty() || plcPath == "0") return doc->getTopPrototype();
    SoPath* path = PathOf(doc, plcPath);
    if (!path) return nullptr;
    SoNode* tail = kafFullTail(path);
    path->unref();
    return tail;
}

bool GetInsMatrixByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath, SbMatrix& matrix) {
    matrix.makeIdentity();
    if (plcPath.empty() || plcPath == "0") return doc != nullptr;
    SoPath* path = PathOf(doc, plcPath);
    if (!path) return false;
    SoGetMatrixAction action{SbViewportRegion()};
    action.apply(path);
    matrix = action.getMatrix();
    path->unref();
    return true;
}

bool SetInsMatrixByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath, const SbMatrix& matrix) {
    SoNode* node = GetNodeByPlcPath(doc, plcPath);
    if (!node || !node->isOfType(SoKAF_ComponentKit::getClassTypeId())) return false;
    auto* kit = static_cast<SoKAF_ComponentKit*>(node);
    if (kit->typeEnum.getValue() != SoKAF_ComponentKit::InstanceComponentType) return false;
    return kit->setMatrix(matrix, false) == 0;
}

}  // namespace treeops
