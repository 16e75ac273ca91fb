#include "ModelOperate.h"

#include <vector>

#include "CGraphOperation.h"
#include "CPMIUserNote.h"
#include "Mox_ComText.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

// The texts of the PMI's first composite text run together, each "*" left out.
std::wstring TextsWithoutStars(const Mox_PMI& pmi) {
    std::wstring texts;
    if (pmi.GetComText().empty() || !pmi.GetComText().front()) return texts;
    for (const Mox_Text* text : pmi.GetComText().front()->GetTexts())
        if (text && text->GetText() != L"*") texts += text->GetText();
    return texts;
}

// Whether a note or balloon belongs to the list asked for.
bool Selected(const std::wstring& kind, MoxPMITypeEnum type, const Mox_PMI& pmi) {
    if (kind.empty()) return true;
    const MoxPMITypeEnum own = pmi.GetType();
    if (type == MoxPMIComponentBalloon) return own == MoxPMIComponentBalloon;
    if (type != MoxPMINote || own != MoxPMINote || pmi.GetMetaDataNum() != 1) return false;
    const Mox_MetaData* entry = pmi.GetMetaDataByIndex(0);
    if (!entry) return false;
    return (entry->GetTitle() == L"Torque" && kind == L"TORQUE") ||
           (entry->GetTitle() == L"Gap" && kind == L"GAP");
}

}  // namespace

std::wstring ModelOperate::GetPMIInfo(const std::wstring& kind, SoKAF_MainDoc* doc) {
    if (kind.empty()) return GetAllPMI(doc);
    if (kind == L"COMPONENT_SN") return GetPMIByType(kind, doc, MoxPMIComponentBalloon);
    return std::wstring();
}

std::wstring ModelOperate::GetAllPMI(SoKAF_MainDoc* doc) {
    std::wstring result;
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    SoKAF_NodeKit* root = active ? active->getRootNode() : nullptr;
    if (!root) return result;
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllPMINodeKit(root, kits);
    CPMIUserNote notes;
    for (std::size_t i = 0; i < kits.size(); ++i) {
        Mox_Node* node = kits[i]->getAttchMoxNode();
        SoKAF_EntityKit* entity = kits[i]->getNodeEnt();
        if (!node || !entity || !entity->isOfType(SoKAF_FdtKit::getClassTypeId())) continue;
        std::wstring entry;
        notes.GetPMIInfor(static_cast<SoKAF_FdtKit*>(entity), entry);
        result += entry + L',' + (node->GetDispStat() ? L"true" : L"false");
        // The separator follows the kit's place in the list, as the format always had it.
        if (i + 1 < kits.size()) result += L';';
    }
    return result;
}

std::wstring ModelOperate::GetPMIByType(const std::wstring& kind, SoKAF_MainDoc* doc, MoxPMITypeEnum type) {
    std::wstring result;
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    if (top && top->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType)
        top = top->getPrototype();
    SoKAF_NodeKit* root = top ? top->getRootNode() : nullptr;
    for (int i = 0; root && i < root->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* kit = root->getChildNodeKit(i);
        Mox_Node* node = kit ? kit->getAttchMoxNode() : nullptr;
        if (!node || kit->typeEnum.getValue() != SoKAF_NodeKit::FdtType) continue;
        SoKAF_EntityKit* entity = kit->getNodeEnt();
        if (!entity || !entity->isOfType(SoKAF_FdtKit::getClassTypeId())) continue;
        const Mox_PMI* pmi = static_cast<SoKAF_FdtKit*>(entity)->getAttchMoxPMI();
        if (!pmi || !Selected(kind, type, *pmi) || node->GetNodeConnectorNum() != 1) continue;
        const Mox_NodeConnector* connector = node->GetNodeConnectorByIndex(0);
        if (!connector) continue;
        if (!result.empty()) result += L';';
        result += connector->GetLinkProto() + L':' + TextsWithoutStars(*pmi);
    }
    return result;
}
