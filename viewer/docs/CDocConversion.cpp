// Foreign CAD files: the converter program runs as a process of its own (an argument list, no
// shell) while the user interface keeps running; its model is then opened like any other.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "IDocFrame.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "Mox_Platform.h"
#include "ShellFolders.h"

using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

// The converter leads a process group of its own, so that a cancel ends the processes it
// started as well.
class CConverterProcess : public QProcess {
protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

// How long the converter has to clean up after SIGTERM before it is killed.
constexpr int kConverterGraceMs = 5000;

// Ends the converter and every process it started: SIGTERM, so that they remove their working
// files, and SIGKILL to what is left after the grace time.
void EndProcessGroup(CConverterProcess& process) {
    const qint64 pid = process.processId();
    if (pid <= 0 || process.state() == QProcess::NotRunning) return;
    if (::kill(-pid_t(pid), SIGTERM) != 0) process.terminate();
    if (process.waitForFinished(kConverterGraceMs)) return;
    if (::kill(-pid_t(pid), SIGKILL) != 0) process.kill();
    process.waitForFinished(-1);
}

// How the wait for the converter ended.
enum class Waited { Finished, NotStarted, Cancelled };

// Starts the program and turns the event loop until it has ended, behind a progress window
// whose Cancel ends it; exitCode gets its exit status (-1 after a crash).
Waited RunConverter(const fs::path& program, const std::vector<std::string>& args, const fs::path& temp,
                    const QString& label, int& exitCode, std::function<void()>& cancel) {
    CConverterProcess process;
    // What the converter keeps in its temporary folder lies in the one it is given here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temp.string()));
    process.setProcessEnvironment(environment);
    QStringList arguments;
    for (const std::string& arg : args) arguments << QString::fromStdString(arg);
    process.setProgram(QString::fromStdString(program.string()));
    process.setArguments(arguments);
    // Its progress lines are of no use here; what it says about failures goes to our stderr.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) return Waited::NotStarted;

    QEventLoop loop;
    QObject::connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                     &QEventLoop::quit);

    QProgressDialog progress;
    progress.setLabelText(label);
    progress.setRange(0, 0);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    bool cancelled = false;
    cancel = [&] {
        cancelled = true;
        EndProcessGroup(process);
        loop.quit();
    };
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        if (cancel) cancel();
    });
    progress.show();
    if (process.state() != QProcess::NotRunning) loop.exec();
    cancel = nullptr;
    // The loop ends with the process, or with the program (a signal, the last window closed):
    // then the converter is ended as by Cancel.
    if (process.state() != QProcess::NotRunning) {
        cancelled = true;
        EndProcessGroup(process);
    }
    process.waitForFinished(-1);
    progress.reset();
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return cancelled ? Waited::Cancelled : Waited::Finished;
}

}  // namespace

fs::path CKoltaDocData::ConverterProgram() const {
    std::wstring configured;
    if (m_pConfig)
        QUORIXSOFT::KOLTA::CONFIG::getUserConfigParamText(*m_pConfig, "ConverterProgram", configured);
    if (!configured.empty()) return Mox_Platform::WStringToPath(configured);
    return kolta::config::GetProgramFolder() / "kaTrelonApp";
}

std::vector<std::string> CKoltaDocData::ConverterArguments(const std::wstring& input, const fs::path& folder,
                                                           const fs::path& task, unsigned long long window) {
    return {Mox_Platform::WStringToPath(input).native(), folder.string(), task.string(),
            std::to_string(window)};
}

fs::path CKoltaDocData::ConvertedModelPath(const std::wstring& input, const fs::path& folder) {
    // gear.CATPart becomes gear.CATPart.kaf.
    const std::size_t slash = input.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? input : input.substr(slash + 1);
    return folder / Mox_Platform::WStringToPath(name + L".kaf");
}

int CKoltaDocData::ConvertWorker() {
    m_strConvertOutputFile.clear();
    const fs::path task = kolta::shell::GetConvertConfigPath();
    if (task.empty()) return -1;
    const fs::path folder = kolta::shell::GetTempWorkDir();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return -2;
    m_strConvertOutputFolder = Mox_Platform::PathToWString(folder);
    // A model of an earlier conversion of that name is never taken for this one's.
    const fs::path expected = ConvertedModelPath(m_strConvertInput, folder);
    fs::remove(expected, ec);

    // The converter's temporary folder, removed with whatever it left there once it has ended.
    std::string pattern = (folder / "converter-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return -2;
    const fs::path temp = pattern;

    QWidget* frame = m_pOwner && m_pOwner->GetFrame() ? m_pOwner->GetFrame()->GetFrameWidget() : nullptr;
    const unsigned long long window = frame ? static_cast<unsigned long long>(frame->winId()) : 0;
    int exitCode = -1;
    const Waited waited =
        RunConverter(ConverterProgram(), ConverterArguments(m_strConvertInput, folder, task, window), temp,
                     QString::fromStdWString(m_strConvertInput), exitCode, m_cancelConversion);
    fs::remove_all(temp, ec);
    switch (waited) {
        case Waited::NotStarted:
            return -3;
        case Waited::Cancelled:
            fs::remove(expected, ec);
            return -5;
        case Waited::Finished:
            break;
    }
    if (exitCode != 0 || !fs::is_regular_file(expected, ec)) return -4;
    m_strConvertOutputFile = Mox_Platform::PathToWString(expected);
    return 0;
}

bool CKoltaDocData::CancelConversion() {
    if (!m_cancelConversion) return false;
    // A copy: the call ends the wait that owns the member.
    const std::function<void()> cancel = m_cancelConversion;
    cancel();
    return true;
}

int CKoltaDocData::ConvertAndOpen(const std::wstring& path, const std::function<void()>& beforeOpen) {
    m_strConvertInput = path;
    m_nConvertDone = 0;
    m_nConvertFlag = 1;
    // The title names what the window shows while the conversion runs.
    if (m_pOwner && m_pOwner->GetFrame()) m_pOwner->GetFrame()->OnUpdateFrameTitle();
    QWidget* frame = m_pOwner && m_pOwner->GetFrame() ? m_pOwner->GetFrame()->GetFrameWidget() : nullptr;
    if (frame) frame->setEnabled(false);
    const int worker = ConvertWorker();
    m_nConvertDone = 1;
    if (frame) frame->setEnabled(true);
    // The messages of a failed conversion, on this thread.
    if (worker != 0) {
        m_nConvertFlag = 0;
        if (worker == -4)
            ShowOpenFailure(path, IDS_CONVERT_FAILED);
        else if (worker != -5)
            ShowOpenFailure(path, IDS_CONVERTER_NOT_AVAILABLE);
        return -1;
    }
    if (beforeOpen) beforeOpen();
    const int result = OpenModel(m_strConvertOutputFile);
    // A converted model that could not be opened leaves nothing to save.
    if (result != 0) m_nConvertFlag = 0;
    return result;
}
