#include "CCustomScreenShotCmd.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "KoltaFileFilters.h"
#include "KoltaPrompt.h"
#include "Mox_FileCheck.h"
#include "Mox_SafeFile.h"
#include "UtilityStrings.h"

KOLTA_IMPLEMENT_DYNCREATE(CCustomScreenShotCmd, CBaseCmdObj)

namespace {

constexpr UINT kFinishCmd = WM_USER + 101;
constexpr int kGrip = 2;  // a grip is hit within this many pixels
constexpr int kReadoutWidth = 450;

QString Q(UINT id) {
    return QString::fromStdWString(UtilityText(id));
}

QToolButton* MenuButton(QWidget* parent, UINT text, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setText(Q(text));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { background: rgb(200, 220, 240); }"));
    return button;
}

}  // namespace

CMenuDlg::CMenuDlg(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    saveButton = MenuButton(this, IDS_SHOT_SAVE, QStyle::SP_DialogSaveButton);
    cancelButton = MenuButton(this, IDS_SHOT_CANCEL, QStyle::SP_DialogCancelButton);
    doneButton = MenuButton(this, IDS_SHOT_DONE, QStyle::SP_DialogApplyButton);
    row->addWidget(saveButton);
    row->addWidget(cancelButton);
    row->addWidget(doneButton);
    setAutoFillBackground(true);
    adjustSize();
}

QImage CCustomScreenShotDialog::Dim(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = qRgb(qRed(row[x]) * 175 / 255, qGreen(row[x]) * 175 / 255, qBlue(row[x]) * 175 / 255);
    }
    return out;
}

CCustomScreenShotDialog::CCustomScreenShotDialog(const QImage& screen, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    QScreen* display = QGuiApplication::primaryScreen();
    m_screen = !screen.isNull() ? screen.convertToFormat(QImage::Format_RGB32)
               : display        ? display->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32)
                                : QImage();
    m_grey = Dim(m_screen);
    m_menu = new CMenuDlg(this);
    m_menu->hide();
    connect(m_menu->saveButton, &QToolButton::clicked, this, [this] { Save(); });
    connect(m_menu->cancelButton, &QToolButton::clicked, this, [this] {
        BackToEmpty();
        m_menu->hide();
    });
    connect(m_menu->doneButton, &QToolButton::clicked, this, [this] { Done(); });
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // The whole screen, the picture at full size.
    setGeometry(0, 0, m_screen.width(), m_screen.height());
    m_state = Empty;
}

CCustomScreenShotDialog::~CCustomScreenShotDialog() = default;

QRect CCustomScreenShotDialog::GetRegion() const {
    return QRect(QPoint(std::min(m_p1.x(), m_p2.x()), std::min(m_p1.y(), m_p2.y())),
                 QSize(std::abs(m_p2.x() - m_p1.x()), std::abs(m_p2.y() - m_p1.y())));
}

QString CCustomScreenShotDialog::Readout() const {
    const QRgb c = m_screen.valid(m_cursor) ? m_screen.pixel(m_cursor) : 0;
    return Q(IDS_SHOT_READOUT)
        .arg(std::abs(m_p2.x() - m_p1.x()))
        .arg(std::abs(m_p2.y() - m_p1.y()))
        .arg(qRed(c))
        .arg(qGreen(c))
        .arg(qBlue(c));
}

QPoint CCustomScreenShotDialog::ReadoutPosition(int) const {
    int x = std::min(m_p1.x(), m_p2.x());
    if (x + kReadoutWidth > m_screen.width()) x -= kReadoutWidth;
    const int top = std::min(m_p1.y(), m_p2.y());
    int y = top + 5;
    if (m_p1.y() > 30 && m_p2.y() > 30) y = m_p1.y() > m_p2.y() ? top - 30 : top - 20;
    return QPoint(x, y);
}

