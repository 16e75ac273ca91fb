#pragma once

// The interactive transform editor of the assembly commands: it holds the instances selected in
// the active scene document, shows one dragger for them (the centre-ball, or a single-axis
// translator or rotator) and turns every motion of that dragger, or a typed value, into new
// placements of the held instances. It records nothing; its owners read the start placements
// it keeps and the placements it set.
//
// Matrices act on row vectors as in Open Inventor. Owners read and set the public fields.

#include <Inventor/SbLinear.h>
#include <Inventor/draggers/SoDragger.h>

#include <memory>
#include <vector>

#include "AssemblyOpsExport.h"

class CTransformEditP;
class Mox_DocumentManager;
class Mox_GeometryAttribute;
class SoCenterballDragger2;
class SoDraggerPackKit;
class SoFullPath;
class SoKAF_MainDoc;
class SoPickedPoint;
class View3DInventorViewer;

class ASSEMBLYOPS_API CTransformEdit {
public:
    // 0 no edit, 1 translate, 2 rotate.
    enum Mode { ModeNone = 0, ModeTranslate = 1, ModeRotate = 2 };

    // The documents are the active scene document at construction (null without one).
    CTransformEdit(View3DInventorViewer* viewer, Mox_DocumentManager* manager);
    // Releases the held paths; the owner removes the draggers first.
    virtual ~CTransformEdit();
    CTransformEdit(const CTransformEdit&) = delete;
    CTransformEdit& operator=(const CTransformEdit&) = delete;

    // Holds the selected component paths in selection order and takes their start placements.
    void LoadSelection();
    void ClearSelection();
    // The decomposed local (false) or world (true) placements, user matrix included.
    void CaptureStartPlacements(bool world);

    // Removes any dragger, reloads the selection and shows the centre-ball at the bounding-box
    // centre of the last held instance; none when nothing is held.
    void CreateCenterball();
    // A translator (mode 1) or rotator (mode 2) along direction through origin; false when
    // nothing is held or there is no document.
    bool CreateAxisDragger(SbVec3f direction, SbVec3f origin);
    bool PlaceAxisDragger(SbVec3f origin, SbVec3f direction);
    // The other kind of axis dragger on the same line (1 translate, 2 rotate).
    bool SwitchAxisDragger(int type);
    void RemoveCenterball();
    void RemoveDragger();
    // Added to the current dragger after the editor's own callbacks; again after every call that
    // builds a dragger.
    void AddDraggerCallbacks(SoDraggerCB* start, SoDraggerCB* finish, SoDraggerCB* motion, void* data);
    // Takes the start placements and the frame anew from the centre-ball.
    void SyncFrame();
    SbMatrix GetDraggerPlacement() const;
    // The rotation pivot in the frame of a start world placement.
    void GetPivot(SbVec3f& pivot, const SbMatrix& startWorld) const;
    // The dragger's value since the last take, in world terms.
    void GetDragValue(SbVec3f& translation, SbRotation& rotation) const;
    // Set the dragger to a world translation or a rotation about a world axis; the instances
    // follow. Without held instances a message asks for a selection.
    void ApplyTranslationValue(SbVec3f translation);
    void ApplyRotationValue(SbRotation rotation);
    // The axis of a picked plane, cylinder, cone, revolution face, line or ellipse in world
    // terms: 1, or 0 when the pick carries no axis (outputs untouched).
    int GetAxisFromPick(const SoPickedPoint* pick, SbVec3f& direction, SbVec3f& origin) const;
    // The same for an analytic attribute, in its own terms: 0 for a sphere, a torus or a line
    // without length (outputs untouched then).
    static int GetAttributeAxis(const Mox_GeometryAttribute* attribute, SbVec3f& direction, SbVec3f& origin);

    // The dragger callbacks the editor gives every dragger it builds (data: the editor).
    static void OnDraggerStart(void* data, SoDragger* dragger);
    static void OnDraggerFinish(void* data, SoDragger* dragger);
    static void OnDraggerMotion(void* data, SoDragger* dragger);

    // ---- fields the owners read and set ----
    View3DInventorViewer* m_pViewer = nullptr;
    Mox_DocumentManager* m_pDocManager = nullptr;
    SoKAF_MainDoc* m_pPlacementDoc = nullptr;
    SoKAF_MainDoc* m_pSelectionDoc = nullptr;
    SbRotation m_frameRotation;
    SbVec3f m_frameOrigin{0, 0, 0};
    SbMatrix m_startMotion = SbMatrix::identity();
    int m_mode = ModeNone;
    // With 1 moves become the scene state's user matrices, with 0 the instances' own placements.
    int m_userDisplacement = 0;
    int m_count = 0;
    std::vector<SoFullPath*> m_paths;
    std::vector<SbVec3f> m_localStartT;
    std::vector<SbRotation> m_localStartR;
    std::vector<SbVec3f> m_localStartS;
    std::vector<SbVec3f> m_worldStartT;
    std::vector<SbRotation> m_worldStartR;
    std::vector<SbVec3f> m_worldStartS;
    // With the centre-ball in rotate mode a drag turns the frame instead of the instances.
    int m_orientationOnly = 0;
    // 0 the centre-ball's axes are the world's, 1 the last held instance's own.
    int m_frameOrientation = 0;
    SoCenterballDragger2* m_pCenterball = nullptr;
    SoDraggerPackKit* m_pPackKit = nullptr;
    SoDragger* m_pLastActiveChild = nullptr;

    // The start world and local placements of held instance i.
    SbMatrix WorldStart(int i) const;
    SbMatrix LocalStart(int i) const;

private:
    void Moved(SoDragger* dragger);
    void Started(SoDragger* dragger);
    void Finished(SoDragger* dragger);
    void FollowLastInstance();
    void AddOwnCallbacks(SoDragger* dragger);
    void SetPack(SoDragger* dragger, const SbMatrix& placement);

    std::unique_ptr<CTransformEditP> d;
};
