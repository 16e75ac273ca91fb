#pragma once

// The base of the measure and dimension commands: the life cycle they share (the selection filter
// they set and give back, the preview node under the top prototype, the colours, the first and the
// last tip) and the steps their updates are made of (preview, commit, notification).

#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>

#include <memory>
#include <vector>

#include "CBaseCmdObj.h"
#include "MarkupTools.h"
#include "MeasureCmdCommon.h"

class Mox_Line;
class Mox_PMI;
class SoKAF_EntityDetail;
class SoKAF_Marker;
class SbPlane;
class SoCamera;
class SoKAF_FdtKit;

class CMeasureCmdBase : public CBaseCmdObj {
public:
    ~CMeasureCmdBase() override;

    // The base's Init, then the command's filter (the document's is kept), target and colours.
    void Init() override;
    // The base's Run, the preview node and the first tip; 0.
    int Run() override;
    // Hands each update to its step: a text position to previewAt or commitAt, a hovered pick to
    // hoverFirst or hoverSecond (and deletes it), the right button to resetPicks, anything else
    // to otherUpdate.
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;
    // The filter given back, the preview node taken away, the tip "Ready", the base's Finish.
    void Finish() override;

protected:
    CMeasureCmdBase(int filter, UINT firstTip);

    virtual void previewAt(const SbVec3f& text);
    virtual void commitAt(const SbVec3f& text);
    // Hovers before the first and before the second pick.
    virtual void hoverFirst(SoPickedPoint* hovered);
    virtual void hoverSecond(SoPickedPoint* hovered);
    // Lets go of the picks and hides the preview.
    virtual void resetPicks();
    virtual void otherUpdate(int type);

    // A marker of the picks, shown in the document's marker nodes until Finish.
    SoKAF_Marker* addMarker();
    // Finish deselects everything in the document first.
    void setDeselectOnFinish(bool on) { m_bDeselect = on; }

    MeasureCmdRecord& record() { return *m_pRecord; }
    int ownFilter() const { return m_nFilter; }
    void setFilter(int filter);
    SoCamera* camera() const;
    // The camera's rotation matrix (identity without a camera), as floats and as doubles.
    MOX_MTX32 cameraMatrix() const;
    void cameraMatrix(double out[16]) const;

    SoKAF_FdtKit* tempKit() const;
    void showTemp(bool visible);
    void clearTempMarks();
    // A preview PMI of the type from the layout (null when it cannot be built).
    std::unique_ptr<Mox_PMI> buildPmi(MoxPMITypeEnum type, PmiConstructFn construct, const double points[][3],
                                      const SbVec3f& text, double* viewMatrix = nullptr) const;
    // Shows a built preview in the preview node; false when there is nothing to show.
    bool preview(std::unique_ptr<Mox_PMI> pmi);
    // Files the PMI (hiding the preview first) and tells the frame with -71; the new node kit, or
    // null (and pmi null) when nothing was filed.
    SoKAF_NodeKit* commit(std::unique_ptr<Mox_PMI> built, Mox_PMI*& pmi);
    // Where the text goes for the pointer at the window position: the focal plane here; each
    // command projects onto its own plane.
    virtual bool textPosition(const SbVec2s& position, SbVec3f& out) const;
    // Posts a preview at the pointer's text position unless an update is pending.
    void postPreview(SoEventCallback* cb);
    // The point under the pointer when there is one, else textPosition.
    bool clickedText(SoEventCallback* cb, SbVec3f& out) const;
    // Lets go of the picks and the preview's marks and picks with the command's filter again.
    void releasePicks();
    // The pointer's window position on plane, or on the focal plane without one.
    bool projectPointer(const SbVec2s& position, const SbPlane* plane, SbVec3f& out) const;
    // Posts a copy of the pick for the update type unless an update is pending.
    void postPick(int type, const SoPickedPoint* pick);
    // Snaps a pick on a straight line or a circle (its curve found at the filter node, or at the
    // path's tail) to the nearest feature point of it; false when it has none near.
    bool snapToFeature(const SoPickedPoint* pick, double snap[3], bool useFilter) const;
    // The reach of a snap in the command's view (the model distance alone without a view).
    SnapReach snapReach() const;
    // Whether two picked points are one point: in a view, closer on the screen than the viewer's
    // pick radius; without one, within the model tolerance.
    bool samePoint(const SbVec3f& a, const SbVec3f& b) const;
    // A refused pick: its tip is sent now and stays the hover tip while the pointer is still
    // where the pick was (refusedTip gives it there, else 0 and the refusal is forgotten).
    void refusePick(const SoPickedPoint* pick, UINT tip);
    UINT refusedTip(const SbVec2s& position);
    // Previews the length of a hovered straight line as a dimension of the type beside it, with
    // the line marked.
    void previewLineLength(const SoPickedPoint* hovered, MoxPMITypeEnum type);
    // Marks the picked entity in the PMI kit.
    void markPick(const SoPickedPoint* pick, SoKAF_FdtKit* kit) const;

    // The picked straight line in world space, or null.
    static std::unique_ptr<Mox_Line> PickLine(const SoPickedPoint* pick);
    // A copy of the pick cut below its edge or curve kit, or null when it has none.
    static std::unique_ptr<SoPickedPoint> LinePickCopy(const SoPickedPoint* pick);
    static const SoKAF_EntityDetail* EntityDetailOf(const SoPickedPoint* pick);

private:
    UINT m_nRefusedTip = 0;
    SbVec3f m_refusedAt;
    int m_nSavedFilter = 0;
    bool m_bDeselect = false;
    std::vector<SoKAF_Marker*> m_markers;
    int m_nFilter;
    UINT m_nFirstTip;
    MeasureCmdRecord* m_pRecord;
};
