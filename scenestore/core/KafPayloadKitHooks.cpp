#include "core/KafPayloadKitHooks.h"

namespace {
KafPmiKitHooks g_pmiHooks;
KafViewKitHooks g_viewHooks;
KafFeatureKitHooks g_featureHooks;
KafNodeConnectorHooks g_connectorHooks;
}  // namespace

void kafSetPmiKitHooks(const KafPmiKitHooks& hooks) {
    g_pmiHooks = hooks;
}
const KafPmiKitHooks& kafPmiKitHooks() {
    return g_pmiHooks;
}
void kafSetViewKitHooks(const KafViewKitHooks& hooks) {
    g_viewHooks = hooks;
}
const KafViewKitHooks& kafViewKitHooks() {
    return g_viewHooks;
}
void kafSetFeatureKitHooks(const KafFeatureKitHooks& hooks) {
    g_featureHooks = hooks;
}
const KafFeatureKitHooks& kafFeatureKitHooks() {
    return g_featureHooks;
}
void kafSetNodeConnectorHooks(const KafNodeConnectorHooks& hooks) {
    g_connectorHooks = hooks;
}
const KafNodeConnectorHooks& kafNodeConnectorHooks() {
    return g_connectorHooks;
}