int CCustomScreenShotDialog::HitTest(const QPoint& p, QPoint& fixed, QPoint& dragged) const {
    const int l = std::min(m_p1.x(), m_p2.x()), r = std::max(m_p1.x(), m_p2.x());
    const int t = std::min(m_p1.y(), m_p2.y()), b = std::max(m_p1.y(), m_p2.y());
    const int mx = (l + r) / 2, my = (t + b) / 2;
    auto near = [&p](int x, int y) { return std::abs(p.x() - x) <= kGrip && std::abs(p.y() - y) <= kGrip; };
    struct Grip {
        int x, y, kind;
        QPoint fixed;
    };
    // Corners before edge middles; an edge middle keeps the opposite edge's corner.
    const Grip grips[] = {
        {l, t, MainDiagonal, {r, b}},  {r, b, MainDiagonal, {l, t}},    {l, b, OtherDiagonal, {r, t}},
        {r, t, OtherDiagonal, {l, b}}, {l, my, HorizontalEdge, {r, b}}, {r, my, HorizontalEdge, {l, t}},
        {mx, t, VerticalEdge, {r, b}}, {mx, b, VerticalEdge, {l, t}},
    };
    for (const Grip& g : grips)
        if (near(g.x, g.y)) {
            fixed = g.fixed;
            dragged = QPoint(g.kind == VerticalEdge ? (g.fixed.x() == r ? l : r) : g.x,
                             g.kind == HorizontalEdge ? (g.fixed.y() == b ? t : b) : g.y);
            return g.kind;
        }
    if (p.x() >= l && p.x() <= r && p.y() >= t && p.y() <= b) return Inside;
    return Outside;
}

void CCustomScreenShotDialog::SetKind(int kind) {
    m_kind = kind;
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeHorCursor, Qt::SizeBDiagCursor, Qt::CrossCursor,
                                             Qt::SizeAllCursor};
    setCursor(shapes[std::clamp(kind, 0, 6)]);
}

void CCustomScreenShotDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_grey);
    if (m_state < Dragging) return;
    const QRect region = GetRegion();
    painter.drawImage(region.topLeft(), m_screen, region);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(region);
    const int l = region.left(), t = region.top(), r = l + region.width(), b = t + region.height();
    for (const QPoint& g : {QPoint(l, t), QPoint(r, t), QPoint(l, b), QPoint(r, b), QPoint((l + r) / 2, t),
                            QPoint((l + r) / 2, b), QPoint(l, (t + b) / 2), QPoint(r, (t + b) / 2)})
        painter.fillRect(g.x() - 1, g.y() - 1, 4, 4, Qt::black);
    painter.setPen(QColor(200, 10, 0));
    const QPoint at = ReadoutPosition(kReadoutWidth);
    painter.drawText(at.x(), at.y() + painter.fontMetrics().ascent(), Readout());
}

void CCustomScreenShotDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->pos();
    if (m_state == Empty) {
        m_p1 = m_p2 = p;
        m_state = Dragging;
    } else if (m_state == Placed) {
        m_menu->hide();
        if (m_kind == Inside && GetRegion().adjusted(0, 0, 1, 1).contains(p)) {
            m_state = Moving;
            m_moveRef = p;
        } else if (m_kind >= MainDiagonal && m_kind <= OtherDiagonal) {
            m_p1 = m_gripFixed;
            m_p2 = m_gripDragged;
            m_state = Resizing;
        }
    }
    update();
}

void CCustomScreenShotDialog::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->pos();
    m_cursor = p;
    const bool onlyLeft = event->buttons() == Qt::LeftButton;
    if (m_state == Resizing && onlyLeft) {
        if (m_kind == VerticalEdge)
            m_p2.setY(p.y());
        else if (m_kind == HorizontalEdge)
            m_p2.setX(p.x());
        else
            m_p2 = p;
        update();
    } else if (m_state == Moving && onlyLeft) {
        const QRect r = GetRegion();
        const int dx =
            std::clamp(p.x() - m_moveRef.x(), -r.left(), m_screen.width() - (r.left() + r.width()));
        const int dy =
            std::clamp(p.y() - m_moveRef.y(), -r.top(), m_screen.height() - (r.top() + r.height()));
        m_p1 += QPoint(dx, dy);
        m_p2 += QPoint(dx, dy);
        m_moveRef = p;
        update();
    } else if (m_state == Dragging) {
        m_p2 = p;
        update();
    } else if (m_state == Placed) {
        QPoint fixed, dragged;
        const int kind = m_menu->geometry().contains(p) ? Outside : HitTest(p, fixed, dragged);
        SetKind(kind);
        m_gripFixed = fixed;
        m_gripDragged = dragged;
    }
}

void CCustomScreenShotDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (m_state == Empty)
            HideAndCancel();
        else if (m_state == Placed) {
            m_menu->hide();
            BackToEmpty();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (m_state == Dragging) m_p2 = event->pos();
    if (m_p1 == m_p2) return;
    if (m_state == Dragging || m_state == Moving || m_state == Resizing) m_state = Placed;
    PlaceMenu();
    update();
}

