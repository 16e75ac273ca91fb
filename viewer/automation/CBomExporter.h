#pragma once

#include <filesystem>
#include <string>

class Mox_DocumentManager;
class SoKAF_MainDoc;

// The assembly structure of the loaded model as XML, walked from the default top prototype
// through the child instances of each instance's prototype, depth first in child order. Every
// instance is named by its placement path ("PATH|0" and the hexadecimal placement ids). Both
// texts are UTF-8 and declare it.
class CBomExporter {
public:
    explicit CBomExporter(SoKAF_MainDoc* scene) : m_scene(scene) {}

    // The bill of material ("PBom"), written through a temporary file renamed over the target.
    // 1 when written; 0 without a scene document or when the file could not be written.
    int Write(const std::filesystem::path& path) const;
    // The bill of material's text.
    static std::string BomText(Mox_DocumentManager* manager);

    // The model list ("Models"): with onlyVisible a hidden instance is left out with all below
    // it; without withChildren only the top prototype's own instances are listed.
    static std::string ModelList(Mox_DocumentManager* manager, bool onlyVisible, bool withChildren);
    std::string ModelList(bool onlyVisible, bool withChildren) const;

    // Where the model list says its schema is.
    static constexpr const char* kModelsSchema = "http://www.quorixsoft.com/schema/Models.xsd";

private:
    SoKAF_MainDoc* m_scene;
};
