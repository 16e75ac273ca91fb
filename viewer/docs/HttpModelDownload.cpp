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
    std::string reason;
    if (!name.empty() && !folder.empty()) {
        Fetcher fetcher;
        if (fetcher.addDownloadTask(utf8.c_str(), folder.c_str()))
            downloaded = DownloadWithProgress(fetcher, address, timeLimit, cancelled, timedOut);
        reason = timedOut ? "the download took longer than " +
                                std::to_string((timeLimit.count() + 999) / 1000) + " s"
                          : fetcher.lastError();
    }
    if (downloaded) return folder / fs::path(name);
    // The fetcher's reason below the message, when there is one, as a sentence of its own.
    if (!cancelled) {
        std::wstring text = CStringTable::LoadString(kolta::viewer::IDS_DOWNLOAD_FAILED);
        QString why = QString::fromStdString(reason);
        if (!why.isEmpty()) {
            why[0] = why[0].toUpper();
            text += L"\n" + why.toStdWString() + L".";
        }
        KoltaMessageBox(text, MB_OK | MB_ICONERROR);
    }
    return fs::path();
}
