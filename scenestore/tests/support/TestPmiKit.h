#pragma once

// A stand-in for the PMI kit of PMI nodes: an entity kit that answers entity searches from its
// pick details, built through the node kit's PMI builders. KAF_TEST_PMI_KIT_SOURCE goes into one
// source file of the program.

#include "core/KafPayloadKitHooks.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_Macros.h"
#include "core/SoKAF_SearchAction.h"

class SoKAF_TestPmiKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_TestPmiKit);

public:
    static void initClass() {
        if (classTypeId.isBad()) KAF_KIT_INIT_CLASS(SoKAF_TestPmiKit, SoKAF_EntityKit);
    }
    SoKAF_TestPmiKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr)
        : SoKAF_EntityKit(state, nodeKit) {
        KAF_KIT_CONSTRUCTOR(SoKAF_TestPmiKit);
        SO_KIT_INIT_INSTANCE();
    }
    void kafSearch(SoKAF_SearchAction* action) override { kafSearchDetail(action); }

    // Registers the kit as the PMI kit of PMI nodes; build, when given, fills each new kit.
    static void registerAsPmiKit(int (*build)(SoKAF_EntityKit*, Mox_PMI*)) {
        KafPmiKitHooks hooks;
        hooks.create = [](SoKAF_State* state, SoKAF_NodeKit* nodeKit) -> SoKAF_EntityKit* {
            return new SoKAF_TestPmiKit(state, nodeKit);
        };
        hooks.build = build ? build : [](SoKAF_EntityKit*, Mox_PMI*) { return 1; };
        kafSetPmiKitHooks(hooks);
    }

protected:
    ~SoKAF_TestPmiKit() override = default;
};

#define KAF_TEST_PMI_KIT_SOURCE KAF_KIT_SOURCE(SoKAF_TestPmiKit)
