#include "HttpModelDownload.h"

#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <atomic>
#include <thread>

#include "CStringTable.h"
#include "Fetcher.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "ShellFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr int kProgressSteps = 1000;

// Runs the fetcher's worker from a thread of its own while the event loop turns, with the
// bytes received in the progress window; false when the download failed, was cancelled or
// passed timeLimit (when one is given; timedOut then).
bool DownloadWithProgress(Fetcher& fetcher, const QString& label, std::chrono::milliseconds timeLimit,
                          bool& cancelled, bool& timedOut) {
    QProgressDialog progress;
    progress.setLabelText(label);
    progress.setRange(0, 0);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&progress, &QProgressDialog::canceled, [&fetcher] { fetcher.cancel(); });
    progress.show();
    const QLocale locale = QLocale::c();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        std::int64_t received = 0, length = 0;
        fetcher.progress(received, length);
        if (length <= 0) return;
        progress.setRange(0, kProgressSteps);
        progress.setValue(int(double(received) / double(length) * kProgressSteps));
        progress.setLabelText(label + QStringLiteral("\n") + locale.formattedDataSize(received) +
                              QStringLiteral(" / ") + locale.formattedDataSize(length));
    });
    poll.start(200);
    std::atomic<bool> overTime{false};
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        overTime = true;
        fetcher.cancel();
    });
    if (timeLimit.count() > 0) limit.start(int(timeLimit.count()));
    QEventLoop loop;
    bool downloaded = false;
    std::thread waiter([&] {
        downloaded = fetcher.startDownload();
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    // The loop also ends when the application does (a quit, a signal): the download with it.
    fetcher.cancel();
    waiter.join();
    cancelled = progress.wasCanceled();
    timedOut = overTime && !downloaded;
    return downloaded;
}

// The fetcher's reason in the interface's language, as a sentence; empty when there is none.
QString ReasonText(const FetchReason& reason) {
    using kolta::platform::Text;
    const QString detail = QString::fromStdString(reason.detail);
    switch (reason.code) {
        case FetchFailure::None:
            return QString();
        case FetchFailure::Cancelled:
            return Text("下载已取消。", "The download was cancelled.");
        case FetchFailure::BadAddress:
            return Text("无法从此地址下载。", "Nothing can be downloaded from this address.");
        case FetchFailure::HostNotFound:
            return Text("找不到主机 %1。", "The host %1 was not found.").arg(detail);
        case FetchFailure::HostNotLookedUp:
            return Text("无法查询主机 %1。", "The host %1 could not be looked up.").arg(detail);
        case FetchFailure::Refused:
            return Text("连接被拒绝。", "The connection was refused.");
        case FetchFailure::ConnectTimedOut:
            return Text("连接超时。", "The connection timed out.");
        case FetchFailure::ConnectFailed:
            return Text("连接失败。", "The connection failed.");
        case FetchFailure::NoAnswer:
            return Text("服务器未及时响应。", "The server did not answer in time.");
        case FetchFailure::Closed:
            return Text("服务器关闭了连接。", "The server closed the connection.");
        case FetchFailure::BadResponse:
            return Text("服务器的响应无效。", "The server's answer is not a valid HTTP response.");
        case FetchFailure::HttpStatus:
            return Text("服务器返回 %1。", "The server answered %1.").arg(detail);
        case FetchFailure::NoLength:
            return Text("服务器未给出文件长度。", "The server gave no length.");
        case FetchFailure::EmptyFile:
            return Text("文件为空。", "The file is empty.");
        case FetchFailure::TooLarge:
            return Text("文件过大，或下载文件夹空间不足。",
                        "The file is too large, or the download folder has no room for it.");
        case FetchFailure::BadRedirect:
            return Text("无法跟随服务器的重定向。", "The server's redirect cannot be followed.");
        case FetchFailure::Changed:
            return Text("下载期间文件发生了变化。", "The file changed during the download.");
        case FetchFailure::TooSlow:
            return Text("服务器传送过慢。", "The server sends too slowly.");
        case FetchFailure::LocalWrite:
            return Text("无法写入本地文件。", "The local file cannot be written.");
        case FetchFailure::BadFolder:
            return Text("下载文件夹不可用。", "The download folder cannot be used.");
    }
    return QString();
}

}  // namespace

bool IsHttpAddress(const std::wstring& path) {
    return QString::fromStdWString(path).trimmed().startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
}

fs::path DownloadHttpModel(const std::wstring& url, std::chrono::milliseconds timeLimit) {
    const QString address = QString::fromStdWString(url).trimmed();
    const std::string utf8 = address.toStdString();
    const std::string name = Fetcher::localFileName(utf8.c_str());
    const fs::path folder = kolta::shell::GetTempWorkDir();
    bool downloaded = false, cancelled = false, timedOut = false;
    QString reason;
    if (!name.empty() && !folder.empty()) {
        Fetcher fetcher;
        if (fetcher.addDownloadTask(utf8.c_str(), folder.c_str()))
            downloaded = DownloadWithProgress(fetcher, address, timeLimit, cancelled, timedOut);
        reason = timedOut ? kolta::platform::Text("下载超过了 %1 秒。", "The download took longer than %1 s.")
                                .arg((timeLimit.count() + 999) / 1000)
                          : ReasonText(fetcher.lastReason());
    }
    if (downloaded) return folder / fs::path(name);
    // The fetcher's reason below the message, when there is one, as a sentence of its own.
    if (!cancelled) {
        std::wstring text = CStringTable::LoadString(kolta::viewer::IDS_DOWNLOAD_FAILED);
        if (!reason.isEmpty()) text += L"\n" + reason.toStdWString();
        KoltaMessageBox(text, MB_OK | MB_ICONERROR);
    }
    return fs::path();
}
