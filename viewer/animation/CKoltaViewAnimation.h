#pragma once

#include <map>
#include <memory>

#include "IViewParts.h"

class CAnimationRelated;
class CImageNoteEditor;
class CKoltaView;
class CZoomDialog;

// The view's animation parts: the playback callbacks, the zoom boxes and the picture-note
// editor, made for a view and kept in step with its document. The view owns them.
class CKoltaViewAnimation : public IViewParts {
public:
    explicit CKoltaViewAnimation(CKoltaView& view);
    ~CKoltaViewAnimation() override;
    CKoltaViewAnimation(const CKoltaViewAnimation&) = delete;
    CKoltaViewAnimation& operator=(const CKoltaViewAnimation&) = delete;

    // Makes the parts of a new view and hands them to it.
    static CKoltaViewAnimation& Attach(CKoltaView& view);
    // The parts of a view; null for a view made without them (or for null).
    static CKoltaViewAnimation* Of(const CKoltaView* view);

    CAnimationRelated* GetAnimationRelated() const { return m_pAnimation.get(); }
    CImageNoteEditor* GetImageNoteEditor() const { return m_pImageEditor.get(); }
    // Key present: show re-synchronises it with the rubber band as its area, hide closes it
    // (and the zoom-box mode goes off); key absent: show opens a box, hide does nothing.
    void UpdateZoomBox(int key, bool show, bool record);
    CZoomDialog* FindZoomBox(int key) const;
    void CloseAllZoomBoxes();
    // The zoom-box commands 33116 and 33117 and their updates.
    bool OnZoomBoxCommand(UINT id);
    bool OnUpdateZoomBoxCommand(UINT id, bool& enabled, int& check) const;

    void OnViewUpdate(int hint) override;
    bool OnCommand(UINT id) override { return OnZoomBoxCommand(id); }
    bool OnUpdateCommand(UINT id, bool& enabled, int& check) const override {
        return OnUpdateZoomBoxCommand(id, enabled, check);
    }
    void OnZoomBand() override { UpdateZoomBox(1, true, true); }
    void DetachPictures() override;

private:
    CKoltaView& m_view;
    std::unique_ptr<CAnimationRelated> m_pAnimation;
    std::unique_ptr<CImageNoteEditor> m_pImageEditor;
    std::map<int, CZoomDialog*> m_zoomBoxes;
};

// The parts of a view, or null: its playback callbacks, its picture-note editor.
CAnimationRelated* AnimationRelatedOf(const CKoltaView* view);
CImageNoteEditor* ImageNoteEditorOf(const CKoltaView* view);
