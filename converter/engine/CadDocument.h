#pragma once

#include <TDocStd_Document.hxx>
#include <filesystem>

#include "kaTrelonAPI.h"

// A STEP or IGES file read into an XCAF document: shapes, assembly structure, names and
// colours.
namespace katrelon {

enum class CadFormat { Unsupported, Step, Iges };

// By the file's extension, case-insensitive: .stp/.step, .igs/.iges.
CadFormat FormatOf(const std::filesystem::path& file);

class CadDocument {
public:
    CadDocument();
    ~CadDocument();
    CadDocument(const CadDocument&) = delete;
    CadDocument& operator=(const CadDocument&) = delete;

    // kKaTrelonOk, or the code of the reason it could not be read.
    KaTrelonResult Read(const std::filesystem::path& file, CadFormat format);
    const Handle(TDocStd_Document) & Document() const { return m_document; }

private:
    Handle(TDocStd_Document) m_document;
};

}  // namespace katrelon
