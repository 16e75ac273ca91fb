#pragma once

// The key-frame editor's time axis: a ruler with time labels, one row per animation of the
// editor's tree with its key frames and the stretches between them, the selection in red and
// the play cursor. Clicks and rubber bands select; the ruler sets the shown tick.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "AssemblyOpsExport.h"
#include "HBhvTypes.h"
#include "KeySelection.h"
#include "PlatformTypes.h"
#include "VArray.h"

class QImage;
class QPainter;
class QScrollBar;
class SoKAF_MainDoc;

namespace NS_AnimEngine {
class CAnimationAPI;
class CAnimEngineManager;
class HBhvAnimation;
class HBhvBehaviorManager;
}  // namespace NS_AnimEngine

// One clipboard entry: the keys copied from one animation. The key frames are copies, so that
// edits of the animation before the paste cannot take them away.
struct ASSEMBLYOPS_API CopyAniStruct {
    NS_AnimEngine::HBhvAnimation* animation = nullptr;  // not owned
    // Per copied key, the key frame of each of the animation's interpolators, in their order.
    NS_AnimEngine::VArray<std::vector<NS_AnimEngine::HKeyframe>> keyFrames;
    NS_AnimEngine::VArray<int> ticks;
    NS_AnimEngine::VArray<int> keyIndexes;
};

class ASSEMBLYOPS_API CKeyEditorStatic : public QWidget {
public:
    static constexpr int kRulerHeight = 16;
    static constexpr int kRowHeight = 16;

    explicit CKeyEditorStatic(QWidget* parent = nullptr);
    ~CKeyEditorStatic() override;

    // Back to zoom 1, no gesture, scroll positions 0, and the recorder's current manager.
    void ResetForDocument(SoKAF_MainDoc* document);
    void EnsureTickVisible(NS_AnimEngine::HBhvAnimation* animation, int tick);
    void RepaintAll();
    void UpdatePlayCursor();
    // The tick under a point; below zoom 1 a press just right of a key of the row snaps to it.
    float PointToTick(int x, int y) const;
    // Shows the scene at a tick, pausing and resuming a playing manager.
    void ShowAtTick(float tick);
    // A click selects by the tick, a rubber band by the rows and ticks it spans.
    // ctrl: the Control key is held, which adds to or takes from the selection.
    bool ClickSelect(NS_AnimEngine::HBhvAnimation* animation, int tick, int& code, bool ctrl = false);
    // Row count when none.
    int FindRowByTarget(const std::string& target, const std::string& interpolator) const;
    int RowIndexOf(const NS_AnimEngine::HBhvAnimation* animation) const;
    void DeleteRowAnimation(int row);

    // ---- editing the selection (each but copy, join and split ends by repainting, saving the
    // animation file automatically and clearing the selection and the clipboard) ----
    // Copies the previous (0) or next (1) key of every selected leaf to the manager's tick.
    void DuplicateNeighbourKey(int next);
    void CopySelection();
    // Puts the copied keys at the manager's tick; later keys of the animation move right past
    // the pasted ones, so no key is lost.
    void PasteClipboard();
    void ClearClipboard();
    // Stops and deletes every animation and forgets the rows.
    void ClearAllAnimations();
    void MirrorSelection();
    void ReverseSelection();
    void ReverseAllAnimations();
    // Two touching ranges of one animation become one; the key between them goes.
    void JoinRanges();
    // A new key at the manager's tick inside the selected range or animation.
    void SplitRange();
    std::size_t ClipboardCount() const { return m_clipboard.Count(); }
    const NS_AnimEngine::VArray<CopyAniStruct*>& Clipboard() const { return m_clipboard; }

    // Called after a right button release over a row, with that row's animation, once the
    // row is selected (the editor opens its context menu there).
    std::function<void(NS_AnimEngine::HBhvAnimation*)> m_onRowMenu;

