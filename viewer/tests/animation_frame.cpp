// The frame's animation commands in the running viewer: new, open and save with scripted file
// dialogs and prompts, the play range and speed edits (also through WM_USER+173), the record
// panel that follows recording, and the speed lists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CAnimationCommands.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CMainFrame.h"
#include "CProcessEmluatorBar.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "KoltaViewerIds.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace NS_AnimEngine;
using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

const std::wstring kReplace = L"The animation file exists already. Replace it?";
const std::wstring kAskSave = L"Save the current animation?";
const std::wstring kSaveFailed = L"The animation could not be saved!";
const std::wstring kSaved = L"Saved!";
const std::wstring kMismatch = L"The animation file does not belong to this model: it was not opened!";

// The viewer on the sample, its animation in a folder of the test's own.
struct AnimationFrame {
    AnimationFrame(const char* name) : running(name, {"Kolta", viewer_test::SampleModel().c_str()}) {
        folder = running.process.home.path() / "animations";
        fs::create_directories(folder);
        manager()->SetAEFilePath((folder / "sampleAE.xml").wstring());
        commands()->SetFileDialog([this](const AnimationFileRequest& request) {
            requests.push_back(request);
            if (answers.empty()) return std::wstring();
            const std::wstring next = answers.front();
            answers.erase(answers.begin());
            return next;
        });
    }
    CMainFrame* frame() const { return running.frame(); }
    CAnimationCommands* commands() const { return frame()->GetAnimationCommands(); }
    CAnimEngineManager* manager() const { return running.doc()->GetDocData()->GetAnimationManager(); }
    HBhvBehaviorManager* current() const { return manager()->GetCurrentAE(); }
    std::string ModelName() const {
        std::wstring name;
        running.doc()->GetSceneDocument()->getActiveComp()->getKAFName(name);
        return QString::fromStdWString(name).toStdString();
    }
    // Two keys, at ticks 0 and 20.
    void RecordKeys() {
        HBhvBehaviorManager* animation = current();
        ASSERT_NE(animation, nullptr);
        CAnimationAPI* recorder = CAnimationAPI::GetInstance();
        recorder->SetAEManager(manager());
        recorder->m_iAutoKeyFrameLength = 20;
        ASSERT_TRUE(recorder->RecInsPosRot({"PLCID:1"}, {"m"}, {HPoint(0, 0, 0)}, {HPoint(4, 0, 0)},
                                           {HQuat()}, {HQuat()}, {HPoint()}, false, true, animation));
        ASSERT_EQ(animation->GetAllAniLastTick(), 20);
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const PromptRequest& r : running.process.prompts) texts.push_back(r.text);
        return texts;
    }
    QLineEdit* Edit(UINT id) const { return frame()->GetRibbon()->FindEdit(id); }

    RunningViewer running;
    fs::path folder;
    std::vector<std::wstring> answers;
    std::vector<AnimationFileRequest> requests;
};

}  // namespace

TEST(AnimationSpeed, TheBarAndTheSpeedComboMapTheirEntries) {
    // The bar's list: 0.5, 1, 2 and 4 (the fourth entry plays four times as fast), anything else 1.
    const int bar[] = {5, 10, 20, 40, 10};
    for (int entry = 0; entry < 5; ++entry)
        EXPECT_EQ(CProcessEmluatorBar::SpeedValueOfEntry(entry), bar[entry]);
    HBhvBehaviorManager animation;
    CProcessEmluatorBar::OnSpeedChange(&animation, 2);
    EXPECT_EQ(animation.m_iTicksPerSecond, 20);
    CProcessEmluatorBar::OnSpeedChange(nullptr, 2);  // no animation: nothing
    // The ribbon's speed combo: 0.5x, 1x, 2x, 4x.
    const float combo[] = {0.5f, 1, 2, 4, 1};
    for (int item = 0; item < 5; ++item) EXPECT_EQ(CAnimationCommands::SpeedFactor(item), combo[item]);
}

