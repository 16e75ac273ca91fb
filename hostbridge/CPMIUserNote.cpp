#include "CPMIUserNote.h"

#include <Inventor/SoPath.h>

#include "CGraphOperation.h"
#include "HostBridgeText.h"
#include "Mox_ComText.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_WeldKit.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

// The decimal number an entry starts with; false when it starts with none.
bool LeadingNumber(const std::wstring& entry, std::uint32_t& value) {
    std::size_t i = 0;
    while (i < entry.size() && (entry[i] == L' ' || entry[i] == L'\t')) ++i;
    std::uint64_t number = 0;
    const std::size_t digits = i;
    for (; i < entry.size() && entry[i] >= L'0' && entry[i] <= L'9'; ++i)
        if ((number = number * 10 + static_cast<std::uint64_t>(entry[i] - L'0')) > 0xFFFFFFFFull)
            return false;
    value = static_cast<std::uint32_t>(number);
    return i > digits;
}

// The nodes of a selected path from the root, hidden node-kit parts included.
int Length(SoFullPath* path) {
    return kafFullLength(path);
}
SoNode* NodeAt(SoFullPath* path, int index) {
    return static_cast<SoPath*>(path)->getNode(index);
}

}  // namespace

void CPMIUserNote::GetPMIInfor(SoKAF_FdtKit* kit, std::wstring& result) {
    result.clear();
    Mox_PMI* pmi = kit ? kit->getAttchMoxPMI() : nullptr;
    Mox_Node* node = pmi ? pmi->GetNode() : nullptr;
    if (!node) return;
    result = std::to_wstring(node->GetID()) + L':';
    if (pmi->GetComText().empty() || !pmi->GetComText().front()) return;
    bool first = true;
    for (const Mox_Text* text : pmi->GetComText().front()->GetTexts()) {
        if (!first) result += L',';
        first = false;
        if (text) result += text->GetText();
    }
}

SoKAF_FdtKit* CPMIUserNote::GetPMIFromFullPath(SoFullPath* path) {
    for (int i = 0; i < Length(path); ++i)
        if (SoNode* node = NodeAt(path, i); node && node->isOfType(SoKAF_FdtKit::getClassTypeId()))
            return static_cast<SoKAF_FdtKit*>(node);
    return nullptr;
}

void CPMIUserNote::GetModelsInfor(SoFullPath* path, std::wstring& result) {
    result = L"PATH|0";
    std::wstring name;
    for (int i = 0; i < Length(path); ++i) {
        SoNode* node = NodeAt(path, i);
        if (!node || !node->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        auto* kit = static_cast<SoKAF_ComponentKit*>(node);
        if (kit->typeEnum.getValue() != SoKAF_ComponentKit::InstanceComponentType) continue;
        result += L'|' + hostbridge::HexText(kit->ulInsPlcID.getValue());
        name.clear();
        kit->getKAFName(name);
    }
    result += L',' + name;
}

void CPMIUserNote::GetWeldInfo(SoFullPath* path, std::wstring& result) {
    result.clear();
    for (int i = 0; i < Length(path); ++i) {
        SoNode* node = NodeAt(path, i);
        if (!node || !node->isOfType(SoKAF_WeldKit::getClassTypeId())) continue;
        if (!result.empty()) result += L';';
        result += std::to_wstring(static_cast<SoKAF_WeldKit*>(node)->getID());
    }
}

void CPMIUserNote::GetSelectedModels(MODELTYPE type, SoKAF_MainDoc* doc, std::wstring& result) {
    result.clear();
    const int count = doc ? doc->getNumSelected() : 0;
    for (int i = 0; i < count; ++i) {
        SoFullPath* path = kafAsFull(doc->getPath(i));
        std::wstring entry;
        if (type == MODELTYPE_PMI || type == MODELTYPE_USERNOTE) {
            SoKAF_FdtKit* kit = GetPMIFromFullPath(path);
            const Mox_PMI* pmi = kit ? kit->getAttchMoxPMI() : nullptr;
            if (pmi && (pmi->GetType() == MoxPMIUserNote) == (type == MODELTYPE_USERNOTE))
                GetPMIInfor(kit, entry);
        } else if (type == MODELTYPE_WELD) {
            GetWeldInfo(path, entry);
        } else {
            GetModelsInfor(path, entry);
        }
        if (!result.empty()) result += L';';
        result += entry;
    }
}

void CPMIUserNote::SelectModels(const std::wstring& list, MODELTYPE type, SoKAF_MainDoc* doc,
                                View3DInventorViewer*) {
    const std::vector<std::wstring> entries = hostbridge::Split(list, L";");
    if (doc) doc->deselectAll(1);
    for (const std::wstring& entry : entries) {
        std::uint32_t id = 0;
        if (!LeadingNumber(entry, id)) continue;
        if (type == MODELTYPE_PMI)
            CGraphOperation::HeightLightPMI(nullptr, doc, std::string(), id, 0);
        else if (type == MODELTYPE_WELD)
            CGraphOperation::HeightLightHandOrder(doc, doc, std::string(), id, 0);
    }
}
