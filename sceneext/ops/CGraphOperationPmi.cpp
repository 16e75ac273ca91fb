// PMI visibility, deletion and serial numbers; clip planes; magnetic lines; temporary points.

#include <Inventor/SbPlane.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <cwctype>

#include "CGraphOperation.h"
#include "CGraphOperationP.h"
#include "Mox_ComText.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "Mox_View.h"
#include "core/KafPathAccess.h"
#include "core/SoCreateClipLineAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"

using namespace graphops;

namespace {

const char* const kTmpPointName = "Point";

bool IsGroup(SoKAF_NodeKit* kit) {
    return kit && kit->typeEnum.getValue() == SoKAF_NodeKit::VirtualType;
}

template <typename Accept>
void CollectPmi(SoKAF_NodeKit* kit, std::vector<SoKAF_NodeKit*>& list, Accept accept) {
    if (!kit) return;
    if (Mox_PMI* pmi = PmiOfNodeKit(kit)) {
        if (accept(pmi)) list.push_back(kit);
        return;
    }
    for (int i = 0; i < kit->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* child = kit->getChildNodeKit(i);
        if (PmiOfNodeKit(child) || IsGroup(child)) CollectPmi(child, list, accept);
    }
}

// The one composite text of a numbered PMI, or null.
Mox_ComText* SoleComText(Mox_PMI* pmi) {
    if (!pmi || pmi->GetComText().size() != 1) return nullptr;
    return pmi->GetComText().front();
}

bool IsSuffixText(const Mox_Text* text) {
    return text->GetUsageType() == MoxTextSuffix;
}

// What follows the number in a serial text: "-suffix", or the suffix itself when it starts
// with "-".
std::wstring JoinedSuffix(const std::wstring& suffix) {
    return !suffix.empty() && suffix.front() == L'-' ? suffix : L"-" + suffix;
}

// The serial text cut before its last joined suffix.
std::wstring CutSuffix(const std::wstring& serial, const std::wstring& suffix) {
    const std::size_t at = serial.rfind(JoinedSuffix(suffix));
    return at == std::wstring::npos ? serial : serial.substr(0, at);
}

long LeadingNumber(const std::wstring& text) {
    std::size_t i = 0;
    long value = 0;
    while (i < text.size() && std::iswdigit(text[i]) && value < 100000000)
        value = value * 10 + (text[i++] - L'0');
    return value;
}

SoKAF_NodeKit* TopRootNodeKit(SoKAF_MainDoc* doc) {
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    return top ? top->getRootNode() : nullptr;
}

SoKAF_ModelDisplay* DisplayOf(SoKAF_NodeKit* kit) {
    if (!kit || kit->typeEnum.getValue() != SoKAF_NodeKit::ModelDisplayType) return nullptr;
    SoKAF_EntityKit* entity = kit->getNodeEnt();
    return entity && entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())
               ? static_cast<SoKAF_ModelDisplay*>(entity)
               : nullptr;
}

bool IsClipPlaneKit(SoKAF_NodeKit* kit) {
    SoKAF_ModelDisplay* display = DisplayOf(kit);
    return display && display->isClipPLane();
}

// The section line's body kit of a node kit, or null.
SoKAF_BodyKit* ClipLineBodyOf(SoKAF_NodeKit* kit) {
    if (!kit || kit->subTypeEnum.getValue() != KAF_TYPE_CLIPLINE) return nullptr;
    SoKAF_EntityKit* entity = kit->getNodeEnt();
    return entity && entity->isOfType(SoKAF_BodyKit::getClassTypeId()) ? static_cast<SoKAF_BodyKit*>(entity)
                                                                       : nullptr;
}

SoKAF_NodeConnector* ConnectorAt(SoKAF_NodeKit* kit, int index) {
    SoKAF_BaseKit* connector = kit->getNodeConnector(index);
    return connector && connector->isOfType(SoKAF_NodeConnector::getClassTypeId())
               ? static_cast<SoKAF_NodeConnector*>(connector)
               : nullptr;
}

