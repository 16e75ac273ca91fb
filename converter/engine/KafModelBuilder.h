#pragma once

#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineTask.h"

class Mox_DocumentManager;
class Mox_File;
class Mox_ProtoType;

namespace katrelon {

// Builds a ModelCore model from an XCAF document: an assembly prototype per assembly
// label with an instance per component (its placement, name and colour), a part
// prototype per shape label with one tessellated body, and the file's free shapes under
// one top prototype.
class KafModelBuilder {
public:
    // Called with the number of parts meshed so far and the number of parts.
    using PartProgress = std::function<void(std::size_t done, std::size_t total)>;

    KafModelBuilder(Mox_DocumentManager& document, Mox_File* file, std::vector<LevelTolerance> levels);

    // The top prototype (added to the file and the document), or null when nothing in
    // the file could be meshed.
    Mox_ProtoType* Build(const Handle(TDocStd_Document) & cad, const std::wstring& title,
                         const PartProgress& progress);
    std::uint64_t Triangles() const { return m_triangles; }
    std::size_t Parts() const { return m_partsDone; }
    // Parts meshed coarser than the task asks, its tolerance being too fine for their size.
    std::size_t PartsCoarsened() const { return m_partsCoarsened; }

private:
    Mox_ProtoType* ProtoOf(const TDF_Label& label, int depth);
    Mox_ProtoType* MakeAssembly(const TDF_Label& label, int depth);
    Mox_ProtoType* MakePart(const TDF_Label& label);
    Mox_ProtoType* NewProto(const std::wstring& name, const std::string& key, bool assembly);
    // component: the assembly's component label, or a null label for a loose shape.
    void Place(Mox_ProtoType* assembly, Mox_ProtoType* child, const TDF_Label& component,
               const TopLoc_Location& location);

    Mox_DocumentManager& m_document;
    Mox_File* m_file;
    std::vector<LevelTolerance> m_levels;
    Handle(XCAFDoc_ShapeTool) m_shapes;
    Handle(XCAFDoc_ColorTool) m_colours;
    PartProgress m_progress;
    std::map<std::string, Mox_ProtoType*> m_protos;  // by label entry
    std::set<std::string> m_building;                // assemblies being built, against cycles
    std::size_t m_partsTotal = 0, m_partsDone = 0, m_partsCoarsened = 0;
    std::uint64_t m_triangles = 0;
};

}  // namespace katrelon
