#include "CCollisionOptionDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "CCollisionIgnoreDialog.h"
#include "CCollisionInputDialog.h"
#include "CCollisionManager.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "ClashWidgets.h"
#include "CmdPluginHelpers.h"

using kolta::platform::Text;

namespace {

const char kEngineName[] = "CollisionManager";
constexpr double kToleranceMax = 9999999.0;

}  // namespace

CCollisionOptionDialog::CCollisionOptionDialog(SoKAF_MainDoc* selectionDoc, SoKAF_MainDoc* doc,
                                               HWND commandWnd, QWidget* parent)
    : QDialog(parent), m_commandWnd(commandWnd) {
    m_engine = doc ? CCollisionManager::Find(doc, kEngineName) : nullptr;
    setWindowTitle(Text("干涉检查设置", "Clash Check Settings"));
    setModal(false);

    m_tabs = new QTabWidget(this);
    m_tabs->setMinimumSize(330, 260);
    m_input = new CCollisionInputDialog(selectionDoc, doc, m_engine, this);
    m_ignore = new CCollisionIgnoreDialog(selectionDoc, doc, m_engine);
    m_tabs->addTab(m_input, Text("输入", "Input"));
    m_tabs->addTab(m_ignore, Text("排除", "Exclude"));
    m_tabs->setCurrentIndex(0);

    auto* options = new QGroupBox(Text("选项", "Options"), this);
    auto* grid = new QGridLayout(options);
    m_mode = new QComboBox(options);
    m_mode->insertItem(0, Text("快速干涉", "Fast"));
    m_mode->insertItem(1, Text("精确干涉", "Exact"));
    m_mode->setCurrentIndex(0);
    m_tolerance = new QLineEdit(QStringLiteral("0.1"), options);
    m_tolerance->installEventFilter(this);
    m_up = new QToolButton(options);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(options);
    m_down->setArrowType(Qt::DownArrow);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    grid->addWidget(new QLabel(Text("检测：", "Check:"), options), 0, 0);
    grid->addWidget(m_mode, 0, 1, 1, 3);
    grid->addWidget(new QLabel(Text("公差：", "Tolerance:"), options), 1, 0);
    grid->addWidget(m_tolerance, 1, 1);
    grid->addLayout(arrows, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("[mm]"), options), 1, 3);

    m_ok = new QPushButton(Text("计算", "Calculate"), this);
    m_ok->setDefault(true);
    m_close = new QPushButton(Text("关闭", "Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(options);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_up, &QToolButton::clicked, this, [this] { OnDeltaPosTolerance(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnDeltaPosTolerance(1); });
    m_input->Initialise();
    m_ignore->Initialise();
}

void CCollisionOptionDialog::OnOK() {
    if (m_engine) {
        const double value = clashui::LeadingNumber(m_tolerance->text());
        const float tolerance = static_cast<float>(value);
        if (tolerance < 0.0f || tolerance > kToleranceMax) {
            cmdplugin::ShowMessage(
                Text(L"公差必须为0-9999999之间的值", L"The tolerance must lie between 0 and 9999999."));
            return;
        }
        m_engine->m_fTolerance = tolerance;
        m_engine->m_bExact = m_mode->currentIndex() == 0 ? 0 : 1;
        if (!m_engine->CheckInput()) {
            cmdplugin::ShowMessage(
                Text(L"输入的干涉实例数不能小于2", L"At least two instances must be given to check."));
            return;
        }
        // Returns once the worker runs; the progress dialog stays up until the run has ended.
        m_engine->StartCalculate();
        if (HWND main = cmdplugin::MainWindowHandle(m_commandWnd)) PostMessage(main, WM_FRAME_SELECTION_FLAG);
    }
    EnableInputs(false);
}

void CCollisionOptionDialog::OnClose() {
    hide();
    if (!m_engine) return;
    if (m_engine->GetResultCount() > 0) {
        m_engine->StopCalculate();
        return;
    }
    // Posted: the command's end takes this dialog down.
    PostMessage(m_commandWnd, cmdplugin::kFinishCmd);
}

void CCollisionOptionDialog::reject() {
    OnClose();
}

void CCollisionOptionDialog::OnKillFocusTolerance() {
    if (std::fabs(clashui::LeadingNumber(m_tolerance->text())) < 0.0001)
        m_tolerance->setText(QStringLiteral("0.0"));
}

void CCollisionOptionDialog::OnDeltaPosTolerance(int delta) {
    double value = clashui::LeadingNumber(m_tolerance->text()) + (delta <= 0 ? 1.0 : -1.0);
    m_tolerance->setText(value < 0 ? QStringLiteral("0.0") : QString::asprintf("%.2f", value));
}

void CCollisionOptionDialog::UpdateOK() {
    if (m_engine) m_ok->setEnabled(m_engine->CheckInput() != 0);
}

void CCollisionOptionDialog::EnableInputs(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_tabs, m_mode, m_tolerance, m_up, m_down, m_ok})
        w->setEnabled(on);
}

bool CCollisionOptionDialog::InputsEnabled() const {
    return m_tabs->isEnabled() && m_mode->isEnabled() && m_tolerance->isEnabled() && m_up->isEnabled() &&
           m_ok->isEnabled();
}

bool CCollisionOptionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tolerance) {
        if (event->type() == QEvent::FocusOut) OnKillFocusTolerance();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                OnDeltaPosTolerance(key == Qt::Key_Up ? -1 : 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