// Removes the view's connector kits the test picks, looking at the same position again after
// each removal, and for each the model connector with the target type the test answers.
template <typename Pick>
void RemoveViewLinks(SoKAF_NodeKit* view, Pick pick) {
    Mox_View* model = DisplayOf(view) ? DisplayOf(view)->getMoxView() : nullptr;
    for (int i = 0; i < view->getNumNodeConnector();) {
        SoKAF_NodeConnector* connector = ConnectorAt(view, i);
        std::uint32_t target = 0;
        if (!connector || !pick(connector, target)) {
            ++i;
            continue;
        }
        const std::uint32_t linked = connector->getAssocNodeID();
        view->removeNodeConnector(i);
        if (model) model->DelNodeConnector(linked, target);
    }
}

// Removes the links of one view to a node: the connector kits and every model connector.
void DelLinksOfView(SoKAF_NodeKit* view, std::uint32_t linkedID, SoType pointedType) {
    RemoveViewLinks(view, [&](SoKAF_NodeConnector* connector, std::uint32_t& target) {
        target = MoxEntityTypePMI;
        return connector->getAssocNodeID() == linkedID && connector->getPointedType() == pointedType;
    });
    Mox_View* model = DisplayOf(view) ? DisplayOf(view)->getMoxView() : nullptr;
    std::uint32_t target = MoxEntityTypePMI;
    while (model && model->DelNodeConnector(linkedID, target) == MOX_SUCCESS) {
    }
}

void AddViewLinks(SoKAF_ModelDisplay* view, const std::vector<SoKAF_NodeKit*>& list,
                  MoxEntityTypeEnum target) {
    SoKAF_NodeKit* owner = view ? view->getNodeKit() : nullptr;
    Mox_View* model = view ? view->getMoxView() : nullptr;
    if (!owner || !model) return;
    for (SoKAF_NodeKit* kit : list) {
        Mox_Node* node = kit ? kit->getAttchMoxNode() : nullptr;
        if (!node) continue;
        auto* connector = new Mox_NodeConnector(model->GetProtoType());
        connector->SetEntityType(MoxEntityTypeView, target);
        connector->SetLinkNode(node->GetID());
        if (model->AddNodeConnector(connector) != MOX_SUCCESS) {
            delete connector;
            continue;
        }
        owner->createNodeConnector(connector);
    }
}

// The feature kit's magnetic line, never made by this look-up; null when it has none.
SoKAF_EntityKit* MagLineOf(SoKAF_NodeKit* kit) {
    const SoType lineType = SoKAF_MagneticLineKit::getClassTypeId();
    SoKAF_EntityKit* feature = kit ? kit->getNodeFeat() : nullptr;
    if (lineType.isBad() || !feature) return nullptr;
    const SoNodekitCatalog* catalog = feature->getNodekitCatalog();
    if (!catalog || catalog->getPartNumber("magneticLine") == SO_CATALOG_NAME_NOT_FOUND) return nullptr;
    SoNode* line = feature->getPart("magneticLine", FALSE);
    return line && line->isOfType(lineType) ? static_cast<SoKAF_EntityKit*>(line) : nullptr;
}

}  // namespace

// ---- PMI ----

bool CGraphOperation::SetPMIVisibility(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id,
                                       int visibility) {
    SoKAF_NodeKit* root = GetRootNodeKit(doc, plcPath);
    if (!root) return false;
    if (id == 0) {
        SetAllPMIVisibility(root, visibility);
        return true;
    }
    SoKAF_NodeKit* kit = root->getChildNodeKitByID(id);
    if (!PmiOfNodeKit(kit)) return false;
    kit->setVisible(visibility != 0, true);
    return true;
}

void CGraphOperation::SetAllPMIVisibility(SoKAF_NodeKit* nodeKit, int visibility) {
    if (PmiOfNodeKit(nodeKit)) {
        nodeKit->setVisible(visibility != 0, true);
    } else if (IsGroup(nodeKit) || (nodeKit && !nodeKit->getParentNodeKit())) {
        for (int i = 0; i < nodeKit->getNumChildNodeKit(); ++i)
            SetAllPMIVisibility(nodeKit->getChildNodeKit(i), visibility);
    }
}

