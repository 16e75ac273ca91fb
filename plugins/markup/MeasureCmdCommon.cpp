#include "MeasureCmdCommon.h"

#include <Inventor/SbPlane.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoCamera.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BC_Utility.h"
#include "CBaseCmdObj.h"
#include "CMathGeolib.h"
#include "CMathVector.h"
#include "MarkupTools.h"
#include "Mox_ComText.h"
#include "Mox_Leader.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

constexpr double kMinTextHeight = 14.0;
// A dimension's arrowhead on the screen: length along the leader and width, in pixels.
constexpr double kTerminatorPixels[2] = {18.0, 6.0};

}  // namespace

void ReadColourParam(const CBaseCmdObj& cmd, const wchar_t* name, SbColor4f& out) {
    SoKAF_Value value;
    SbColor4f colour;
    if (cmd.GetParamValue(name, value) != 0 || value.getValue(colour) != 0) return;
    out = colour / 255.0f;
}

MOX_RGBA32 ToModelColour(const SbColor4f& c) {
    return MOX_RGBA32{c[0], c[1], c[2], c[3]};
}

Mox_ProtoType* MeasureTargetPrototype(SoKAF_MainDoc* doc) {
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    return top ? top->getMoxProto() : nullptr;
}

SoKAF_NodeKit* MeasureRootNodeKit(SoKAF_MainDoc* doc) {
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    return top ? top->getRootNode() : nullptr;
}

void ReadMeasureColours(const CBaseCmdObj& cmd, MeasureCmdRecord& record) {
    ReadColourParam(cmd, L"KoltaCfg_PMI_HLColor", record.highlight);
    ReadColourParam(cmd, L"KoltaCfg_PMI_DispColor", record.display);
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

std::unique_ptr<Mox_PMI> NewMeasurePMI(const MeasureCmdRecord& record, SoKAF_State* state,
                                       MoxPMITypeEnum type) {
    if (!record.targetProto || !state) return nullptr;
    auto pmi = std::make_unique<Mox_PMI>(record.targetProto);
    pmi->SetType(type);
    pmi->SetColor(ToModelColour(record.highlight));
    pmi->SetParallelScreen(state->getFontConfig().reserved != 0);
    return pmi;
}

double MeasureTextHeight(SoKAF_State* state) {
    return state ? state->getFontConfig().size : 0.0;
}

double ModelUnitsPerPixel(View3DInventorViewer* viewer, const SbVec3f& at) {
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    if (!camera) return 0.0;
    const SbViewportRegion& region = viewer->getViewportRegion();
    const SbVec2s pixels = region.getViewportSizePixels();
    if (pixels[0] <= 0 || pixels[1] <= 0) return 0.0;
    const SbViewVolume volume = camera->getViewVolume(region.getViewportAspectRatio());
    SbVec3f screen;
    volume.projectToScreen(at, screen);
    const float distance = -volume.getPlane(0.0f).getDistance(at);
    const SbVec2f from(screen[0], screen[1]);
    const SbVec2f across = from + SbVec2f(0.0f, 1.0f / float(pixels[1]));
    const double units =
        (volume.getPlanePoint(distance, across) - volume.getPlanePoint(distance, from)).length();
    return std::isfinite(units) && units > 0.0 ? units : 0.0;
}

double DimensionTextHeight(SoKAF_State* state, View3DInventorViewer* viewer, const SbVec3f& at) {
    const double height = MeasureTextHeight(state);
    const double units = ModelUnitsPerPixel(viewer, at);
    return units > 0.0 ? height * units : height;
}

namespace {

void fitToView(Mox_PMI* pmi, double textHeight, View3DInventorViewer* viewer, const SbVec3f& at) {
    const double units = ModelUnitsPerPixel(viewer, at);
    if (!pmi || units <= 0.0) return;
    const float height = float(textHeight);
    for (Mox_ComText* block : pmi->GetComText())
        for (Mox_Text* text : block ? block->GetTexts() : std::vector<Mox_Text*>()) {
            float width = 0, built = 0;
            if (!text) continue;
            text->GetCharWidthHeight(width, built);
            if (built > 0 && height > 0) text->SetCharWidthHeight(width * height / built, height);
        }
    for (Mox_Leader* leader : pmi->GetLeaders()) {
        if (!leader) continue;
        MoxTermTypeEnum type = 0;
        float length = 0, width = 0;
        MOX_PNT32 point{};
        MOX_DIR32 direction{};
        leader->GetTerminator(type, length, width, point, direction);
        if (type == 0) continue;
        leader->SetTerminator(type, float(kTerminatorPixels[0] * units), float(kTerminatorPixels[1] * units),
                              point, direction);
    }
}

}  // namespace

void FitDimensionToView(Mox_PMI* pmi, SoKAF_State* state, View3DInventorViewer* viewer, const SbVec3f& at) {
    fitToView(pmi, MeasureTextHeight(state), viewer, at);
}

std::unique_ptr<Mox_PMI> FinishMeasurePMI(std::unique_ptr<Mox_PMI> pmi, int status) {
    if (!pmi || status != 0) return nullptr;
    pmi->SetPMISource(MoxPMIFromViewer);
    return pmi;
}

std::unique_ptr<Mox_PMI> BuildMeasurePMI(const MeasureCmdRecord& record, SoKAF_State* state,
                                         MoxPMITypeEnum type, PmiConstructFn construct,
                                         const double points[][3], const SbVec3f& text, double* viewMatrix) {
    std::unique_ptr<Mox_PMI> pmi = NewMeasurePMI(record, state, type);
    if (!pmi || !construct) return nullptr;
    const double position[3] = {text[0], text[1], text[2]};
    int status = -1;
    // Laid out as a dimension is (DimensionTextHeight, FitDimensionToView).
    View3DInventorViewer* viewer = record.owner ? record.owner->GetIVOViewer() : nullptr;
    const double height = std::max(MeasureTextHeight(state), kMinTextHeight);
    const double units = ModelUnitsPerPixel(viewer, text);
    construct(points, position, units > 0.0 ? height * units : height, pmi.get(), &status, viewMatrix);
    if (status == 0) fitToView(pmi.get(), height, viewer, text);
    return FinishMeasurePMI(std::move(pmi), status);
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

bool MeasureLayout(const double a[3], const double b[3], const SbVec3f& text, double out[4][3]) {
    double d[3], unit[3], length = 0.0, t[3] = {text[0], text[1], text[2]}, param = 0.0;
    CMathVector::zqvt01(3, b, a, d);
    if (CMathVector::zqvt04(3, d, length, unit) != 0) return false;
    double atA[3] = {a[0], a[1], a[2]}, atB[3] = {b[0], b[1], b[2]};
    CMathGeolib::zxli00(t, unit, a, unit, kMarkupLengthTol, kMarkupAngleTol, atA, param);
    CMathGeolib::zxli00(t, unit, b, unit, kMarkupLengthTol, kMarkupAngleTol, atB, param);
    const double* order[4] = {a, atA, b, atB};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 3; ++i) out[p][i] = order[p][i];
    return true;
}

bool ProjectPointer(View3DInventorViewer* viewer, const SbVec2s& position, const SbPlane* plane,
                    SbVec3f& out) {
    return BC_Utility::location2ProjectPoint(viewer, position, out, plane) == 0;
}

void RefreshNoteKit(SoKAF_FdtKit* kit) {
    if (!kit) return;
    if (SoKAF_NodeKit* node = kit->getNodeKit()) node->setKAFName(L"");
    tagFdtDispData data = kit->GetDispData();
    kit->updateData(true);
    kit->SetDispData(data);
}
