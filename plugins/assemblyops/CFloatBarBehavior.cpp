#include "CFloatBarBehavior.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "CGraphOperation.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "MessageIds.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::HBhvBehaviorManager;

namespace {

constexpr int kImageSize = 20;
constexpr int kPageStep = 20;
constexpr int kSliderWidth = 100;
constexpr int kStateUpdateMs = 100;

// The bar's five 20x20 images: loop, reset, play, the slider's place, pause.
QPixmap BarImage(int index) {
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 90, 160);
    p.setPen(QPen(ink, 2));
    p.setBrush(ink);
    switch (index) {
        case 0: {  // loop: a circle with an arrow head
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(4, 4, 12, 12), 90 * 16, 270 * 16);
            p.setBrush(ink);
            p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(14, 4), QPointF(10, 7)}));
            break;
        }
        case 1:  // reset: a bar and a triangle pointing back
            p.drawLine(QPointF(5, 4), QPointF(5, 16));
            p.drawPolygon(QPolygonF({QPointF(15, 4), QPointF(15, 16), QPointF(7, 10)}));
            break;
        case 2:  // play
            p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(6, 17), QPointF(16, 10)}));
            break;
        case 4:  // pause
            p.drawRect(QRectF(5, 4, 3, 12));
            p.drawRect(QRectF(12, 4, 3, 12));
            break;
        default:
            break;
    }
    return pixmap;
}

int Percent(const HBhvBehaviorManager& manager) {
    return int(manager.GetCurrentTickByPercentage());
}

void Send(HWND target, UINT message) {
    if (target) SendMessage(target, message, 0, 0);
}

}  // namespace

// ---- toolbar ----

CBehaviorToolBar::CBehaviorToolBar(CMiniFrameWndBehavior* owner) : QToolBar(owner), m_owner(owner) {
    setObjectName(QStringLiteral("AFX_IDW_TOOLBAR"));
    setIconSize(QSize(kImageSize, kImageSize));
    setFloatable(true);
    setMovable(true);
    // The title a floated bar shows.
    setWindowTitle(Text("播放控制", "Playback"));
    const struct {
        UINT id;
        QString tip;
    } buttons[] = {{playbackbar::kLoop, Text("循环播放", "Loop")},
                   {playbackbar::kReset, Text("播放重置", "Reset")},
                   {playbackbar::kPlayPause, Text("播放|暂停", "Play|Pause")}};
    int image = 0;
    for (const auto& b : buttons) {
        QAction* action = addAction(QIcon(BarImage(image++)), QString());
        action->setToolTip(b.tip);
        action->setCheckable(b.id != playbackbar::kReset);
        const UINT id = b.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (id == playbackbar::kLoop) m_owner->OnLoop();
            if (id == playbackbar::kReset) m_owner->OnReset();
            if (id == playbackbar::kPlayPause) m_owner->OnPlayPause();
            UpdateButtons();
        });
        m_buttons[b.id] = action;
    }
    // The fourth button's place holds the slider.
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("1015"));
    m_slider->setFixedWidth(kSliderWidth);
    m_slider->setRange(0, 100);
    m_slider->setPageStep(kPageStep);
    addWidget(m_slider);
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        const int position = m_slider->sliderPosition();
        switch (action) {
            case QAbstractSlider::SliderPageStepSub:
                m_owner->OnScroll(BarScroll::PageUp, position);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                m_owner->OnScroll(BarScroll::PageDown, position);
                break;
            case QAbstractSlider::SliderToMinimum:
                m_owner->OnScroll(BarScroll::Top, position);
                break;
            case QAbstractSlider::SliderToMaximum:
                m_owner->OnScroll(BarScroll::Bottom, position);
                break;
            case QAbstractSlider::SliderMove:
                m_owner->OnScroll(BarScroll::ThumbTrack, position);
                return;
            default:
                return;
        }
        // A click or key on the groove ends like a drag does.
        m_owner->OnScroll(BarScroll::EndTrack, position);
        if (m_owner->m_pBehaviorManager) m_slider->setSliderPosition(Percent(*m_owner->m_pBehaviorManager));
    });
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { m_owner->OnScroll(BarScroll::EndTrack, m_slider->sliderPosition()); });
    // A floating bar shows no close box.
    connect(this, &QToolBar::topLevelChanged, this, [this](bool floating) {
        if (floating) setWindowFlag(Qt::WindowCloseButtonHint, false);
    });
}

