#include "CProcessEmluatorBar.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <iterator>

#include "HBhvBehaviorManager.h"
#include "KoltaViewerIds.h"

using NS_AnimEngine::HBhvBehaviorManager;

CProcessEmluatorBar::CProcessEmluatorBar(QWidget* parent)
    : QWidget(parent),
      m_tabs(new QTabBar(this)),
      m_panels(new QStackedWidget(this)),
      m_tabRowArea(new QWidget(this)) {
    setObjectName(QStringLiteral("ribbon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs->setObjectName(QStringLiteral("ribbonTabs"));
    m_tabs->setDrawBase(true);
    m_panels->setObjectName(QStringLiteral("ribbonPanels"));
    // The ribbon's height is kept while it has no categories, so the frame's layout does
    // not move when the ribbon layout fills it.
    m_tabs->setMinimumHeight(24);
    m_panels->setFixedHeight(92);
    m_panels->setFrameShape(QFrame::StyledPanel);
    m_tabRowArea->setObjectName(QStringLiteral("ribbonTabRow"));
    m_tabRow = new QHBoxLayout;
    m_tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabRow->addWidget(m_tabs);
    m_tabRow->addStretch(1);
    m_tabRow->addWidget(m_tabRowArea);
    layout->addLayout(m_tabRow);
    layout->addWidget(m_panels);
    connect(m_tabs, &QTabBar::currentChanged, m_panels, &QStackedWidget::setCurrentIndex);
}

QWidget* CProcessEmluatorBar::AddCategory(const QString& caption) {
    auto* row = new QWidget(m_panels);
    m_panels->addWidget(row);
    m_tabs->addTab(caption);
    return row;
}

void CProcessEmluatorBar::SetMainButton(QWidget* button) {
    button->setParent(this);
    m_tabRow->insertWidget(0, button);
}

QSlider* CProcessEmluatorBar::CreateTimeSlider() {
    if (!m_slider) {
        m_slider = new QSlider(Qt::Horizontal, this);
        m_slider->setObjectName(QStringLiteral("timeSlider%1").arg(kolta::viewer::ID_ANIM_TIME_SLIDER));
        m_slider->setFixedWidth(100);
        m_slider->setRange(0, 100);
        m_slider->hide();
    }
    return m_slider;
}

void CProcessEmluatorBar::TogglePlay(HBhvBehaviorManager* animation, void (*notifyRange)(void*),
                                     void* context) {
    if (!animation) return;
    if (animation->m_bPlaying) {
        animation->Stop(false);
        return;
    }
    if (animation->m_bPlayRange && notifyRange) notifyRange(context);
    animation->Continue();
}

void CProcessEmluatorBar::RewindAnimation(HBhvBehaviorManager* animation) {
    if (!animation) return;
    animation->Rewind();
    if (m_slider) m_slider->setValue(0);
}

int CProcessEmluatorBar::SpeedValueOfEntry(int entry) {
    static constexpr int kValues[] = {5, 10, 20, 40};
    return entry >= 0 && entry < int(std::size(kValues)) ? kValues[entry] : 10;
}

void CProcessEmluatorBar::OnSpeedChange(HBhvBehaviorManager* animation, int entry) {
    if (animation) animation->m_iTicksPerSecond = SpeedValueOfEntry(entry);
}
