#pragma once

// The life cycle every measure and dimension command shares: its colours and target prototype,
// the hidden preview node under the top prototype, the PMI it builds from a layout, and the commit
// that files a new PMI in the model and the scene.

#include <Inventor/SbColor4f.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>

#include <memory>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"

class CBaseCmdObj;
class Mox_PMI;
class Mox_ProtoType;
class SbPlane;
class SoKAF_FdtKit;
class SoKAF_MainDoc;
class SoKAF_NodeKit;
class SoKAF_State;
class View3DInventorViewer;

// The update types of the measure commands (CBaseCmdObj::PostUpdateData).
enum MeasureUpdate : int {
    MEASURE_PREVIEW = 1,  // text position: preview with every pick made
    MEASURE_COMMIT = 2,   // text position: store the measurement
    MEASURE_RESET_3 = 3,
    MEASURE_RESET = 4,  // right button
    MEASURE_HOVER = 5,  // a copy of the hovered pick, deleted by the receiver
    MEASURE_HOVER_SECOND = 6,
};

// The selection filter bits of the document state.
constexpr int kFilterNone = 0;
constexpr int kFilterPointMarkers = 4;
constexpr int kFilterLines = 8;
constexpr int kFilterFaces = 16;

// Tips the measure commands share.
constexpr unsigned kTipReady = 24755;

// The fields every measure command keeps first.
struct MeasureCmdRecord {
    CBaseCmdObj* owner = nullptr;
    SoKAF_NodeKit* tempNode = nullptr;
    Mox_ProtoType* targetProto = nullptr;
    SbColor4f highlight;
    SbColor4f display;
};

// A PMI construction function of the PMI library: layout points, text position, text height, the
// PMI to fill, status out (0 built), view matrix.
using PmiConstructFn = void (*)(const double points[][3], const double text[3], double height, Mox_PMI* pmi,
                                int* status, double* viewMatrix);

// The model prototype of the document's top prototype kit, or null.
Mox_ProtoType* MeasureTargetPrototype(SoKAF_MainDoc* doc);
// The root node kit of the document's top prototype, or null.
SoKAF_NodeKit* MeasureRootNodeKit(SoKAF_MainDoc* doc);
// A colour parameter (components 0 to 255) as 0 to 1; a missing one leaves out as it is.
void ReadColourParam(const CBaseCmdObj& cmd, const wchar_t* name, SbColor4f& out);
// A colour as the model keeps it.
MOX_RGBA32 ToModelColour(const SbColor4f& c);
// The two colour parameters (components 0 to 255) as 0 to 1; a missing one stays as it is.
void ReadMeasureColours(const CBaseCmdObj& cmd, MeasureCmdRecord& record);
// The preview node: an empty PMI node under the top prototype's root node kit; null without one.
SoKAF_NodeKit* CreateMeasureTempNode(SoKAF_MainDoc* doc);
// Takes the preview node away (when the document still has a top prototype) and forgets it.
void RemoveMeasureTempNode(SoKAF_MainDoc* doc, SoKAF_NodeKit*& node);
// The PMI kit of a node kit, or null.
SoKAF_FdtKit* MeasurePmiKit(SoKAF_NodeKit* node);

// A new PMI of the type in the highlight colour, parallel to the screen as the state's font says;
// null without target prototype or state.
std::unique_ptr<Mox_PMI> NewMeasurePMI(const MeasureCmdRecord& record, SoKAF_State* state,
                                       MoxPMITypeEnum type);
// The character height of the state's font configuration.
double MeasureTextHeight(SoKAF_State* state);
// The model units that one pixel of the view spans at a world point; 0 without a usable view.
double ModelUnitsPerPixel(View3DInventorViewer* viewer, const SbVec3f& at);
// The text height a dimension builder lays its text out with. The texts are drawn at their height
// in pixels whatever the part's size, so the builder gets that height in model units of the view
// at the point; the state's height itself without a view.
double DimensionTextHeight(SoKAF_State* state, View3DInventorViewer* viewer, const SbVec3f& at);
// A dimension built with DimensionTextHeight: its texts get back the state's height (in pixels,
// as they are drawn) and its terminators a size of fixed pixels in the view at the point, so that
// a dimension on a 1 mm part reads as one on a 100 mm part. Nothing without a view.
void FitDimensionToView(Mox_PMI* pmi, SoKAF_State* state, View3DInventorViewer* viewer, const SbVec3f& at);
// The built PMI with source 2 when the construction's status is 0, else null.
std::unique_ptr<Mox_PMI> FinishMeasurePMI(std::unique_ptr<Mox_PMI> pmi, int status);
// A new PMI of the type in the highlight colour, built by the construction function with the
// state's text height (at least 14) and parallel flag, laid out for the owner's view as a
// dimension is (see FitDimensionToView); null when the function fails or there is no target
// prototype.
std::unique_ptr<Mox_PMI> BuildMeasurePMI(const MeasureCmdRecord& record, SoKAF_State* state,
                                         MoxPMITypeEnum type, PmiConstructFn construct,
                                         const double points[][3], const SbVec3f& text,
                                         double* viewMatrix = nullptr);
// Shows the PMI in the preview node (which keeps no reference to it). False without node or kit.
bool ShowMeasurePreview(SoKAF_NodeKit* tempNode, Mox_PMI* pmi);
// Files the built PMI in the target prototype with the display colour and a new id, and makes its
// node kit under the top prototype's root node kit; null (the PMI deleted) when that fails.
SoKAF_NodeKit* CommitMeasurePMI(SoKAF_MainDoc* doc, const MeasureCmdRecord& record,
                                std::unique_ptr<Mox_PMI> pmi, Mox_PMI*& filed);
// The layout A, A', B, B' of a distance from a to b: A' and B' where the line through the text
// position along b - a meets the planes through a and b normal to it. False when a and b coincide.
bool MeasureLayout(const double a[3], const double b[3], const SbVec3f& text, double out[4][3]);
// The point under the window position on plane (the focal plane without one); false without viewer.
bool ProjectPointer(View3DInventorViewer* viewer, const SbVec2s& position, const SbPlane* plane,
                    SbVec3f& out);
// Rebuilds a note's kit from its PMI: the node kit's caption cleared (so the scene makes it anew),
// the kit rebuilt and its display data kept.
void RefreshNoteKit(SoKAF_FdtKit* kit);
