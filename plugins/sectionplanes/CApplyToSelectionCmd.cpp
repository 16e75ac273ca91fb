#include "CApplyToSelectionCmd.h"

#include <Inventor/SoFullPath.h>

#include <algorithm>

#include "CGraphOperation.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_Platform.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CApplyToSelectionCmd, CBaseCmdObj)

namespace {

Mox_NodeConnector* ModelConnector(SoKAF_BaseKit* kit) {
    return kit && kit->isOfType(SoKAF_NodeConnector::getClassTypeId())
               ? static_cast<SoKAF_NodeConnector*>(kit)->getMoxObjCache()
               : nullptr;
}

// Links the clip plane to the part: a model connector on the plane's node and its scene kit,
// whose part is told to update.
void LinkToPart(SoKAF_NodeKit* clipPlane, Mox_ProtoType* top, const std::string& path) {
    Mox_Node* node = clipPlane->getAttchMoxNode();
    if (!node) return;
    auto* connector = new Mox_NodeConnector(top);
    connector->SetLinkProto(Mox_Platform::StringToWString(path));
    if (node->AddNodeConnector(connector) != MOX_SUCCESS) {
        delete connector;
        return;
    }
    SoKAF_BaseKit* kit = clipPlane->createNodeConnector(connector);
    if (!kit || !kit->isOfType(SoKAF_NodeConnector::getClassTypeId())) return;
    SoPath* part = new SoPath;
    part->ref();
    if (static_cast<SoKAF_NodeConnector*>(kit)->getComponentPath(*kafAsFull(part)) == 0)
        if (SoNode* tail = kafFullTail(part)) tail->touch();
    part->unref();
}

}  // namespace

bool CApplyToSelectionCmd::SameSelection(const std::vector<std::string>& selected,
                                         const std::vector<std::string>& linked) {
    return std::all_of(selected.begin(), selected.end(), [&linked](const std::string& path) {
        return std::find(linked.begin(), linked.end(), path) != linked.end();
    });
}

void CApplyToSelectionCmd::RemovePartLinks(SoKAF_NodeKit* clipPlane) {
    Mox_Node* node = clipPlane ? clipPlane->getAttchMoxNode() : nullptr;
    if (!node) return;
    for (int i = 0; i < clipPlane->getNumNodeConnector();) {
        Mox_NodeConnector* connector = ModelConnector(clipPlane->getNodeConnector(i));
        if (!connector || connector->IsLinkNode() || connector->IsLinkEntities()) {
            ++i;
            continue;
        }
        clipPlane->removeNodeConnector(i);
        // The very connector: a view link may carry the same placement path text.
        if (node->RemoveNodeConnector(connector) == MOX_SUCCESS) delete connector;
    }
}

int CApplyToSelectionCmd::Run() {
    CBaseCmdObj::Run();
    SoKAF_MainDoc* doc = GetMainDocKit();
    if (!doc) return 0;
    m_selectedPaths.clear();
    for (int i = 0; i < doc->getNumSelected(); ++i) {
        SoPath* path = doc->getPath(i);
        std::string text;
        SoNode* tail = kafFullTail(path);
        if (tail && tail->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
            ScnStoreTools::SoPathToStrPath(path, text) == 0)
            m_selectedPaths.push_back(text);
    }
    m_clipPlanes.clear();
    CGraphOperation::GetAllVisibleClipP(doc, m_clipPlanes);
    std::vector<std::string> linked;
    CGraphOperation::GetVisClipPlanesRelation(linked);
    const bool same = SameSelection(m_selectedPaths, linked);

    SoKAF_State* state = GetKAFState();
    if (!state) return 0;
    for (SoKAF_NodeKit* plane : m_clipPlanes) RemovePartLinks(plane);
    state->setApplyToSelState(false);
    if (!same && !m_selectedPaths.empty() && !m_clipPlanes.empty()) {
        Mox_ProtoType* top = doc->getDefaultMoxProto();
        for (const std::string& path : m_selectedPaths)
            for (SoKAF_NodeKit* plane : m_clipPlanes) LinkToPart(plane, top, path);
        state->setApplyToSelState(true);
    }
    PostNotify(static_cast<UINT>(-4), 0);
    return 0;
}
