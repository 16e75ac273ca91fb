// The notes a magnetic line holds: records, model relations, ratios and the screen crossing test.

#include <Inventor/SbMatrix.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/nodes/SoTransform.h>

#include <list>
#include <string>

#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/MagneticNoteHostSeam.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "pmi/SoKAF_SymbolKit.h"

namespace {

bool isNoteConnector(Mox_NodeConnector* connector) {
    MoxEntityTypeEnum owner = MoxEntityTypeNone, target = MoxEntityTypeNone;
    return connector && connector->GetEntityType(owner, target) == 0 && owner == MoxEntityTypeMagneticLine &&
           target == MoxEntityTypePMI;
}

unsigned int noteID(SoKAF_NodeKit* nodeKit) {
    SoKAF_InfoKit* info = nodeKit ? nodeKit->getKAF_Info(false) : nullptr;
    return info ? info->getID() : 0;
}

SoKAF_NodeKit* hostNodeKit(SoKAF_FdtKit* host) {
    SoKAF_EntityKit* entity = kafNoteHostEntity(host);
    return entity ? entity->getNodeKit() : nullptr;
}

void pin(SoKAF_FdtKit* host) {
    if (host && kafNoteHostHooks().setFixedState) kafNoteHostHooks().setFixedState(host, 1);
}

}  // namespace

bool SoKAF_MagneticLineKit::AddPMIRelation(SoKAF_FdtKit* host, const std::wstring& link) {
    Mox_PMI* pmi = kafNoteHostPmi(host);
    SoKAF_NodeKit* noteKit = hostNodeKit(host);
    SoKAF_NodeKit* lineKit = GetNodeKitByMagLineKit();
    Mox_Node* node = featureNode();
    if (!pmi || !noteKit || !lineKit || !node) return false;
    const unsigned int id = noteID(noteKit);
    // A note held already keeps its one relation: a second connector would outlive a detach.
    if (m_fdtMap.count(id) == 0) {
        Mox_ProtoType* proto = pmi->GetNode() ? pmi->GetNode()->GetProtoType() : node->GetProtoType();
        auto* connector = new Mox_NodeConnector(proto);
        connector->SetEntityType(MoxEntityTypeMagneticLine, MoxEntityTypePMI);
        connector->SetLinkNode(id);
        connector->SetLinkProto(link);
        if (node->AddNodeConnector(connector) != 0) {
            delete connector;
            return false;
        }
        lineKit->createNodeConnector(connector);
        auto* record = new FdtInf;
        record->fdtKit = host;
        m_fdtMap[id] = record;
    }
    pin(host);
    return true;
}

bool SoKAF_MagneticLineKit::DelPMIRelation(SoKAF_FdtKit* host, const std::wstring& link) {
    SoKAF_NodeKit* noteKit = hostNodeKit(host);
    SoKAF_NodeKit* lineKit = GetNodeKitByMagLineKit();
    Mox_Node* node = featureNode();
    if (!noteKit || !lineKit || !node || node->GetNodeConnectorNum() == 0) return false;
    const unsigned int id = noteID(noteKit);
    Mox_NodeConnector* match = nullptr;
    for (std::uint64_t i = 0; i < node->GetNodeConnectorNum() && !match; ++i) {
        Mox_NodeConnector* c = node->GetNodeConnectorByIndex(i);
        if (isNoteConnector(c) && c->GetLinkNode() == id && c->GetLinkProto() == link) match = c;
    }
    if (!match) return false;
    // The model node gives the connector up, and its kit goes with it: no kit is left pointing
    // at a deleted connector.
    Mox_NodeConnector* removed = nullptr;
    for (std::uint64_t i = 0; i < node->GetNodeConnectorNum() && !removed; ++i) {
        Mox_NodeConnector* c = node->GetNodeConnectorByIndex(i);
        MoxEntityTypeEnum owner = MoxEntityTypeNone, target = MoxEntityTypeNone;
        if (c && c->GetLinkNode() == id && c->GetEntityType(owner, target) == 0 && target == MoxEntityTypePMI)
            removed = c;
    }
    for (int i = lineKit->getNumNodeConnector() - 1; i >= 0; --i) {
        SoKAF_BaseKit* kit = lineKit->getNodeConnector(i);
        if (kit && kit->isOfType(SoKAF_NodeConnector::getClassTypeId()) &&
            static_cast<SoKAF_NodeConnector*>(kit)->getMoxObjCache() == removed)
            lineKit->removeNodeConnector(i);
    }
    if (removed && node->DelNodeConnector(id, MoxEntityTypePMI) == 0) delete removed;
    DelFdtInfByID(id);
    ResetRatio();
    if (m_effective) {
        MovePmiConnectMegnetic();
        for (const auto& entry : m_fdtMap) {
            SoKAF_FdtKit* other = entry.second->fdtKit;
            Mox_PMI* pmi = kafNoteHostPmi(other);
            if (pmi && kafNoteHostHooks().serializeFromPmi)
                kafNoteHostHooks().serializeFromPmi(other, pmi, true);
        }
    }
    return true;
}

