#include "doc/KafReadAhead.h"

#include <sys/stat.h>

#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "Mox_DocumentManager.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"

namespace {

struct Loaded {
    MOX_STATUS status = MOX_FAILURE;
    std::unique_ptr<Mox_DocumentManager> manager;
};

struct Ahead {
    std::mutex mutex;
    std::wstring path;
    struct stat identity {};
    std::future<Loaded> loaded;
};

Ahead& TheAhead() {
    static Ahead ahead;
    return ahead;
}

bool Identify(const std::wstring& path, struct stat& identity) {
    return ::stat(Mox_Platform::WStringToPath(path).c_str(), &identity) == 0 && S_ISREG(identity.st_mode);
}

}  // namespace

namespace KafReadAhead {

void Start(const std::wstring& path) {
    Drop();
    struct stat identity {};
    if (!Identify(path, identity)) return;
    Ahead& ahead = TheAhead();
    std::lock_guard<std::mutex> lock(ahead.mutex);
    ahead.path = path;
    ahead.identity = identity;
    ahead.loaded = std::async(std::launch::async, [path] {
        Loaded loaded;
        loaded.manager = std::make_unique<Mox_DocumentManager>();
        loaded.status = loaded.manager->LoadDocument(path);
        return loaded;
    });
}

Mox_DocumentManager* Take(const std::wstring& path, MOX_STATUS& status) {
    std::future<Loaded> taken;
    struct stat identity {};
    {
        Ahead& ahead = TheAhead();
        std::lock_guard<std::mutex> lock(ahead.mutex);
        if (!ahead.loaded.valid()) return nullptr;
        taken = std::move(ahead.loaded);
        identity = ahead.identity;
        if (ahead.path != path) identity.st_ino = 0;
        ahead.path.clear();
    }
    // A load of another file ends before this open loads: ModelCore's node trees share a count
    // of their changes that two loads at once would both write.
    Loaded loaded = taken.get();
    if (identity.st_ino == 0) return nullptr;
    struct stat now {};
    if (!Identify(path, now) || !Mox_FileCheck::SameFile(identity, now)) return nullptr;
    status = loaded.status;
    return loaded.manager.release();
}

void Drop() {
    std::future<Loaded> dropped;
    {
        Ahead& ahead = TheAhead();
        std::lock_guard<std::mutex> lock(ahead.mutex);
        dropped = std::move(ahead.loaded);
        ahead.path.clear();
    }
    if (dropped.valid()) dropped.wait();
}

}  // namespace KafReadAhead
