// The seal command run by the command manager from the loaded plug-in, with a seal library in a
// private documents folder: a seal chosen on the ribbon or in the command's own gallery is placed
// as a picture note where the view is clicked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "CInsertSealCmd.h"
#include "CSealsManager.h"
#include "MessageIds.h"
#include "Mox_PMI.h"
#include "Mox_Picture.h"
#include "View3DInventorViewer.h"
#include "support/MeasureFixture.h"

using namespace markup_test;
namespace fs = std::filesystem;

namespace {

// A seal library of three seals: two pictures stored with their sizes and one stored without.
class SealLibrary {
public:
    explicit SealLibrary(const fs::path& documents) : m_documents(documents) {
        const char* old = std::getenv("XDG_DOCUMENTS_DIR");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        const fs::path folder = documents / "QuorixSoft" / "Kolta" / "32" / "Seals";
        fs::create_directories(folder);
        Picture(folder / "wide.png", 200, 100, Qt::red);
        Picture(folder / "tall.png", 100, 200, Qt::blue);
        Picture(folder / "square.png", 80, 80, Qt::darkGreen);
        std::ofstream(folder / "SealsData.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
               "<SealsData Version=\"1.0\"><SealsList>\n"
               "<Seal ID=\"1\" Type=\"png\" Name=\"Wide\" Path=\"wide.png\" Width=\"200\" Height=\"100\" "
               "DefaultPicture=\"1\" />\n"
               "<Seal ID=\"2\" Type=\"png\" Name=\"Tall\" Path=\"tall.png\" Width=\"100\" Height=\"200\" "
               "DefaultPicture=\"1\" />\n"
               "<Seal ID=\"50\" Type=\"png\" Name=\"Square\" Path=\"square.png\" Width=\"0\" Height=\"0\" "
               "DefaultPicture=\"0\" />\n"
               "</SealsList></SealsData>\n";
    }
    ~SealLibrary() {
        if (m_had)
            setenv("XDG_DOCUMENTS_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
    }

private:
    static void Picture(const fs::path& file, int width, int height, Qt::GlobalColor colour) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        image.save(QString::fromStdString(file.string()));
    }
    fs::path m_documents;
    bool m_had = false;
    std::string m_old;
};

std::vector<Mox_PMI*> Pictures(MeasureScene& scene) {
    std::vector<Mox_PMI*> out;
    for (Mox_PMI* pmi : scene.Pmis())
        if (pmi->GetType() == MoxPMIImage) out.push_back(pmi);
    return out;
}

int Notified(MeasureScene& scene, int code) {
    int count = 0;
    for (const auto& n : scene.frame().notifies) count += n.code == code;
    return count;
}

}  // namespace

TEST(Seals, TheSealPickedOnTheRibbonIsPlacedAtTheClickAndTheCommandEnds) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    SealLibrary library(scene.Folder() / "Documents");
    const struct Case {
        int index;
        const wchar_t* name;
        float height;  // of the picture
    } cases[] = {{1, L"图章:Tall", 200}, {2, L"图章:Square", 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        scene.frame().notifies.clear();
        scene.AddParam(L"SealIndex", SoKAF_Value(c.index, ""));
        ASSERT_NE(scene.Start(24716), nullptr);
        // The lower left corner of the view.
        scene.Click(SbVec2s(0, 0));
        koltatest::ProcessPendingEvents();
        const std::vector<Mox_PMI*> pictures = Pictures(scene);
        ASSERT_FALSE(pictures.empty());
        Mox_PMI* pmi = pictures.back();
        EXPECT_EQ(pmi->GetName(), c.name);
        ASSERT_EQ(pmi->GetPictureNum(), 1u);
        const Mox_Picture* picture = pmi->GetPictureByIndex(0);
        EXPECT_EQ(picture->GetLocation().x, 0);
        EXPECT_EQ(picture->GetLocation().y, 0);
        EXPECT_EQ(picture->GetDisplayHeight(), c.height)
            << "a size missing from the library is the picture's";
        const float window = scene.viewer()->getViewportRegion().getWindowSize()[1];
        EXPECT_FLOAT_EQ(picture->GetScaleY(), window / c.height);
        EXPECT_EQ(Notified(scene, CMDN_PMI_CREATED), 1);
        EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0) << "one seal, then the command ends";
    }
    // An index past the list places nothing.
    const std::size_t before = Pictures(scene).size();
    scene.AddParam(L"SealIndex", SoKAF_Value(7, ""));
    ASSERT_NE(scene.Start(24716), nullptr);
    scene.Click(SbVec2s(100, 100));
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(Pictures(scene).size(), before);
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);
}

TEST(Seals, WithoutARibbonChoiceTheCommandsOwnGalleryChoosesTheSeal) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    SealLibrary library(scene.Folder() / "Documents");
    auto* cmd = dynamic_cast<CInsertSealCmd*>(scene.Start(24716));
    ASSERT_NE(cmd, nullptr);
    auto* dialog = dynamic_cast<CSealListDlg*>(cmd->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QListWidget* list = dialog->GetList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Wide"));
    EXPECT_EQ(list->item(2)->toolTip(), QStringLiteral("Square"));
    EXPECT_EQ(list->item(1)->icon().pixmap(64, 64).size(), QSize(64, 64));
    // The dialog measured the picture of the seal stored without a size.
    EXPECT_EQ(cmd->GetSeals()->FindSealByIndex(2)->Height, 80);

    // Clicks in the view wait for a choice.
    scene.Click(SbVec2s(100, 100));
    koltatest::ProcessPendingEvents();
    EXPECT_TRUE(Pictures(scene).empty());
    emit list->itemPressed(list->item(0));
    dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(cmd->GetSealIndex(), 0);
    scene.Click(SbVec2s(200, 100));
    koltatest::ProcessPendingEvents();
    ASSERT_EQ(Pictures(scene).size(), 1u);
    EXPECT_EQ(Pictures(scene)[0]->GetName(), L"图章:Wide");
    EXPECT_FLOAT_EQ(Pictures(scene)[0]->GetPictureByIndex(0)->GetLocation().x,
                    200.0f / scene.viewer()->getViewportRegion().getViewportSizePixels()[0]);
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);
    scene.SavePicture("seal_placed.png");
    // The red seal is centred on the click (200, 100 from the bottom); beside it the background.
    const QImage shot(QString::fromStdString(
        (fs::path(PluginFolder()).parent_path() / "test-images" / "seal_placed.png").string()));
    ASSERT_FALSE(shot.isNull());
    const int top = shot.height() - 100;
    EXPECT_EQ(shot.pixel(200, top) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(shot.pixel(200, top - 70) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(shot.pixel(320, top) & 0xFFFFFF, 0xFF0000u);

    // OK without a choice: clicks place nothing and the command waits; Cancel ends it.
    cmd = dynamic_cast<CInsertSealCmd*>(scene.Start(24716));
    ASSERT_NE(cmd, nullptr);
    cmd->GetDialog()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    koltatest::ProcessPendingEvents();
    scene.Click(SbVec2s(100, 100));
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(Pictures(scene).size(), 1u);
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 1);
    scene.manager().TerminateAllCommand();
    cmd = dynamic_cast<CInsertSealCmd*>(scene.Start(24716));
    ASSERT_NE(cmd, nullptr);
    cmd->GetDialog()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);
}
