#pragma once

// Helpers shared by the files of CGraphOperation; not exported.

#include <cstddef>
#include <string>
#include <vector>

class Mox_PMI;
class SoKAF_ComponentKit;
class SoKAF_MainDoc;
class SoKAF_NodeKit;
class SoNode;
class SoPath;

namespace graphops {

// Placement-path texts are held below this length.
constexpr std::size_t kMaxPlcPathLength = 1024;

// The document, or the active one for null.
SoKAF_MainDoc* Doc(SoKAF_MainDoc* doc);
// Either form to the canonical short form; false when the text does not parse or is too long.
bool CanonicalShortPath(const std::string& text, std::string& shortPath);
// A new path (referenced once) from start to the component the text names; null when none.
SoPath* ResolveFrom(SoNode* start, const std::string& plcPath);
SoPath* ResolveFromTop(SoKAF_MainDoc* doc, const std::string& plcPath);
SoKAF_ComponentKit* AsComponent(SoNode* node);
bool IsInstance(SoNode* node);
// The prototype component of an instance; any other component itself.
SoKAF_ComponentKit* PrototypeOf(SoKAF_ComponentKit* component);
// The path followed by the first path from its tail down to child (referenced once), or null.
SoPath* PathBelow(SoPath* path, SoNode* child);
// Every path in the document to a component kit, each referenced once.
std::vector<SoPath*> AllComponentPaths(SoKAF_MainDoc* doc);
// The model PMI of a PMI node kit; null for other node kits.
Mox_PMI* PmiOfNodeKit(SoKAF_NodeKit* kit);

}  // namespace graphops
