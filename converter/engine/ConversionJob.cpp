#include "ConversionJob.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Standard_Failure.hxx>
#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "CadDocument.h"
#include "KafModelBuilder.h"
#include "KoltaUserParams.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Platform.h"

namespace fs = std::filesystem;
using QUORIXSOFT::KA::TASK::ConvertConfig;

namespace katrelon {

namespace {

// Progress: reading takes the first 30 percent, meshing up to 90, writing the rest.
constexpr int kRead = 5, kReadDone = 30, kMeshed = 90, kWritten = 100;

struct Reporter {
    const ConversionProgress& progress;
    int last = 0;
    void Step(int percent) {
        if (percent <= last || !progress) return;
        last = percent;
        progress(percent);
    }
};

void ApplyCompression(const ConvertConfig& task, Mox_DocumentManager& document) {
    std::int32_t type = -1;
    QUORIXSOFT::KA::TASK::getUserParamValue(task, "File_CompressType", type);
    if (type >= MoxCompressNone && type <= MoxCompressLZMA)
        document.SetAllFilesCompressType(static_cast<MoxCompressTypeEnum>(type));
}

int Convert(const ConvertConfig& task, ConversionLog& log, Reporter& reporter) {
    const fs::path input(task.strinputfilename());
    const CadFormat format = FormatOf(input);
    if (format == CadFormat::Unsupported) return kKaTrelonUnsupportedFormat;
    LogUnsupportedSettings(task, log);

    reporter.Step(kRead);
    CadDocument cad;
    const KaTrelonResult read = cad.Read(input, format);
    if (read != kKaTrelonOk) return read;
    reporter.Step(kReadDone);

    Mox_DocumentManager document;
    auto* file = new Mox_File(&document);
    file->SetCADFilePath(Mox_Platform::PathToWString(input));
    file->SetTopFile(true);
    document.AddFile(file);
    KafModelBuilder builder(document, file, LevelTolerances(task));
    const auto meshed = [&reporter](std::size_t done, std::size_t total) {
        if (total > 0) reporter.Step(kReadDone + int((kMeshed - kReadDone) * done / total));
    };
    if (!builder.Build(cad.Document(), Mox_Platform::PathToWString(input.stem()), meshed))
        return kKaTrelonNoGeometry;
    log.Line(std::to_string(builder.Parts()) + " parts, " + std::to_string(builder.Triangles()) +
             " triangles at level 0");
    if (builder.PartsCoarsened() > 0)
        log.Line(std::to_string(builder.PartsCoarsened()) +
                 " parts meshed coarser than asked: no part is meshed finer than a 20000th of its diagonal");

    const fs::path output = OutputModelPath(task);
    std::error_code ec;
    if (!output.parent_path().empty()) fs::create_directories(output.parent_path(), ec);
    ApplyCompression(task, document);
    if (document.SaveDocumentAs(Mox_Platform::PathToWString(output), MoxFileSaveOneFile) != MOX_SUCCESS)
        return kKaTrelonWriteFailed;
    log.Line("written " + output.string());
    reporter.Step(kWritten);
    return kKaTrelonOk;
}

}  // namespace

int RunConversion(const ConvertConfig& task, ConversionLog& log, const ConversionProgress& progress) {
    // Standard output is not the kernel's to write on.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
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
    return result;
}

}  // namespace katrelon