void CCustomScreenShotDialog::mouseDoubleClickEvent(QMouseEvent*) {
    if (m_state >= Dragging && m_p1 != m_p2) {
        update();
        Save();
    }
}

void CCustomScreenShotDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_A) {
        if (m_state != Hidden) HideAndCancel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CCustomScreenShotDialog::PlaceMenu() {
    const QRect r = GetRegion();
    const QSize size = m_menu->sizeHint();
    int y = r.top() + r.height();
    if (y + size.height() > m_screen.height()) y -= size.height();
    m_menu->setGeometry(r.left() + r.width() - size.width(), y, size.width(), size.height());
    m_menu->show();
    m_menu->raise();
}

void CCustomScreenShotDialog::BackToEmpty() {
    m_state = Empty;
    SetKind(Outside);
    update();
}

bool CCustomScreenShotDialog::SaveRegion(const QString& path, std::string* reason) const {
    const QRect r = GetRegion();
    if (r.isEmpty()) return false;
    // Never into a named pipe, a device or a folder; never half written.
    const std::string target = QFile::encodeName(path).toStdString();
    std::string why;
    if (!Mox_FileCheck::CanWriteFile(target, why)) {
        if (reason) *reason = why;
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !m_screen.copy(r).save(&buffer, "JPG", 100)) return false;
    return Mox_SafeFile::WriteReplacing(target, bytes.constData(), std::size_t(bytes.size()));
}

bool CCustomScreenShotDialog::CopyRegion() const {
    const QRect r = GetRegion();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (r.isEmpty() || !clipboard) return false;
    clipboard->setImage(m_screen.copy(r));
    return clipboard->image().size() == r.size();
}

void CCustomScreenShotDialog::Save() {
    if (m_state != Placed) return;
    const QString name =
        Q(IDS_SHOT_NAME) + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QFileDialog dialog(this, Q(IDS_SHOT_SAVE));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setNameFilters(FileFiltersFromText(Q(IDS_SHOT_FILTER)));
    dialog.selectFile(name);
    // Over the full-screen picture.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    std::string reason;
    if (!SaveRegion(path, &reason)) {
        QString text = Q(IDS_SHOT_SAVE_FAILED).arg(path);
        if (!reason.empty()) text += QLatin1Char('\n') + QString::fromLocal8Bit(reason.c_str());
        KoltaMessageBox(text.toStdWString(), MB_OK | MB_ICONWARNING);
    }
    HideAndCancel();
}

void CCustomScreenShotDialog::Done() {
    m_copied = CopyRegion();
    m_clipboardFailed = !m_copied;
    accept();
}

void CCustomScreenShotDialog::HideAndCancel() {
    m_state = Hidden;
    m_menu->hide();
    hide();
    reject();
}

class CCustomScreenShotCmdP {
public:
    QPointer<CCustomScreenShotDialog> dialog;
    bool finished = false;
};

CCustomScreenShotCmd::CCustomScreenShotCmd() : d(std::make_unique<CCustomScreenShotCmdP>()) {
    OnMessage(kFinishCmd, [this](WPARAM, LPARAM) -> LRESULT {
        PostNotify(static_cast<UINT>(-4), 0);
        return 0;
    });
}

CCustomScreenShotCmd::~CCustomScreenShotCmd() = default;

CCustomScreenShotDialog* CCustomScreenShotCmd::GetDialog() const {
    return d->dialog.data();
}

void CCustomScreenShotCmd::Init() {
    CBaseCmdObj::Init();
}

int CCustomScreenShotCmd::Run() {
    CBaseCmdObj::Run();
    CCustomScreenShotDialog dialog;
    d->dialog = &dialog;
    // The dialog ends itself on Esc; the manager must not end the command under it meanwhile.
    const int priority = GetPriority();
    SetPriority(0);
    // Shown by exec, so that it is the application's modal window.
    const int result = dialog.exec();
    SetPriority(priority);
    d->dialog = nullptr;
    if (result == QDialog::Accepted)
        KoltaMessageBox(UtilityText(dialog.Copied() ? IDS_CLIPBOARD_DONE : IDS_CLIPBOARD_FAILED),
                        MB_OK | (dialog.Copied() ? MB_ICONINFORMATION : MB_ICONWARNING));
    if (!d->finished) {
        d->finished = true;
        SendMessage(kFinishCmd);
    }
    return 0;
}

void CCustomScreenShotCmd::Finish() {
    if (!d->finished) {
        d->finished = true;
        if (d->dialog) d->dialog->reject();
    }
    CBaseCmdObj::Finish();
}
