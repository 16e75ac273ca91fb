// The key-frame editor docked with recorded keys while another model opens in the running viewer:
// an open that fails once the old model has gone, and a conversion, let the editor go of the old
// animations before they are freed, though the failure's message and the conversion's event loop
// paint it; afterwards the editor shows the next model's animations again.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QImage>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "AssemblyViewerFixture.h"
#include "CKeyEditorStatic.h"
#include "CKoltaApp.h"
#include "CKoltaDocData.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "KoltaUserParams.h"
#include "MessageIds.h"
#include "ShellFolders.h"

using namespace assemblytest;
using NS_AnimEngine::CAnimationAPI;
namespace fs = std::filesystem;

namespace {

class KeyEditorReopen : public AssemblyViewer {
protected:
    void TearDown() override {
        m_paintingAnswer.reset();
        AssemblyViewer::TearDown();
        kolta::shell::RemoveTempWorkDir();
    }
    // Recording on, a fade of the green box recorded, the editor docked with its row.
    void RecordIntoTheEditor() {
        StartRecording();
        std::string target;
        ASSERT_TRUE(CAnimationAPI::ConvertPlcPathToAEPlcPath("PATH|0|" + Hex(m_ids.green), target, 16));
        ASSERT_TRUE(CAnimationAPI::GetInstance()->RecVisibleFade({target}, {"Green"}, 1, true, nullptr));
        m_viewer->frame()->GetTarget().SendMessage(WM_FRAME_KEY_EDITOR, reinterpret_cast<WPARAM>(Scene()), 0);
        viewer_test::ProcessPendingEvents();
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(Editor()->Timeline()->m_rows.Count(), 1u);
    }
    CProcessEmluatorKeyEditorDialog* Editor() const {
        QDockWidget* pane = m_viewer->frame()->GetPane(IDW_KEY_EDITOR_PANE);
        return pane ? dynamic_cast<CProcessEmluatorKeyEditorDialog*>(pane->widget()) : nullptr;
    }
    // What a paint of the timeline draws now, shown or not.
    void PaintTimeline() {
        if (!Editor()) return;
        CKeyEditorStatic* timeline = Editor()->Timeline();
        QImage image(timeline->size().expandedTo(QSize(200, 100)), QImage::Format_ARGB32);
        timeline->render(&image);
        ++paints;
    }
    // Every message box paints the editor while it is up, as the box's own event loop does.
    void PaintAtEveryMessage() {
        if (m_paintingAnswer) return;
        m_paintingAnswer = std::make_unique<ScopedPromptHandler>([this](const PromptRequest& request) {
            Prompts().push_back(request);
            PaintTimeline();
            return IDYES;
        });
    }
    // Half of the model file: a KAF head that opens, blocks that do not.
    fs::path TruncatedModel() const {
        std::ifstream in(ModelFile(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const fs::path cut = m_home.path() / "cut.kaf";
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        return cut;
    }
    // A converter that writes a copy of the test's model, or fails.
    void UseConverter(bool works) {
        const fs::path converter = m_home.path() / "convert.sh";
        std::ofstream(converter) << "#!/bin/sh\n"
                                 << (works
                                         ? "cp '" + ModelFile().string() + "' \"$2/$(basename \"$1\").kaf\"\n"
                                         : std::string("exit 3\n"));
        fs::permissions(converter, fs::perms::owner_all);
        m_viewer->app.m_pConfig->setUserConfigParam("ConverterProgram", converter.string());
    }
    // The editor holds nothing of the model that went: no animations, no rows.
    void ExpectEditorLetGo() {
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->BehaviorManager(), nullptr);
        EXPECT_EQ(Editor()->Timeline()->m_rows.Count(), 0u);
        EXPECT_EQ(Editor()->Timeline()->m_pBehaviorManager, nullptr);
    }

    int paints = 0;
    std::unique_ptr<ScopedPromptHandler> m_paintingAnswer;
};

}  // namespace

TEST_F(KeyEditorReopen, AFailedOpenAfterTheOldModelWentLeavesAnEditorThatStillWorks) {
    RecordIntoTheEditor();
    if (HasFatalFailure()) return;
    PaintAtEveryMessage();
    const fs::path cut = TruncatedModel();
    EXPECT_FALSE(m_viewer->app.OpenDocumentFile(cut));
    EXPECT_FALSE(m_viewer->doc()->HasModel());
    EXPECT_GT(paints, 0);
    ExpectEditorLetGo();
    PaintTimeline();
    viewer_test::ProcessPendingEvents();

    // The model opened again records into the editor as before.
    ASSERT_TRUE(m_viewer->app.OpenDocumentFile(ModelFile()));
    RecordIntoTheEditor();
    PaintTimeline();
}

TEST_F(KeyEditorReopen, AConversionPaintsAnEditorThatLetGoOfTheOldAnimations) {
    for (const bool works : {false, true}) {
        SCOPED_TRACE(works ? "converted" : "failed");
        RecordIntoTheEditor();
        if (HasFatalFailure()) return;
        PaintAtEveryMessage();
        UseConverter(works);
        const fs::path step = m_home.path() / "part.step";
        std::ofstream(step) << "ISO-10303-21;\n";
        // The conversion's event loop paints the editor.
        paints = 0;
        QTimer::singleShot(0, [this] { PaintTimeline(); });
        EXPECT_EQ(m_viewer->app.OpenDocumentFile(step), works);
        EXPECT_GT(paints, 0);
        EXPECT_EQ(m_viewer->doc()->HasModel(), works);
        // A converted model has no animations of its own yet.
        if (!works) ExpectEditorLetGo();
        PaintTimeline();
        // The converted model is dropped unsaved; the test's model opens again.
        m_viewer->doc()->GetDocData()->m_nConvertFlag = 0;
        m_viewer->doc()->SetModifiedFlag(false);
        ASSERT_TRUE(m_viewer->app.OpenDocumentFile(ModelFile()));
    }
}
