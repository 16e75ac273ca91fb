#pragma once

// What the geometry kits ask of the node kit that holds them, a kit of the document layer. The
// node kit installs these when its class registers; without them a body changes no node kit's
// visibility, no line set counts as a section line and drawing curves always draw.

#include "SceneStoreExport.h"

class SoKAF_NodeKit;

struct KafNodeKitHooks {
    // The node kit's setVisible.
    void (*setVisible)(SoKAF_NodeKit* node, bool visible, bool notify) = nullptr;
    // True for a node kit of section lines (subTypeEnum KAF_TYPE_CLIPLINE).
    bool (*isClipLine)(SoKAF_NodeKit* node) = nullptr;
    // The isActive flag of the node kit's root component: 1 or 0, -1 without a root component.
    int (*rootActive)(SoKAF_NodeKit* node) = nullptr;
};

SCENESTORE_API KafNodeKitHooks& kafNodeKitHooks();
