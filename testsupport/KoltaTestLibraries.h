#pragma once

// The shared libraries of the test process: what a loaded library names as needed, and whether
// a library is loaded at all; for tests of what loads when.

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>
#include <vector>

namespace koltatest {

// The file names a loaded library lists as needed (its DT_NEEDED entries); empty for null.
inline std::vector<std::string> NeededLibraries(void* handle) {
    std::vector<std::string> names;
    link_map* map = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return names;
    const char* strings = nullptr;
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
    if (!strings) return names;
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_NEEDED) names.emplace_back(strings + d->d_un.d_val);
    return names;
}

// True when a library whose file name starts with prefix is loaded in this process.
inline bool IsLibraryLoaded(const std::string& prefix) {
    struct Search {
        const std::string* prefix;
        bool found;
    } search{&prefix, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string name =
                info->dlpi_name ? std::filesystem::path(info->dlpi_name).filename().string() : "";
            if (name.rfind(*s->prefix, 0) == 0) s->found = true;
            return s->found ? 1 : 0;
        },
        &search);
    return search.found;
}

}  // namespace koltatest
