#pragma once

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SbViewVolume.h>

#include <functional>
#include <memory>
#include <vector>

#include "CmdFrameworkExport.h"

class SoEvent;

// Called with the new interaction mode (see View3DInventorViewer::InteractionMode).
typedef void ModeChangedEventCB(void* userData, int mode);

// The 3-D viewer of a view, a zoom box or a command: an examiner viewer whose navigation
// follows the configured CAD mouse style, with its own spin animation, rotation centre,
// frame-rate counter, axis feedback, rubber band and picture saving.
//
// Events reach the scene graph first; what the scene leaves unhandled navigates the camera.
// While a navigation drag runs, the drag owns the mouse and the scene sees no moves.
class CMDFRAMEWORK_API View3DInventorViewer : public SoQtExaminerViewer {
public:
    // Reported to the mode-changed callbacks when the interaction changes; the camera
    // moves only in modes 2 to 5.
    enum InteractionMode {
        MODE_IDLE = 0,     // interaction ended
        MODE_WAITING = 1,  // a navigation button is down, the mouse has not moved yet
        MODE_ROTATING = 2,
        MODE_ZOOMING = 3,  // also for every wheel step, followed by MODE_IDLE
        MODE_PANNING = 4,
        MODE_SPINNING = 5,  // the camera keeps turning after a released rotation
        // 6 and 7 are reserved; this viewer never reports them.
    };
    // What a left-button drag does, whatever the mouse style.
    enum ObjOperType { OBJ_OPER_NONE = 0, OBJ_OPER_ROTATE = 1, OBJ_OPER_ZOOM = 2, OBJ_OPER_PAN = 3 };
    // Mouse styles. Pro/E: middle rotates, Shift+middle pans, Ctrl+middle zooms.
    // UG: as Pro/E, and middle+right pans, middle+left zooms. CATIA: middle pans,
    // middle with left or right held rotates, a left or right click during a middle drag
    // (or Ctrl) turns it into zooming. The wheel zooms at the cursor in every style.
    enum OperationStyle { STYLE_PROE = 0, STYLE_UG = 1, STYLE_CATIA = 2 };

    // buildFlag is an SoQtFullViewer::BuildFlag (3: decoration and popup), type an
    // SoQtViewer::Type (0: browser).
    View3DInventorViewer(QWidget* parent = nullptr, const char* name = nullptr, SbBool embed = TRUE,
                         int buildFlag = 3, int type = 0);
    ~View3DInventorViewer() override;

    // Fits the camera to the whole scene, keeping its orientation. A perspective camera
    // stands far enough back for the scene's bounding sphere to fit in its view, so that near
    // corners are not cut off.
    void viewAll() override;

    // The camera's view volume as drawn in the viewport: for a window taller than wide the
    // camera's volume for the viewport's aspect, enlarged by 1 / aspect. Normalised viewport
    // positions are projectToScreen coordinates of this volume.
    SbViewVolume getViewVolume() const;

    // Window.
    using SoQtGLWidget::getGLSize;
    // Resizes the viewer's window to width x height pixels; the viewport follows.
    void sizeChanged(int width, int height);

    // Look. Antialiasing with more than one pass draws through a multisampled buffer of
    // that many samples (as many as the GL offers); one pass or off draws without.
    void setAntialiasing(SbBool on, int passes);
    void getAntialiasing(SbBool& on, int& passes) const;
    // The axis feedback: the scene's X, Y and Z axes in the lower left corner, turning with
    // the camera; each axis is 4 x size pixels long.
    void setFeedbackVisibility(SbBool on);
    SbBool isFeedbackVisible() const;
    void setFeedbackSize(int size);
    int getFeedbackSize() const;
    // The frame-rate counter in the upper left corner: frames a second that the scene takes
    // to draw, averaged over the latest frames.
    void setEnabledFPSCounter(SbBool on);
    SbBool isEnabledFPSCounter() const;
    float getFrameRate() const;
    // Called after each frame the viewer draws on screen (not for savePicture), with the
    // window size it was drawn at; an empty function removes it.
    void setFrameDrawnCallback(std::function<void(const SbVec2s& size)> callback);
    // Calls action once, after the next frame the viewer draws on screen (after the frame-drawn
    // callback, which it leaves alone); actions asked for meanwhile come in the order asked.
    void callAfterNextFrame(std::function<void()> action);
    // While held the viewer draws nothing (a window still settling its size); releasing it
    // schedules one frame.
    void setRedrawHeld(bool held);

    // The raw window-event callback (setEventCallback) sees every window event before it is
    // translated; returning FALSE lets the event through. This removes the one installed.
    void removeEventCallback();

    // Mode-changed callbacks, called in the order added; a pair added twice is kept once.
    // A callback may add or remove callbacks, itself included, while it is being called.
    void addModeChangedEventCB(ModeChangedEventCB* func, void* userData);
    void removeModeChangedEventCB(ModeChangedEventCB* func, void* userData);
    int getInteractionMode() const;

    int getObjOperType() const;
    void setObjOperType(int type);      // ObjOperType; other values mean OBJ_OPER_NONE
    void setOperationStyle(int style);  // OperationStyle; other values mean STYLE_PROE
    int getOperationStyle() const;
    // Non-zero while the left mouse button is down over the viewer.
    int getLeftButtonStatus() const;

    // Rotation centre: the custom centre while it is enabled, else the camera's focal point.
    void enableCustomRotCenter(SbBool on);
    SbBool isCustomRotCenterEnabled() const;
    void setCustomRotCenter(const SbVec3f& center);
    const SbVec3f& getCustomRotCenter() const;
    SbVec3f getRotationCenter() const;

    // Spin animation: with animation enabled, a rotation released while the mouse still
    // moves keeps turning the camera until stopAnimating or the next button press.
    void setAnimationEnabled(SbBool on);
    SbBool isAnimationEnabled() const;
    SbBool isAnimating() const;
    void stopAnimating();

    // Draws a rectangle outline over the image (client pixels of the drawing window, y
    // down) with inverted colours; drawing the same rectangle again removes it. The view
    // shows the change at its next redraw, scheduled here, and keeps the rectangles drawn
    // over every image until they are removed.
    void drawRectByOpenGL(int x0, int y0, int x1, int y1);
    // Viewport pixel positions (y up, as events give them) in the normalised screen
    // coordinates of SbViewVolume::projectToScreen (of getViewVolume), one point each.
    std::vector<SbVec2f> getGLPolygon(const std::vector<SbVec2s>& positions) const;
    // Writes an image of the current view, the size of the drawing window, to path (UTF-8)
    // in format "jpg" (or "jpeg"), "bmp" or "png", case-insensitive. The file is replaced
    // only when the whole image was written. False on an unknown format, an empty view or
    // a failed write.
    bool savePicture(const char* path, const char* format);
    // The same at width by height pixels, drawn off screen through the view's camera (its
    // aspect follows the picture's); 0 for both takes the window's size. False as above, and
    // for a side below 0 or above kMaxPictureSide.
    bool savePicture(const char* path, const char* format, int width, int height);
    static constexpr int kMaxPictureSide = 8192;

protected:
    SbBool processSoEvent(const SoEvent* const event) override;
    void actualRedraw() override;
    void sizeChanged(const SbVec2s& size) override;

private:
    class View3DInventorViewerP;
    std::unique_ptr<View3DInventorViewerP> d;
};