void SoKAF_MagneticLineKit::DelFdtInfByID(unsigned int id) {
    auto it = m_fdtMap.find(id);
    if (it == m_fdtMap.end()) return;
    delete it->second;
    m_fdtMap.erase(it);
}

int SoKAF_MagneticLineKit::IsPMIRelatedMagneticLine(SoKAF_MagneticLineKit* line, SoKAF_FdtKit* host) const {
    if (!line || !host) return 0;
    SoKAF_NodeKit* noteKit = hostNodeKit(host);
    if (!noteKit) return 0;
    return m_fdtMap.count(noteID(noteKit)) ? 1 : 0;
}

void SoKAF_MagneticLineKit::FillFdtMap(SoKAF_NodeKit* root, const SbVec2s& windowSize) {
    if (!m_fdtMap.empty() || !root) return;
    Mox_Node* node = featureNode();
    if (!node) return;
    for (std::uint64_t i = 0; i < node->GetNodeConnectorNum(); ++i) {
        Mox_NodeConnector* c = node->GetNodeConnectorByIndex(i);
        if (!isNoteConnector(c)) continue;
        const unsigned int id = c->GetLinkNode();
        SoKAF_NodeKit* noteKit = root->getChildNodeKitByID(id);
        SoKAF_FdtKit* host = noteKit ? kafNoteHostFromNode(noteKit->getNodeEnt()) : nullptr;
        if (!host) continue;
        if (m_fdtMap.count(id) == 0) {
            auto* record = new FdtInf;
            record->fdtKit = host;
            m_fdtMap[id] = record;
        }
        pin(host);
        SoKAF_EntityKit* entity = kafNoteHostEntity(host);
        SoNode* sub = entity ? entity->getPart("sub2DEntity", FALSE) : nullptr;
        if (sub && sub->isOfType(SoKAF_SymbolKit::getClassTypeId()))
            UpdatePmiRatio(windowSize, host, static_cast<SoKAF_SymbolKit*>(sub)->GetFixedPnt());
    }
}

float SoKAF_MagneticLineKit::getRatioFromMegnetic(const SbVec2f& p, const SbVec2s& size) const {
    const SbVec2f a = p - m_start, b = m_end - m_start;
    const SbVec2f ap(a[0] * size[0], a[1] * size[1]), bp(b[0] * size[0], b[1] * size[1]);
    const float length = bp.length();
    return length > 0 ? ap.length() / length : 0.0f;
}

void SoKAF_MagneticLineKit::UpdatePmiRatio(const SbVec2s& size, SoKAF_FdtKit* host, const SbVec2f& p) {
    const float ratio = getRatioFromMegnetic(p, size);
    SoKAF_NodeKit* noteKit = hostNodeKit(host);
    if (!noteKit) return;
    auto it = m_fdtMap.find(noteID(noteKit));
    if (it == m_fdtMap.end()) return;
    it->second->ratio = ratio;
    if (m_arrangement == EQUAL_SPACING) ResetRatio();
}

