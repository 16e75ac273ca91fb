#include "CSectionPlanesLineCreCmd.h"

#include <Inventor/SoPath.h>

#include "CGraphOperation.h"
#include "Mox_Body.h"
#include "Mox_CurveEntity.h"
#include "Mox_LineSet.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"
#include "SectionPlanesParams.h"
#include "SectionPlanesStrings.h"
#include "core/ScnStoreTools.h"
#include "core/SoCreateClipLineAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CSectionPlanesLineCreCmd, CBaseCmdObj)

void CSectionPlanesLineCreCmd::Init() {
    CBaseCmdObj::Init();
    m_lineColour = sectionplanes::ColourParam(*this, L"ClipLineColor", m_lineColour);
    m_pDisplay = sectionplanes::SelectedClipPlane(*this);
}

int CSectionPlanesLineCreCmd::Run() {
    CBaseCmdObj::Run();
    if (!m_pDisplay) return 0;
    CreateSectionLine();
    PostNotify(static_cast<UINT>(-4), 0);
    return 0;
}

SoKAF_NodeKit* CSectionPlanesLineCreCmd::CreateSectionLine() {
    SoKAF_MainDoc* doc = GetMainDocKit();
    if (!doc || !m_pDisplay || !m_pDisplay->getClipPlaneCutting()) return nullptr;
    SoCreateClipLineAction action;
    action.setClipPlane(m_pDisplay->getPlane());
    action.setClipLColor(m_lineColour);
    std::vector<std::string> linked;
    CGraphOperation::GetVisClipPlanesRelation(linked);
    if (linked.empty()) {
        action.apply(doc);
    } else {
        for (const std::string& text : linked) {
            SoPath* path = new SoPath;
            path->ref();
            if (ScnStoreTools::StrPathToSoPath(doc, text, *path) == 0 && path->getLength() > 0)
                action.apply(path);
            path->unref();
        }
    }
    if (action.getNumClipLine() == 0) return nullptr;

    SoKAF_ComponentKit* top = doc->getTopPrototype();
    SoKAF_NodeKit* rootKit = top ? top->getRootNode() : nullptr;
    Mox_ProtoType* proto = top ? top->getMoxProto() : nullptr;
    if (!rootKit || !proto) return nullptr;

    auto* lines = new Mox_LineSet(proto);
    lines->RegisterID(0);
    for (int i = 0; i < action.getNumClipLine(); ++i)
        if (Mox_CurveEntity* copy = ScnStoreTools::Mox_CurveCopy(action.getClipLine(i), proto))
            if (lines->AddLine(copy) != MOX_SUCCESS) delete copy;
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    if (body->AddLineSet(lines) != MOX_SUCCESS) delete lines;
    if (proto->AddBody(body) != MOX_SUCCESS) {
        delete body;
        return nullptr;
    }
    Mox_Node* node = body->GetNode();
    if (!node) return nullptr;
    node->SetNodeSubType(MoxNodeSubTypeClipLine);
    node->SetNodeName(SectionPlanesText(IDS_CLIP_LINE_NAME) + std::to_wstring(node->GetID()));
    SoKAF_NodeKit* kit = SoKAF_NodeKit::createNode(SoKAF_NodeKit::BodyType, rootKit, node, KAF_TYPE_CLIPLINE);
    if (kit) SendNotify(static_cast<UINT>(-77), kit->getID());
    return kit;
}