    // The mouse gestures, with the modifier state passed in.
    void Press(int x, int y);
    void Move(int x, int y, bool leftDown, bool ctrl);
    void Release(int x, int y, bool ctrl = false);
    void RightRelease(int x, int y, bool ctrl = false);

    // The whole drawing area on a painter (what a paint shows).
    void Paint(QPainter& painter);
    QImage Render();

    // A ruler label: seconds "%.2f" up to 60, then "m:s", from 3600 on "h:m:s"; with a '"'.
    static std::string RulerLabel(int tick, int ticksPerSecond, float zoom);
    // The shift that keeps key frames in order when the entry's keys move by shift; part 0
    // moves the first key, 1 the last, 2 everything, -1 single keys.
    static int LimitShift(const AnimationStruct& entry, int shift, int part);
    // Moves the selected key frames of every row between the current and anchor rows (or of the
    // given row) by shift, from the press at moveTick; locked animations stay.
    void MoveRows(int row, int moveTick, int shift);
    void MoveSelectedKeys(NS_AnimEngine::HBhvAnimation* animation, int moveTick, int shift);
    // New key ticks from the press snapshot: part 2 shifts the selected keys, 0 and 1 move the
    // first or last of them and spread the others in between; false (nothing changed) when the
    // keys would leave their order.
    static bool AdjustTicks(NS_AnimEngine::HBhvTimeline& timeline, int part, int shift, int type,
                            const NS_AnimEngine::VArray<int>& keyIndexes,
                            const NS_AnimEngine::VArray<int>& snapshot,
                            const NS_AnimEngine::VArray<NS_AnimEngine::CTimeLineRange*>& ranges);
    // How far the first (or last) key may move before two keys would meet when the keys scale.
    static int ScaleLimit(const std::vector<int>& snapshot, const std::vector<int>& current, bool first);

    // Where the parent (the editor dialog) gets its selection notices.
    HWND m_hParent = nullptr;
    // The main window, told when key frames were moved.
    HWND m_hMainWindow = nullptr;

    NS_AnimEngine::CAnimEngineManager* m_pAEManager = nullptr;
    NS_AnimEngine::HBhvBehaviorManager* m_pBehaviorManager = nullptr;
    NS_AnimEngine::CAnimationAPI* m_pAnimationAPI = nullptr;
    SoKAF_MainDoc* m_pSceneDocument = nullptr;
    NS_AnimEngine::VArray<NS_AnimEngine::HBhvAnimation*> m_rows;  // filled by the dialog, in tree order
    std::vector<NS_AnimEngine::HBhvAnimation*> m_rowTable;        // filled while painting
    int m_iCurTick = 0, m_iAnchorTick = 0;
    int m_iCurRow = 0, m_iAnchorRow = 0;
    int m_iRowCount = 0;
    int m_iCellWidth = 8;
    float m_fZoom = 1.0f;
    bool m_bMoveFrame = false;
    int m_iMoveTick = -1, m_iMoveRow = -1;
    bool m_bButtonDown = false;
    int m_iFirstTick = 0, m_iFirstRow = 0;
    KeySelection m_selection;
    int m_iDrawWidth = 0, m_iDrawHeight = 0;
    NS_AnimEngine::VArray<int> m_pressTicks;
    bool m_bRulerDrag = false;
    QRect m_cursorStrip;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int VisibleRows() const { return (m_iDrawHeight - kRulerHeight) / kRowHeight; }
    int RowAt(int y) const;
    void UpdateScrollRanges();
    void PaintRuler(QPainter& painter) const;
    void PaintRows(QPainter& painter);
    void PaintRubberBand(QPainter& painter) const;
    void PaintPlayCursor(QPainter& painter) const;
    int PlayCursorX() const;
    void AfterClickSelect(bool selected, int code);
    void EditTail();
    bool Editable(const NS_AnimEngine::HBhvAnimation* animation) const;
    void CopyEntry(const AnimationStruct& entry);

    NS_AnimEngine::VArray<CopyAniStruct*> m_clipboard;

    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
};
