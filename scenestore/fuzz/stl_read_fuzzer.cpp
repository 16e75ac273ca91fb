// Reads arbitrary bytes as an STL file, binary or text, as the reader decides. Any crash,
// leak, hang or undefined behaviour is a reader fault; a file it accepts must give facets
// whose corners are vertices of the result.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MeshTools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("stl", MFD_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done == size) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        std::vector<_vtx> vertices;
        std::vector<int> indices;
        if (MeshTools::ReadSTL(path.c_str(), vertices, indices) == 0) {
            if (indices.size() < 3 || indices.size() % 3 != 0) std::abort();
            for (int i : indices)
                if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) std::abort();
        } else if (!vertices.empty() || !indices.empty()) {
            std::abort();
        }
    }
    close(fd);
    return 0;
}
