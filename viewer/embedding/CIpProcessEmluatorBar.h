#pragma once

#include <QToolBar>

#include "KoltaViewerIds.h"

class CToolbarLabel;
class QSlider;

// The compact frame's animation bar: the play controls, the time slider (ID_ANIM_TIME_SLIDER) over a
// 100-pixel gap and the time label (ID_TIME_LABEL), the range and speed controls.
class CIpProcessEmluatorBar : public QToolBar {
public:
    static constexpr int kSliderId = kolta::viewer::ID_ANIM_TIME_SLIDER;
    static constexpr int kTimeLabelId = kolta::viewer::ID_TIME_LABEL;

    explicit CIpProcessEmluatorBar(const QString& title, QWidget* parent = nullptr);

    // The slider and the label once the bar's items are made (null before).
    QSlider* GetSlider() const { return m_pSlider; }
    CToolbarLabel* GetTimeLabel() const { return m_pTimeLabel; }
    void SetSlider(QSlider* slider) { m_pSlider = slider; }
    void SetTimeLabel(CToolbarLabel* label) { m_pTimeLabel = label; }

    // What the user did with the time slider.
    enum class Scroll { PageBack, PageForward, Start, End, ThumbPosition, ThumbTrack, LineStep };
    // Set while a play that the slider paused is to go on once the slider is let go.
    bool m_bResume = false;

private:
    QSlider* m_pSlider = nullptr;
    CToolbarLabel* m_pTimeLabel = nullptr;
};
