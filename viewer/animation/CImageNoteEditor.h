#pragma once

#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>

#include <map>
#include <memory>
#include <string>

namespace NS_AnimEngine {
struct HPoint;
}
class CKoltaView;
class SoDragger;
class SoKAF_ImageKit;
class SoKAF_MainDoc;
class SoPath;
class View3DInventorViewer;

// Moves and resizes picture notes in the 3-D view: a selected picture gets a pin dragger with a
// tab-plane dragger; dragging changes its screen place and size live, and the end of a drag
// writes the placement into the model picture (pictures kept in the model) or records it into
// the current animation. Deselecting the picture removes the dragger.
class CImageNoteEditor {
public:
    explicit CImageNoteEditor(CKoltaView* view);
    ~CImageNoteEditor();
    CImageNoteEditor(const CImageNoteEditor&) = delete;
    CImageNoteEditor& operator=(const CImageNoteEditor&) = delete;

    // Detaches every picture, lets go of the old scene document and follows the new one.
    void SetDocument(SoKAF_MainDoc* scene);
    void Release();
    // Null detaches every picture.
    void DetachImageKit(SoKAF_ImageKit* kit);
    // Attaches the dragger; false when nothing was attached (no view, scene or picture, or zoom
    // box 1 is open).
    bool AttachImageKit(SoKAF_ImageKit* kit);
    bool IsAttached(SoKAF_ImageKit* kit) const { return m_table.count(kit) != 0; }
    std::size_t AttachedCount() const { return m_table.size(); }

    // The drag steps, as the dragger's callbacks call them.
    void OnMotion(SoDragger* dragger);
    void OnFinish();

private:
    struct Record;
    static void selectionCB(void* data, SoPath* path);
    static void deselectionCB(void* data, SoPath* path);
    static SoKAF_ImageKit* PictureOnPath(SoPath* path);
    bool CommandRunning() const;

    CKoltaView* m_pView;
    View3DInventorViewer* m_pViewer = nullptr;
    SoKAF_MainDoc* m_pScene = nullptr;
    std::map<SoKAF_ImageKit*, std::unique_ptr<Record>> m_table;
};
