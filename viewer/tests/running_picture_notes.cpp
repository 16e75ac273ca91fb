// Picture notes in the running viewer: a picked picture carries the picture-note editor's dragger
// until a command starts, and the view's delete takes pictures out as they were made: a picture
// kept in the model is deleted with its animations, one that only the scene holds leaves the scene
// and is recorded hidden in the current animation.
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <filesystem>

#include "CAnimationAPI.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CImageNoteEditor.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_Platform.h"
#include "ShellFolders.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;
using NS_AnimEngine::CAnimationAPI;

namespace {

class PictureNotes : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
        viewer = std::make_unique<RunningViewer>("picture_notes", QStringList{"Kolta"});
        ASSERT_EQ(viewer->status, 0);
        // A copy: the animation file is saved beside the model.
        const fs::path model = viewer->process.home.path() / "bracket-assembly.kaf";
        fs::copy_file(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", model);
        ASSERT_TRUE(viewer->app.OpenDocumentFile(model));
        ASSERT_TRUE(viewer->doc()->HasModel());
        WaitUntilDrawn(viewer->frame());
        image = viewer->process.home.path() / "stamp.png";
        QImage stamp(32, 24, QImage::Format_RGB32);
        stamp.fill(Qt::red);
        ASSERT_TRUE(stamp.save(QString::fromStdString(image.string())));
    }
    void TearDown() override {
        if (CAnimationAPI* api = CAnimationAPI::GetInstance()) api->m_bEnableRec = false;
        viewer.reset();
        kolta::shell::RemoveTempWorkDir();
    }
    CMainFrame* frame() const { return viewer->frame(); }
    CKoltaView* view() const { return frame()->GetActiveView(); }
    SoKAF_MainDoc* scene() const { return viewer->doc()->GetSceneDocument(); }
    CImageNoteEditor* editor() const { return ImageNoteEditorOf(view()); }
    // A picture note at a corner of the view: kept in the model, or shown by the scene only.
    SoKAF_NodeKit* AddPicture(bool inModel) {
        return CGraphOperation::CreateImageNode(scene(), SbVec2f(0.1f, 0.1f), image.wstring(), L"Stamp", 32,
                                                24, 1.0, inModel);
    }
    static SoKAF_ImageKit* ImageOf(SoKAF_NodeKit* node) {
        auto* pmi = node ? static_cast<SoKAF_FdtKit*>(node->getNodeEnt()) : nullptr;
        return pmi ? static_cast<SoKAF_ImageKit*>(pmi->getSub2DEntity()) : nullptr;
    }
    // Selects the picture's PMI kit alone, as a pick does: the editor attaches its dragger.
    void Pick(SoKAF_NodeKit* node) {
        SoSearchAction search;
        search.setNode(node->getNodeEnt());
        search.setSearchingAll(TRUE);
        search.apply(scene());
        ASSERT_NE(search.getPath(), nullptr);
        SoPath* path = search.getPath()->copy();
        path->ref();
        scene()->deselectAll(1);
        scene()->select(path);
        path->unref();
    }
    bool ChooseDelete() {
        ::SendMessage(view()->GetSafeHwnd(), WM_RBUTTONDOWN, 0, 0);
        QMenu* menu = view()->GetContextMenu();
        if (!menu) return false;
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == ID_DELETE_PMI) {
                menu->close();
                action->trigger();
                ProcessPendingEvents();
                return true;
            }
        menu->close();
        return false;
    }
    bool InScene(SoNode* node) const {
        SoSearchAction search;
        search.setNode(node);
        search.setSearchingAll(TRUE);
        search.apply(scene());
        return search.getPath() != nullptr;
    }

    std::unique_ptr<RunningViewer> viewer;
    fs::path image;
};

