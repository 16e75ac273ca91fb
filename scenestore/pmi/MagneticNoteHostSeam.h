#pragma once

// What a magnetic line asks of the PMI host kits of the notes it holds. The host kit installs
// these when its class registers; until then no note can be attached or placed, and a line still
// draws and edits.

#include <Inventor/SbVec2f.h>
#include <Inventor/SoType.h>

#include "SceneStoreExport.h"

class Mox_PMI;
class SoKAF_EntityKit;
class SoKAF_FdtKit;
class SoNode;

struct KafNoteHostHooks {
    // The host kit's type, searched for on the paths to note envelopes.
    SoType (*hostType)() = nullptr;
    // The host kit a node is, null for any other node.
    SoKAF_FdtKit* (*fromNode)(SoNode* node) = nullptr;
    // The host as an entity kit (its node kit, parts and model PMI).
    SoKAF_EntityKit* (*asEntity)(SoKAF_FdtKit* host) = nullptr;
    // Pins (1) or frees (0) the note on the screen.
    void (*setFixedState)(SoKAF_FdtKit* host, int state) = nullptr;
    // Moves the pinned note to a point in normalised screen coordinates.
    void (*regenerate)(SoKAF_FdtKit* host, const SbVec2f& point) = nullptr;
    // Writes the note back into its PMI (flag true: a write-back of an edit).
    int (*serializeFromPmi)(SoKAF_FdtKit* host, Mox_PMI* pmi, bool writeBack) = nullptr;
};

SCENESTORE_API KafNoteHostHooks& kafNoteHostHooks();

// Through the hooks; null or nothing without them.
SCENESTORE_API SoKAF_EntityKit* kafNoteHostEntity(SoKAF_FdtKit* host);
SCENESTORE_API SoKAF_FdtKit* kafNoteHostFromNode(SoNode* node);
// The host kit's type; "KAF_FdtKit" by name without the hook.
SCENESTORE_API SoType kafNoteHostType();
// The host's model PMI (its attached model object), null without one.
SCENESTORE_API Mox_PMI* kafNoteHostPmi(SoKAF_FdtKit* host);
