// A stand-in of the assembly plug-in's key-frame editor export: it records its call in the
// test log as "ShowKeyEditor:<pane>:<viewer>:<scene>:<scene>" (1 for a pointer, 0 for null).
#include <string>

#include "TestCommand.h"

extern "C" __attribute__((visibility("default"))) int ShowKeyEditor(void* pane, void* viewer, void* scene,
                                                                    void* again) {
    auto bit = [](const void* p) { return std::string(p ? "1" : "0"); };
    CmdTestLog().push_back("ShowKeyEditor:" + bit(pane) + ":" + bit(viewer) + ":" + bit(scene) + ":" +
                           (scene == again ? "same" : "other"));
    return 1;
}