QAction* CBehaviorToolBar::Button(UINT id) const {
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CBehaviorToolBar::UpdateButtons() {
    for (const auto& [id, action] : m_buttons) {
        action->setEnabled(m_owner->IsEnabled(id));
        if (action->isCheckable()) action->setChecked(m_owner->IsChecked(id));
    }
    QAction* play = m_buttons[playbackbar::kPlayPause];
    HBhvBehaviorManager* manager = m_owner->m_pBehaviorManager;
    if (play->isEnabled() && manager) {
        if (manager->m_bPlaying && m_owner->m_iPlayingShown == 0) {
            m_owner->m_iPlayingShown = 1;
            play->setIcon(QIcon(BarImage(4)));
        } else if (!manager->m_bPlaying && m_owner->m_iPlayingShown == 1) {
            m_owner->m_iPlayingShown = 0;
            play->setIcon(QIcon(BarImage(2)));
        }
        play->setChecked(m_owner->m_iPlayingShown == 1);
    }
    m_slider->setEnabled(m_owner->IsEnabled(playbackbar::kSlider));
    if (!m_slider->isEnabled()) m_slider->setValue(0);
}

// ---- frame ----

CMiniFrameWndBehavior::CMiniFrameWndBehavior(QWidget* parent) : QMainWindow(parent) {
    // A main window is a window of its own: inside its dialog it is a child in the placeholder's
    // place, so that no window manager gives it a title bar of the program's name and a place
    // of its choosing over the editor.
    if (parent) setWindowFlags(Qt::Widget);
    setWindowTitle(Text("播放控制", "Playback"));
    // The buttons follow the manager's playing state, as an idle update would.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (m_pToolBar && m_pToolBar->isVisible()) m_pToolBar->UpdateButtons();
    });
    timer->start(kStateUpdateMs);
}

CMiniFrameWndBehavior::~CMiniFrameWndBehavior() {
    m_pBehaviorManager = nullptr;
}

bool CMiniFrameWndBehavior::HasAnimations() const {
    return m_pBehaviorManager && m_pBehaviorManager->HasAnimations();
}

bool CMiniFrameWndBehavior::IsEnabled(UINT) const {
    return HasAnimations();
}

bool CMiniFrameWndBehavior::IsChecked(UINT id) const {
    if (!HasAnimations()) return false;
    if (id == playbackbar::kLoop) return m_pBehaviorManager->m_bLoop;
    if (id == playbackbar::kPlayPause) return m_iPlayingShown == 1;
    return false;
}

void CMiniFrameWndBehavior::OnPlayPause() {
    if (!m_pBehaviorManager) return;
    Send(m_hMainWindow, WM_FRAME_END_COMMANDS);
    if (m_pBehaviorManager->m_bPlayRange) Send(m_hMainWindow, WM_FRAME_APPLY_PLAY_RANGE);
    if (!m_pBehaviorManager->m_bPlaying)
        m_pBehaviorManager->Continue();
    else
        m_pBehaviorManager->Stop(false);
}

void CMiniFrameWndBehavior::OnLoop() {
    if (m_pBehaviorManager) m_pBehaviorManager->m_bLoop = !m_pBehaviorManager->m_bLoop;
}

void CMiniFrameWndBehavior::OnReset() {
    if (!m_pBehaviorManager) return;
    if (SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit) doc->deselectAll(1);
    if (m_pBehaviorManager->m_bPlayRange) Send(m_hMainWindow, WM_FRAME_APPLY_PLAY_RANGE);
    m_pBehaviorManager->Rewind();
    Send(m_hDialog, WM_KEYEDITOR_CLEAR_SELECTION);
}

