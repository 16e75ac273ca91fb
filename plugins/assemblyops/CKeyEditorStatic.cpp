#include "CKeyEditorStatic.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "AssemblyOpsCmd.h"
#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "MessageIds.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::VArray;

namespace {

constexpr int kScrollHeight = 20;
constexpr int kRightMargin = 7;
constexpr int kEdgeInset = 1;  // the system edge width less one
constexpr UINT kSelectionChanged = WM_USER + 106;
// The vertical scroll notice the tree scrolls along by (code in the low word, row in the high).
constexpr UINT kVScroll = 0x0115;
constexpr UINT kThumbPosition = 4;

struct Colours {
    QColor top, bottom;
};
const Colours kKeyColours{{250, 176, 76}, {250, 246, 203}};
const Colours kSelectedColours{{255, 0, 0}, {255, 170, 170}};

Colours RowColours(const HBhvAnimation& animation) {
    const std::string& type = animation.GetTarget().GetType();
    if (type == "CAMERA") return {{255, 255, 128}, {255, 255, 200}};
    if (type == "CLIP") return {{50, 180, 180}, {90, 240, 240}};
    if (type == "IMAGE") return {{240, 150, 0}, {240, 220, 170}};
    if (animation.GetInterpolator("Pos")) return {{237, 117, 175}, {241, 184, 212}};
    if (animation.GetInterpolator("QuatRot")) return {{128, 128, 255}, {185, 185, 255}};
    if (animation.GetInterpolator("Visible")) return {{128, 255, 128}, {185, 255, 185}};
    if (animation.GetInterpolator("Color")) return {{255, 150, 70}, {255, 200, 150}};
    if (animation.GetInterpolator() && animation.GetInterpolator()->GetType() == "Sound")
        return {{0, 128, 255}, {70, 160, 255}};
    return {{128, 128, 255}, {185, 185, 255}};
}

// A rounded black box over left..right, top..bottom (right and bottom outside) with a vertical
// gradient inside.
void Box(QPainter& p, int left, int top, int right, int bottom, const Colours& colours) {
    const QRect outer(left, top, right - left, bottom - top);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawRoundedRect(outer.adjusted(0, 0, -1, -1), 2.5, 2.5);
    const QRect inner = outer.adjusted(kEdgeInset, kEdgeInset, -kEdgeInset, -kEdgeInset);
    QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
    gradient.setColorAt(0, colours.top);
    gradient.setColorAt(1, colours.bottom);
    p.fillRect(inner, gradient);
}

std::vector<int> Slice(const std::vector<int>& v, std::size_t from, std::size_t to) {
    return std::vector<int>(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(to));
}

bool Shrinks(int part, int shift) {
    return (part == 0 && shift > 0) || (part == 1 && shift < 0);
}

// Reduces shift to the scaling limit of snapshot and current ticks from..to (inclusive).
int LimitByScale(const std::vector<int>& s, const std::vector<int>& t, std::size_t from, std::size_t to,
                 int part, int shift) {
    const std::size_t end = std::min({to + 1, s.size(), t.size()});
    if (from >= end) return shift;
    int limit = CKeyEditorStatic::ScaleLimit(Slice(s, from, end), Slice(t, from, end), part != 1);
    if (shift < 0) limit = -limit;
    return std::abs(limit) < std::abs(shift) ? limit : shift;
}

}  // namespace

CKeyEditorStatic::CKeyEditorStatic(QWidget* parent) : QWidget(parent) {
    m_pAnimationAPI = CAnimationAPI::GetInstance(nullptr, nullptr);
    setMouseTracking(false);
}

CKeyEditorStatic::~CKeyEditorStatic() {
    ClearClipboard();
}

