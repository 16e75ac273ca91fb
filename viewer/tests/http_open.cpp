// A model given by an http:// address: downloaded from a server in the test's process into
// the private work folder, then opened by the document.
#include <Inventor/SoDB.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>

#include "CKoltaDoc.h"
#include "CStringTable.h"
#include "HttpModelDownload.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "ShellFolders.h"
#include "doc/SceneStoreInit.h"
#include "support/LoopbackServer.h"
#include "support/ViewerTestSupport.h"

using namespace fetchertest;
namespace fs = std::filesystem;

// The scene classes on Qt's offscreen platform, the message boxes recorded and answered OK,
// and a fresh work folder for each test.
class HttpOpen : public testing::Test {
protected:
    void SetUp() override {
        viewer_test::OffscreenApp();
        if (!SoDB::isInitialized()) SoDB::init();
        initSceneStoreClass();
        CStringTable::SetLanguage(UiLanguage::English);
    }
    void TearDown() override { kolta::shell::RemoveTempWorkDir(); }

    std::vector<std::wstring> prompts;
    ScopedPromptHandler answer{[this](const PromptRequest& r) {
        prompts.push_back(r.text);
        return IDOK;
    }};
};

TEST_F(HttpOpen, TheDocumentOpensAModelFromAnHttpAddress) {
    const FileServing sample{ReadText(viewer_test::SampleModel())};
    ASSERT_GT(sample.content.size(), 1000u);
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, sample); });
    CKoltaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fs::path(server.Url("/models/bracket-assembly.kaf"))));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(doc.GetLastOpenResult(), 0);
    EXPECT_TRUE(doc.HasModel());
    const fs::path local = kolta::shell::GetTempWorkDir() / "bracket-assembly.kaf";
    EXPECT_EQ(doc.GetPathName(), local);
    EXPECT_EQ(ReadText(local), sample.content);
    const std::vector<std::string> requests = server.Requests();
    // The probe asks for the head alone: the model is fetched once.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], ExpectedProbe(server.Port(), "/models/", "bracket-assembly.kaf"));
    EXPECT_EQ(requests[1], ExpectedRequest(server.Port(), "/models/", "bracket-assembly.kaf", 0));
}

TEST_F(HttpOpen, AModelThatCannotBeDownloadedSaysSoAndKeepsTheOpenModel) {
    const FileServing sample{ReadText(viewer_test::SampleModel())};
    LoopbackServer server([&](const std::string& request, int) {
        if (request.find("/missing.kaf") != std::string::npos)
            return Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
        return ServeFile(request, sample);
    });
    CKoltaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fs::path(server.Url("/models/bracket-assembly.kaf"))));
    // The download message, and below it the fetcher's reason when it has one.
    const std::wstring failed = CStringTable::LoadString(kolta::viewer::IDS_DOWNLOAD_FAILED);
    ASSERT_EQ(failed, L"Download failed. Please check that the address is correct!");
    const struct {
        std::string url;
        std::wstring prompt;
    } refused[] = {{server.Url("/models/missing.kaf"), failed + L"\nThe server answered 404."},
                   {"HTTP://127.0.0.1:1/models/..", failed}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.url);
        prompts.clear();
        EXPECT_FALSE(doc.OnOpenDocument(fs::path(c.url)));
        EXPECT_EQ(doc.GetLastOpenResult(), -1);
        EXPECT_EQ(prompts, std::vector<std::wstring>{c.prompt});
        EXPECT_TRUE(doc.HasModel());
    }
    EXPECT_FALSE(fs::exists(kolta::shell::GetTempWorkDir() / "missing.kaf"));
}

TEST_F(HttpOpen, TheEventLoopRunsDuringTheDownloadAndCancelEndsIt) {
    LoopbackServer server([](const std::string&, int) { return Reply{"", true}; });
    CKoltaDoc doc;
    // The user presses Cancel on the progress window once the stalled request has reached the
    // server.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (server.RequestCount() == 0) return;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible())
                if (auto* button = progress->findChild<QPushButton*>()) button->click();
    });
    timer.start(10);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(doc.OnOpenDocument(fs::path(server.Url("/models/stalled.kaf"))));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(doc.GetLastOpenResult(), -1);
    EXPECT_TRUE(prompts.empty());  // the user's own cancel needs no message
    EXPECT_FALSE(doc.HasModel());
}

