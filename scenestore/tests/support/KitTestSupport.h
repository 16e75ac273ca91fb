#pragma once

// Shared pieces of the kit tests: the library's start-up, a referenced scene state, a scoped
// node reference and a camera looking down -z at the origin.

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_MeshKit.h"

namespace kittest {

inline void Init() {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
}

// A referenced scene state, released at the end of the scope.
struct State {
    SoKAF_State* s = new SoKAF_State;
    State() { s->ref(); }
    ~State() { s->unref(); }
};

// A node referenced for the scope (a test may release it early and clear p).
template <class T>
struct Ref {
    T* p;
    explicit Ref(T* node) : p(node) { p->ref(); }
    ~Ref() {
        if (p) p->unref();
    }
    T* operator->() const { return p; }
};

// At (0, 0, 20), `height` units high, clipping at 1 and 100.
inline SoOrthographicCamera* FrontCamera(float height) {
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(0, 0, 20);
    camera->height = height;
    camera->nearDistance = 1.0f;
    camera->farDistance = 100.0f;
    return camera;
}

// The type registered under the name: derived directly from parent, made by its factory.
inline void ExpectKitType(const char* name, SoType parent) {
    SCOPED_TRACE(name);
    const SoType type = SoType::fromName(name);
    ASSERT_FALSE(type.isBad());
    EXPECT_EQ(type.getParent(), parent);
    Ref<SoNode> made(static_cast<SoNode*>(type.createInstance()));
    EXPECT_EQ(made->getTypeId(), type);
}

// The face-set kits of a mesh kit, in order.
inline std::vector<SoKAF_FaceSetKit*> FaceKits(SoKAF_MeshKit* kit) {
    std::vector<SoKAF_FaceSetKit*> kits;
    auto* group = static_cast<SoGroup*>(kit->getPart("faceSet", FALSE));
    for (int i = 0; group && i < group->getNumChildren(); ++i)
        kits.push_back(static_cast<SoKAF_FaceSetKit*>(group->getChild(i)));
    return kits;
}

}  // namespace kittest