void CKeyEditorStatic::ResetForDocument(SoKAF_MainDoc* document) {
    m_pSceneDocument = document;
    // The copied keys belong to the animations of the manager shown so far.
    ClearClipboard();
    m_fZoom = 1.0f;
    m_iMoveTick = m_iMoveRow = -1;
    m_bMoveFrame = m_bButtonDown = false;
    m_iCurRow = m_iAnchorRow = 0;
    m_iRowCount = 0;
    m_rowTable.clear();
    m_iCurTick = m_iAnchorTick = 0;
    if (!m_pAnimationAPI) m_pAnimationAPI = CAnimationAPI::GetInstance(nullptr, nullptr);
    m_pAEManager = m_pAnimationAPI ? m_pAnimationAPI->GetAEManager() : nullptr;
    m_pBehaviorManager = nullptr;
    if (m_pAEManager) {
        m_pAEManager->StartListAnimEngQuery();
        m_pBehaviorManager = m_pAEManager->GetCurrentAE();
    }
    if (!m_hScroll) {
        m_hScroll = new QScrollBar(Qt::Horizontal, this);
        m_vScroll = new QScrollBar(Qt::Vertical, this);
        m_vScroll->setFixedWidth(0);
        connect(m_hScroll, &QScrollBar::valueChanged, this, [this] { RepaintAll(); });
        connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int row) {
            RepaintAll();
            if (m_hParent)
                SendMessage(m_hParent, kVScroll, WPARAM(kThumbPosition | (unsigned(row) << 16)), 0);
        });
        resizeEvent(nullptr);
    }
    m_hScroll->setValue(0);
    m_vScroll->setValue(0);
    RepaintAll();
}

void CKeyEditorStatic::RepaintAll() {
    update(0, 0, m_iDrawWidth, m_iDrawHeight);
}

int CKeyEditorStatic::PlayCursorX() const {
    float tick = m_pBehaviorManager->GetCurrentTick();
    if (m_pBehaviorManager->m_bPlaying)
        tick = std::clamp(tick, m_pBehaviorManager->GetDefaultActiveAniFirstTick(),
                          m_pBehaviorManager->GetDefaultActiveAniLastTick());
    return int((tick - float(m_iFirstTick)) * float(m_iCellWidth) * m_fZoom) + m_iCellWidth / 2;
}

void CKeyEditorStatic::UpdatePlayCursor() {
    if (!m_pBehaviorManager) return;
    const int x = PlayCursorX(), h = m_iCellWidth / 2;
    QRect strip = x - h - 1 < 0 ? QRect(QPoint(0, 0), QPoint(m_iCellWidth + 2, m_iDrawHeight))
                                : QRect(QPoint(x - h - 1, 0), QPoint(x + h + 1, m_iDrawHeight));
    QRect dirty = m_cursorStrip.isNull() ? strip : m_cursorStrip;
    if (strip.left() < dirty.left())
        dirty.setLeft(strip.left());
    else
        dirty.setRight(std::max(dirty.right(), strip.right()));
    update(dirty);
    m_cursorStrip = strip;
}

float CKeyEditorStatic::PointToTick(int x, int y) const {
    const float w = float(m_iCellWidth);
    float t = float(x) / m_fZoom / w + float(m_iFirstTick);
    if (m_fZoom < 1.0f) {
        const int row = RowAt(y);
        if (row < m_iRowCount && std::size_t(row) < m_rows.Count() && m_rows[std::size_t(row)]) {
            const auto& timeline = m_rows[std::size_t(row)]->GetTimeline();
            const int low = int(float(x - m_iCellWidth) / m_fZoom / w + float(m_iFirstTick));
            for (int tick = int(t); tick >= low; --tick)
                if (timeline.CheckKeyframe(tick) >= 0) {
                    t = float(tick);
                    break;
                }
        }
    }
    return t < 0 ? 0 : t;
}

int CKeyEditorStatic::RowAt(int y) const {
    int row = std::max(0, (y - kRulerHeight) / kRowHeight + m_iFirstRow);
    if (m_rows.Count() > 0) row = std::min(row, int(m_rows.Count()) - 1);
    return row;
}

void CKeyEditorStatic::ShowAtTick(float tick) {
    if (!m_pBehaviorManager || (m_pAnimationAPI && m_pAnimationAPI->m_bDrag)) return;
    const bool reverse = m_pBehaviorManager->m_bReverse;
    const bool playing = m_pBehaviorManager->m_bPlaying;
    if (playing) m_pBehaviorManager->Stop(false);
    m_pBehaviorManager->ScheduleAllAnimations(false);
    m_pBehaviorManager->ExecuteAnimations(tick, 0);
    if (playing) {
        if (reverse)
            m_pBehaviorManager->ContinueReverse();
        else
            m_pBehaviorManager->Continue();
    }
}

