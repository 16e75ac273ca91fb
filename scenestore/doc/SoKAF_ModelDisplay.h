#pragma once

#include <Inventor/SbBox3f.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFNode.h>

#include <cstdint>

#include "Mox_Types.h"
#include "core/SoKAF_EntityKit.h"

class Mox_Camera;
class Mox_View;
class SbViewportRegion;
class SoCamera;
class SoHandleEventAction;
class SoVertexProperty;
class SoKAF_ModelDisplayP;

// The scene kit of one saved model view: name, id, usage and camera, and for a user clip plane
// a translucent quad in the plane, sized to the model, with a dark outline and a depth symbol
// from the kit's origin point to the plane. The quad can be grabbed with the left button while
// it is highlighted: inside it slides along its normal, on its outline it turns about the
// grabbed edge; the release writes the plane into the model view.
class SCENESTORE_API SoKAF_ModelDisplay : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_ModelDisplay);
    SO_KIT_CATALOG_ENTRY_HEADER(planeSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(depthSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(indexedFaceMaterial);
    SO_KIT_CATALOG_ENTRY_HEADER(indexedFaceShapeHints);
    SO_KIT_CATALOG_ENTRY_HEADER(indexedFaceSet);
    SO_KIT_CATALOG_ENTRY_HEADER(indexedLineMaterial);
    SO_KIT_CATALOG_ENTRY_HEADER(indexedLineShapeHints);
    SO_KIT_CATALOG_ENTRY_HEADER(indexedLineSet);
    SO_KIT_CATALOG_ENTRY_HEADER(depthSet);

public:
    // The usages of a model view.
    enum ViewUsageEnum {
        VIEW_USAGE_UNKNOWN = 0,
        VIEW_USAGE_GENERAL_VIEW = 1,
        VIEW_USAGE_KA_BASE_VIEW = 2,
        VIEW_USAGE_KA_USER_VIEW = 3,
        VIEW_USAGE_KA_USER_CLIPVIEW = 4,
        VIEW_USAGE_KA_OTHER_VIEW = 5,
        VIEW_USAGE_PROE_BASE_VIEW = 6,
        VIEW_USAGE_PROE_USER_VIEW = 7,
        VIEW_USAGE_DEFAULT_VIEW = 8,
        VIEW_USAGE_USER_CLIPPLANE = 9
    };

    SoSFEnum viewTypeEm;
    SoSFNode kaf_Camera;  // an SoOrthographicCamera or SoPerspectiveCamera, or null
    SoSFBool isActive;

    // Called with its user data and the kit whose plane changes.
    typedef void RecordCB(void* userData, SoKAF_ModelDisplay* display);
    // A millisecond tick count.
    typedef std::uint32_t TickClock();

    // Registers the type and the builders through which node kits make the kit of a view node.
    static void initClass();
    explicit SoKAF_ModelDisplay(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr);

    // --- view and camera ---
    // A new kit (no reference taken) built from the view; result gets serializeFromMOX_View's.
    static SoKAF_ModelDisplay* createFromMoxView(SoKAF_State* state, SoKAF_NodeKit* nodeKit, Mox_View* view,
                                                 int* result = nullptr);
    // Takes name, id, usage, transparency and camera of the view; 0, or -2 (unset camera
    // directions and no stored matrix) or -3 (unknown projection), both without a camera.
    int serializeFromMOX_View(Mox_View* view, bool flag);
    // For a user clip plane built from a view with a plane surface first among its clip planes:
    // the quad of that plane sized to box. 0 when made, -1 otherwise.
    int createClipPlaneFromMoxView(const SbBox3f& box);
    SoCamera* getCamera() const;
    float getZoomFactor() const;
    // The kit's own copy only; the model camera keeps its factor until it is set there too.
    void setZoomFactor(float factor);
    float getTransparency() const;
    // The model view the kit was built from, or null.
    Mox_View* getMoxView() const;
    // Forgets the model view: nothing is written back any more.
    void DelMoxObj();

    // --- the clip-plane quad ---
    void createClipPlane(SbBox3f box, const SbVec3f& point, const SbVec3f& normal, const float& offset,
                         const MOX_RGBA32& colour);
    void updateClipPlane(SbVec3f point, SbVec3f normal);
    // The four corners of the quad in the stored plane about the box's projection, every side a
    // quarter further from origin; corners unchanged when no frame can be made.
    void setClipPlaneCoords(SbBox3f box, const SbVec3f& origin, const SbVec3f& normal, const SbVec3f& xDir,
                            SbVec3f* corners);
    bool getPlaneVec(SbVec3f* projected, SbVec3f origin, SbVec3f& out);
    bool getPlaneCenter(const SbVec3f& point, const SbVec3f& normal, SbVec3f* corners, SbVec3f& out);
    void expandClpPlane(SbVec3f& min, SbVec3f& max);
    // The plane's normal, the offset of the plane from the origin point along it, and the origin
    // point projected onto the plane. Always true.
    bool getPlaneData(SbVec3f& point, SbVec3f& normal, float& distance);
    void reverseFaceIndex();
    void setDepthLineVisible(bool visible);
    void setDepthKitData();

    void setClipPlaneCapping(bool capping);
    bool getClipPlaneCapping() const;
    void setClipPlaneCutting(bool cutting);
    bool getClipPlaneCutting() const;
    void setHighLight(bool highlight);
    bool getHighLight() const;
    void setMouseState(int state);
    int getMouseState() const;
    void setEditFlag(int flag);
    int getEditFlag() const;
    void setPrePnt(const SbVec3f& point);
    SbVec3f getPrePnt() const;
    void setLinePnt(const SbVec3f& first, const SbVec3f& second);
    void getLinePnt(SbVec3f& first, SbVec3f& second) const;
    void setPlane(const SbPlane& plane);
    SbPlane& getPlane();
    void setOriginPnt(const SbVec3f& point);
    SbVec3f& getOriginPnt();
    void setPressTime(std::uint32_t ticks);
    std::uint32_t getPressTime() const;
    void setClipBox(const SbBox3f& box);
    SbBox3f& getClipBox();
    bool isClipPLane() const;

    // --- record callbacks ---
    void addRecBeginCallback(RecordCB* callback, void* userData);
    void removeRecBeginCallback(RecordCB* callback, void* userData);
    void addRecFinishCallback(RecordCB* callback, void* userData);
    void removeRecFinishCallback(RecordCB* callback, void* userData);
    void excuteRecBeginCallback();
    void excuteRecFinishCallback();

    // --- mouse editing ---
    void handleEvent(SoHandleEventAction* action) override;
    // One edit step at the cursor: -1 without an edit flag, else 0.
    int clipPLaneMouseEdit(SoHandleEventAction* action);
    // 1 on the outline, 0 inside, -1 without an outline of four vertices.
    int getEditPosFlg(SbVec3f picked);
    bool isPoingInLine(SbVec3f& point, const SbVec3f& a, const SbVec3f& b);
    int dragClipPLane(const SbVec3f& cursor);
    bool getMoveVector(const SbVec3f& planePoint, SbVec3f normal, const SbVec3f& cursor, SbVec3f& out);
    int rotateClipPLane(const SbViewportRegion& region, const SbVec3f& cursor);
    // Angle in [0, 2pi) about the axis from p1 to p2; -1 when either lies on the axis.
    double getRotationRad(SbVec3f p1, SbVec3f axisPoint, SbVec3f axisDir, const SbVec3f& p2);
    SbVec3f getRotatPnt(SbVec3f point, SbVec3f axisPoint, SbVec3f axisDir, double& angle);
    // Writes the plane into the model view's first clipping plane.
    void serializeMoxData();

    // The clock of the drag; null restores the system's monotonic clock.
    static void setTickClock(TickClock* clock);
    static std::uint32_t getTickCount();

    // --- traversal ---
    int initData() override;
    // Also the display state of the node kit's model node.
    bool setVisible(bool visible) override;
    void GLRender(SoGLRenderAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoKAF_ModelDisplay() override;
    void BeforeDrag(SoHandleEventAction* action);
    void Dragging(SoHandleEventAction* action);
    void AfterDrag(SoHandleEventAction* action);

private:
    int buildCamera(const Mox_Camera* camera);
    // The vertices of the quad (shared by face and outline), or null.
    SoVertexProperty* quadVertices();
    void writeCorners(const SbVec3f* corners);
    SbVec3f cursorPoint(SoHandleEventAction* action) const;

    SoKAF_ModelDisplayP* m_p;
    float zoomFactor = 0.0f;
    float transparency = 0.0f;
};