// A slow download shows how far it is, and a time limit (what an automation call gets) ends it
// with a message that says so; what it had received is not left in the work folder.
TEST_F(HttpOpen, ProgressShowsTheBytesAndATimeLimitEndsASlowDownload) {
    const std::string content(5000, 'k');
    LoopbackServer server([&](const std::string& request, int) {
        Reply reply = ServeFile(request, FileServing{content, ""});
        if (request.compare(0, 5, "HEAD ") == 0) return reply;  // the probe's headers at once
        reply.drip = reply.bytes.substr(reply.bytes.size() - 4800);
        reply.bytes.resize(reply.bytes.size() - 4800);
        reply.dripEvery = std::chrono::milliseconds(20);
        return reply;
    });
    QString label;
    int maximum = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible()) {
                maximum = progress->maximum();
                label = progress->labelText();
            }
    });
    timer.start(50);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(DownloadHttpModel(QString::fromStdString(server.Url("/m/slow.kaf")).toStdWString(),
                                  std::chrono::milliseconds(1500))
                    .empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    EXPECT_EQ(maximum, 1000);
    EXPECT_TRUE(label.contains(QStringLiteral(" / 4.88 KiB"))) << label.toStdString();
    const std::wstring failed = CStringTable::LoadString(kolta::viewer::IDS_DOWNLOAD_FAILED);
    EXPECT_EQ(prompts, std::vector<std::wstring>{failed + L"\nThe download took longer than 2 s."});
    EXPECT_TRUE(FolderNames(kolta::shell::GetTempWorkDir()).empty());
}

// The reason below the message is in the interface's language, as the message is.
TEST_F(HttpOpen, TheReasonForAFailedDownloadIsInTheInterfacesLanguage) {
    LoopbackServer server([](const std::string& request, int) {
        if (request.find("/nolength.kaf") != std::string::npos) return Reply{"HTTP/1.1 200 OK\r\n\r\n", true};
        return Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
    });
    const int closed = LoopbackServer([](const std::string&, int) { return Reply{}; }).Port();
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed) + "/m/a.kaf";
    struct Case {
        UiLanguage language;
        std::string url;
        std::wstring reason;
    } cases[] = {
        {UiLanguage::English, server.Url("/m/missing.kaf"), L"The server answered 404."},
        {UiLanguage::Chinese, server.Url("/m/missing.kaf"), L"服务器返回 404。"},
        {UiLanguage::English, refused, L"The connection was refused."},
        {UiLanguage::Chinese, refused, L"连接被拒绝。"},
        {UiLanguage::English, server.Url("/m/nolength.kaf"), L"The server gave no length."},
        {UiLanguage::Chinese, server.Url("/m/nolength.kaf"), L"服务器未给出文件长度。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + (c.language == UiLanguage::English ? " en" : " zh"));
        CStringTable::SetLanguage(c.language);
        prompts.clear();
        EXPECT_TRUE(
            DownloadHttpModel(QString::fromStdString(c.url).toStdWString(), std::chrono::milliseconds(0))
                .empty());
        EXPECT_EQ(prompts,
                  std::vector<std::wstring>{CStringTable::LoadString(kolta::viewer::IDS_DOWNLOAD_FAILED) +
                                            L"\n" + c.reason});
    }
    // The time limit's line too.
    LoopbackServer stalled([](const std::string&, int) { return Reply{"", true}; });
    CStringTable::SetLanguage(UiLanguage::Chinese);
    prompts.clear();
    EXPECT_TRUE(DownloadHttpModel(QString::fromStdString(stalled.Url("/m/slow.kaf")).toStdWString(),
                                  std::chrono::milliseconds(300))
                    .empty());
    EXPECT_EQ(prompts,
              std::vector<std::wstring>{CStringTable::LoadString(kolta::viewer::IDS_DOWNLOAD_FAILED) +
                                        L"\n下载超过了 1 秒。"});
}