void CKeyEditorStatic::EnsureTickVisible(HBhvAnimation* animation, int tick) {
    if (!m_hScroll) return;
    m_iFirstTick = m_hScroll->value();
    m_iFirstRow = m_vScroll->value();
    const int last = m_iFirstTick + int(float(m_iDrawWidth / m_iCellWidth - 10) / m_fZoom);
    if (tick > last || tick < m_iFirstTick) {
        int position = tick;
        if (m_pBehaviorManager) position = std::min(position, m_pBehaviorManager->GetAllAniLastTick());
        m_hScroll->setValue(std::max(position, 0));
    }
    if (animation) {
        const int row = RowIndexOf(animation);
        if (row > m_iFirstRow + (m_iDrawHeight - 36) / kRowHeight || row < m_iFirstRow)
            m_vScroll->setValue(row);
    }
}

bool CKeyEditorStatic::ClickSelect(HBhvAnimation* animation, int tick, int& code, bool ctrl) {
    code = kSelectDone;
    if (m_iCurRow == m_iAnchorRow && m_iCurTick == m_iAnchorTick)
        return SelectAtTick(m_selection, animation, tick, m_pressTicks, code, m_bButtonDown, ctrl);
    if (m_bButtonDown) return false;
    VArray<HBhvAnimation*> band;
    const int low = std::min(m_iCurRow, m_iAnchorRow), high = std::max(m_iCurRow, m_iAnchorRow);
    for (int row = low; row <= high; ++row)
        if (row >= 0 && std::size_t(row) < m_rowTable.size()) band.Append(m_rowTable[std::size_t(row)]);
    return SelectTickRange(m_selection, band, std::min(m_iCurTick, m_iAnchorTick),
                           std::max(m_iCurTick, m_iAnchorTick), code);
}

int CKeyEditorStatic::FindRowByTarget(const std::string& target, const std::string& interpolator) const {
    NS_AnimEngine::HBhvTargetObject wanted;
    if (!NS_AnimEngine::HBhvTargetObject::FromText(target, wanted)) return m_iRowCount;
    for (int row = 0; row < m_iRowCount && std::size_t(row) < m_rowTable.size(); ++row) {
        const HBhvAnimation* animation = m_rowTable[std::size_t(row)];
        if (animation && animation->GetInterpolator(interpolator) && animation->GetTarget().IsEqual(wanted))
            return row;
    }
    return m_iRowCount;
}

int CKeyEditorStatic::RowIndexOf(const HBhvAnimation* animation) const {
    for (std::size_t i = 0; i < m_rows.Count(); ++i)
        if (m_rows[i] == animation) return int(i);
    return m_iRowCount;
}

void CKeyEditorStatic::DeleteRowAnimation(int row) {
    if (row < 0 || std::size_t(row) >= m_rowTable.size() || !m_pBehaviorManager) return;
    HBhvAnimation* animation = m_rowTable[std::size_t(row)];
    m_rowTable[std::size_t(row)] = nullptr;
    for (std::size_t i = 0; i < m_rows.Count(); ++i)
        if (m_rows[i] == animation) m_rows[i] = nullptr;
    if (animation) m_pBehaviorManager->DeleteAnimation(animation);
}

// ---- mouse ----

void CKeyEditorStatic::Press(int x, int y) {
    if (!m_pBehaviorManager) return;
    if (!m_pAnimationAPI) m_pAnimationAPI = CAnimationAPI::GetInstance(nullptr, nullptr);
    const float t = PointToTick(x, y);
    const int row = RowAt(y);
    m_iMoveTick = m_iMoveRow = -1;
    if (x < 0 && y >= kRulerHeight) m_iCurRow = m_iAnchorRow = row;
    if (x > 0) {
        m_bButtonDown = true;
        if (y <= kRulerHeight) {
            m_pBehaviorManager->SetCurrentTick(float(int(t)));
            m_iCurTick = m_iAnchorTick = int(t);
            ShowAtTick(t);
            m_bRulerDrag = true;
        } else {
            m_iCurTick = m_iAnchorTick = int(t);
            m_iCurRow = m_iAnchorRow = row;
            if (m_bMoveFrame) {
                m_iMoveTick = int(t);
                m_iMoveRow = row;
            }
        }
    }
    if (m_iCurRow < m_iRowCount && std::size_t(m_iCurRow) < m_rowTable.size()) {
        if (HBhvAnimation* animation = m_rowTable[std::size_t(m_iCurRow)]) {
            SnapshotTicks(m_pressTicks, *animation);
            if (!animation->GetInterpolator()) RefreshTickSnapshots(m_selection, animation);
        }
    }
    for (std::size_t i = 0; i < m_selection.selected.Count(); ++i) {
        AnimationStruct* entry = m_selection.selected[i];
        if (m_iCurRow < int(m_rowTable.size()) && m_iCurRow >= 0 &&
            entry->animation == m_rowTable[std::size_t(m_iCurRow)])
            continue;
        SnapshotTicks(entry->ticks, *entry->animation);
        if (!entry->animation->GetInterpolator()) RefreshTickSnapshots(m_selection, entry->animation);
    }
}

