#include "CadDocument.h"

#include <IGESCAFControl_Reader.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <algorithm>
#include <cctype>
#include <fstream>

#include "Mox_FileCheck.h"

namespace fs = std::filesystem;

namespace katrelon {

namespace {

template <class Reader>
KaTrelonResult Transfer(Reader& reader, const std::string& path, Handle(TDocStd_Document) document) {
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    reader.SetLayerMode(false);
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return kKaTrelonReadFailed;
    if (!reader.Transfer(document)) return kKaTrelonReadFailed;
    return kKaTrelonOk;
}

}  // namespace

CadFormat FormatOf(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".stp" || extension == ".step") return CadFormat::Step;
    if (extension == ".igs" || extension == ".iges") return CadFormat::Iges;
    return CadFormat::Unsupported;
}

CadDocument::CadDocument() {
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", m_document);
}

CadDocument::~CadDocument() {
    if (!m_document.IsNull() && m_document->IsOpened())
        XCAFApp_Application::GetApplication()->Close(m_document);
}

KaTrelonResult CadDocument::Read(const fs::path& file, CadFormat format) {
    std::error_code ec;
    std::string special;
    if (!fs::is_regular_file(file, ec) || !Mox_FileCheck::IsRegularFile(file.native(), special))
        return kKaTrelonInputMissing;
    KaTrelonResult result = kKaTrelonUnsupportedFormat;
    if (format == CadFormat::Step) {
        STEPCAFControl_Reader reader;
        result = Transfer(reader, file.string(), m_document);
    } else if (format == CadFormat::Iges) {
        IGESCAFControl_Reader reader;
        result = Transfer(reader, file.string(), m_document);
    }
    if (result != kKaTrelonOk) return result;
    TDF_LabelSequence free;
    XCAFDoc_DocumentTool::ShapeTool(m_document->Main())->GetFreeShapes(free);
    return free.IsEmpty() ? kKaTrelonNoGeometry : kKaTrelonOk;
}

}  // namespace katrelon
