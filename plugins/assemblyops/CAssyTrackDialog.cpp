#include "CAssyTrackDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CAssyTrackCmd.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "CTransformEdit.h"
#include "HBhvBehaviorManager.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvBehaviorManager;

namespace {

constexpr int kWholeParts = 1;
constexpr int kCurves = 8;

void SetFilter(int type) {
    if (SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit)
        if (SoKAF_State* state = doc->getKAFState()) state->setSelectionFilterType(type);
}

}  // namespace

CAssyTrackDialog::CAssyTrackDialog(CTransformEdit* editor, CAssyTrackCmd* command, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_command(command) {
    setWindowTitle(Text("沿轨迹移动", "Move Along Track"));
    setModal(false);
    m_recorder = CAnimationAPI::GetInstance(nullptr, nullptr);
    m_preview = new HBhvBehaviorManager(10);
    m_preview->Reference();
    if (HBhvBehaviorManager* current = m_recorder->GetCurBehaviorManager())
        m_preview->SetAnimationPlayFun(current->GetAnimationPlayFun());

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Text("录制对象：", "Objects:"), this), 0, 0);
    m_names = new QLineEdit(Text("选择模型", "Select the parts"), this);
    m_names->setReadOnly(true);
    grid->addWidget(m_names, 0, 1, 1, 2);
    grid->addWidget(new QLabel(Text("轨迹线：", "Track:"), this), 1, 0);
    m_track = new QLineEdit(Text("选择轨迹线", "Pick the track curves"), this);
    m_track->setReadOnly(true);
    grid->addWidget(m_track, 1, 1, 1, 2);
    m_reverse = new QCheckBox(Text("反向", "Reverse"), this);
    grid->addWidget(m_reverse, 2, 0);
    auto* buttons = new QHBoxLayout;
    m_previewButton = new QPushButton(Text("预览", "Preview"), this);
    m_ok = new QPushButton(Text("确定", "OK"), this);
    auto* cancel = new QPushButton(Text("取消", "Cancel"), this);
    for (QPushButton* button : {m_previewButton, m_ok, cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    m_previewButton->setEnabled(false);
    grid->addLayout(buttons, 3, 0, 1, 3);

    m_names->installEventFilter(this);
    m_track->installEventFilter(this);
    connect(m_previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_preview->m_bPlaying) return;
        m_previewButton->setEnabled(true);
        m_timer.stop();
    });
    adjustSize();
}

CAssyTrackDialog::~CAssyTrackDialog() {
    m_timer.stop();
    m_preview->Stop();
    m_preview->Release();
}

void CAssyTrackDialog::RewindPreview() {
    if (m_preview->HasAnimations()) m_preview->Rewind();
}

void CAssyTrackDialog::SetState(int state) {
    m_state = state;
    if (state == ChoosingInstances) {
        RewindPreview();
        SetFilter(kWholeParts);
    } else {
        SetFilter(kCurves);
    }
}

void CAssyTrackDialog::UpdateButtons() {
    const bool ready = m_instancesChosen && m_trackChosen;
    m_ok->setEnabled(ready);
    m_previewButton->setEnabled(ready && !m_timer.isActive());
}

void CAssyTrackDialog::ShowNames() {
    m_instancesChosen = false;
    QStringList names;
    for (SoFullPath* path : m_editor->m_paths) {
        SoNode* tail = kafFullTail(path);
        if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        std::wstring name;
        static_cast<SoKAF_ComponentKit*>(tail)->getKAFName(name);
        names << QString::fromStdWString(name);
    }
    if (!names.isEmpty()) {
        m_names->setText(names.join(QStringLiteral(",")));
        m_instancesChosen = true;
    } else {
        m_names->setText(Text("选择模型", "Select the parts"));
        SetState(ChoosingInstances);
    }
    if (m_editor->m_count > 0 && !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
        UpdateButtons();
}

void CAssyTrackDialog::SetTrackChosen(bool chosen) {
    m_trackChosen = chosen;
    if (chosen) m_track->setText(Text("轨迹线", "Track"));
    if (m_instancesChosen)
        UpdateButtons();
    else
        SetState(ChoosingTrack);
}

void CAssyTrackDialog::OnPreview() {
    m_previewButton->setEnabled(false);
    m_command->Preview(m_reverse->isChecked(), m_preview);
    m_timer.start();
}

void CAssyTrackDialog::OnOk() {
    m_preview->Rewind();
    m_command->Rec(m_reverse->isChecked(), m_recorder->GetCurBehaviorManager());
    m_recorder->UpdateKeyEditor();
    if (HBhvBehaviorManager* current = m_recorder->GetCurBehaviorManager()) {
        current->ScheduleAllAnimations(false);
        current->ExecuteAnimations(current->GetCurrentTick(), 0);
    }
    hide();
    EndCommand();
}

void CAssyTrackDialog::OnCancel() {
    m_preview->Rewind();
    m_preview->Rewind();
    hide();
    EndCommand();
}

void CAssyTrackDialog::EndCommand() {
    if (m_command) m_command->SendMessage(assemblyops::kFinishCmd);
}

bool CAssyTrackDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_names)
            SetState(ChoosingInstances);
        else if (watched == m_track)
            SetState(ChoosingTrack);
    }
    return QDialog::eventFilter(watched, event);
}

void CAssyTrackDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!CGraphOperation::m_pActiveMainDocKit) {
        assemblyops::ShowMessage(Text(L"请先打开模型", L"Open a model first."));
        showMinimized();
    }
}

void CAssyTrackDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    RewindPreview();
    OnCancel();
}
