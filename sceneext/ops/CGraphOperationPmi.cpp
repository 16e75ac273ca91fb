// PMI visibility, deletion and serial numbers; clip planes; magnetic lines; temporary points.

#include <Inventor/SbPlane.h>
#include <Inventor/actions/SoSearchAction.h>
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
#include "KafPathAccess.h"
#include "Mox_ComText.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "Mox_View.h"
#include "SoCreateClipLineAction.h"
#include "SoKAF_ComponentKit.h"
#include "SoKAF_MainDoc.h"
#include "SoKAF_ModelDisplay.h"
#include "SoKAF_NodeConnector.h"
#include "SoKAF_NodeKit.h"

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

// The serial text cut before its last "-suffix".
std::wstring CutSuffix(const std::wstring& serial, const std::wstring& suffix) {
    const std::size_t at = serial.rfind(L"-" + suffix);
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

bool CGraphOperation::DelPMI(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id) {
    SoKAF_NodeKit* root = GetRootNodeKit(doc, plcPath);
    if (!root || !id || !PmiOfNodeKit(root->getChildNodeKitByID(id))) return false;
    // No view keeps a link to the PMI once it is gone. Magnetic lines have no scene kit yet, so
    // there is no entry to detach there.
    DelViewRelation(doc, plcPath, id, SoKAF_NodeConnector::kitTypeOfEntityType(MoxEntityTypePMI));
    root->removeChildNodeKitByID(id, true);
    return true;
}

bool CGraphOperation::DelNodeKitById(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id) {
    SoKAF_NodeKit* root = GetRootNodeKit(doc, plcPath);
    if (!root || !id || !root->getChildNodeKitByID(id)) return false;
    root->removeChildNodeKitByID(id, true);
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
    const std::wstring serialText = combined == L"*" ? serial : serial + L"-" + combined;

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
    for (SoKAF_NodeKit* view : views) {
        for (int i = 0; i < view->getNumNodeConnector();) {
            SoKAF_BaseKit* kit = view->getNodeConnector(i);
            auto* connector = kit && kit->isOfType(SoKAF_NodeConnector::getClassTypeId())
                                  ? static_cast<SoKAF_NodeConnector*>(kit)
                                  : nullptr;
            if (connector && connector->getAssocNodeID() == linkedID &&
                connector->getPointedType() == pointedType)
                view->removeNodeConnector(i);  // the same position is looked at again
            else
                ++i;
        }
        Mox_View* model = DisplayOf(view) ? DisplayOf(view)->getMoxView() : nullptr;
        std::uint32_t target = MoxEntityTypePMI;
        while (model && model->DelNodeConnector(linkedID, target) == MOX_SUCCESS) {
        }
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
    return true;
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
