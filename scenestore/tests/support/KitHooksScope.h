#pragma once

// The builders and seams that the scene's kit classes register once, when their classes start
// (payload kits, markers, note and PMI hosts), kept while a test puts its own stand-ins in their
// place and put back when the scope ends: a test that leaves them empty would take the real kits
// away from every test after it in the program.

#include "core/KafMarkerHooks.h"
#include "core/KafPayloadKitHooks.h"
#include "pmi/MagneticNoteHostSeam.h"
#include "pmi/PmiHostSeam.h"

class KitHooksScope {
public:
    KitHooksScope()
        : m_pmi(kafPmiKitHooks()),
          m_view(kafViewKitHooks()),
          m_feature(kafFeatureKitHooks()),
          m_connector(kafNodeConnectorHooks()),
          m_marker(kafMarkerHooks()),
          m_noteHost(kafNoteHostHooks()),
          m_pmiHost(kafPmiHostHooks()) {}
    ~KitHooksScope() {
        kafSetPmiKitHooks(m_pmi);
        kafSetViewKitHooks(m_view);
        kafSetFeatureKitHooks(m_feature);
        kafSetNodeConnectorHooks(m_connector);
        kafSetMarkerHooks(m_marker);
        kafNoteHostHooks() = m_noteHost;
        kafPmiHostHooks() = m_pmiHost;
    }
    KitHooksScope(const KitHooksScope&) = delete;
    KitHooksScope& operator=(const KitHooksScope&) = delete;

private:
    const KafPmiKitHooks m_pmi;
    const KafViewKitHooks m_view;
    const KafFeatureKitHooks m_feature;
    const KafNodeConnectorHooks m_connector;
    const KafMarkerHooks m_marker;
    const KafNoteHostHooks m_noteHost;
    const KafPmiHostHooks m_pmiHost;
};
