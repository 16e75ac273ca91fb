#include "ViewsPaneModel.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

#include <string>

#include "CStringTable.h"
#include "Mox_Camera.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"

namespace viewspane {

namespace {
constexpr UINT IDS_CUSTOM_VIEWS = 63000;
}

Mox_Camera* MakeViewCamera(Mox_ProtoType* proto, const SoCamera& camera, float zoomFactor) {
    auto* made = new Mox_Camera(proto);
    made->SetZoomFactor(zoomFactor);
    const SbVec3f eye = camera.position.getValue();
    made->SetOriginPoint({eye[0], eye[1], eye[2]});
    SbMatrix rotation;
    camera.orientation.getValue().getValue(rotation);
    made->SetTargetVector({-rotation[2][0], -rotation[2][1], -rotation[2][2]});
    made->SetUpVector({rotation[1][0], rotation[1][1], rotation[1][2]});
    made->SetProjectType(camera.isOfType(SoOrthographicCamera::getClassTypeId()) ? 1 : 2);
    return made;
}

Mox_View* AddCustomView(Mox_ProtoType* proto, const SoCamera& camera, float zoomFactor) {
    if (!proto) return nullptr;
    auto* view = new Mox_View(proto);
    if (view->RegisterID(0) != MOX_SUCCESS) {
        delete view;
        return nullptr;
    }
    const std::wstring name = CStringTable::LoadString(IDS_CUSTOM_VIEWS) + std::to_wstring(view->GetID());
    view->SetName(name);
    view->SetCamera(MakeViewCamera(proto, camera, zoomFactor));
    if (proto->AddView(view) != MOX_SUCCESS) {
        delete view;
        return nullptr;
    }
    // The node made for the view takes its name too.
    view->SetName(name);
    return view;
}

SoKAF_NodeKit* CreateViewNodeKit(SoKAF_NodeKit* root, Mox_View* view) {
    if (!root || !view || !view->GetNode()) return nullptr;
    return SoKAF_NodeKit::createNode(SoKAF_NodeKit::ModelDisplayType, root, view->GetNode(),
                                     KAF_TYPE_NO_SUBTYPE);
}

SoKAF_ModelDisplay* ViewOf(SoKAF_NodeKit* kit) {
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    return entity && entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())
               ? static_cast<SoKAF_ModelDisplay*>(entity)
               : nullptr;
}

std::wstring NameOf(SoKAF_NodeKit* kit) {
    std::wstring name;
    if (kit) kit->getKAFName(name);
    return name;
}

std::vector<SoKAF_NodeConnector*> ConnectorsOf(SoKAF_NodeKit* kit) {
    std::vector<SoKAF_NodeConnector*> list;
    if (!kit) return list;
    for (int i = 0; i < kit->getNumNodeConnector(); ++i) {
        SoKAF_BaseKit* connector = kit->getNodeConnector(i);
        if (connector && connector->isOfType(SoKAF_NodeConnector::getClassTypeId()))
            list.push_back(static_cast<SoKAF_NodeConnector*>(connector));
    }
    return list;
}

bool PointsAt(const SoKAF_NodeConnector* connector, const SoType& type) {
    if (!connector || type.isBad()) return false;
    const SoType pointed = connector->getPointedType();
    return !pointed.isBad() && pointed.isDerivedFrom(type);
}

}  // namespace viewspane