TEST(RunningAnimationFrame, NewAsksBeforeReplacingAndStartsAnEmptyAnimation) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    AnimationFrame f("animation_frame_new");
    ASSERT_EQ(f.running.status, 0);
    f.RecordKeys();
    const fs::path existing = f.folder / "taken.xml";
    {
        std::FILE* file = std::fopen(existing.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // A name without extension gets ".xml"; the file exists and the user says no: nothing changes.
    f.answers = {(f.folder / "taken").wstring()};
    {
        std::vector<std::wstring> asked;
        ScopedPromptHandler no([&asked](const PromptRequest& r) {
            asked.push_back(r.text);
            return IDNO;
        });
        f.frame()->OnCommand(1187);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], kReplace);
    }
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_TRUE(f.requests[0].save);
    EXPECT_EQ(f.requests[0].title, L"New Animation File");
    EXPECT_EQ(f.requests[0].filter, L"Animation files(*.xml)|*.xml||");
    EXPECT_TRUE(f.current()->HasAnimations());
    EXPECT_EQ(f.manager()->GetAEFilePath(), (f.folder / "sampleAE.xml").wstring());
    // Yes: one empty animation, the new path, the callbacks bound.
    f.answers = {(f.folder / "taken").wstring()};
    f.frame()->OnCommand(1187);
    EXPECT_EQ(f.Texts().back(), kReplace);
    EXPECT_EQ(f.manager()->GetAniqCount(), 1);
    EXPECT_FALSE(f.current()->HasAnimations());
    EXPECT_EQ(f.manager()->GetAEFilePath(), existing.wstring());
    EXPECT_NE(f.current()->GetAnimationPlayFun(), nullptr);
    // The split button's main part repeats the last action: a cancelled new asks nothing more.
    const std::size_t prompts = f.Texts().size();
    f.frame()->OnCommand(1186);
    EXPECT_EQ(f.requests.back().title, L"New Animation File");
    EXPECT_EQ(f.Texts().size(), prompts);
}

TEST(RunningAnimationFrame, SavingReportsSuccessFailureAndACancelledDialog) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    AnimationFrame f("animation_frame_save");
    ASSERT_EQ(f.running.status, 0);
    f.RecordKeys();
    // No path yet and the dialog cancelled: the save fails.
    f.manager()->SetAEFilePath(L"");
    f.frame()->OnCommand(1189);
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].title, L"Save Animation File");
    EXPECT_EQ(f.Texts().back(), kSaveFailed);
    // A new name: written, "Saved!".
    const fs::path target = f.folder / "saved.xml";
    f.answers = {(f.folder / "saved").wstring()};
    f.frame()->OnCommand(1189);
    EXPECT_EQ(f.Texts().back(), kSaved);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(f.manager()->GetAEFilePath(), target.wstring());
    // With a path: saved there without a dialog.
    const std::size_t asked = f.requests.size();
    f.frame()->OnCommand(1186);  // the main part now repeats save
    EXPECT_EQ(f.requests.size(), asked);
    EXPECT_EQ(f.Texts().back(), kSaved);
    // A folder that cannot be written: the write-failure message names the file.
    if (::geteuid() != 0) {
        const fs::path locked = f.folder / "locked";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        f.manager()->SetAEFilePath((locked / "x.xml").wstring());
        f.frame()->OnCommand(1189);
        const std::wstring text = f.Texts().back();
        EXPECT_NE(text.find((locked / "x.xml").wstring()), std::wstring::npos)
            << QString::fromStdWString(text).toStdString();
        fs::permissions(locked, fs::perms::owner_all);
    }
}

