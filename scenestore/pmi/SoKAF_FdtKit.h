#pragma once

#include <Inventor/SbMatrix.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/lists/SoPathList.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_PMI;
class SbViewportRegion;
class SoClipPlaneElement;
class SoHandleEventAction;
class SoKAF_2dEntityKit;
class SoKAF_DimensionKit;
class SoKAF_EntityDetail;
class SoKAF_FdtKitP;
class SoKAF_Marker;
class SoKAF_SymbolKit;
class TiXmlElement;

// The pinned state of a note as the note commands keep it across a rebuild.
struct tagFdtDispData {
    int pinned = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// One model PMI in the scene: its definition plane as a transform and one sub-kit (dimension,
// symbol or image) that draws its content in that plane. The kit names and colours the PMI,
// decides how it faces the viewer, hides it with PMI display, keeps the markers of what a
// measurement measures and writes the plane back into the model.
class SCENESTORE_API SoKAF_FdtKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_FdtKit);
    SO_KIT_CATALOG_ENTRY_HEADER(markers);
    SO_KIT_CATALOG_ENTRY_HEADER(polygonOffset);
    SO_KIT_CATALOG_ENTRY_HEADER(transMat);
    SO_KIT_CATALOG_ENTRY_HEADER(sub2DEntity);

public:
    enum TextTypeEnum { TEXT3D = 0, TEXT2D = 1, TEXT2D_ParallelToScreen = 2 };
    SoSFEnum textPrep;
    SoSFVec2f localPnt;  // pinned screen position of a fixed converted PMI, normalised
    SoSFBool bOnTop;
    SoSFBool isPMI;  // converted from the CAD model

    // Paths to magnetic line kits, filled by the note command.
    SoPathList magneticPathList;

    static void initClass();
    explicit SoKAF_FdtKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr);

    int initData() override;
    // Builds name, colour, plane, text mode and the sub-kit from the PMI; attaches it when attach
    // is set. 1 when a sub-kit was built, else 0.
    int initData(Mox_PMI* pmi, bool attach);
    Mox_PMI* getAttchMoxPMI() const;
    SoKAF_2dEntityKit* getSub2DEntity();
    int updateData(bool keepInformation);
    void serializeFromMOX_Fdt(Mox_PMI* pmi, bool write);
    void setSource(Mox_PMI* pmi);
    SbMatrix getPMIDefPlnMtx();
    // The pinned point of a fixed note from its "AnchorPoint" user data or its envelope anchor.
    void SetFixedPnt(Mox_PMI* pmi, SoKAF_EntityKit* symbolKit);
    bool setVisible(bool visible) override;
    void setTransparency(float transparency);
    int getHighLight() const;
    void setHighLight(int highlight);
    int getMouseDown() const;
    void setMouseDown(int state);

    // --- pinning and placement ---
    // Pins (non-zero) or frees (0) the note, in the model too; a pinned model PMI without
    // leaders stays as it is.
    void SetFixedState(int fixed);
    tagFdtDispData GetDispData();
    // Into the symbol sub-kit only; the host's text mode and the model stay.
    void SetDispData(tagFdtDispData& data);
    // A pinned note's new screen point (normalised); it moves at the next bounding-box pass.
    void regenerate(const SbVec2f& point);
    // Moves the sub-kit to the point (host coordinates).
    void regenerate(const SbVec3f& point, const SbViewVolume& volume);
    void regenerateSymbolKit(SoKAF_SymbolKit* kit, const SbVec3f& point, const SbViewVolume& volume);
    // Drags a viewer-made dimension's text; converted dimensions stay.
    void regenerateDimensionKit(SoKAF_DimensionKit* kit, const SbVec3f& point, const SbViewVolume& volume);
    // The point moved along the viewing direction onto the PMI plane, in plane coordinates.
    void Glb3dPntToPMIDefPlnPnt(const SbViewVolume& volume, SbVec3f& point);
    // The point under a normalised screen position at the depth of the world origin, in the
    // view of the event traversal seen last.
    SbVec3f proj2dToGlobalPnt(SbVec2f normalised);
    SbVec3f getDragStartPnt() const;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;

    // --- drag editing and magnetic lines ---
    void handleEvent(SoHandleEventAction* action) override;
    void BeforDrag(SoHandleEventAction* action);
    void Dragging(SoHandleEventAction* action);
    void AfterDrag(SoHandleEventAction* action);
    void DelMagneticLineRelation();
    void DealMegneticInPort(const SbViewportRegion& region, const SbViewVolume& volume);
    // The kit's method for SoComputeInterfereAction: attaches a new note to a magnetic line.
    static void callDoAction(SoAction* action, SoNode* node);
    void clearMagneticPathList();
    // A millisecond tick count; the steady clock unless a test sets its own.
    typedef std::uint32_t TickClock();
    static void setTickClock(TickClock* clock);
    static std::uint32_t getTickCount();

    // The name a PMI without one gets, from its type and texts.
    static std::wstring caption(const Mox_PMI* pmi);
    // The model plane as a scene matrix (transposed, tiny positive values to 0) and back.
    static SbMatrix planeToMatrix(const float plane[16]);
    static void matrixToPlane(const SbMatrix& matrix, float plane[16]);

    // Markers of what the PMI measures.
    int appendMarker(SoKAF_Marker* marker);
    int getNumMarker();
    SoKAF_Marker* getMarker(int index);
    void clearMarker();
    int getConnectEntity(std::vector<SoKAF_EntityDetail*>& details, std::vector<SbMatrix>& matrices,
                         std::vector<SbVec3f>& firstPoints, std::vector<SbVec3f>& secondPoints);
    int makeMarkerFormNodeConnector();

    // Writes a user note as a "TextNote" element into the notes element; false for other kits.
    bool WriteToXml(TiXmlElement* notes);

    void kafCountInfo(SoCountInfoAction* action) override;
    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    // True when every anchor of a screen-aligned PMI lies outside a clip plane.
    bool checkText2DClip(const SoClipPlaneElement* element, int planeCount);

protected:
    ~SoKAF_FdtKit() override;

private:
    int build(Mox_PMI* pmi, bool attach);
    void setDraggedKit(SoKAF_FdtKit* kit);

    SoKAF_FdtKitP* m_p;
    int m_mouseDown = 0;
    int m_highLight = 0;
    std::uint32_t m_pressTime = 0;
    SbVec3f m_dragStart{0, 0, 0};
    // The view of the event traversal seen last (kept by value: the action does not outlive it).
    SbViewVolume m_eventVolume;
};
