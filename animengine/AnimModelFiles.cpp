#include "AnimModelFiles.h"

#include <filesystem>
#include <system_error>

#include "CAnimEngineManager.h"
#include "HBhvBehaviorManager.h"
#include "HUtilityXMLGenerator.h"
#include "Mox_DocumentManager.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"

namespace NS_AnimEngine {

std::wstring ReplaceModelExtension(const std::wstring& path, const std::wstring& suffix) {
    const std::size_t sep = Mox_Platform::LastPathSeparator(path);
    const std::size_t nameStart = sep == std::wstring::npos ? 0 : sep + 1;
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot <= nameStart) return path + suffix;
    return path.substr(0, dot) + suffix;
}

std::wstring AnimationFilePath(const std::wstring& modelPath) {
    return ReplaceModelExtension(modelPath, L"AE.xml");
}

std::wstring AnimationResourceFolder(const std::wstring& modelPath) {
    return Mox_Platform::PathToWString(
        HBhvUtility::GetResourceFolder(Mox_Platform::WStringToPath(modelPath)));
}

bool CopyAnimationResources(const std::wstring& loadPath, const std::wstring& savedPath,
                            std::wstring& error) {
    error.clear();
    if (loadPath.empty()) return true;
    const std::filesystem::path source = Mox_Platform::WStringToPath(AnimationResourceFolder(loadPath));
    const std::filesystem::path target = Mox_Platform::WStringToPath(AnimationResourceFolder(savedPath));
    std::error_code ec;
    if (!std::filesystem::is_directory(source, ec)) return true;
    if (std::filesystem::exists(target, ec) && std::filesystem::equivalent(source, target, ec)) return true;
    std::filesystem::create_directories(target, ec);
    if (!ec)
        std::filesystem::copy(
            source, target,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) return true;
    error = Mox_Platform::PathToWString(target) + L": " + Mox_Platform::StringToWString(ec.message());
    return false;
}

bool StoreAnimationUserData(Mox_DocumentManager* manager, const CAnimEngineManager* animations) {
    Mox_ProtoType* top = manager ? manager->GetDefaultTopProtoType() : nullptr;
    if (!animations || !top) return false;
    HUtilityXMLGenerator xml;
    xml.Reset();
    animations->Serialize(&xml);
    auto* data = new Mox_UserData(top);
    if (data->SetUserData(L"Animation", 1, xml.GetBuffer(), xml.GetBufferSize(), L"") != MOX_SUCCESS ||
        top->AddUserData(data) != MOX_SUCCESS) {
        delete data;
        return false;
    }
    return true;
}

}  // namespace NS_AnimEngine