void SoKAF_MagneticLineKit::ResetRatio() {
    if (m_arrangement == USER_PLACED || m_fdtMap.empty()) return;
    std::list<FdtInf*> order;
    for (const auto& entry : m_fdtMap) {
        FdtInf* r = entry.second;
        if (order.empty() || order.front()->ratio >= r->ratio) {
            order.push_front(r);
        } else if (order.back()->ratio <= r->ratio) {
            order.push_back(r);
        } else {
            for (auto it = order.begin(); it != order.end(); ++it) {
                auto next = std::next(it);
                if (next != order.end() && (*it)->ratio <= r->ratio && r->ratio < (*next)->ratio) {
                    order.insert(next, r);
                    break;
                }
            }
        }
    }
    const double n = static_cast<double>(order.size());
    int i = 0;
    for (FdtInf* r : order) r->ratio = static_cast<float>((i++ + 1) / (n + 1));
}

void SoKAF_MagneticLineKit::MovePmiConnectMegnetic() {
    if (!m_effective || !kafNoteHostHooks().regenerate) return;
    for (const auto& entry : m_fdtMap) {
        if (!entry.second->fdtKit) continue;
        const SbVec2f at = m_start + (m_end - m_start) * entry.second->ratio;
        kafNoteHostHooks().regenerate(entry.second->fdtKit, at);
    }
}

bool SoKAF_MagneticLineKit::IsMagneticLineInter(SoKAF_FdtKit* host, const SbViewportRegion& region,
                                                const SbViewVolume& volume, SbVec2f& point) {
    SoKAF_EntityKit* entity = kafNoteHostEntity(host);
    if (!entity) return false;
    if (SoKAF_NodeKit* nodeKit = entity->getNodeKit())
        if (!nodeKit->getVisibleFlg()) return false;
    SoNode* sub = entity->getPart("sub2DEntity", FALSE);
    if (!sub || !sub->isOfType(SoKAF_SymbolKit::getClassTypeId())) return false;
    auto* symbol = static_cast<SoKAF_SymbolKit*>(sub);
    if (symbol->getCompositeTextNum() <= 0) return false;
    SoKAF_CompositeTextKit* text = symbol->getCompositeTextByIndex(0);
    SoKAF_EnvelopeKit* envelope = text ? text->getEnvelope() : nullptr;
    if (!envelope) return false;
    SbVec3f anchor;
    int w = 0, h = 0;
    envelope->getEnvelopeData(anchor, w, h);
    // A frame not measured yet (the note was never drawn) has no place on screen to cross.
    if (w <= 0 || h <= 0) return false;
    auto* trans = static_cast<SoTransform*>(entity->getPart("transMat", FALSE));
    if (!trans || !trans->isOfType(SoTransform::getClassTypeId())) return false;
    SbMatrix matrix;
    matrix.setTransform(trans->translation.getValue(), trans->rotation.getValue(),
                        trans->scaleFactor.getValue(), trans->scaleOrientation.getValue(),
                        trans->center.getValue());
    matrix.multVecMatrix(anchor, anchor);
    SbVec3f screen;
    volume.projectToScreen(anchor, screen);
    const SbVec2s size = region.getWindowSize();
    const float W = size[0], H = size[1];
    const float ax = screen[0] * W, ay = screen[1] * H;
    const float y0 = ay - h / 2.0f, y1 = y0 + h;
    const bool left = envelope->getDirection() != 0;
    const float x0 = left ? ax - 15 : ax + 15;
    const float x1 = left ? x0 - w : x0 + w;
    MOX_BOX32 box{{x0, y0, 0}, {x1, y1, 0}};
    SbVec2f hit;
    if (SoComputeInterfereAction::CalculateInterfere(SbVec2f(m_start[0] * W, m_start[1] * H),
                                                     SbVec2f(m_end[0] * W, m_end[1] * H), box, hit) != 1)
        return false;
    point = SbVec2f(hit[0] / W, hit[1] / H);
    return true;
}

void SoKAF_MagneticLineKit::DealPMIInPort(SoHandleEventAction* action) {
    const SbViewportRegion& region = action->getViewportRegion();
    const SbViewVolume volume = SoViewVolumeElement::get(action->getState());
    for (auto it = m_adsorbMap.begin(); it != m_adsorbMap.end();) {
        SoKAF_FdtKit* host = it->second ? *it->second : nullptr;
        SbVec2f at;
        if (host && IsMagneticLineInter(host, region, volume, at) && AddPMIRelation(host, L"PATH|0")) {
            UpdatePmiRatio(region.getWindowSize(), host, at);
            delete it->second;
            it = m_adsorbMap.erase(it);
        } else {
            ++it;
        }
    }
    MovePmiConnectMegnetic();
}