bool CGraphOperation::HeightLightPMI(SoNode*, SoKAF_MainDoc* doc, const std::string& plcPath,
                                     std::uint32_t id, int clear) {
    doc = Doc(doc);
    if (!doc) return false;
    if (clear == 1) doc->deselectAll(1);
    SoKAF_NodeKit* kit = id ? GetPMINodeKitById(doc, plcPath, id) : nullptr;
    SoKAF_EntityKit* pmiKit = kit ? kit->getNodeEnt() : nullptr;
    if (!pmiKit) return false;
    doc->select(pmiKit);
    return true;
}

bool CGraphOperation::DelPMI(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id) {
    SoKAF_NodeKit* root = GetRootNodeKit(doc, plcPath);
    SoKAF_NodeKit* kit = root && id ? root->getChildNodeKitByID(id) : nullptr;
    if (!PmiOfNodeKit(kit)) return false;
    // Neither a view nor a magnetic line keeps a link to the PMI once it is gone.
    DelViewRelation(doc, plcPath, id, SoKAF_NodeConnector::kitTypeOfEntityType(MoxEntityTypePMI));
    if (SoKAF_EntityKit* pmiKit = kit->getNodeEnt()) DelRelationInMagLine(doc, pmiKit, MoxEntityTypePMI);
    root->removeChildNodeKitByID(id, true);
    ModelChanged(doc);
    return true;
}

bool CGraphOperation::DelNodeKitById(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id) {
    SoKAF_NodeKit* root = GetRootNodeKit(doc, plcPath);
    if (!root || !id || !root->getChildNodeKitByID(id)) return false;
    root->removeChildNodeKitByID(id, true);
    ModelChanged(doc);
    return true;
}

void CGraphOperation::GetAllPMINodeKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_NodeKit*>& list) {
    CollectPmi(nodeKit, list, [](Mox_PMI*) { return true; });
}

void CGraphOperation::GetPMINodeKitByType(SoKAF_NodeKit* nodeKit, MoxPMITypeEnum type,
                                          std::vector<SoKAF_NodeKit*>& list) {
    CollectPmi(nodeKit, list, [type](Mox_PMI* pmi) { return pmi->GetType() == type; });
}

// ---- serial numbers ----

int CGraphOperation::AllocateSNPMI(const std::vector<SoKAF_NodeKit*>& list, const std::wstring& suffix) {
    long highest = 0;
    for (SoKAF_NodeKit* kit : list) {
        Mox_ComText* comText = SoleComText(PmiOfNodeKit(kit));
        if (!comText) continue;
        const std::vector<Mox_Text*> texts = comText->GetTexts();
        bool numbered = false;
        for (const Mox_Text* text : texts)
            if (text && IsSuffixText(text) && text->GetText() == suffix) {
                numbered = true;
                break;
            }
        if (!numbered) continue;
        for (const Mox_Text* text : texts) {
            if (!text || IsSuffixText(text)) continue;
            const std::wstring serial = suffix == L"*" ? text->GetText() : CutSuffix(text->GetText(), suffix);
            highest = std::max(highest, LeadingNumber(serial));
            break;
        }
    }
    return static_cast<int>(highest + 1);
}

void CGraphOperation::GetSNPMIValueAndSuffix(Mox_PMI* pmi, std::wstring& serial, std::wstring& suffix) {
    Mox_ComText* comText = SoleComText(pmi);
    if (!comText) return;
    const std::vector<Mox_Text*> texts = comText->GetTexts();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (!*it) continue;
        if (IsSuffixText(*it)) {
            suffix = (*it)->GetText();
        } else {
            serial += (*it)->GetText();
            serial = CutSuffix(serial, suffix);
        }
    }
}