TEST_F(PictureNotes, AStartedCommandTakesTheDraggerOff) {
    if (!fs::exists(fs::path(Mox_Platform::ProgramFolder()) / "libMarkupCmds.so"))
        GTEST_SKIP() << "the markup plug-in is not built";
    SoKAF_NodeKit* picture = AddPicture(true);
    ASSERT_NE(picture, nullptr);
    Pick(picture);
    ASSERT_TRUE(editor()->IsAttached(ImageOf(picture)));
    // The dragger's handles are the green squares round the picture.
    const auto handles = [](const QImage& shot) {
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (qGreen(p) > 120 && qRed(p) < 150 && qBlue(p) < 60) ++count;
            }
        return count;
    };
    View3DInventorViewer* viewer3d = view()->GetViewer();
    EXPECT_GT(handles(GrabNextFrame(viewer3d, fs::path(KOLTA_SHOT_DIR) / "picture-note-dragger.png")), 20);
    ASSERT_TRUE(frame()->OnCommand(kolta::viewer::ID_MEASURE_DISTANCE));
    EXPECT_EQ(frame()->GetCommandHost()->GetCommandMgr()->GetCurrentCmdID(),
              kolta::viewer::ID_MEASURE_DISTANCE);
    EXPECT_EQ(editor()->AttachedCount(), 0u);
    EXPECT_EQ(handles(GrabNextFrame(viewer3d, fs::path(KOLTA_SHOT_DIR) / "picture-note-command.png")), 0);
}

TEST_F(PictureNotes, TheViewsDeleteTakesPicturesOutAsTheyWereMade) {
    CAnimationAPI* api = CAnimationAPI::GetInstance();
    NS_AnimEngine::HBhvBehaviorManager* animation = api->GetCurBehaviorManager();
    ASSERT_NE(animation, nullptr);
    // The key-frame editor is there to hear of deleted PMI.
    frame()->GetTarget().SendMessage(WM_FRAME_KEY_EDITOR, reinterpret_cast<WPARAM>(scene()), 0);
    ProcessPendingEvents();
    const bool keyEditor = fs::exists(fs::path(Mox_Platform::ProgramFolder()) / "libAssemblyOps.so");
    EXPECT_EQ(frame()->GetKeyEditorHandle() != nullptr, keyEditor);

    // Kept in the model: the PMI goes, with its dragger and its animations.
    SoKAF_NodeKit* kept = AddPicture(true);
    ASSERT_NE(kept, nullptr);
    const unsigned int keptId = kept->getID();
    const std::string target = "PMI:" + std::to_string(keptId);
    ASSERT_TRUE(api->RecVisibleFade({target}, {"Stamp"}, 1, true, nullptr));
    Pick(kept);
    ASSERT_TRUE(editor()->IsAttached(ImageOf(kept)));
    viewer->process.prompts.clear();
    ASSERT_TRUE(ChooseDelete());
    ASSERT_EQ(viewer->process.prompts.size(), 1u);
    EXPECT_EQ(viewer->process.prompts[0].text, CStringTable::LoadString(62997));
    EXPECT_EQ(editor()->AttachedCount(), 0u);
    EXPECT_EQ(CGraphOperation::GetPMINodeKitById(scene(), "", keptId), nullptr);
    if (keyEditor) {
        EXPECT_EQ(animation->FindAnimation(target, "", false), nullptr);
    }

    // Shown by the scene only: its kit leaves the scene and the animation records it hidden.
    SoKAF_NodeKit* shown = AddPicture(false);
    ASSERT_NE(shown, nullptr);
    shown->ref();
    Pick(shown);
    ASSERT_TRUE(editor()->IsAttached(ImageOf(shown)));
    ASSERT_TRUE(ChooseDelete());
    EXPECT_EQ(editor()->AttachedCount(), 0u);
    EXPECT_FALSE(InScene(shown));
    const std::string hidden = "IMAGE:" + image.parent_path().filename().string() + "\\stamp.png";
    NS_AnimEngine::HBhvAnimation* recorded = animation->FindAnimation(hidden, "", false);
    ASSERT_NE(recorded, nullptr) << hidden;
    EXPECT_NE(recorded->GetInterpolator("Visible"), nullptr);
    shown->unref();
    EXPECT_EQ(scene()->getNumSelected(), 0);
}

}  // namespace
