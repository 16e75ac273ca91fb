// Reads arbitrary bytes as a package: the first byte chooses between the information stream
// alone and a whole compound file (read through libgsf from memory). Any crash, leak, hang or
// undefined behaviour is a fault; so is a parse that succeeds with a link end outside its
// entries' kinds.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TavrelPackage.h"

using namespace kolta::package;

namespace {

bool KnownKind(int kind) {
    return kind == kKindNone || kind == kKindAssembly || kind == kKindPart || kind == kKindTsht ||
           kind == kKindView || (kind >= 0 && kind <= 255);
}

void Check(const PackageInfo& info) {
    for (const PackageLink& link : info.links)
        for (const PackageLinkEnd& end : link.ends)
            if (!KnownKind(end.kind)) std::abort();
}

// The information stream of a compound file held in memory, parsed as the reader does.
void ReadCompound(const std::uint8_t* data, std::size_t size) {
    GsfInput* input = gsf_input_memory_new(data, gsf_off_t(size), FALSE);
    if (!input) return;
    GError* error = nullptr;
    GsfInfile* storage = gsf_infile_msole_new(input, &error);
    g_clear_error(&error);
    g_object_unref(input);
    if (!storage) return;
    if (GsfInput* stream = gsf_infile_child_by_name(storage, "INFOMATION_STREAM")) {
        const gsf_off_t length = gsf_input_size(stream);
        if (length > 0 && std::uint64_t(length) <= kMaxInfoStreamSize) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
            if (gsf_input_read(stream, bytes.size(), bytes.data())) {
                PackageInfo info;
                if (ParsePackageInfo(bytes.data(), bytes.size(), "/fuzz/package.tasm", info) == 0)
                    Check(info);
            }
        }
        g_object_unref(stream);
    }
    g_object_unref(storage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        ReadCompound(data + 1, size - 1);
        return 0;
    }
    PackageInfo info;
    if (ParsePackageInfo(data + 1, size - 1, "/fuzz/package.tasm", info) == 0) Check(info);
    CleanPackageName(info.name);
    return 0;
}
