#pragma once

#include <QToolBar>

class CToolbarLabel;
class QSlider;

// The compact frame's animation bar: the play controls, the time slider (id 1015) over a
// 100-pixel gap and the time label (id 1242), the range and speed controls.
class CIpProcessEmluatorBar : public QToolBar {
public:
    static constexpr int kSliderId = 1015;
    static constexpr int kTimeLabelId = 1242;

    explicit CIpProcessEmluatorBar(const QString& title, QWidget* parent = nullptr);

    // The slider and the label once the bar's items are made (null before).
    QSlider* GetSlider() const { return m_pSlider; }
    CToolbarLabel* GetTimeLabel() const { return m_pTimeLabel; }
    void SetSlider(QSlider* slider) { m_pSlider = slider; }
    void SetTimeLabel(CToolbarLabel* label) { m_pTimeLabel = label; }

private:
    QSlider* m_pSlider = nullptr;
    CToolbarLabel* m_pTimeLabel = nullptr;
};
