// The converter engine: STEP and IGES files to KAF models through Open CASCADE, with
// the assembly structure, names, colours and two levels of detail.

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Standard_Failure.hxx>
#include <XCAFApp_Application.hxx>
#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "CKoltaConfigOption.h"
#include "CadDocument.h"
#include "EngineTask.h"
#include "KafModelBuilder.h"
#include "KoltaConfigPaths.h"
#include "KoltaUserParams.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Platform.h"
#include "kaTrelonAPI.h"

namespace fs = std::filesystem;
using QUORIXSOFT::KA::TASK::ConvertConfig;

namespace {

bool g_started = false;

// Progress: reading takes the first 30 percent, meshing up to 90, writing the rest.
constexpr int kRead = 5, kReadDone = 30, kMeshed = 90, kWritten = 100;

struct Reporter {
    const KaTrelonProgress& progress;
    int last = 0;
    void Step(int percent, const wchar_t* text) {
        if (percent <= last || !progress) return;
        last = percent;
        progress(0, percent, text);
    }
};

const char* Describe(int result) {
    switch (result) {
        case kKaTrelonOk:
            return "converted";
        case kKaTrelonBadTask:
            return "the task file cannot be read or names no input file";
        case kKaTrelonUnsupportedFormat:
            return "unsupported format: only STEP (.stp, .step) and IGES (.igs, .iges) files are converted";
        case kKaTrelonInputMissing:
            return "the input file cannot be opened";
        case kKaTrelonReadFailed:
            return "the CAD reader refused the input file";
        case kKaTrelonNoGeometry:
            return "the input file holds no shape that could be meshed";
        case kKaTrelonWriteFailed:
            return "the KAF file cannot be written";
        default:
            return "the CAD kernel failed";
    }
}

void ApplyCompression(const ConvertConfig& task, Mox_DocumentManager& document) {
    std::int32_t type = -1;
    QUORIXSOFT::KA::TASK::getUserParamValue(task, "File_CompressType", type);
    if (type >= MoxCompressNone && type <= MoxCompressLZMA)
        document.SetAllFilesCompressType(static_cast<MoxCompressTypeEnum>(type));
}

int Convert(const ConvertConfig& task, katrelon::ConversionLog& log, Reporter& reporter) {
    const fs::path input(task.strinputfilename());
    const katrelon::CadFormat format = katrelon::FormatOf(input);
    if (format == katrelon::CadFormat::Unsupported) return kKaTrelonUnsupportedFormat;
    katrelon::LogUnsupportedSettings(task, log);

    reporter.Step(kRead, L"reading");
    katrelon::CadDocument cad;
    const KaTrelonResult read = cad.Read(input, format);
    if (read != kKaTrelonOk) return read;
    reporter.Step(kReadDone, L"read");

    Mox_DocumentManager document;
    auto* file = new Mox_File(&document);
    file->SetCADFilePath(Mox_Platform::StringToWString(input.string()));
    file->SetTopFile(true);
    document.AddFile(file);
    katrelon::KafModelBuilder builder(document, file, katrelon::LevelTolerances(task));
    const auto meshed = [&reporter](std::size_t done, std::size_t total) {
        if (total > 0) reporter.Step(kReadDone + int((kMeshed - kReadDone) * done / total), L"meshing");
    };
    if (!builder.Build(cad.Document(), Mox_Platform::StringToWString(input.stem().string()), meshed))
        return kKaTrelonNoGeometry;
    log.Line(std::to_string(builder.Parts()) + " parts, " + std::to_string(builder.Triangles()) +
             " triangles at level 0");
    if (builder.PartsCoarsened() > 0)
        log.Line(std::to_string(builder.PartsCoarsened()) +
                 " parts meshed coarser than asked: no part is meshed finer than a 20000th of its diagonal");

    const fs::path output = katrelon::OutputModelPath(task);
    std::error_code ec;
    if (!output.parent_path().empty()) fs::create_directories(output.parent_path(), ec);
    ApplyCompression(task, document);
    if (document.SaveDocumentAs(Mox_Platform::StringToWString(output.string()), MoxFileSaveOneFile) !=
        MOX_SUCCESS)
        return kKaTrelonWriteFailed;
    log.Line("written " + output.string());
    reporter.Step(kWritten, L"written");
    return kKaTrelonOk;
}

}  // namespace

KATRELON_API std::uint64_t initDtkAPI() {
    try {
        // The console's standard output carries only its own lines.
        const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
        messenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        XCAFApp_Application::GetApplication();
    } catch (const Standard_Failure&) {
        return 0;
    }
    g_started = true;
    return 1;
}

KATRELON_API int executeEx(int, int, const wchar_t* taskFile, KaTrelonProgress progress) {
    if (!g_started) return kKaTrelonNotStarted;
    std::string taskPath;
    kolta::config::WideToUtf8(taskFile, taskPath);
    ConvertConfig task;
    if (taskPath.empty() || !kolta::config::ReadMessageFile(taskPath, task) ||
        task.strinputfilename().empty())
        return kKaTrelonBadTask;
    katrelon::ConversionLog log(task);
    log.Line("converting " + task.strinputfilename());
    Reporter reporter{progress};
    int result = kKaTrelonInternalError;
    try {
        result = Convert(task, log, reporter);
    } catch (const Standard_Failure& failure) {
        log.Line(std::string("CAD kernel failure: ") + failure.GetMessageString());
    } catch (const std::bad_alloc&) {
        log.Line("out of memory");
    } catch (const std::exception& failure) {
        log.Line(std::string("failure: ") + failure.what());
    }
    log.Line(std::string(Describe(result)) + " (" + std::to_string(result) + ")");
    return result;
}

KATRELON_API void closeAPI(int, int) {
    g_started = false;
}
