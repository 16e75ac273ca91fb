#pragma once

// Builders of the node payload kits that live elsewhere in the library (PMI kits, model-view
// kits, feature kits, node connector kits). Each kit class registers its builders from its own
// initClass; the node kit asks for them when it builds a node. A payload whose builders are not
// registered is left out: the node kit builds the rest of the node and reports as it would for a
// payload that failed to build.

#include <Inventor/SoType.h>

#include "SceneStoreExport.h"

class Mox_Feat;
class Mox_NodeConnector;
class Mox_PMI;
class Mox_View;
class SoKAF_BaseKit;
class SoKAF_ComponentKit;
class SoKAF_EntityKit;
class SoKAF_NodeKit;
class SoKAF_State;
class TiXmlElement;

// The PMI kit of a PMI node.
struct KafPmiKitHooks {
    // A new, unreferenced PMI kit on the state for the node kit; null when none can be made.
    SoKAF_EntityKit* (*create)(SoKAF_State* state, SoKAF_NodeKit* nodeKit) = nullptr;
    // Builds the kit from the PMI and attaches the PMI; non-zero on success.
    int (*build)(SoKAF_EntityKit* kit, Mox_PMI* pmi) = nullptr;
    // Markers for the entities the node kit's connectors point to.
    int (*makeMarkers)(SoKAF_EntityKit* kit) = nullptr;
    // The type of the kit's two-dimensional sub-entity, the bad type without one.
    SoType (*subEntityType)(SoKAF_EntityKit* kit) = nullptr;
    // Writes a user note into the parent element; other PMI write nothing. The write's answer.
    bool (*writeXml)(SoKAF_EntityKit* kit, TiXmlElement* parent) = nullptr;
};

// The model-view kit of a view node.
struct KafViewKitHooks {
    // A new, unreferenced model-view kit on the state for the node kit; null when none can be made.
    SoKAF_EntityKit* (*create)(SoKAF_State* state, SoKAF_NodeKit* nodeKit) = nullptr;
    // Builds the kit from the view (a model build, flag false); 0 on success.
    int (*build)(SoKAF_EntityKit* kit, Mox_View* view) = nullptr;
};

// The feature kit of a node with a feature. The kit's "typeEnum" field says its kind
// (0 unknown, 1 assembly, 2 pipe, 3 magnetic line).
struct KafFeatureKitHooks {
    // A new, unreferenced feature kit on the state for the node kit, without a parent entity.
    SoKAF_EntityKit* (*create)(SoKAF_State* state, SoKAF_NodeKit* nodeKit) = nullptr;
    // Builds the kit from the feature (a model build, flag false); 0 on success.
    int (*build)(SoKAF_EntityKit* kit, Mox_Feat* feature) = nullptr;
    // Shows or hides the feature.
    void (*enable)(SoKAF_EntityKit* kit, bool on) = nullptr;
};

// The node connector kits of a node.
struct KafNodeConnectorHooks {
    // A new, unreferenced connector kit built from the model connector; null when it cannot be
    // built.
    SoKAF_BaseKit* (*create)(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_ComponentKit* rootComp,
                             Mox_NodeConnector* connector) = nullptr;
};

// Registration replaces what was registered before; an empty record removes the builders.
SCENESTORE_API void kafSetPmiKitHooks(const KafPmiKitHooks& hooks);
SCENESTORE_API const KafPmiKitHooks& kafPmiKitHooks();
SCENESTORE_API void kafSetViewKitHooks(const KafViewKitHooks& hooks);
SCENESTORE_API const KafViewKitHooks& kafViewKitHooks();
SCENESTORE_API void kafSetFeatureKitHooks(const KafFeatureKitHooks& hooks);
SCENESTORE_API const KafFeatureKitHooks& kafFeatureKitHooks();
SCENESTORE_API void kafSetNodeConnectorHooks(const KafNodeConnectorHooks& hooks);
SCENESTORE_API const KafNodeConnectorHooks& kafNodeConnectorHooks();