void CKeyEditorStatic::Move(int x, int y, bool leftDown, bool ctrl) {
    if (!leftDown) m_bButtonDown = false;
    if (!m_bButtonDown || !m_pBehaviorManager) return;
    const float t = PointToTick(x, y);
    const int row = RowAt(y);
    if (m_iMoveRow == -1) m_iMoveRow = row;
    if (m_bRulerDrag) {
        m_pBehaviorManager->SetCurrentTick(t);
        m_iCurTick = m_iAnchorTick = int(t);
        ShowAtTick(t);
        RepaintAll();
        return;
    }
    if (x > 0 && y >= kRulerHeight && !m_bMoveFrame) {
        m_iAnchorTick = int(t);
        m_iAnchorRow = row;
    }
    if (x > 0 && y >= kRulerHeight && m_bMoveFrame && m_iMoveTick >= 0) {
        HBhvAnimation* animation = m_iCurRow >= 0 && std::size_t(m_iCurRow) < m_rowTable.size()
                                       ? m_rowTable[std::size_t(m_iCurRow)]
                                       : nullptr;
        if (animation && !ctrl && std::fabs(t - float(m_iMoveTick)) < float(m_iCellWidth)) {
            const bool had = FindSelection(m_selection.selected, animation) >= 0;
            int code = 0;
            ClickSelect(animation, int(t), code);
            if (!had) RefreshTickSnapshots(m_selection, animation);
        }
        MoveRows(m_iMoveRow, m_iMoveTick, int(t) - m_iMoveTick);
        if (m_hMainWindow) PostMessage(m_hMainWindow, WM_USER + 162, 0, 0);
    }
    RepaintAll();
}

void CKeyEditorStatic::AfterClickSelect(bool selected, int code) {
    if (selected && m_hParent) SendMessage(m_hParent, kSelectionChanged, 0, 0);
    if (!selected && code == kSelectParentChild)
        assemblyops::ShowMessage(
            Text(L"父项和子项不可同时选择！", L"A group and its members cannot be selected together!"));
}

void CKeyEditorStatic::Release(int x, int y, bool ctrl) {
    m_bButtonDown = false;
    if (m_iCurRow < m_iRowCount && std::size_t(m_iCurRow) < m_rowTable.size()) {
        int code = 0;
        const bool selected =
            ClickSelect(m_rowTable[std::size_t(m_iCurRow)], int(PointToTick(x, y)), code, ctrl);
        AfterClickSelect(selected, code);
    }
    if (x > 0 && y >= kRulerHeight) {
        m_iAnchorTick = m_iCurTick;
        m_iAnchorRow = m_iCurRow;
    }
    m_bRulerDrag = false;
    RepaintAll();
}

void CKeyEditorStatic::RightRelease(int x, int y, bool ctrl) {
    const int row = RowAt(y);
    if (row >= m_iRowCount || std::size_t(row) >= m_rowTable.size()) return;
    HBhvAnimation* animation = m_rowTable[std::size_t(row)];
    if (FindSelection(m_selection.selected, animation) == -1) {
        int code = 0;
        AfterClickSelect(ClickSelect(animation, int(PointToTick(x, y)), code, ctrl), code);
        RepaintAll();
    }
    if (animation && m_onRowMenu) m_onRowMenu(animation);
}

void CKeyEditorStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Press(event->pos().x(), event->pos().y());
}

void CKeyEditorStatic::mouseMoveEvent(QMouseEvent* event) {
    Move(event->pos().x(), event->pos().y(), event->buttons() & Qt::LeftButton,
         event->modifiers() & Qt::ControlModifier);
}

void CKeyEditorStatic::mouseReleaseEvent(QMouseEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->button() == Qt::LeftButton) Release(event->pos().x(), event->pos().y(), ctrl);
    if (event->button() == Qt::RightButton) RightRelease(event->pos().x(), event->pos().y(), ctrl);
}

// ---- moving key frames ----

