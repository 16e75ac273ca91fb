#include "CAssyDragDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>

#include "AssemblyOpsCmd.h"
#include "CAssyDragCmd.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "CTransformEdit.h"
#include "IsNumberString.h"
#include "SoCenterballDragger2.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

namespace {

constexpr int kReferenceChoice = 3;  // "参照要素"
constexpr int kPartFrame = 1;        // "零件" in the reference list
constexpr float kPi = 3.1415926f;

// Components that print as zero print without a sign.
double Shown(float value) {
    return std::fabs(value) < 0.005f ? 0.0 : double(value);
}

QString Vector(const SbVec3f& v) {
    return QString::asprintf("%.2f,%.2f,%.2f", Shown(v[0]), Shown(v[1]), Shown(v[2]));
}

QString Number(double value) {
    return QString::asprintf("%.2f", value);
}

}  // namespace

CAssyDragDialog::CAssyDragDialog(View3DInventorViewer* viewer, CTransformEdit* editor, CAssyDragCmd* command,
                                 QWidget* parent)
    : QDialog(parent), m_viewer(viewer), m_editor(editor), m_command(command) {
    setWindowTitle(Text("自由拖拽", "Free Drag"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto label = [&](const QString& text) { grid->addWidget(new QLabel(text, this), row, 0); };
    label(Text("拖拽对象：", "Objects:"));
    m_names = new QLineEdit(this);
    m_names->setReadOnly(true);
    grid->addWidget(m_names, row++, 1, 1, 2);
    label(Text("操作类型：", "Operation:"));
    m_translate = new QRadioButton(Text("平移", "Translate"), this);
    m_rotate = new QRadioButton(Text("旋转", "Rotate"), this);
    grid->addWidget(m_translate, row, 1);
    grid->addWidget(m_rotate, row++, 2);
    label(Text("拖拽方向：", "Direction:"));
    m_directionList = new QComboBox(this);
    m_directionList->addItems({Text("X 轴", "X axis"), Text("Y 轴", "Y axis"), Text("Z 轴", "Z axis"),
                               Text("参照要素", "Reference element")});
    grid->addWidget(m_directionList, row, 1);
    m_orientationOnly = new QCheckBox(Text("仅调整方位", "Orientation only"), this);
    grid->addWidget(m_orientationOnly, row++, 2);
    label(Text("参照对象：", "Reference:"));
    m_reference = new QComboBox(this);
    grid->addWidget(m_reference, row++, 1, 1, 2);
    label(Text("矢量方向：", "Vector:"));
    m_directionText = new QLabel(QStringLiteral("1.00,0.00,0.00"), this);
    grid->addWidget(m_directionText, row++, 1, 1, 2);
    label(Text("偏移距离：", "Distance:"));
    m_distance = new QLineEdit(this);
    grid->addWidget(m_distance, row++, 1, 1, 2);
    label(Text("旋转角度：", "Angle:"));
    m_angle = new QLineEdit(this);
    grid->addWidget(m_angle, row++, 1, 1, 2);
    auto* close = new QPushButton(Text("关闭", "Close"), this);
    close->setAutoDefault(false);
    grid->addWidget(close, row, 2);

    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        EndCommand();
    });
    connect(m_translate, &QRadioButton::clicked, this,
            [this] { OnOperationClicked(CTransformEdit::ModeTranslate); });
    connect(m_rotate, &QRadioButton::clicked, this,
            [this] { OnOperationClicked(CTransformEdit::ModeRotate); });
    connect(m_orientationOnly, &QCheckBox::clicked, this, [this] { OnOrientationOnlyClicked(); });
    connect(m_directionList, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { OnDirectionChanged(index); });
    connect(m_reference, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { OnReferenceChanged(index); });
    for (QWidget* w :
         std::initializer_list<QWidget*>{this, m_distance, m_angle, m_directionList, m_reference})
        w->installEventFilter(this);

    m_state = Ready;
    m_referenceMode = false;
    ResetControls();
    SetTranslateControls(true);
    adjustSize();
    assemblyops::PlaceInMainCorner(this);
}

void CAssyDragDialog::EndCommand() {
    if (m_command) m_command->SendMessage(assemblyops::kFinishCmd);
}

void CAssyDragDialog::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    EndCommand();
}

void CAssyDragDialog::SetTranslateControls(bool translate) {
    m_translate->setChecked(translate);
    m_rotate->setChecked(!translate);
    m_distance->setEnabled(translate);
    m_angle->setEnabled(!translate);
}

void CAssyDragDialog::SetFilterType(int type) {
    if (SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit)
        if (SoKAF_State* state = doc->getKAFState()) state->setSelectionFilterType(type);
}

void CAssyDragDialog::showEvent(QShowEvent* event) {
    if (CGraphOperation::m_pActiveMainDocKit) {
        SetFilterType(1);
        SetTranslateControls(true);
        m_state = Ready;
        m_referenceMode = false;
    } else {
        assemblyops::ShowMessage(Text(L"请先打开模型", L"Open a model first."));
        showMinimized();
    }
    QDialog::showEvent(event);
}

