#include "AnimResources.h"

#include <system_error>

#include "HBhvBehaviorManager.h"
#include "Mox_DocumentManager.h"
#include "Mox_Platform.h"
#include "doc/SoKAF_MainDoc.h"

bool PlanAnimResource(SoKAF_MainDoc* doc, const std::wstring& chosen, AnimResource& out) {
    Mox_DocumentManager* manager = doc ? doc->getMoxDocManager() : nullptr;
    if (!manager || chosen.empty()) return false;
    const std::wstring model = manager->GetFileLoadPath();
    if (model.empty()) return false;
    out.source = Mox_Platform::WStringToPath(chosen);
    out.folder = NS_AnimEngine::HBhvUtility::GetResourceFolder(Mox_Platform::WStringToPath(model));
    out.name = NS_AnimEngine::HBhvUtility::ResourceNameFor(out.source, out.folder);
    out.destination = out.folder / out.name;
    return !out.name.empty();
}

bool PlaceAnimResource(const AnimResource& resource) {
    std::error_code ec;
    std::filesystem::create_directories(resource.folder, ec);
    if (!std::filesystem::is_directory(resource.folder, ec)) return false;
    // The name was chosen so that an existing file of that name is this very file.
    if (std::filesystem::exists(resource.destination, ec)) return true;
    return std::filesystem::copy_file(resource.source, resource.destination, ec) && !ec;
}