void CKeyEditorStatic::MoveRows(int row, int moveTick, int shift) {
    const int low = std::min(m_iCurRow, m_iAnchorRow), high = std::max(m_iCurRow, m_iAnchorRow);
    const auto rowAnimation = [this](int r) {
        return r >= 0 && r < m_iRowCount && std::size_t(r) < m_rowTable.size() ? m_rowTable[std::size_t(r)]
                                                                               : nullptr;
    };
    if (m_iCurRow != m_iAnchorRow && row >= low && row <= high) {
        if (m_iCurRow <= m_iAnchorRow)
            for (int r = m_iCurRow; r <= m_iAnchorRow; ++r)
                if (HBhvAnimation* animation = rowAnimation(r)) MoveSelectedKeys(animation, moveTick, shift);
    } else if (HBhvAnimation* animation = rowAnimation(row)) {
        MoveSelectedKeys(animation, moveTick, shift);
    }
    RepaintAll();
    if (m_pAnimationAPI) m_pAnimationAPI->AutoSaveAEFile();
}

void CKeyEditorStatic::MoveSelectedKeys(HBhvAnimation* animation, int moveTick, int shift) {
    const AnimationStruct* moved = FindSelectionEntry(m_selection.selected, animation);
    if (!moved || !m_pBehaviorManager) return;
    int part = -1;
    const std::vector<int>& ticks = moved->ticks.ToVector();
    if (moved->selType == AnimationStruct::Whole) {
        part = ticks.empty() ? 2 : moveTick == ticks.front() ? 0 : moveTick == ticks.back() ? 1 : 2;
    } else if (moved->selType == AnimationStruct::Ranges) {
        for (std::size_t i = 0; i < moved->ranges.Count(); ++i) {
            const auto* range = moved->ranges[i];
            if (std::size_t(range->begin) < ticks.size() && ticks[std::size_t(range->begin)] == moveTick)
                part = 0;
            else if (std::size_t(range->end) < ticks.size() && ticks[std::size_t(range->end)] == moveTick)
                part = 1;
            else
                part = 2;
        }
    }
    for (std::size_t i = 0; i < m_selection.selected.Count(); ++i) {
        const AnimationStruct* entry = m_selection.selected[i];
        const int a = LimitShift(*entry, shift, part);
        if (a == 0 || !entry->animation || entry->animation->IsLocked(true)) continue;
        if (!entry->animation->GetChildren().empty()) {
            std::vector<HBhvAnimation*> leaves;
            NS_AnimEngine::HBhvUtility::GetTailChildAnimationList(entry->animation, leaves, false);
            for (HBhvAnimation* leaf : leaves) {
                const int index = FindSnapshot(m_selection, leaf);
                if (leaf->IsLocked(true) || index < 0) continue;
                const AnimationStruct* snapshot = m_selection.snapshots[std::size_t(index)];
                const int a2 = LimitShift(*snapshot, shift, part);
                if (a2 != 0)
                    AdjustTicks(leaf->GetTimeline(), part, a2, AnimationStruct::Whole, snapshot->keyIndexes,
                                snapshot->ticks, snapshot->ranges);
            }
        } else {
            AdjustTicks(entry->animation->GetTimeline(), part, a, moved->selType, entry->keyIndexes,
                        entry->ticks, entry->ranges);
        }
    }
    const int last = m_pBehaviorManager->GetAllAniLastTick();
    if (m_pBehaviorManager->m_fRangeEnd > float(last)) m_pBehaviorManager->m_fRangeEnd = float(last);
}