void CAssyDragDialog::ResetControls() {
    {
        const QSignalBlocker block(m_directionList);
        m_directionList->setCurrentIndex(0);
    }
    if (m_reference->count() > 0) m_reference->setCurrentIndex(0);
    m_previousChoice = 0;
    if (m_editor) m_editor->m_frameOrientation = 0;
    m_direction.setValue(1, 0, 0);
    m_lastAxis.setValue(1, 0, 0);
    m_angleBase = 0;
    m_firstTranslation = true;
    m_firstRotation = true;
    m_referenceMode = false;
    m_distance->setText(QStringLiteral("0.00"));
    m_directionText->setText(QStringLiteral("1.00,0.00,0.00"));
    m_angle->setText(QStringLiteral("0.00"));
    FillReferenceList();
}

void CAssyDragDialog::FillReferenceList() {
    const QSignalBlocker block(m_reference);
    m_reference->clear();
    if (m_referenceMode)
        m_reference->addItem(Text("请选择参照要素", "Pick a reference element"));
    else
        m_reference->addItems({Text("全局", "Global"), Text("零件", "Part")});
    m_reference->setCurrentIndex(0);
}

void CAssyDragDialog::OnDirectionChanged(int index) {
    if (index == kReferenceChoice) {
        m_referenceMode = true;
        FillReferenceList();
    } else {
        m_referenceMode = false;
        if (m_previousChoice == kReferenceChoice) {
            FillReferenceList();
            if (m_editor) m_editor->m_frameOrientation = 0;
        }
    }
    ApplyDirectionChoice();
    m_previousChoice = m_directionList->currentIndex();
}

void CAssyDragDialog::ApplyDirectionChoice() {
    const bool held = m_editor && m_editor->m_count > 0;
    if (!m_referenceMode) {
        m_orientationOnly->setEnabled(true);
        m_state = Ready;
        if (held) {
            m_editor->RemoveDragger();
            m_editor->CreateCenterball();
            if (m_command) m_command->AddDragCallback();
        }
        SetFilterType(1);
    } else if (held) {
        m_orientationOnly->setEnabled(false);
        m_state = WaitingForReference;
        m_editor->RemoveCenterball();
        SetFilterType(376);
    } else {
        assemblyops::ShowMessage(Text(L"请先选择录制对象", L"Select the parts to record first."));
        m_state = Ready;
        m_referenceMode = false;
        FillReferenceList();
        const QSignalBlocker block(m_directionList);
        m_directionList->setCurrentIndex(0);
        m_orientationOnly->setEnabled(true);
        SetFilterType(1);
    }
    const int index = m_directionList->currentIndex();
    SbVec3f direction = index == 1 ? SbVec3f(0, 1, 0) : index == 2 ? SbVec3f(0, 0, 1) : SbVec3f(1, 0, 0);
    if (m_reference->currentIndex() == kPartFrame && m_editor) {
        SbVec3f t, s;
        SbRotation r, so;
        m_editor->GetDraggerPlacement().getTransform(t, r, s, so);
        r.multVec(direction, direction);
    }
    ShowDirection(direction);
    m_distance->setText(QStringLiteral("0.00"));
    m_angle->setText(QStringLiteral("0.00"));
}

void CAssyDragDialog::OnReferenceChanged(int index) {
    if (!m_referenceMode) {
        if (m_editor) m_editor->m_frameOrientation = index == kPartFrame ? 1 : 0;
        ApplyDirectionChoice();
    } else if (index == 0) {
        ApplyDirectionChoice();
    }
}

void CAssyDragDialog::ShowDirection(SbVec3f direction) {
    m_direction = direction;
    m_directionText->setText(Vector(direction));
    m_angle->setText(QStringLiteral("0.00"));
}

void CAssyDragDialog::ShowObjectNames(int count, const std::vector<SoFullPath*>& paths) {
    QStringList names;
    for (int i = 0; i < count && i < int(paths.size()); ++i) {
        SoNode* tail = kafFullTail(paths[i]);
        if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        std::wstring name;
        static_cast<SoKAF_ComponentKit*>(tail)->getKAFName(name);
        names << QString::fromStdWString(name);
    }
    m_names->setText(names.join(QLatin1Char(',')));
}

void CAssyDragDialog::ShowTranslation(SbVec3f translation) {
    const float length = translation.length();
    m_direction = length > 0.001f ? translation / length : SbVec3f(1, 0, 0);
    m_lastAxis = m_direction;
    m_distance->setText(Number(length));
    m_directionText->setText(Vector(m_direction));
    m_angle->setText(QStringLiteral("0.00"));
    m_firstTranslation = false;
    SyncAxisList();
}

