#pragma once

// Shared pieces of the kit tests: the library's start-up, a referenced scene state, a scoped
// node reference and a camera looking down -z at the origin.

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

#include "SceneStoreInit.h"
#include "SoKAF_State.h"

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

template <class T>
struct Ref {
    T* p;
    explicit Ref(T* node) : p(node) { p->ref(); }
    ~Ref() { p->unref(); }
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

}  // namespace kittest
