// File > Open driven through the open dialog (X display): every KAF fixture of the model
// library's tests and the sample open, or fail with one message and an empty document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <vector>

#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CMainFrame.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

// Answers the next file dialog that runs modally. It polls until the dialog is the active
// modal widget (its own event loop runs then), types the whole path into the file-name box and
// accepts through that loop; a dialog still up at the next poll gets the same again. Any other
// modal widget (the dialog's own "file not found" box) is noted and closed, so nothing waits.
class DialogDriver {
public:
    explicit DialogDriver(const fs::path& path)
        : m_path(QString::fromStdString(fs::absolute(path).string())) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    int Accepts() const { return m_accepts; }
    const QStringList& Unexpected() const { return m_unexpected; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            m_unexpected << QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ') +
                                modal->windowTitle();
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        if (!dialog->isVisible()) return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            m_unexpected << QStringLiteral("a file dialog without its file-name box");
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        name->setText(m_path);
        ++m_accepts;
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }

    QString m_path;
    QTimer m_timer;
    int m_accepts = 0;
    QStringList m_unexpected;
};

}  // namespace

TEST(FileOpen, ModelFixturesOpenThroughTheOpenDialog) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome home;
    ScopedEnv homeEnv("HOME", home.path().c_str());
    ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnv lang("LANG", "C");
    static int argc = 1;
    static char name[] = "file_open";
    static char* argv[] = {name, nullptr};
    static QApplication* qt = new QApplication(argc, argv);
    (void)qt;
    std::vector<PromptRequest> prompts;
    ScopedPromptHandler answer([&](const PromptRequest& r) {
        prompts.push_back(r);
        return IDYES;
    });
    CKoltaApp app;
    ASSERT_EQ(app.InitInstance({"Kolta"}), 0);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(MODELCORE_FIXTURES))
        if (entry.path().extension() == ".kaf") files.push_back(entry.path());
    files.push_back(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf");
    ASSERT_GT(files.size(), 1u);
    int opened = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        prompts.clear();
        DialogDriver driver(file);
        ASSERT_TRUE(frame->OnCommand(ID_FILE_OPEN));
        EXPECT_GE(driver.Accepts(), 1);
        EXPECT_TRUE(driver.Unexpected().isEmpty())
            << driver.Unexpected().join(QStringLiteral("; ")).toStdString();
        CKoltaDoc* doc = app.GetDocument();
        EXPECT_EQ(doc->GetRequestedPath(), file);
        if (doc->GetLastOpenResult() == 0) {
            ++opened;
            EXPECT_TRUE(doc->HasModel());
            EXPECT_TRUE(prompts.empty());
            EXPECT_EQ(doc->GetPathName(), file);
            EXPECT_EQ(frame->windowTitle().toStdString(), file.filename().string() + " - Kolta");
        } else {
            // A file that cannot be shown says why once and leaves nothing behind.
            EXPECT_FALSE(doc->HasModel());
            EXPECT_EQ(prompts.size(), 1u);
            EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kolta"));
        }
    }
    // The sample at least is a model.
    EXPECT_GE(opened, 1);
    EXPECT_TRUE(app.GetDocument()->HasModel());
    frame->close();
    EXPECT_EQ(app.ExitInstance(0), 0);
}