std::wstring CGraphOperation::SerialNumberText(const std::wstring& number, const std::wstring& suffix) {
    return suffix.empty() || suffix == L"*" ? number : number + JoinedSuffix(suffix);
}

int CGraphOperation::AddSuffix(Mox_PMI* pmi, const std::wstring& suffix, SoKAF_MainDoc* doc, bool replace) {
    doc = Doc(doc);
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    SoKAF_NodeKit* root = active ? active->getRootNode() : nullptr;
    Mox_ComText* comText = SoleComText(pmi);
    if (!pmi || !root || !comText) return SuffixNoPMI;
    std::vector<Mox_Text*> texts = comText->GetTexts();

    // The suffix the PMI ends with, decided before any text changes so that a refusal changes
    // nothing.
    const Mox_Text* suffixText = nullptr;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        if (*it && IsSuffixText(*it)) {
            suffixText = *it;
            break;
        }
    std::wstring combined = suffix;
    if (suffixText && suffixText->GetText() != L"*" && !replace) combined = suffixText->GetText() + suffix;
    if (combined.size() > kMaxSuffixLength) return SuffixTooLong;

    std::vector<SoKAF_NodeKit*> numbered;
    GetPMINodeKitByType(root, pmi->GetType(), numbered);
    const std::wstring serial = std::to_wstring(AllocateSNPMI(numbered, combined));
    const std::wstring serialText = SerialNumberText(serial, combined);

    const Mox_Text* first = nullptr;
    for (Mox_Text* text : texts) {
        if (!text) continue;
        if (!first) first = text;
        text->SetText(IsSuffixText(text) ? combined : serialText);
    }
    if (!suffixText) {
        auto* added = new Mox_Text;
        added->SetText(combined);
        if (first) {
            float width = 0, height = 0;
            first->GetCharWidthHeight(width, height);
            added->SetCharWidthHeight(width, height);
            MOX_DIR32 xAxis{}, yAxis{};
            first->GetInnerXYAxis(xAxis, yAxis);
            added->SetInnerXYAxis(xAxis, yAxis);
        }
        added->SetCharSpacing(1.1f);
        added->SetUsageType(MoxTextSuffix);
        texts.push_back(added);
        comText->SetTexts(texts);
    }
    ModelChanged(doc);
    return SuffixAdded;
}

// ---- views ----

void CGraphOperation::GetAllViewNodeKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_NodeKit*>& list) {
    if (!nodeKit) return;
    for (int i = 0; i < nodeKit->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* child = nodeKit->getChildNodeKit(i);
        SoKAF_ModelDisplay* display = DisplayOf(child);
        if (display && !display->isClipPLane())
            list.push_back(child);
        else if (IsGroup(child))
            GetAllViewNodeKit(child, list);
    }
}

void CGraphOperation::DelViewRelation(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t linkedID,
                                      SoType pointedType) {
    std::vector<SoKAF_NodeKit*> views;
    GetAllViewNodeKit(GetRootNodeKit(doc, plcPath), views);
    for (SoKAF_NodeKit* view : views) DelLinksOfView(view, linkedID, pointedType);
    if (!views.empty()) ModelChanged(doc);
}

void CGraphOperation::DelViewRelationFromViewIDEntId(SoKAF_MainDoc* doc, const std::string& plcPath,
                                                     std::uint32_t viewID, std::uint32_t linkedID,
                                                     SoType pointedType) {
    std::vector<SoKAF_NodeKit*> views;
    GetAllViewNodeKit(GetRootNodeKit(doc, plcPath), views);
    for (SoKAF_NodeKit* view : views)
        if (view->getID() == viewID) {
            DelLinksOfView(view, linkedID, pointedType);
            ModelChanged(doc);
        }
}

// ---- clip planes ----

void CGraphOperation::GetAllClipPlaneKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_NodeKit*>& list) {
    if (!nodeKit) return;
    for (int i = 0; i < nodeKit->getNumChildNodeKit(); ++i)
        if (IsClipPlaneKit(nodeKit->getChildNodeKit(i))) list.push_back(nodeKit->getChildNodeKit(i));
}