bool CKeyEditorStatic::AdjustTicks(NS_AnimEngine::HBhvTimeline& timeline, int part, int shift, int type,
                                   const VArray<int>& keyIndexes, const VArray<int>& snapshot,
                                   const VArray<NS_AnimEngine::CTimeLineRange*>& ranges) {
    const std::vector<int>& s = snapshot.ToVector();
    if (s.empty() || s.size() != timeline.Ticks().size()) return false;
    std::vector<int> moved = s;
    // Keys from..to (inclusive): shifted together, or one end moved and the others spread.
    const auto span = [&](std::size_t from, std::size_t to) {
        if (to >= s.size() || from > to) return;
        if (part != 0 && part != 1) {
            for (std::size_t i = from; i <= to; ++i) moved[i] = s[i] + shift;
            return;
        }
        const double b = s[from], c = s[to];
        const double nb = part == 0 ? b + shift : b, nc = part == 1 ? c + shift : c;
        if (c == b) return;
        for (std::size_t i = from; i <= to; ++i)
            moved[i] = int(std::lround(nb + (s[i] - b) * (nc - nb) / (c - b)));
    };
    if (type == AnimationStruct::Keys) {
        for (std::size_t i = 0; i < keyIndexes.Count(); ++i)
            if (keyIndexes[i] >= 0 && std::size_t(keyIndexes[i]) < s.size())
                moved[std::size_t(keyIndexes[i])] = s[std::size_t(keyIndexes[i])] + shift;
    } else if (type == AnimationStruct::Ranges) {
        for (std::size_t i = 0; i < ranges.Count(); ++i)
            if (ranges[i] && ranges[i]->begin >= 0)
                span(std::size_t(ranges[i]->begin), std::size_t(ranges[i]->end));
    } else {
        span(0, s.size() - 1);
    }
    return timeline.SetTicks(std::move(moved));
}

// ---- key arithmetic ----

std::string CKeyEditorStatic::RulerLabel(int tick, int ticksPerSecond, float zoom) {
    const float seconds = float(tick) / float(ticksPerSecond > 0 ? ticksPerSecond : 10) / zoom;
    char text[64];
    if (seconds <= 60) {
        std::snprintf(text, sizeof text, "%.2f\"", double(seconds));
    } else {
        const int whole = int(seconds);
        if (seconds < 3600)
            std::snprintf(text, sizeof text, "%d:%d\"", whole / 60, whole % 60);
        else
            std::snprintf(text, sizeof text, "%d:%d:%d\"", whole / 3600, whole / 60 % 60, whole % 60);
    }
    return text;
}

int CKeyEditorStatic::ScaleLimit(const std::vector<int>& s, const std::vector<int>& t, bool first) {
    const std::size_t n = s.size();
    if (n == 0 || t.size() != n) return 0;
    const int b = s[0], c = s[n - 1];
    if (b + 1 == c) return 0;
    bool found = false;
    int smallest = 0;
    const auto take = [&](int numerator, int denominator) {
        int g = numerator / denominator;
        if (numerator % denominator == 0) --g;
        smallest = found ? std::min(smallest, g) : g;
        found = true;
    };
    if (first) {
        for (std::size_t i = n - 1; i >= 1; --i)
            if (s[i - 1] != c) take((t[i] - s[i - 1]) * (c - b), c - s[i - 1]);
    } else {
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (s[i + 1] != b) take((s[i + 1] - t[i]) * (c - b), s[i + 1] - b);
    }
    return smallest;
}

int CKeyEditorStatic::LimitShift(const AnimationStruct& entry, int shift, int part) {
    if (!entry.animation || entry.ticks.Count() == 0) return shift;
    const std::vector<int>& s = entry.ticks.ToVector();
    const std::vector<int>& t = entry.animation->GetTimeline().Ticks();
    if (entry.selType == AnimationStruct::Whole) {
        if (part != 1 && shift + s[0] < 0) shift = -s[0];
        if (Shrinks(part, shift)) shift = LimitByScale(s, t, 0, s.size() - 1, part, shift);
        return shift;
    }
    if (entry.selType == AnimationStruct::Keys) {
        for (std::size_t i = 0; i < entry.keyIndexes.Count(); ++i) {
            const int k = entry.keyIndexes[i];
            if (k < 0 || std::size_t(k) >= s.size()) continue;
            const int e = s[std::size_t(k)];
            if (part != 1 && k == 0 && shift + e < 0) {
                shift = -e;
            } else if (k > 0 && std::size_t(k) <= t.size() && t[std::size_t(k) - 1] >= e + shift) {
                shift = t[std::size_t(k) - 1] - e + 1;
            } else if (std::size_t(k) + 1 < t.size() && e + shift >= t[std::size_t(k) + 1]) {
                shift = t[std::size_t(k) + 1] - e - 1;
            }
        }
        return shift;
    }
    for (std::size_t i = 0; i < entry.ranges.Count(); ++i) {
        const NS_AnimEngine::CTimeLineRange* range = entry.ranges[i];
        if (!range || range->begin < 0 || range->end < range->begin) continue;
        const std::size_t b = std::size_t(range->begin), f = std::size_t(range->end);
        if (Shrinks(part, shift)) {
            shift = LimitByScale(s, t, b, f, part, shift);
            continue;
        }
        if (b >= s.size()) continue;
        if (b == 0 && shift + s[0] < 0) {
            shift = -s[0];
        } else if (b > 0 && s[b - 1] >= shift + s[b]) {
            shift = s[b - 1] - s[b] + 1;
        } else if (f > 0 && f + 1 < s.size() && shift + s[f] >= s[f + 1]) {
            shift = s[f + 1] - s[f] - 1;
        }
    }
    return shift;
}

