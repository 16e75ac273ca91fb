#include "CAnimationCommands.h"

#include <Inventor/SoPath.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CAnimationRelated.h"
#include "CCmdUI.h"
#include "CCollisionManager.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CProcessEmluatorBar.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_FdtKit.h"

using kolta::platform::Text;

using namespace kolta::viewer;
using namespace NS_AnimEngine;
namespace fs = std::filesystem;

namespace {

constexpr UINT IDS_ANIMATION = 62300, IDS_CAPTURE = 63085, IDS_AE_WRITE_FAILED = 64901;

// The texts of the animation file commands, in the interface language.
const wchar_t* AskReplace() {
    return Text(L"该动画文件已经存在，是否替换！", L"The animation file exists already. Replace it?");
}
const wchar_t* AskSave() {
    return Text(L"是否要保存当前动画？", L"Save the current animation?");
}
const wchar_t* SaveFailed() {
    return Text(L"保存失败!", L"The animation could not be saved!");
}
const wchar_t* Saved() {
    return Text(L"保存成功!", L"Saved!");
}
const wchar_t* Mismatch() {
    return Text(L"动画文件与模型不匹配，打开失败!",
                L"The animation file does not belong to this model: it was not opened!");
}
const wchar_t* SaveFilter() {
    return Text(L"动画文件(*.xml)|*.xml||", L"Animation files(*.xml)|*.xml||");
}
const wchar_t* OpenFilter() {
    return Text(L"KAF动画文件(*.xml)|*.xml;|", L"KAF animation files(*.xml)|*.xml;|");
}
const char kCollisionEngine[] = "CollisionManagerAE";

std::wstring S(UINT id) {
    return CStringTable::LoadString(id);
}

// "Name(*.a)|*.a||" as Qt's "Name(*.a)".
QString QtFilter(const std::wstring& filter) {
    const QString text = QString::fromStdWString(filter);
    return text.left(text.indexOf(QLatin1Char('|')));
}

std::wstring QtFileDialog(const AnimationFileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setWindowTitle(QString::fromStdWString(request.title));
    dialog.setNameFilter(QtFilter(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.initial.empty()) dialog.selectFile(QString::fromStdWString(request.initial));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdWString();
}

// ".xml" when the name has no extension.
std::wstring WithExtension(const std::wstring& path) {
    return Mox_Platform::WStringToPath(path).has_extension() ? path : path + L".xml";
}

bool Exists(const std::wstring& path) {
    std::error_code ec;
    return fs::exists(Mox_Platform::WStringToPath(path), ec);
}

void ShowWriteFailure(const std::wstring& path) {
    const QString text = QString::fromStdWString(S(IDS_AE_WRITE_FAILED));
    KoltaMessageBox(text.arg(QString::fromStdWString(path)).toStdWString(), MB_OK | MB_ICONWARNING);
}

}  // namespace

CAnimationCommands::CAnimationCommands(CMainFrame& frame) : m_frame(frame), m_dialog(&QtFileDialog) {}

void CAnimationCommands::SetFileDialog(AnimationFileDialog dialog) {
    m_dialog = dialog ? std::move(dialog) : AnimationFileDialog(&QtFileDialog);
}

float CAnimationCommands::SpeedFactor(int item) {
    return float(CProcessEmluatorBar::SpeedValueOfEntry(item)) / 10.0f;
}

HBhvBehaviorManager* CAnimationCommands::Current() const {
    CKoltaDoc* document = m_frame.GetActiveDocument();
    return document ? document->GetCurrentAnimation() : nullptr;
}

void CAnimationCommands::Register(std::map<UINT, std::function<void()>>& commands,
                                  std::map<UINT, std::function<void(CCmdUI&)>>& updates) {
    commands[ID_ANIM_TIME_SLIDER] = [this] { OnTimeSlider(); };
    commands[ID_AE_FILE_NEW] = [this] { OnNewFile(); };
    commands[ID_AE_FILE_OPEN] = [this] { OnOpenFile(); };
    commands[ID_AE_FILE_SAVE] = [this] { OnSaveFile(); };
    commands[ID_AE_FILE_REPEAT] = [this] {
        if (m_nFileImage == 10)
            OnOpenFile();
        else if (m_nFileImage == 11)
            OnSaveFile();
        else
            OnNewFile();
    };
    auto toggle = [](bool CAnimationAPI::*member) {
        return [member] {
            CAnimationAPI* recorder = CAnimationAPI::GetInstance();
            recorder->*member = !(recorder->*member);
        };
    };
    commands[ID_STEP_RECORD] = toggle(&CAnimationAPI::m_bStepRec);
    commands[ID_MULTI_LEVEL] = toggle(&CAnimationAPI::m_bMultiLevelRec);
    commands[ID_CURVE] = toggle(&CAnimationAPI::m_bCurveRec);
    commands[ID_PARENT] = [] { CGraphOperation::SelectParentIns(nullptr); };
    for (UINT id = ID_CAPTURE_CAMERA; id <= ID_CAPTURE_ALL; ++id)
        commands[id] = [this, id] { OnCapture(id); };
    commands[ID_ANIM_SPEED] = [this] { OnSpeed(); };
    commands[ID_ANIM_RANGE_MODE] = [this] { OnRange(); };
    commands[ID_ANIM_RANGE_BEGIN] = [this] { OnRangeBegin(); };
    commands[ID_ANIM_RANGE_END] = [this] { OnRangeEnd(); };
    for (UINT id = ID_ANIM_PLAY_SOUND; id <= ID_ANIM_PLAY_TRACK; ++id)
        commands[id] = [this, id] { OnPlaySwitch(id); };
    commands[ID_ANIM_REVERSE_PLAY] = [this] { OnReversePlay(); };
    auto record = [this](CCmdUI& ui) { OnUpdateRecord(ui); };
    updates[ID_RECORD_TOGGLE] = record;
    for (UINT id = ID_AE_FILE_REPEAT; id <= ID_CAPTURE_LAST; ++id) updates[id] = record;
    updates[ID_AUTO_SCENE] = record;
    updates[ID_RECORD_1201] = record;
}

void CAnimationCommands::AttachRibbon() {
    QSlider* slider = m_frame.GetRibbonBar() ? m_frame.GetRibbonBar()->TimeSlider() : nullptr;
    if (!slider) return;
    // Only the user's moves: playback moves the slider itself.
    QObject::connect(slider, &QSlider::sliderMoved, slider,
                     [this](int) { m_frame.OnCommand(ID_ANIM_TIME_SLIDER); });
    QObject::connect(slider, &QSlider::actionTriggered, slider, [this, slider](int action) {
        if (action == QAbstractSlider::SliderMove) return;
        QTimer::singleShot(0, slider, [this] { m_frame.OnCommand(ID_ANIM_TIME_SLIDER); });
    });
}

// ---- animation files ----

void CAnimationCommands::ShowFileAction(int image, UINT toolTip) {
    m_nFileImage = image;
    kolta::viewer::ribbon::CRibbonBar* ribbon = m_frame.GetRibbon();
    if (!ribbon) return;
    ribbon->SetRibbonElementInfo(image, S(IDS_ANIMATION), S(toolTip), ribbon->FindButton(ID_AE_FILE_REPEAT));
}

void CAnimationCommands::AfterNewAnimation() {
    CKoltaDoc* document = m_frame.GetActiveDocument();
    if (!document) return;
    if (CKoltaView* view = m_frame.GetActiveView())
        if (CAnimationRelated* playback = AnimationRelatedOf(view)) playback->AttachCurrentAnimation();
    m_frame.GetTarget().SendMessage(WM_FRAME_KEY_EDITOR,
                                    reinterpret_cast<WPARAM>(document->GetSceneDocument()), 0);
}

void CAnimationCommands::OnNewFile() {
    ShowFileAction(9, 63081);
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    CAnimEngineManager* manager = recorder->GetAEManager();
    CKoltaDoc* document = m_frame.GetActiveDocument();
    if (!manager || !document) return;
    if (HBhvBehaviorManager* current = manager->GetCurrentAE(); current && current->HasAnimations())
        recorder->AutoSaveAEFile();
    std::wstring path = m_dialog({true, Text(L"新建动画文件", L"New Animation File"), SaveFilter(), {}});
    if (path.empty()) return;
    path = WithExtension(path);
    if (Exists(path) && KoltaMessageBox(AskReplace(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    manager->DeleteAllAniq();
    manager->AddAniq(0, 10, 0, nullptr, nullptr, nullptr);
    document->ApplyAnimationOptions();
    manager->SetAEFilePath(path);
    m_frame.OnRestoreInitialPosition();
    m_frame.GetTarget().SendMessage(WM_FRAME_KEY_EDITOR,
                                    reinterpret_cast<WPARAM>(document->GetSceneDocument()), 0);
    if (CKoltaView* view = m_frame.GetActiveView())
        if (CAnimationRelated* playback = AnimationRelatedOf(view)) playback->AttachCurrentAnimation();
}

void CAnimationCommands::OnOpenFile() {
    ShowFileAction(10, 63082);
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    CAnimEngineManager* manager = recorder->GetAEManager();
    if (!manager) return;
    if (HBhvBehaviorManager* current = manager->GetCurrentAE();
        current && current->HasAnimations() &&
        KoltaMessageBox(AskSave(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const int result = recorder->SaveAEFile();
        if (result == -3)
            ShowWriteFailure(manager->GetAEFilePath());
        else if (result != 0)
            KoltaMessageBox(SaveFailed(), MB_OK);
    }
    const std::wstring path =
        m_dialog({false, Text(L"打开动画文件", L"Open Animation File"), OpenFilter(), {}});
    if (path.empty()) return;
    const bool read = manager->ReadFromFile(path);
    if (!read) {
        manager->DeleteAllAniq();
        manager->AddAniq(0, 10, 0, nullptr, nullptr, nullptr);
    }
    CKoltaDoc* document = m_frame.GetActiveDocument();
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    if (SoKAF_ComponentKit* active = scene ? scene->getActiveComp() : nullptr) {
        std::wstring wide;
        active->getKAFName(wide);
        const std::string model = QString::fromStdWString(wide).toStdString();
        HBhvBehaviorManager* current = manager->GetCurrentAE();
        const std::string name = current ? current->GetName() : std::string();
        if (read && !name.empty() && name != "DefaultName" && name != model) {
            KoltaMessageBox(Mismatch(), MB_OK | MB_ICONWARNING);
            manager->DeleteAllAniq();
            manager->AddAniq(0, 10, 0, nullptr, nullptr, nullptr);
            manager->SetAEFilePath(L"");
        }
        if (HBhvBehaviorManager* named = manager->GetCurrentAE()) named->SetName(model);
    }
    AfterNewAnimation();
    if (document) document->ApplyAnimationOptions();
}

void CAnimationCommands::OnSaveFile() {
    ShowFileAction(11, 62102);
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    CAnimEngineManager* manager = recorder->GetAEManager();
    if (!manager) return;
    int result = -1;
    std::wstring tried = manager->GetAEFilePath();
    if (recorder->AEFilePathNameIsEmpty()) {
        std::wstring path = m_dialog(
            {true, Text(L"保存动画文件", L"Save Animation File"), SaveFilter(), manager->GetAEFilePath()});
        if (!path.empty()) {
            path = WithExtension(path);
            tried = path;
            if (!Exists(path) || KoltaMessageBox(AskReplace(), MB_YESNO | MB_ICONQUESTION) == IDYES)
                result = recorder->SaveAsAEFile(path);
        }
    } else {
        result = recorder->SaveAEFile();
    }
    if (result == 0)
        KoltaMessageBox(Saved(), MB_OK);
    else if (result == -3)
        // The path that could not be written, also when it never became the manager's.
        ShowWriteFailure(manager->GetAEFilePath().empty() ? tried : manager->GetAEFilePath());
    else
        KoltaMessageBox(SaveFailed(), MB_OK);
}

// ---- record panel ----

void CAnimationCommands::UpdateRecordPanel() {
    kolta::viewer::ribbon::CRibbonBar* ribbon = m_frame.GetRibbon();
    if (!ribbon) return;
    const bool recording = CAnimationAPI::GetInstance()->IsEnableRec();
    if (recording && !m_pRecordPanel) {
        m_frame.GetCommandHost()->TerminateAllCommand();
        m_pRecordPanel = ribbon->AddPanel(IDS_ANIMATION, kolta::viewer::ribbon::AnimationRecordPanel());
        for (UINT id : {ID_PARENT, ID_CURVE, ID_ZOOM_BOX_MODE})
            m_frame.GetCommandHost()->AddAnimationStoppingCommand(id);
        m_frame.RememberSplitButtons();
        m_nFileImage = 9;
    } else if (!recording && m_pRecordPanel) {
        m_frame.GetCommandHost()->TerminateAllCommand();
        ribbon->RemovePanel(m_pRecordPanel);
        m_pRecordPanel = nullptr;
    }
}

void CAnimationCommands::OnUpdateRecord(CCmdUI& ui) {
    CKoltaDoc* document = m_frame.GetActiveDocument();
    if (!m_frame.GetRibbon() || !document) return;
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    SoKAF_MainDoc* scene = document->GetSceneDocument();
    const UINT id = ui.m_nID;
    if (!scene || !scene->getTopPrototype() || !document->HasModel()) {
        recorder->m_bEnableRec = false;
        UpdateRecordPanel();
        if (id == ID_RECORD_TOGGLE) ui.Enable(false);
        if (QDockWidget* pane = m_frame.GetPane(IDW_KEY_EDITOR_PANE)) pane->hide();
        return;
    }
    switch (id) {
        case ID_RECORD_TOGGLE: {
            const std::string ext = document->GetPathName().extension().string();
            if (QString::fromStdString(ext).compare(QLatin1String(".stl"), Qt::CaseInsensitive) == 0) {
                ui.Enable(false);
                return;
            }
            if (SoKAF_ComponentKit* active = scene->getActiveComp())
                ui.Enable(active->getNumEleChildren() > 0);
            ui.SetCheck(recorder->IsEnableRec() ? 1 : 0);
            UpdateRecordPanel();
            return;
        }
        case ID_STEP_RECORD:
            ui.SetCheck(recorder->m_bStepRec ? 1 : 0);
            return;
        case ID_MULTI_LEVEL:
            ui.SetCheck(recorder->m_bMultiLevelRec ? 0 : 1);
            return;
        case ID_PARENT:
            ui.Enable(!recorder->m_bMultiLevelRec);
            return;
        case ID_CURVE:
            ui.SetCheck(recorder->m_bCurveRec ? 0 : 1);
            return;
        case ID_CAPTURE_SELECTED: {
            CCommandMgr* manager = m_frame.GetCommandHost()->GetCommandMgr();
            if (scene->getNumSelected() == 0 || (manager && manager->GetCurrentCmd())) {
                ui.Enable(false);
                return;
            }
            bool any = false;
            for (int i = 0; i < scene->getNumSelected() && !any; ++i) {
                SoNode* tail = kafFullTail(scene->getPath(i));
                any = tail && (tail->isOfType(SoKAF_ComponentKit::getClassTypeId()) ||
                               tail->isOfType(SoKAF_FdtKit::getClassTypeId()));
            }
            ui.Enable(any);
            return;
        }
        case ID_CAPTURE_SECTION:
            if (Current()) {
                std::vector<SoKAF_NodeKit*> planes;
                CGraphOperation::GetAllVisibleClipP(scene, planes);
                ui.Enable(!planes.empty());
            }
            return;
        default:
            return;
    }
}

// ---- capture and play switches ----

void CAnimationCommands::OnCapture(UINT id) {
    HBhvBehaviorManager* animation = Current();
    if (!animation) return;
    struct Choice {
        UINT id;
        int image;
        UINT text;
        int kind;
    };
    static const Choice choices[] = {{ID_CAPTURE_CAMERA, 15, 63086, 3},
                                     {ID_CAPTURE_SELECTED, 16, 63087, 0},
                                     {ID_CAPTURE_SECTION, 40, 63088, 2},
                                     {ID_CAPTURE_ALL, 41, 63089, 4}};
    for (const Choice& choice : choices) {
        if (choice.id != id) continue;
        kolta::viewer::ribbon::CRibbonBar* ribbon = m_frame.GetRibbon();
        QToolButton* button = ribbon ? ribbon->FindButton(ID_CAPTURE_CAMERA) : nullptr;
        if (!button && ribbon) button = ribbon->FindButton(ID_CAPTURE_COMMAND);
        if (ribbon) ribbon->SetRibbonElementInfo(choice.image, S(choice.text), S(IDS_CAPTURE), button);
        animation->m_iCaptureKind = choice.kind;
        m_frame.GetCommandHost()->RunCommand(ID_CAPTURE_COMMAND);
        // From now on the button's main part runs the capture command itself.
        if (ribbon && button) ribbon->SetElementId(button, ID_CAPTURE_COMMAND);
        return;
    }
}

void CAnimationCommands::OnPlaySwitch(UINT id) {
    HBhvBehaviorManager* animation = Current();
    if (!animation) return;
    static const std::map<UINT, bool HBhvBehaviorManager::*> switches = {
        {ID_ANIM_PLAY_SOUND, &HBhvBehaviorManager::m_bPlaySound},
        {ID_ANIM_PLAY_PICTURE, &HBhvBehaviorManager::m_bPlayPic},
        {ID_ANIM_PLAY_SHOW_HIDE, &HBhvBehaviorManager::m_bPlayShowHide},
        {ID_ANIM_PLAY_POSITION, &HBhvBehaviorManager::m_bPlayPosRot},
        {ID_ANIM_PLAY_SECTION, &HBhvBehaviorManager::m_bPlayClipPlane},
        {ID_ANIM_PLAY_COLOR, &HBhvBehaviorManager::m_bPlayColor},
        {ID_ANIM_PLAY_COLLISION, &HBhvBehaviorManager::m_bPlayCollision},
        {ID_ANIM_PLAY_TRACK, &HBhvBehaviorManager::m_bShowTrackLine},
    };
    const auto found = switches.find(id);
    if (found == switches.end()) return;
    bool& value = animation->*(found->second);
    value = !value;
    if (id != ID_ANIM_PLAY_COLLISION || value) return;
    CKoltaDoc* document = m_frame.GetActiveDocument();
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    if (CCollisionManager* engine = scene ? CCollisionManager::Find(scene, kCollisionEngine) : nullptr)
        engine->ClearColisionTempNode(true);
}

// ---- speed and range ----

void CAnimationCommands::Restart(HBhvBehaviorManager& animation, const std::function<void()>& change) {
    if (!animation.m_bPlaying) {
        if (change) change();
        return;
    }
    const bool reverse = animation.m_bReverse;
    animation.Stop(false);
    if (change) change();
    animation.ScheduleAllAnimations();
    PlayOn(animation, reverse);
}

void CAnimationCommands::PlayOn(HBhvBehaviorManager& animation, bool reverse) {
    if (reverse)
        animation.ContinueReverse();
    else
        animation.Continue();
}

QLineEdit* CAnimationCommands::FindEdit(UINT id) const {
    if (m_findControl) return qobject_cast<QLineEdit*>(m_findControl(id));
    return m_frame.GetRibbon() ? m_frame.GetRibbon()->FindEdit(id) : nullptr;
}

QComboBox* CAnimationCommands::FindCombo(UINT id) const {
    if (m_findControl) return qobject_cast<QComboBox*>(m_findControl(id));
    return m_frame.GetRibbon() ? m_frame.GetRibbon()->FindCombo(id) : nullptr;
}

void CAnimationCommands::SetEditText(UINT id, float seconds, const char* format) {
    QLineEdit* edit = FindEdit(id);
    if (!edit) return;
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(seconds));
    edit->setText(QString::fromLatin1(text));
}

std::wstring CAnimationCommands::EditText(UINT id) const {
    QLineEdit* edit = FindEdit(id);
    return edit ? edit->text().toStdWString() : std::wstring();
}

void CAnimationCommands::OnSpeed() {
    HBhvBehaviorManager* animation = Current();
    QComboBox* combo = FindCombo(ID_ANIM_SPEED);
    if (!animation) return;
    const int entry = combo ? combo->currentIndex() : 1;
    Restart(*animation, [animation, entry] { CProcessEmluatorBar::OnSpeedChange(animation, entry); });
    const int tps = animation->m_iTicksPerSecond;
    SetEditText(ID_ANIM_RANGE_BEGIN, animation->m_fRangeStart / float(tps), "%.2f");
    SetEditText(ID_ANIM_RANGE_END, animation->m_fRangeEnd / float(tps), "%.2f");
    if (QDockWidget* pane = m_frame.GetPane(IDW_KEY_EDITOR_PANE))
        if (pane->widget()) pane->widget()->update();
}

void CAnimationCommands::OnRange() {
    HBhvBehaviorManager* animation = Current();
    if (!animation || animation->m_iTicksPerSecond <= 0) return;
    const float tps = float(animation->m_iTicksPerSecond);
    const bool was = animation->m_bPlayRange;
    animation->m_bPlayRange = !was;
    if (!was && !m_frame.RangeEdited()) {
        const int first = animation->GetAllAniFirstTick(), last = animation->GetAllAniLastTick();
        SetEditText(ID_ANIM_RANGE_BEGIN, float(first) / tps, "%.2f");
        animation->m_fRangeStart = float(first);
        SetEditText(ID_ANIM_RANGE_END, float(last) / tps, "%.2f");
        animation->m_fRangeEnd = float(last);
    }
    Restart(*animation);
}

namespace {

// The edit's seconds; false when a character is neither a digit nor ".".
bool ReadSeconds(const std::wstring& text, double& seconds) {
    for (wchar_t c : text)
        if (!(c >= L'0' && c <= L'9') && c != L'.') return false;
    bool ok = false;
    seconds = QLocale::c().toDouble(QString::fromStdWString(text), &ok);
    if (!ok) seconds = 0;
    return true;
}

}  // namespace

void CAnimationCommands::OnRangeBegin() {
    ApplyRangeBound(true);
}

void CAnimationCommands::OnRangeEnd() {
    ApplyRangeBound(false);
}

void CAnimationCommands::ApplyRangeBound(bool begin) {
    HBhvBehaviorManager* animation = Current();
    if (!animation || animation->m_iTicksPerSecond <= 0) return;
    const float tps = float(animation->m_iTicksPerSecond);
    const UINT id = begin ? ID_ANIM_RANGE_BEGIN : ID_ANIM_RANGE_END;
    float& bound = begin ? animation->m_fRangeStart : animation->m_fRangeEnd;
    double seconds = 0;
    if (!ReadSeconds(EditText(id), seconds)) {
        if (!begin)
            SetEditText(id, bound / tps, "%.2lf");
        else if (QLineEdit* edit = FindEdit(id))
            edit->setText(QStringLiteral("0.0"));
        return;
    }
    float v = float(seconds) * tps;
    const float last = float(animation->GetAllAniLastTick());
    // An out-of-bounds value keeps the bound in force.
    if (begin ? (v > animation->m_fRangeEnd || v > last) : (v < animation->m_fRangeStart || v > last)) {
        v = bound;
        SetEditText(id, v / tps, "%.2f");
    }
    bound = v;
    m_frame.RangeEdited() = true;
    Restart(*animation);
}

void CAnimationCommands::ApplyPlayRange() {
    OnRangeBegin();
    OnRangeEnd();
}

// ---- playing ----

void CAnimationCommands::OnReversePlay() {
    HBhvBehaviorManager* animation = CAnimationAPI::GetInstance()->GetCurBehaviorManager();
    if (!animation || !animation->HasAnimations()) return;
    if (animation->m_bPlaying) {
        animation->Stop(false);
        return;
    }
    if (animation->m_bPlayRange) m_frame.GetTarget().SendMessage(WM_FRAME_APPLY_PLAY_RANGE);
    animation->ContinueReverse();
}

void CAnimationCommands::OnTimeSlider() {
    CKoltaDoc* document = m_frame.GetActiveDocument();
    QSlider* slider = m_frame.GetRibbonBar() ? m_frame.GetRibbonBar()->TimeSlider() : nullptr;
    CAnimEngineManager* manager = document ? document->GetDocData()->GetAnimationManager() : nullptr;
    HBhvBehaviorManager* animation = manager ? manager->GetCurrentAE() : nullptr;
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    if (!slider || !animation || !scene) return;
    const int percent = slider->value();
    const bool reverse = animation->m_bReverse, playing = animation->m_bPlaying;
    if (playing) {
        animation->Stop(false);
        animation->ScheduleAllAnimations();
    } else {
        scene->deselectAll(TRUE);
    }
    scene->enableChangeNotify(0);
    SoKAF_State* state = scene->getKAFState();
    if (state) state->setAnimationMovingFlg(true);
    animation->ScheduleAllAnimations();
    animation->SetCurrentTickByPercentage(float(percent));
    animation->ExecuteAnimations(animation->GetCurrentTick(), 0);
    if (playing) PlayOn(*animation, reverse);
    QDockWidget* pane = m_frame.GetPane(IDW_KEY_EDITOR_PANE);
    if (pane && pane->widget()) CAnimationAPI::GetInstance()->UpdateKeyEditorPlay();
    scene->enableChangeNotify(1);
    if (state) state->setAnimationMovingFlg(false);
    if (CKoltaView* view = m_frame.GetActiveView())
        if (View3DInventorViewer* viewer = view->GetViewer()) viewer->scheduleRedraw();
}
