#pragma once

#include <QWidget>

class QSlider;
class QStackedWidget;
class QTabBar;
class QHBoxLayout;

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

// The frame's ribbon area: a row of category tabs over a stack of panels, empty until the
// ribbon layout adds its categories; it holds the animation time slider and the loop flag.
class CProcessEmluatorBar : public QWidget {
public:
    explicit CProcessEmluatorBar(QWidget* parent = nullptr);

    QTabBar* TabBar() const { return m_tabs; }
    QStackedWidget* Panels() const { return m_panels; }
    // The row of the tabs: the application button at its left, elements at its right.
    void SetMainButton(QWidget* button);
    QWidget* TabRowArea() const { return m_tabRowArea; }
    // Adds a category tab with its (empty) panel row; returns the panel row.
    QWidget* AddCategory(const QString& caption);

    // The time slider (control 1015), made once; width 100.
    QSlider* CreateTimeSlider();
    QSlider* TimeSlider() const { return m_slider; }

    bool IsLoop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    // Plays the animation on when it stands still (the frame hears of a play range first
    // through `notifyRange`), else stops it. Nothing without an animation.
    void TogglePlay(NS_AnimEngine::HBhvBehaviorManager* animation, void (*notifyRange)(void*), void* context);
    // Back to the start; the slider to 0.
    void RewindAnimation(NS_AnimEngine::HBhvBehaviorManager* animation);
    // The speed list the frame fills (0.5x, 1x, 2x, 4x): the value is ten times the entry's speed,
    // the normal speed for an entry outside the list.
    static int SpeedValueOfEntry(int entry);
    // A new entry chosen: the animation's speed value follows it (nothing without one).
    static void OnSpeedChange(NS_AnimEngine::HBhvBehaviorManager* animation, int entry);

private:
    QTabBar* m_tabs;
    QStackedWidget* m_panels;
    QWidget* m_tabRowArea;
    QSlider* m_slider = nullptr;
    bool m_loop = false;
    QHBoxLayout* m_tabRow = nullptr;
};