void CGraphOperation::GetAllVisibleClipP(SoKAF_MainDoc* doc, std::vector<SoKAF_NodeKit*>& list) {
    std::vector<SoKAF_NodeKit*> all;
    GetAllClipPlaneKit(TopRootNodeKit(Doc(doc)), all);
    for (SoKAF_NodeKit* kit : all)
        if (kit->getVisibleFlg()) list.push_back(kit);
}

void CGraphOperation::GetAllVisibleClipL(SoKAF_MainDoc* doc, std::vector<SoKAF_NodeKit*>& list) {
    std::vector<SoKAF_NodeKit*> all;
    GetAllClipLineKit(TopRootNodeKit(Doc(doc)), all);
    for (SoKAF_NodeKit* kit : all)
        if (kit->getVisibleFlg()) list.push_back(kit);
}

SoKAF_ModelDisplay* CGraphOperation::GetClipPlaneKit(const SoPath* path) {
    if (!path) return nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0; --i)
        if (path->getNode(i)->isOfType(SoKAF_ModelDisplay::getClassTypeId()))
            return static_cast<SoKAF_ModelDisplay*>(path->getNode(i));
    return nullptr;
}

bool CGraphOperation::HeightLightClipPlane(SoKAF_MainDoc* doc, std::uint32_t id) {
    doc = Doc(doc);
    SoKAF_NodeKit* root = TopRootNodeKit(doc);
    SoKAF_ModelDisplay* display = root && id ? DisplayOf(root->getChildNodeKitByID(id)) : nullptr;
    if (!display) return false;
    doc->select(display);
    return true;
}

bool CGraphOperation::HeightLightClipLine(SoKAF_MainDoc* doc, std::uint32_t id) {
    doc = Doc(doc);
    SoKAF_NodeKit* root = TopRootNodeKit(doc);
    SoKAF_BodyKit* body = root && id ? ClipLineBodyOf(root->getChildNodeKitByID(id)) : nullptr;
    if (!body) return false;
    doc->select(body);
    return true;
}

SoKAF_BodyKit* CGraphOperation::GetClipLineKit(const SoPath* path) {
    if (!path) return nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* node = path->getNode(i);
        if (!node->isOfType(SoKAF_BodyKit::getClassTypeId())) continue;
        auto* body = static_cast<SoKAF_BodyKit*>(node);
        if (ClipLineBodyOf(body->getNodeKit()) == body) return body;
    }
    return nullptr;
}

void CGraphOperation::AddClipPlaneRelation(SoKAF_ModelDisplay* view,
                                           const std::vector<SoKAF_NodeKit*>& list) {
    AddViewLinks(view, list, MoxEntityTypeView);
    ModelChanged(nullptr);
}

void CGraphOperation::AddClipLineRelation(SoKAF_ModelDisplay* view, const std::vector<SoKAF_NodeKit*>& list) {
    AddViewLinks(view, list, MoxEntityTypeBody);
    ModelChanged(nullptr);
}

void CGraphOperation::DelClipPlaneRelation(SoKAF_ModelDisplay* view) {
    SoKAF_NodeKit* owner = view ? view->getNodeKit() : nullptr;
    if (!owner) return;
    // Section lines are looked up in the view's own prototype.
    SoKAF_ComponentKit* component = owner->getRootComp();
    SoKAF_NodeKit* root = component ? component->getRootNode() : nullptr;
    RemoveViewLinks(owner, [root](SoKAF_NodeConnector* connector, std::uint32_t& target) {
        const SoType pointed = connector->getPointedType();
        if (!pointed.isBad() && pointed.isDerivedFrom(SoKAF_ModelDisplay::getClassTypeId())) {
            target = MoxEntityTypeView;
            return true;
        }
        if (pointed.isBad() || !pointed.isDerivedFrom(SoKAF_BodyKit::getClassTypeId())) return false;
        SoKAF_NodeKit* linked = root ? root->getChildNodeKitByID(connector->getAssocNodeID()) : nullptr;
        if (!linked || linked->subTypeEnum.getValue() != KAF_TYPE_CLIPLINE) return false;
        target = MoxEntityTypeBody;
        return true;
    });
    ModelChanged(nullptr);
}