void CAssyDragDialog::ShowRotation(SbRotation rotation) {
    SbVec3f axis;
    float angle = 0;
    rotation.getValue(axis, angle);
    // Shown between -180 and 180 degrees; a turn back about the last axis keeps its sign.
    if (angle > kPi) {
        angle -= 2 * kPi;
    } else if (angle <= 2.0943951f && (axis + m_lastAxis).length() <= 0.001f) {
        axis = -axis;
        angle = -angle;
    }
    m_direction = axis;
    m_lastAxis = axis;
    m_directionText->setText(Vector(axis));
    m_angle->setText(Number(double(angle) * 180.0 / double(kPi)));
    m_distance->setText(QStringLiteral("0.00"));
    m_firstRotation = false;
    SyncAxisList();
}

void CAssyDragDialog::SyncAxisList() {
    if (m_referenceMode || !m_editor || !m_editor->m_pCenterball) return;
    SoCenterballDragger2* ball = m_editor->m_pCenterball;
    const SoNode* child = ball->getActiveChild();
    if (!child) return;
    const char* const parts[3][2] = {
        {"XCenterChanger", "XRotator"}, {"YCenterChanger", "YRotator"}, {"ZCenterChanger", "ZRotator"}};
    for (int axis = 0; axis < 3; ++axis)
        for (const char* part : parts[axis])
            if (child == ball->getPart(part, FALSE)) {
                const QSignalBlocker block(m_directionList);
                m_directionList->setCurrentIndex(axis);
                return;
            }
}

void CAssyDragDialog::OnOperationClicked(int mode) {
    SetTranslateControls(mode == CTransformEdit::ModeTranslate);
    if (!m_editor) return;
    if (m_editor->m_pCenterball) {
        m_editor->SyncFrame();
    } else {
        m_editor->SwitchAxisDragger(mode);
        if (m_command) m_command->AddDragCallback();
    }
    m_editor->LoadSelection();
    m_editor->m_mode = mode;
}

void CAssyDragDialog::OnOrientationOnlyClicked() {
    if (!m_editor) return;
    m_editor->m_orientationOnly = m_orientationOnly->isChecked() ? 1 : 0;
    m_editor->SyncFrame();
}

void CAssyDragDialog::SyncWithEditor() {
    if (!m_editor) return;
    const bool translate = m_editor->m_mode == CTransformEdit::ModeTranslate;
    if (m_translate->isChecked() != translate || m_distance->isEnabled() != translate ||
        m_angle->isEnabled() == translate)
        SetTranslateControls(translate);
    const bool orientable = !m_referenceMode && m_editor->m_mode == CTransformEdit::ModeRotate;
    if (m_orientationOnly->isEnabled() != orientable) m_orientationOnly->setEnabled(orientable);
    const bool only = m_editor->m_orientationOnly != 0;
    if (m_orientationOnly->isChecked() != only) m_orientationOnly->setChecked(only);
}

bool CAssyDragDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_distance)
                OnDistanceEnter();
            else if (watched == m_angle)
                OnAngleEnter();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn ||
        event->type() == QEvent::WindowActivate || event->type() == QEvent::Enter)
        SyncWithEditor();
    return QDialog::eventFilter(watched, event);
}

void CAssyDragDialog::OnDistanceEnter() {
    const QString text = m_distance->text();
    if (!IsNumberString(text.toStdWString())) {
        assemblyops::ShowMessage(Text(L"平移量必须是实数！", L"The distance must be a number!"));
        return;
    }
    const double value = text.toDouble();
    if (std::fabs(value) > 1.0e9) {
        assemblyops::ShowMessage(Text(L"平移量必须小于1.0e9", L"The distance must be less than 1.0e9."));
        return;
    }
    if (m_editor) m_editor->ApplyTranslationValue(m_direction * float(value));
    if (m_command) m_command->Rec(m_firstTranslation);
    m_firstTranslation = false;
}

void CAssyDragDialog::OnAngleEnter() {
    const QString text = m_angle->text();
    if (!IsNumberString(text.toStdWString())) {
        assemblyops::ShowMessage(Text(L"旋转量必须是实数！", L"The angle must be a number!"));
        return;
    }
    const float value = float(text.toDouble());
    if (std::fabs(value) > 10800.0f) {
        assemblyops::ShowMessage(
            Text(L"旋转角度不能大于10800度", L"The angle cannot be greater than 10800 degrees."));
        return;
    }
    const bool axisChanged = (m_direction - m_lastAxis).length() > 0.001f;
    float delta = value;
    if (axisChanged || value >= 180.0f)
        delta = value - m_angleBase;
    else
        m_angleBase = 0;
    bool newKey = axisChanged || m_firstRotation || (value > 180.0f && delta < 180.0f);
    // At most 180 degrees a step, each step a key.
    const int steps = int(std::fabs(delta / 180.0f)) + 1;
    const float step = delta / float(steps);
    for (int i = 1; i <= steps; ++i) {
        const float degrees = float(i) * step + m_angleBase;
        if (m_editor) m_editor->ApplyRotationValue(SbRotation(m_direction, degrees / 180.0f * kPi));
        if (m_command) m_command->Rec(i == 1 ? newKey : true);
        if (i > 1) newKey = true;
    }
    if (newKey) m_angleBase = value;
    m_firstRotation = false;
}
