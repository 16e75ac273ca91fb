#include "UpdateCheck.h"

#include <dlfcn.h>

#include <thread>

#include "KoltaUserParams.h"

namespace cfg = QUORIXSOFT::KOLTA::CONFIG;

namespace kolta {
namespace shell {

int RunUpdateCheck(int mode, const std::filesystem::path& folder) {
    if (folder.empty()) return -1;
    const std::filesystem::path agent = folder / "libPatchRunner.so";
    void* module = ::dlopen(agent.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return -1;
    using UpdateCheckFn = int (*)(int, int);
    const auto check = reinterpret_cast<UpdateCheckFn>(::dlsym(module, "UpdateCheck"));
    const int result = check ? check(2, mode) : -1;
    ::dlclose(module);
    return result;
}

bool StartUpdateCheck(const cfg::KoltaConfig& config, std::function<void(int)> done,
                      const std::filesystem::path& folder) {
    std::int32_t update = 0;
    config.getUserConfigParamValue("strUpdate", update);
    if (update != 1) return false;
    std::thread([done = std::move(done), folder] {
        const int result = RunUpdateCheck(1, folder);
        if (done) done(result);
    }).detach();
    return true;
}

bool ApplyUpdateResult(cfg::KoltaConfig& config, CKoltaConfigOption& store, int result) {
    if (result != 1) return false;
    config.setUserConfigParam("strUpdate", std::int32_t(0));
    return store.WriteToConfigFile(&config);
}

}  // namespace shell
}  // namespace kolta
