// The collaboration pane's serial-number notes: one sub-group per suffix, sorted by number, kept
// dense when a note is deleted or dragged to another place or suffix.

#include <QString>
#include <algorithm>
#include <cwctype>

#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "CTaggingDlg.h"
#include "CViewDialog.h"
#include "KoltaPrompt.h"
#include "Mox_ComText.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

constexpr UINT IDS_NOT_SERIAL = 63147, IDS_MIXED_SERIALS = 63146, IDS_BAD_PLACE = 63145,
               IDS_OTHER_GROUP = 63143;
const wchar_t* const kNoSuffix = L"*";

// The one composite text of a serial number, or null.
Mox_ComText* SoleComText(Mox_PMI* pmi) {
    if (!pmi || pmi->GetComText().size() != 1) return nullptr;
    return pmi->GetComText().front();
}

// A serial number's texts: the suffix text and the texts that carry the number.
bool IsSuffix(const Mox_Text* text) {
    return text->GetUsageType() == MoxTextSuffix;
}

// The leading decimal number of a text, 0 without one; bounded so that it never overflows.
int LeadingNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    long long value = 0;
    bool any = false;
    while (i < text.size() && std::iswdigit(text[i]) && value < 100000000) {
        value = value * 10 + (text[i++] - L'0');
        any = true;
    }
    return any ? static_cast<int>(value) : 0;
}

int LabelNumber(const QTreeWidgetItem* item) {
    return item ? LeadingNumber(item->text(0).toStdWString()) : 0;
}

// The suffix a serial number is filed under: "*" for none.
std::wstring SuffixKey(const std::wstring& suffix) {
    return suffix.empty() ? std::wstring(kNoSuffix) : suffix;
}

std::wstring NumberText(int number, const std::wstring& suffix) {
    return CGraphOperation::SerialNumberText(std::to_wstring(number), suffix);
}

}  // namespace

CTaggingDlg::SerialMaps* CTaggingDlg::MapsOf(const QTreeWidgetItem* serialGroup) {
    if (serialGroup && serialGroup == m_groupItems[GroupComponentSerial]) return &m_serials;
    return nullptr;
}

bool CTaggingDlg::IsSerialNote(const QTreeWidgetItem* item) const {
    const QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    return parent && parent->parent() && parent->parent() == m_groupItems[GroupComponentSerial];
}

void CTaggingDlg::AddSerialItem(SoKAF_NodeKit* kit, QTreeWidgetItem* group, bool expand) {
    SerialMaps* maps = MapsOf(group);
    Mox_PMI* pmi = PmiOf(kit);
    if (!maps || !pmi) return;
    std::wstring serial, suffix;
    CGraphOperation::GetSNPMIValueAndSuffix(pmi, serial, suffix);
    suffix = SuffixKey(suffix);
    QTreeWidgetItem* subGroup = nullptr;
    const auto found = maps->suffixGroup.find(suffix);
    if (found != maps->suffixGroup.end()) {
        subGroup = found->second;
    } else {
        subGroup = NewItem(group, QString::fromStdWString(suffix), 0, suffix == kNoSuffix);
        if (!subGroup) return;
        SetCheck(subGroup, true);
        maps->suffixGroup[suffix] = subGroup;
        if (expand) group->setExpanded(true);
    }
    const bool firstChild = subGroup->childCount() == 0;
    QTreeWidgetItem* item = NewItem(subGroup, QString::number(LeadingNumber(serial)), kit->getID());
    if (!item) return;
    SetCheck(item, kit->getVisibleFlg());
    if (expand && firstChild) subGroup->setExpanded(true);
    maps->itemSuffix[item] = suffix;
}

void CTaggingDlg::RemoveSerialItem(SerialMaps& maps, QTreeWidgetItem* item) {
    if (!item) return;
    std::wstring suffix;
    const auto found = maps.itemSuffix.find(item);
    if (found != maps.itemSuffix.end()) {
        suffix = found->second;
        maps.itemSuffix.erase(found);
    }
    QTreeWidgetItem* subGroup = item->parent();
    DeleteItem(item);
    const auto group = maps.suffixGroup.find(suffix);
    if (group != maps.suffixGroup.end() && group->second == subGroup && subGroup->childCount() == 0)
        DeleteItem(subGroup);
}

void CTaggingDlg::RenumberSerialNotes(QTreeWidgetItem* item, bool close) {
    QTreeWidgetItem* subGroup = item ? item->parent() : nullptr;
    QTreeWidgetItem* group = subGroup ? subGroup->parent() : nullptr;
    if (!group || !MapsOf(group)) return;
    const int reference = LabelNumber(item);
    if (reference <= 0) return;
    const std::wstring suffix = subGroup->text(0).toStdWString();
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetPMINodeKitByType(ActiveRootNodeKit(), MoxPMIComponentBalloon, kits);
    const unsigned int self = ItemData(item);
    std::vector<std::pair<unsigned int, int>> changed;
    for (SoKAF_NodeKit* kit : kits) {
        Mox_ComText* comText = SoleComText(PmiOf(kit));
        if (!comText || kit->getID() == self) continue;
        std::wstring own, serial;
        CGraphOperation::GetSNPMIValueAndSuffix(PmiOf(kit), serial, own);
        if (SuffixKey(own) != suffix) continue;
        const int number = LeadingNumber(serial);
        if (number <= reference) continue;
        changed.emplace_back(kit->getID(), close ? number - 1 : number + 1);
    }
    for (const auto& [id, number] : changed) {
        SetSerialNumberText(id, number);
        if (QTreeWidgetItem* note = FindItemByData(id, subGroup)) {
            m_bSetting = true;
            note->setText(0, QString::number(number));
            m_bSetting = false;
        }
        if (m_pViewsPane) m_pViewsPane->RefreshPmiItem(id);
    }
}