// ---- painting ----

void CKeyEditorStatic::resizeEvent(QResizeEvent*) {
    m_iDrawWidth = width() - kRightMargin;
    m_iDrawHeight = height() - kScrollHeight;
    if (m_hScroll) {
        m_hScroll->setGeometry(0, m_iDrawHeight, m_iDrawWidth, kScrollHeight);
        m_vScroll->setGeometry(m_iDrawWidth, kRulerHeight, 0, std::max(0, m_iDrawHeight - kRulerHeight));
    }
    RepaintAll();
}

void CKeyEditorStatic::UpdateScrollRanges() {
    const QSignalBlocker blockH(m_hScroll), blockV(m_vScroll);
    const int visibleTicks = int(float(m_iDrawWidth / m_iCellWidth - 10) / m_fZoom);
    if (m_pBehaviorManager && m_pBehaviorManager->GetAllAniLastTick() > visibleTicks) {
        m_hScroll->setRange(0, m_pBehaviorManager->GetAllAniLastTick());
        m_hScroll->setPageStep(int(100 / m_fZoom));
        m_hScroll->setEnabled(true);
    } else {
        m_hScroll->setRange(0, 0);
        m_hScroll->setEnabled(false);
    }
    const int rowMax = int(m_rows.Count()) - (m_iDrawHeight - 36) / kRowHeight;
    if (m_pBehaviorManager && rowMax > 0) {
        m_vScroll->setRange(0, rowMax);
        m_vScroll->setEnabled(true);
    } else {
        m_vScroll->setRange(0, 0);
        m_vScroll->setEnabled(false);
    }
    m_iFirstTick = m_hScroll->value();
    m_iFirstRow = m_vScroll->value();
}

void CKeyEditorStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

QImage CKeyEditorStatic::Render() {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().window().color());
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void CKeyEditorStatic::Paint(QPainter& painter) {
    if (!m_hScroll) return;
    UpdateScrollRanges();
    m_iRowCount = 0;
    m_rowTable.clear();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(QPoint(0, kRulerHeight), QPoint(m_iDrawWidth - 1, m_iDrawHeight - 1)));
    PaintRuler(painter);
    if (m_pBehaviorManager) {
        PaintRows(painter);
        PaintRubberBand(painter);
        PaintPlayCursor(painter);
    }
}

void CKeyEditorStatic::PaintRuler(QPainter& p) const {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setStyleHint(QFont::SansSerif);
    p.setFont(font);
    const QColor grey(192, 192, 192);
    p.fillRect(QRect(0, 0, m_iDrawWidth, kRulerHeight), grey);
    p.setPen(Qt::black);
    const int first = int(float(m_iFirstTick) * m_fZoom), w = m_iCellWidth, h = w / 2;
    const int tps = m_pBehaviorManager ? m_pBehaviorManager->m_iTicksPerSecond : 10;
    for (int x = h; x < m_iDrawWidth; x += w) {
        const int tick = first + (x - h) / w;
        if (tick % 5 != 0) {
            p.drawLine(x, 11, x, 15);
            continue;
        }
        p.drawLine(x, 7, x, 15);
        if (tick % 10 == 0)
            p.drawText(QPoint(x + 3, p.fontMetrics().ascent()),
                       QString::fromStdString(RulerLabel(tick, tps, m_fZoom)));
    }
}

