#pragma once

// Model points and directions to and from scene vectors, component by component.

#include <Inventor/SbVec3f.h>

#include "Mox_Types.h"

namespace kafvec {

inline SbVec3f toVec(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}
inline SbVec3f toVec(const MOX_DIR32& d) {
    return SbVec3f(d.x, d.y, d.z);
}
inline MOX_PNT32 toPnt(const SbVec3f& v) {
    return MOX_PNT32{v[0], v[1], v[2]};
}
inline MOX_DIR32 toDir(const SbVec3f& v) {
    return MOX_DIR32{v[0], v[1], v[2]};
}

}  // namespace kafvec
