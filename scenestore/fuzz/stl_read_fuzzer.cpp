// Reads arbitrary bytes as an STL file, binary or text, as the reader decides, and opens what it
// accepts as a mesh kit: its volume and its section by a plane through the middle of the mesh.
// Any crash, leak, hang or undefined behaviour is a fault; a file the reader accepts must give
// facets whose corners are vertices of the result, and must build a kit.
#include <Inventor/SbBox3f.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/SoComputeVolumeAction.h"
#include "core/SoCreateClipLineAction.h"
#include "doc/SceneStoreInit.h"
#include "geometry/MeshTools.h"
#include "geometry/SoKAF_MeshKit.h"

namespace {

// The kit of the file: its volume must be a number, and a cut through its middle must not fail.
void OpenAsMeshKit(const std::string& path, std::size_t vertexCount) {
    SoKAF_MeshKit* kit = new SoKAF_MeshKit;
    kit->ref();
    if (kit->serializeFromSTL_File(path.c_str()) != 0) std::abort();
    SoVertexProperty* vp = kit->getMeshVertex();
    // Level 0 is the welded vertex list; copies for flat facets may follow it.
    if (!vp || kit->vertContLOD.getNum() == 0 ||
        static_cast<std::size_t>(kit->vertContLOD[0]) != vertexCount ||
        static_cast<std::size_t>(vp->vertex.getNum()) < vertexCount)
        std::abort();
    SoComputeVolumeAction volume;
    volume.apply(kit);
    if (std::isnan(volume.getTotalVolume()) || volume.getTotalVolume() < 0.0) std::abort();
    SbBox3f box;
    for (int i = 0; i < vp->vertex.getNum(); ++i) box.extendBy(vp->vertex[i]);
    SbVec3f centre = box.getCenter();
    if (std::isfinite(centre[2])) {
        SoCreateClipLineAction cut;
        cut.setClipPlane(SbPlane(SbVec3f(0.0f, 0.0f, 1.0f), centre[2]));
        cut.apply(kit);
    }
    kit->unref();
}

}  // namespace

// Coin keeps some of its start-up data where the leak checker cannot see it (as in the tests'
// suppressions).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libCoin.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SoDB::init();
    initSceneStoreClass();
    return 0;
}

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
            OpenAsMeshKit(path, vertices.size());
        } else if (!vertices.empty() || !indices.empty()) {
            std::abort();
        }
    }
    close(fd);
    return 0;
}