void CGraphOperation::GetVisClipPlanesRelation(std::vector<std::string>& list) {
    std::vector<SoKAF_NodeKit*> planes;
    GetAllVisibleClipP(nullptr, planes);
    for (SoKAF_NodeKit* plane : planes)
        for (int i = 0; i < plane->getNumNodeConnector(); ++i) {
            SoKAF_NodeConnector* connector = ConnectorAt(plane, i);
            if (!connector) continue;
            const std::string path = connector->getPlcPath();
            if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
        }
}

void CGraphOperation::DeleteClipNodeFromSceneGraph(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    if (!doc) return;
    for (int i = doc->getNumClipPlaneChildren() - 1; i >= 0; --i)
        if (doc->getClipPlaneChild(i)) doc->removeClipPlaneChild(i);
}

SbPlane CGraphOperation::GetClipPlaneInfoFromSceneGraph(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    if (doc)
        for (int i = 0; i < doc->getNumTempChildren(); ++i) {
            SoNode* child = doc->getTmpChildByIndex(i);
            if (child && child->isOfType(SoClipPlane::getClassTypeId()))
                return static_cast<SoClipPlane*>(child)->plane.getValue();
        }
    return SbPlane(SbVec3f(1, 0, 0), 0.0f);
}

SoClipPlane* CGraphOperation::FindClipPlane(SoKAF_MainDoc* doc, const char* name) {
    doc = Doc(doc);
    if (!doc) return nullptr;
    const bool any = !name || !*name;
    for (int i = 0; i < doc->getNumClipPlaneChildren(); ++i) {
        SoClipPlane* plane = doc->getClipPlaneChild(i);
        if (!plane) return nullptr;
        if (any || plane->getName() == SbName(name)) return plane;
    }
    return nullptr;
}

void CGraphOperation::GetAllClipLineKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_NodeKit*>& list) {
    if (!nodeKit) return;
    for (int i = 0; i < nodeKit->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* child = nodeKit->getChildNodeKit(i);
        if (child && child->subTypeEnum.getValue() == KAF_TYPE_CLIPLINE && child->getNodeEnt())
            list.push_back(child);
    }
}

bool CGraphOperation::DelClipPlane(SoKAF_MainDoc* doc, std::uint32_t id) {
    SoKAF_NodeKit* root = TopRootNodeKit(Doc(doc));
    if (!root || !id || !root->getChildNodeKitByID(id)) return false;
    root->removeChildNodeKitByID(id, true);
    ModelChanged(doc);
    return true;
}

void CGraphOperation::CreateClipLine(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    if (!active) return;
    SoCreateClipLineAction action;
    action.apply(doc);
    active->createClipLineSet();
}

void CGraphOperation::ClearClipLineFromSceneGraph(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    if (SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr) active->removeAllClipLineSet(true);
}

// ---- magnetic lines ----

bool CGraphOperation::DelMagneticLine(SoKAF_MainDoc* doc, std::uint32_t id) {
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    SoKAF_NodeKit* root = active ? active->getRootNode() : nullptr;
    if (!root || !id || !root->getChildNodeKitByID(id)) return false;
    root->removeChildNodeKitByID(id, true);
    ModelChanged(doc);
    return true;
}

namespace {
// Lets the line give up the note it holds, with its model relation and connector kit.
bool DetachFromMagneticLine(SoKAF_EntityKit* line, SoNode* pmiKit, const std::wstring& plcPath) {
    if (!line || !line->isOfType(SoKAF_MagneticLineKit::getClassTypeId()) || !pmiKit ||
        !pmiKit->isOfType(SoKAF_FdtKit::getClassTypeId()))
        return false;
    auto* magnetic = static_cast<SoKAF_MagneticLineKit*>(line);
    auto* host = static_cast<SoKAF_FdtKit*>(pmiKit);
    return magnetic->IsPMIRelatedMagneticLine(magnetic, host) == 1 && magnetic->DelPMIRelation(host, plcPath);
}
}  // namespace