void CTaggingDlg::SetSerialNumberText(unsigned int id, int number) {
    SoKAF_NodeKit* kit = m_pDoc ? CGraphOperation::GetPMINodeKitById(m_pDoc, "", id) : nullptr;
    Mox_ComText* comText = SoleComText(PmiOf(kit));
    if (!comText) return;
    const std::vector<Mox_Text*> texts = comText->GetTexts();
    std::wstring suffix;
    bool written = false;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (!*it) continue;
        if (IsSuffix(*it)) {
            suffix = (*it)->GetText();
            continue;
        }
        (*it)->SetText(NumberText(number, suffix));
        written = true;
    }
    if (!written) return;
    kit->setKAFName(L"");
    static_cast<SoKAF_FdtKit*>(static_cast<SoNode*>(kit->getNodeEnt()))->updateData(true);
}

void CTaggingDlg::SortSerialItems(QTreeWidgetItem* subGroup) {
    if (!subGroup) return;
    QList<QTreeWidgetItem*> items = subGroup->takeChildren();
    std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return LabelNumber(a) < LabelNumber(b);
    });
    subGroup->addChildren(items);
}

// ---- drag and drop ----

bool CTaggingDlg::DropSerialItems(const std::vector<QTreeWidgetItem*>& dragged, QTreeWidgetItem* target) {
    if (!target || dragged.empty()) return false;
    auto refuse = [this](UINT message) {
        m_pTree->ItemDragEnd();
        KoltaMessageBox(CStringTable::LoadString(message), MB_OK);
        return false;
    };
    QTreeWidgetItem* group = nullptr;
    for (QTreeWidgetItem* item : dragged) {
        if (!IsSerialNote(item)) return refuse(IDS_NOT_SERIAL);
        QTreeWidgetItem* own = item->parent()->parent();
        if (group && own != group) return refuse(IDS_MIXED_SERIALS);
        group = own;
    }
    const bool onSubGroup = MapsOf(target->parent()) != nullptr;
    if (!onSubGroup && !IsSerialNote(target)) return refuse(IDS_BAD_PLACE);
    QTreeWidgetItem* targetGroup = onSubGroup ? target->parent() : target->parent()->parent();
    if (targetGroup != group) return refuse(IDS_OTHER_GROUP);
    // Items are found again by ID: moving one rebuilds the items of the others.
    std::vector<unsigned int> ids;
    for (QTreeWidgetItem* item : dragged) ids.push_back(ItemData(item));
    const unsigned int targetId = ItemData(target);
    const QString targetSuffix = onSubGroup ? target->text(0) : target->parent()->text(0);
    for (unsigned int id : ids) {
        QTreeWidgetItem* item = FindItemByData(id, group);
        QTreeWidgetItem* now = nullptr;
        if (!onSubGroup) {
            now = FindItemByData(targetId, group);
        } else if (const auto found = m_serials.suffixGroup.find(targetSuffix.toStdWString());
                   found != m_serials.suffixGroup.end()) {
            now = found->second;
        }
        if (!item || !now) continue;
        MoveSerialItem(item, now->parent(), now);
    }
    m_pTree->ItemDragEnd();
    DeselectAll();
    return true;
}

void CTaggingDlg::MoveSerialItem(QTreeWidgetItem* dragged, QTreeWidgetItem* targetParent,
                                 QTreeWidgetItem* target) {
    QTreeWidgetItem* own = dragged ? dragged->parent() : nullptr;
    QTreeWidgetItem* group = own ? own->parent() : nullptr;
    SerialMaps* maps = MapsOf(group);
    if (!maps || !target || !targetParent) return;
    const int number = LabelNumber(dragged);
    if (target == own) {
        bool higher = false;
        for (int i = 0; i < own->childCount(); ++i)
            if (own->child(i) != dragged && LabelNumber(own->child(i)) > number) higher = true;
        if (!higher) return;
    }
    const unsigned int id = ItemData(dragged);
    SoKAF_NodeKit* kit = m_pDoc ? CGraphOperation::GetNodeKitById(m_pDoc, "", id) : nullptr;
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    Mox_PMI* pmi = PmiOf(kit);
    if (!entity || !pmi || !m_pViewsPane) return;
    RenumberSerialNotes(dragged, true);
    RemoveSerialItem(*maps, dragged);
    auto* fdt = static_cast<SoKAF_FdtKit*>(static_cast<SoNode*>(entity));
    if (MapsOf(targetParent)) {
        // Onto a sub-group: the next free number of its suffix.
        CGraphOperation::AddSuffix(pmi, target->text(0).toStdWString(), m_pDoc, true);
        fdt->serializeFromMOX_Fdt(pmi, false);
        AddSerialItem(kit, targetParent, true);
        m_pViewsPane->RefreshPmiItem(id);
        return;
    }
    // Onto a note: right after it.
    const int after = LabelNumber(target) + 1;
    RenumberSerialNotes(target, false);
    CGraphOperation::AddSuffix(pmi, targetParent->text(0).toStdWString(), m_pDoc, true);
    SetSerialNumberText(id, after);
    AddSerialItem(kit, targetParent->parent(), true);
    m_pViewsPane->RefreshPmiItem(id);
    if (QTreeWidgetItem* moved = FindItemByData(id, targetParent)) {
        m_bSetting = true;
        moved->setText(0, QString::number(after));
        m_bSetting = false;
    }
    SortSerialItems(targetParent);
}
