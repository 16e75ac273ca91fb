#include "HttpModelDownload.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QString>
#include <thread>

#include "CStringTable.h"
#include "Fetcher.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "ShellFolders.h"

namespace fs = std::filesystem;

namespace {

// Runs the fetcher's worker from a thread of its own while the event loop turns; false when
// the download failed or was cancelled.
bool DownloadWithProgress(Fetcher& fetcher, const QString& label, bool& cancelled) {
    QProgressDialog progress;
    progress.setLabelText(label);
    progress.setRange(0, 0);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&progress, &QProgressDialog::canceled, [&fetcher] { fetcher.cancel(); });
    progress.show();
    QEventLoop loop;
    bool downloaded = false;
    std::thread waiter([&] {
        downloaded = fetcher.startDownload();
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    waiter.join();
    cancelled = progress.wasCanceled();
    return downloaded;
}

}  // namespace

bool IsHttpAddress(const std::wstring& path) {
    return QString::fromStdWString(path).trimmed().startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
}

fs::path DownloadHttpModel(const std::wstring& url) {
    const QString address = QString::fromStdWString(url).trimmed();
    const std::string utf8 = address.toStdString();
    const std::string name = Fetcher::localFileName(utf8.c_str());
    const fs::path folder = kolta::shell::GetTempWorkDir();
    bool downloaded = false, cancelled = false;
    std::string reason;
    if (!name.empty() && !folder.empty()) {
        Fetcher fetcher;
        if (fetcher.addDownloadTask(utf8.c_str(), folder.c_str()))
            downloaded = DownloadWithProgress(fetcher, address, cancelled);
        reason = fetcher.lastError();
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