void SoKAF_MagneticLineKit::ClearPathsList() {
    m_envelopePaths.truncate(0);
    m_linePaths.truncate(0);
}

void SoKAF_MagneticLineKit::FilterRootPathsList() {
    for (int i = m_envelopePaths.getLength() - 1; i >= 0; --i) {
        std::string text;
        SoComputeInterfereAction::GetNodePlcPath(m_envelopePaths[i], text, true);
        if (text != "PATH|0") m_envelopePaths.remove(i);
    }
}

void SoKAF_MagneticLineKit::ClearAdsorbedPMI() {
    SoType hostType = kafNoteHostType();
    for (int i = 0; i < m_envelopePaths.getLength() && !hostType.isBad(); ++i) {
        SoNode* node =
            SoComputeInterfereAction::GetNodeFromFullPathByType(kafAsFull(m_envelopePaths[i]), hostType);
        SoKAF_FdtKit* host = kafNoteHostFromNode(node);
        SoKAF_NodeKit* noteKit = hostNodeKit(host);
        if (!noteKit) continue;
        const unsigned int id = noteID(noteKit);
        if (m_adsorbMap.count(id) == 0) m_adsorbMap[id] = new SoKAF_FdtKit*(host);
    }
    SoType lineType = getClassTypeId();
    for (int i = 0; i < m_linePaths.getLength(); ++i) {
        SoNode* node =
            SoComputeInterfereAction::GetNodeFromFullPathByType(kafAsFull(m_linePaths[i]), lineType);
        if (!node) continue;
        for (const auto& entry : static_cast<SoKAF_MagneticLineKit*>(node)->m_fdtMap) {
            auto it = m_adsorbMap.find(entry.first);
            if (it == m_adsorbMap.end()) continue;
            delete it->second;
            m_adsorbMap.erase(it);
        }
    }
}

void SoKAF_MagneticLineKit::CleanAdsorbMap() {
    for (auto& entry : m_adsorbMap) delete entry.second;
    m_adsorbMap.clear();
}

void ScnStoreTools::UpdateAdsorbedNoteByMagneticLin(SoKAF_ComponentKit* component) {
    if (!component) return;
    // Without a magnetic line nothing is found: the search would visit every instance.
    SoKAF_State* state = component->getKAFState();
    if (state && !state->hasMagneticLines()) return;
    SoSearchAction search;
    search.setType(SoKAF_FeatureKit::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(component);
    SoKAF_NodeKit* root = component->getRootNode();
    const SoPathList& paths = search.getPaths();
    for (int i = 0; i < paths.getLength() && root; ++i) {
        auto* feature = static_cast<SoKAF_FeatureKit*>(kafFullTail(paths[i]));
        if (!feature || feature->typeEnum.getValue() != SoKAF_FeatureKit::MAGNETICLINE) continue;
        auto* line = static_cast<SoKAF_MagneticLineKit*>(feature->getPart("magneticLine", FALSE));
        SoKAF_NodeKit* lineKit = line ? line->GetNodeKitByMagLineKit() : nullptr;
        Mox_Node* node = lineKit ? lineKit->getAttchMoxNode() : nullptr;
        for (std::uint64_t k = 0; node && k < node->GetNodeConnectorNum(); ++k) {
            Mox_NodeConnector* c = node->GetNodeConnectorByIndex(k);
            if (!isNoteConnector(c)) continue;
            SoKAF_NodeKit* noteKit = root->getChildNodeKitByID(c->GetLinkNode());
            SoKAF_FdtKit* host = noteKit ? kafNoteHostFromNode(noteKit->getNodeEnt()) : nullptr;
            Mox_PMI* pmi = kafNoteHostPmi(host);
            if (pmi && !pmi->IsFix() && kafNoteHostHooks().serializeFromPmi)
                kafNoteHostHooks().serializeFromPmi(host, pmi, false);
        }
    }
}
