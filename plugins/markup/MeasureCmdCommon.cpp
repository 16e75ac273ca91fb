#include "MeasureCmdCommon.h"

#include <Inventor/SbPlane.h>

#include <algorithm>

#include "BC_Utility.h"
#include "CBaseCmdObj.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "SoKAF_ComponentKit.h"
#include "SoKAF_FdtKit.h"
#include "SoKAF_MainDoc.h"
#include "SoKAF_NodeKit.h"
#include "SoKAF_State.h"

namespace {

constexpr double kMinTextHeight = 14.0;

void ReadColour(const CBaseCmdObj& cmd, const wchar_t* name, SbColor4f& out) {
    SoKAF_Value value;
    SbColor4f colour;
    if (cmd.GetParamValue(name, value) != 0 || value.getValue(colour) != 0) return;
    out = colour / 255.0f;
}

MOX_RGBA32 ToModelColour(const SbColor4f& c) {
    return MOX_RGBA32{c[0], c[1], c[2], c[3]};
}

}  // namespace

Mox_ProtoType* MeasureTargetPrototype(SoKAF_MainDoc* doc) {
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    return top ? top->getMoxProto() : nullptr;
}

SoKAF_NodeKit* MeasureRootNodeKit(SoKAF_MainDoc* doc) {
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    return top ? top->getRootNode() : nullptr;
}

void ReadMeasureColours(const CBaseCmdObj& cmd, MeasureCmdRecord& record) {
    ReadColour(cmd, L"KoltaCfg_PMI_HLColor", record.highlight);
    ReadColour(cmd, L"KoltaCfg_PMI_DispColor", record.display);
}

SoKAF_NodeKit* CreateMeasureTempNode(SoKAF_MainDoc* doc) {
    SoKAF_NodeKit* root = MeasureRootNodeKit(doc);
    return root ? SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, root, nullptr, KAF_TYPE_NO_SUBTYPE)
                : nullptr;
}

void RemoveMeasureTempNode(SoKAF_MainDoc* doc, SoKAF_NodeKit*& node) {
    SoKAF_NodeKit* root = MeasureRootNodeKit(doc);
    if (node && root) root->removeChildNodeKit(node, true);
    node = nullptr;
}

SoKAF_FdtKit* MeasurePmiKit(SoKAF_NodeKit* node) {
    SoKAF_EntityKit* entity = node ? node->getNodeEnt() : nullptr;
    return entity && entity->isOfType(SoKAF_FdtKit::getClassTypeId()) ? static_cast<SoKAF_FdtKit*>(entity)
                                                                      : nullptr;
}

std::unique_ptr<Mox_PMI> BuildMeasurePMI(const MeasureCmdRecord& record, SoKAF_State* state,
                                         MoxPMITypeEnum type, PmiConstructFn construct,
                                         const double points[][3], const SbVec3f& text, double* viewMatrix) {
    if (!record.targetProto || !state || !construct) return nullptr;
    auto pmi = std::make_unique<Mox_PMI>(record.targetProto);
    pmi->SetType(type);
    pmi->SetColor(ToModelColour(record.highlight));
    const _Config_Font& font = state->getFontConfig();
    pmi->SetParallelScreen(font.reserved != 0);
    const double position[3] = {text[0], text[1], text[2]};
    int status = -1;
    construct(points, position, std::max(font.size, kMinTextHeight), pmi.get(), &status, viewMatrix);
    if (status != 0) return nullptr;
    pmi->SetPMISource(MoxPMIFromViewer);
    return pmi;
}

bool ShowMeasurePreview(SoKAF_NodeKit* tempNode, Mox_PMI* pmi) {
    SoKAF_FdtKit* kit = MeasurePmiKit(tempNode);
    if (!kit || !pmi) return false;
    tempNode->setVisible(true, true);
    kit->initData(pmi, false);
    return true;
}

SoKAF_NodeKit* CommitMeasurePMI(SoKAF_MainDoc* doc, const MeasureCmdRecord& record,
                                std::unique_ptr<Mox_PMI> pmi, Mox_PMI*& filed) {
    filed = nullptr;
    SoKAF_NodeKit* root = MeasureRootNodeKit(doc);
    if (!pmi || !root || !record.targetProto) return nullptr;
    pmi->SetColor(ToModelColour(record.display));
    if (pmi->RegisterID(0) != MOX_SUCCESS) return nullptr;
    pmi->SetPMISource(MoxPMIFromViewer);
    if (record.targetProto->AddPMI(pmi.get()) != MOX_SUCCESS) return nullptr;
    // The prototype owns it from here, through its new node.
    filed = pmi.release();
    return SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, root, filed->GetNode(), KAF_TYPE_NO_SUBTYPE);
}

bool ProjectPointer(View3DInventorViewer* viewer, const SbVec2s& position, const SbPlane* plane,
                    SbVec3f& out) {
    return BC_Utility::location2ProjectPoint(viewer, position, out, plane) == 0;
}
