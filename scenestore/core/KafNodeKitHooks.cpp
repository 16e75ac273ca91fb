#include "core/KafNodeKitHooks.h"

KafNodeKitHooks& kafNodeKitHooks() {
    static KafNodeKitHooks hooks;
    return hooks;
}