TEST(RunningAnimationFrame, OpeningRefusesAnotherModelsAnimationAndAcceptsADefaultOne) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    AnimationFrame f("animation_frame_open");
    ASSERT_EQ(f.running.status, 0);
    const std::string model = f.ModelName();
    ASSERT_FALSE(model.empty());
    f.RecordKeys();
    // Files of two animations: one of another model, one named "DefaultName".
    const fs::path other = f.folder / "other.xml", plain = f.folder / "plain.xml";
    f.current()->SetName("Another model");
    ASSERT_EQ(f.manager()->WriteToFile(other.wstring()), 0);
    f.current()->SetName("DefaultName");
    ASSERT_EQ(f.manager()->WriteToFile(plain.wstring()), 0);

    // The current animation has keys: asked whether to save it first (no).
    f.answers = {other.wstring()};
    {
        std::vector<std::wstring> asked;
        ScopedPromptHandler no([&asked](const PromptRequest& r) {
            asked.push_back(r.text);
            return IDNO;
        });
        f.frame()->OnCommand(1188);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0], kAskSave);
        EXPECT_EQ(asked[1], kMismatch);
    }
    EXPECT_FALSE(f.requests.back().save);
    EXPECT_EQ(f.requests.back().title, L"Open Animation File");
    EXPECT_EQ(f.requests.back().filter, L"KAF animation files(*.xml)|*.xml;|");
    EXPECT_EQ(f.manager()->GetAniqCount(), 1);
    EXPECT_FALSE(f.current()->HasAnimations());
    EXPECT_EQ(f.current()->GetName(), model);
    EXPECT_TRUE(f.manager()->GetAEFilePath().empty());

    // "DefaultName" goes into any model and takes the model's name.
    f.answers = {plain.wstring()};
    f.frame()->OnCommand(1188);
    EXPECT_TRUE(f.current()->HasAnimations());
    EXPECT_EQ(f.current()->GetName(), model);
    EXPECT_EQ(f.manager()->GetAEFilePath(), plain.wstring());
    EXPECT_NE(f.current()->GetAnimationPlayFun(), nullptr);

    // A file that is no animation: one empty animation is left.
    const fs::path junk = f.folder / "junk.xml";
    {
        std::FILE* file = std::fopen(junk.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("<nothing/>", file);
        std::fclose(file);
    }
    f.answers = {junk.wstring()};
    ScopedPromptHandler no([](const PromptRequest&) { return IDNO; });
    f.frame()->OnCommand(1188);
    EXPECT_EQ(f.manager()->GetAniqCount(), 1);
    EXPECT_FALSE(f.current()->HasAnimations());
}

TEST(RunningAnimationFrame, RangeAndSpeedEditsKeepTheirBounds) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    AnimationFrame f("animation_frame_range");
    ASSERT_EQ(f.running.status, 0);
    f.RecordKeys();
    HBhvBehaviorManager* animation = f.current();
    animation->m_iTicksPerSecond = 10;
    QLineEdit* begin = f.Edit(ID_ANIM_RANGE_BEGIN);
    QLineEdit* end = f.Edit(ID_ANIM_RANGE_END);
    ASSERT_TRUE(begin && end);
    // Range on: the edits show the whole animation.
    f.frame()->OnCommand(ID_ANIM_RANGE_MODE);
    EXPECT_TRUE(animation->m_bPlayRange);
    EXPECT_EQ(begin->text(), QStringLiteral("0.00"));
    EXPECT_EQ(end->text(), QStringLiteral("2.00"));
    // 3.5 s is past the last tick (35 > 20): refused, the old end shown.
    end->setText(QStringLiteral("3.5"));
    f.frame()->OnCommand(ID_ANIM_RANGE_END);
    EXPECT_EQ(animation->m_fRangeEnd, 20);
    EXPECT_EQ(end->text(), QStringLiteral("2.00"));
    EXPECT_TRUE(f.frame()->RangeEdited());  // an applied edit, even one that kept its bound
    // A decimal comma: the begin edit goes back to "0.0".
    begin->setText(QStringLiteral("0,5"));
    f.frame()->OnCommand(ID_ANIM_RANGE_BEGIN);
    EXPECT_EQ(begin->text(), QStringLiteral("0.0"));
    EXPECT_EQ(animation->m_fRangeStart, 0);
    // WM_USER+173 applies both edits.
    begin->setText(QStringLiteral("0.5"));
    end->setText(QStringLiteral("1.5"));
    EXPECT_EQ(f.frame()->GetTarget().SendMessage(WM_FRAME_APPLY_PLAY_RANGE), 1);
    EXPECT_EQ(animation->m_fRangeStart, 5);
    EXPECT_EQ(animation->m_fRangeEnd, 15);
    EXPECT_TRUE(f.frame()->RangeEdited());
    // A begin after the end is refused; an end before the begin too.
    begin->setText(QStringLiteral("1.8"));
    f.frame()->OnCommand(ID_ANIM_RANGE_BEGIN);
    EXPECT_EQ(animation->m_fRangeStart, 5);
    EXPECT_EQ(begin->text(), QStringLiteral("0.50"));
    end->setText(QStringLiteral("0.2"));
    f.frame()->OnCommand(ID_ANIM_RANGE_END);
    EXPECT_EQ(animation->m_fRangeEnd, 15);
    // Off and on again keeps the user's bounds.
    f.frame()->OnCommand(ID_ANIM_RANGE_MODE);
    f.frame()->OnCommand(ID_ANIM_RANGE_MODE);
    EXPECT_EQ(animation->m_fRangeStart, 5);
    EXPECT_EQ(begin->text(), QStringLiteral("0.50"));

    // "2x" while playing forward: still playing forward, at 20 ticks a second, the edits halved.
    animation->Rewind();
    animation->Continue();
    ASSERT_TRUE(animation->m_bPlaying);
    QComboBox* speed = f.frame()->GetRibbon()->FindCombo(ID_ANIM_SPEED);
    ASSERT_NE(speed, nullptr);
    speed->setCurrentIndex(2);
    f.frame()->OnCommand(ID_ANIM_SPEED);
    EXPECT_TRUE(animation->m_bPlaying);
    EXPECT_FALSE(animation->m_bReverse);
    EXPECT_EQ(animation->m_iTicksPerSecond, 20);
    EXPECT_EQ(begin->text(), QStringLiteral("0.25"));
    EXPECT_EQ(end->text(), QStringLiteral("0.75"));
    // Reverse play while playing stops; pressed again it plays backwards.
    f.frame()->OnCommand(ID_ANIM_REVERSE_PLAY);
    EXPECT_FALSE(animation->m_bPlaying);
    f.frame()->OnCommand(ID_ANIM_REVERSE_PLAY);
    EXPECT_TRUE(animation->m_bPlaying);
    EXPECT_TRUE(animation->m_bReverse);
    animation->Stop(false);
    speed->setCurrentIndex(1);
    f.frame()->OnCommand(ID_ANIM_SPEED);
    EXPECT_EQ(animation->m_iTicksPerSecond, 10);
}

