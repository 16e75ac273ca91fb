// The component kit of an STL file: one mesh kit per STL mesh among its temporary entities.

#include "doc/SoKAF_ComponentKit.h"
#include "geometry/MeshTools.h"
#include "geometry/SoKAF_MeshKit.h"

int SoKAF_ComponentKit::serializeFromSTL(std::vector<_stlMesh>& meshes) {
    if (meshes.empty()) return -1;
    for (const _stlMesh& mesh : meshes) {
        auto* kit = new SoKAF_MeshKit(getKAFState(), nullptr, nullptr);
        kit->ref();
        if (kit->serializeFromSTL_Mesh(mesh) == 0) addTmpChild(kit);
        kit->unref();
    }
    return 0;
}