void CMiniFrameWndBehavior::OnScroll(BarScroll code, int position) {
    HBhvBehaviorManager* manager = m_pBehaviorManager;
    if (!manager) return;
    if (code == BarScroll::LineUp || code == BarScroll::LineDown) return;
    if (m_iResume == 0) m_savedReverse = manager->m_bReverse;
    Send(m_hDialog, WM_KEYEDITOR_CLEAR_SELECTION);
    if (manager->m_bPlaying) {
        manager->Stop(false);
        manager->ScheduleAllAnimations(true);
        manager->m_bReverse = m_savedReverse;
        m_iResume = 1;
    }
    const int p = Percent(*manager);
    switch (code) {
        case BarScroll::PageUp:
            manager->SetCurrentTickByPercentage(float(std::max(p - kPageStep, 0)));
            break;
        case BarScroll::Top:
            manager->SetCurrentTickByPercentage(0);
            break;
        case BarScroll::PageDown:
            manager->SetCurrentTickByPercentage(float(std::min(p + kPageStep, 100)));
            break;
        case BarScroll::Bottom:
            manager->SetCurrentTickByPercentage(100);
            break;
        case BarScroll::ThumbPosition:
        case BarScroll::ThumbTrack:
            // The dragged position shows at once; playback resumes only when the drag ends.
            manager->SetCurrentTickByPercentage(float(position));
            manager->ScheduleAllAnimations(true);
            manager->ExecuteAnimations(manager->GetCurrentTick(), 0);
            break;
        case BarScroll::EndTrack:
            manager->ScheduleAllAnimations(true);
            manager->ExecuteAnimations(manager->GetCurrentTick(), 0);
            if (m_iResume == 1) {
                if (m_savedReverse)
                    manager->ContinueReverse();
                else
                    manager->Continue();
                m_iResume = 0;
            }
            break;
        default:
            return;
    }
    if (m_onPositionChanged) m_onPositionChanged();
}

// ---- placeholder ----

CFloatBarBehavior::CFloatBarBehavior(QWidget* dialog) : QWidget(dialog) {}

CFloatBarBehavior::~CFloatBarBehavior() {
    m_pBehaviorManager = nullptr;
    if (m_pMiniFrame) m_pMiniFrame->m_pBehaviorManager = nullptr;
}

void CFloatBarBehavior::Attach() {
    if (m_pMiniFrame) return;
    const QRect place = geometry();
    hide();
    m_pMiniFrame = new CMiniFrameWndBehavior(parentWidget());
    m_pMiniFrame->m_pBehaviorManager = m_pBehaviorManager;
    m_pMiniFrame->setGeometry(place);
    m_pToolBar = new CBehaviorToolBar(m_pMiniFrame);
    m_pMiniFrame->addToolBar(Qt::TopToolBarArea, m_pToolBar);
    m_pMiniFrame->m_pToolBar = m_pToolBar;
    m_pMiniFrame->show();
    m_pToolBar->UpdateButtons();
}

void CFloatBarBehavior::SetBehaviorManager(HBhvBehaviorManager* manager) {
    m_pBehaviorManager = manager;
    if (m_pMiniFrame) {
        m_pMiniFrame->m_pBehaviorManager = manager;
        m_pMiniFrame->m_iResume = 0;
    }
}

void CFloatBarBehavior::SetWindows(HWND mainWindow, HWND dialog) {
    if (!m_pMiniFrame) return;
    m_pMiniFrame->m_hMainWindow = mainWindow;
    m_pMiniFrame->m_hDialog = dialog;
}

void CFloatBarBehavior::RefreshPlaybackBar() {
    if (!m_pToolBar || !m_pToolBar->isVisible()) return;
    QSlider* slider = m_pToolBar->Slider();
    slider->setEnabled(true);
    if (m_pMiniFrame && m_pBehaviorManager && m_pBehaviorManager->HasAnimations()) {
        const int percent = Percent(*m_pBehaviorManager);
        if (slider->value() != percent) slider->setValue(percent);
    } else {
        slider->setValue(0);
    }
    m_pToolBar->UpdateButtons();
}