CGraphOperation::MagLineDetach CGraphOperation::m_pMagLineDetach = &DetachFromMagneticLine;

void CGraphOperation::GetAllMagneticLineKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_EntityKit*>& list) {
    if (!nodeKit) return;
    for (int i = 0; i < nodeKit->getNumChildNodeKit(); ++i)
        if (SoKAF_EntityKit* line = MagLineOf(nodeKit->getChildNodeKit(i))) list.push_back(line);
}

SoKAF_EntityKit* CGraphOperation::GetMagneticLineKit(const SoPath* path) {
    const SoType lineType = SoKAF_MagneticLineKit::getClassTypeId();
    if (!path || lineType.isBad()) return nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0; --i)
        if (path->getNode(i)->isOfType(lineType)) return static_cast<SoKAF_EntityKit*>(path->getNode(i));
    return nullptr;
}

bool CGraphOperation::DelRelationInMagLine(SoKAF_MainDoc* doc, SoNode* pmiKit, int) {
    doc = Doc(doc);
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    if (!active || !pmiKit || !m_pMagLineDetach) return false;
    std::vector<SoKAF_EntityKit*> lines;
    GetAllMagneticLineKit(active->getRootNode(), lines);
    if (lines.empty()) return false;
    std::wstring plcPath;
    GetPMIPlcPathByNode(doc, pmiKit, plcPath);
    for (SoKAF_EntityKit* line : lines)
        if (m_pMagLineDetach(line, pmiKit, plcPath)) return true;
    return false;
}

bool CGraphOperation::MagLineUnderRootNode(SoKAF_MainDoc* doc, SoKAF_EntityKit* line) {
    if (!line) return false;
    std::vector<SoKAF_EntityKit*> lines;
    GetAllMagneticLineKit(TopRootNodeKit(Doc(doc)), lines);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// ---- temporary points ----

SoNode* CGraphOperation::CreateTmpPoint(SoKAF_MainDoc* doc, const SbVec3f& point) {
    doc = Doc(doc);
    if (!doc) return nullptr;
    auto* marker = new SoSeparator;
    marker->setName(kTmpPointName);
    auto* coordinates = new SoCoordinate3;
    coordinates->point.setValue(point);
    marker->addChild(coordinates);
    auto* style = new SoDrawStyle;
    style->pointSize = 5;
    marker->addChild(style);
    auto* colour = new SoBaseColor;
    colour->rgb = SbColor(1, 0, 0);
    marker->addChild(colour);
    marker->addChild(new SoPointSet);
    marker->ref();
    doc->addTmpChild(marker);
    marker->unrefNoDelete();
    return marker;
}

SbVec3f CGraphOperation::GetTmpPointPosition(SoNode* node) {
    if (!node) return SbVec3f(0, 0, 0);
    SoSearchAction search;
    search.setType(SoCoordinate3::getClassTypeId());
    search.setInterest(SoSearchAction::FIRST);
    search.apply(node);
    SoPath* found = search.getPath();
    if (!found) return SbVec3f(0, 0, 0);
    auto* coordinates = static_cast<SoCoordinate3*>(found->getTail());
    return coordinates->point.getNum() > 0 ? coordinates->point[0] : SbVec3f(0, 0, 0);
}

void CGraphOperation::DelTmpPoint(SoKAF_MainDoc* doc, SoNode* node) {
    doc = Doc(doc);
    if (doc && node) doc->removeTempChild(node);
}

void CGraphOperation::DelAllTmpPoint(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    if (!doc) return;
    for (int i = doc->getNumTempChildren() - 1; i >= 0; --i) {
        SoNode* child = doc->getTmpChildByIndex(i);
        if (child && child->getName() == SbName(kTmpPointName)) doc->removeTempChild(i);
    }
}