void CKeyEditorStatic::PaintRows(QPainter& p) {
    const int w = m_iCellWidth;
    const int lastRow = m_iFirstRow + VisibleRows() - 1;
    const float visibleTicks = float(m_iDrawWidth / w) / m_fZoom;
    const auto bar = [&](int cell, int span, int place, const Colours& colours) {
        const int x0 = int(float(cell) * m_fZoom * float(w));
        int right = x0 + w / 2 + int(float(w) * m_fZoom * float(span)) + 2;
        const int left = std::max(x0 + 1, 0);
        if (right < 0 || left > m_iDrawWidth || place < 0) return;
        right = std::min(right, m_iDrawWidth);
        Box(p, left, kRowHeight * place + 17, right, kRowHeight * place + 31, colours);
    };
    const auto key = [&](int cell, int place, const Colours& colours) {
        const int x = int(m_fZoom * float(cell) * float(w));
        Box(p, x + 1, kRowHeight * place + 17, x + w - 1, kRowHeight * place + 31, colours);
    };
    m_rowTable.reserve(m_rows.Count());
    for (std::size_t i = 0; i < m_rows.Count(); ++i) {
        HBhvAnimation* animation = m_rows[i];
        m_rowTable.push_back(animation);
        if (!animation || int(i) < m_iFirstRow || int(i) > lastRow) continue;
        const int place = int(i) - m_iFirstRow;
        const AnimationStruct* entry = FindSelectionEntry(m_selection.selected, animation);
        Colours colours = RowColours(*animation);
        if (entry && entry->selType == AnimationStruct::Whole) colours = kSelectedColours;
        const std::vector<int>& ticks = animation->GetTimeline().Ticks();
        for (std::size_t k = 0; k + 1 < ticks.size(); ++k)
            bar(ticks[k] - m_iFirstTick, ticks[k + 1] - ticks[k], place, colours);
        if (entry && entry->selType == AnimationStruct::Ranges)
            for (std::size_t r = 0; r < entry->ranges.Count(); ++r) {
                const auto* range = entry->ranges[r];
                if (range->begin < 0 || std::size_t(range->end) >= ticks.size()) continue;
                bar(ticks[std::size_t(range->begin)] - m_iFirstTick,
                    ticks[std::size_t(range->end)] - ticks[std::size_t(range->begin)], place,
                    kSelectedColours);
            }
        for (int t : ticks)
            if (m_iFirstTick <= t && float(t) < float(m_iFirstTick) + visibleTicks)
                key(t - m_iFirstTick, place, kKeyColours);
        if (entry && entry->selType == AnimationStruct::Keys)
            for (std::size_t k = 0; k < entry->keyIndexes.Count(); ++k) {
                const int index = entry->keyIndexes[k];
                if (index < 0 || std::size_t(index) >= ticks.size()) continue;
                const int t = ticks[std::size_t(index)];
                if (m_iFirstTick <= t && float(t) < visibleTicks + float(m_iFirstTick) - 1)
                    key(t - m_iFirstTick, place, kSelectedColours);
            }
    }
    m_iRowCount = int(m_rows.Count());
}

void CKeyEditorStatic::PaintRubberBand(QPainter& p) const {
    if (m_iCurTick == m_iAnchorTick && m_iCurRow == m_iAnchorRow) return;
    const int w = m_iCellWidth, cells = m_iDrawWidth / w - 1, places = VisibleRows() - 1;
    int c0 = int(float(m_iCurTick - m_iFirstTick) * m_fZoom),
        c1 = int(float(m_iAnchorTick - m_iFirstTick) * m_fZoom);
    int r0 = m_iCurRow - m_iFirstRow, r1 = m_iAnchorRow - m_iFirstRow;
    if ((c0 < 0 && c1 < 0) || (c0 >= cells && c1 >= cells) || (r0 < 0 && r1 < 0) ||
        (r0 >= places && r1 >= places))
        return;
    c0 = std::clamp(c0, 0, cells), c1 = std::clamp(c1, 0, cells);
    r0 = std::clamp(r0, 0, places), r1 = std::clamp(r1, 0, places);
    const int left = w * std::min(c0, c1), right = w * (std::max(c0, c1) + 1) - 1;
    const int top = kRowHeight * (std::min(r0, r1) + 1), bottom = kRowHeight * std::max(r0, r1) + 31;
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(
        QPolygon({QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)}));
}

void CKeyEditorStatic::PaintPlayCursor(QPainter& p) const {
    const int x = PlayCursorX(), h = m_iCellWidth / 2;
    if (x < 0 || x > m_iDrawWidth - m_iCellWidth) return;
    const QPolygon head({QPoint(x, 15), QPoint(x + h, 11), QPoint(x + h - 2, 11), QPoint(x + h - 2, 7),
                         QPoint(x - h + 2, 7), QPoint(x - h + 2, 11), QPoint(x - h, 11)});
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(head);
    p.setPen(QPen(QColor(255, 0, 0), 0));
    p.drawLine(x, 16, x, m_iDrawHeight);
}