TEST(RunningAnimationFrame, TheRecordPanelFollowsRecording) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    AnimationFrame f("animation_frame_panel");
    ASSERT_EQ(f.running.status, 0);
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    recorder->m_bEnableRec = false;
    f.frame()->UpdateRecordPanel();
    EXPECT_EQ(f.commands()->GetRecordPanel(), nullptr);
    EXPECT_EQ(f.frame()->GetRibbon()->FindButton(1186), nullptr);
    f.frame()->OnCommand(ID_RECORD_TOGGLE);
    ASSERT_TRUE(recorder->IsEnableRec());
    ASSERT_NE(f.commands()->GetRecordPanel(), nullptr);
    QToolButton* files = f.frame()->GetRibbon()->FindButton(1186);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->text().toStdWString(), CStringTable::LoadString(62300));
    EXPECT_NE(f.frame()->GetRibbon()->FindMenuAction(1189), nullptr);
    EXPECT_NE(f.frame()->GetRibbon()->FindButton(33116), nullptr);
    // The idle update keeps it while the model is there and recording is on.
    f.frame()->OnIdleUpdate();
    EXPECT_NE(f.commands()->GetRecordPanel(), nullptr);
    // The step-recording switch and its tick.
    f.frame()->OnCommand(1192);
    EXPECT_TRUE(recorder->m_bStepRec);
    f.frame()->OnCommand(1192);
    // "捕获剖面" sets the capture kind and the split button runs the capture command from then on.
    QToolButton* capture = f.frame()->GetRibbon()->FindButton(1209);
    ASSERT_NE(capture, nullptr);
    f.frame()->OnCommand(1211);
    EXPECT_EQ(f.current()->m_iCaptureKind, 2);
    EXPECT_EQ(f.frame()->GetRibbon()->ElementId(capture), 24836u);
    EXPECT_EQ(capture->text().toStdWString(), CStringTable::LoadString(63088));
    f.frame()->OnCommand(1209);
    EXPECT_EQ(f.current()->m_iCaptureKind, 3);
    // A play switch and the track-line flag toggle on the current animation.
    const bool sound = f.current()->m_bPlaySound;
    f.frame()->OnCommand(ID_ANIM_PLAY_SOUND);
    EXPECT_NE(f.current()->m_bPlaySound, sound);
    const bool track = f.current()->m_bShowTrackLine;
    f.frame()->OnCommand(ID_ANIM_PLAY_TRACK);
    EXPECT_NE(f.current()->m_bShowTrackLine, track);
    // Recording off: the panel and its elements go.
    f.frame()->OnCommand(ID_RECORD_TOGGLE);
    EXPECT_FALSE(recorder->IsEnableRec());
    EXPECT_EQ(f.commands()->GetRecordPanel(), nullptr);
    EXPECT_EQ(f.frame()->GetRibbon()->FindButton(1186), nullptr);
    EXPECT_EQ(f.frame()->GetRibbon()->FindMenuAction(1189), nullptr);
}
