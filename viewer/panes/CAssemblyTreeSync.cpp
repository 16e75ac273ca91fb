#include "CAssemblyTreeSync.h"

#include <Inventor/SoFullPath.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodekits/SoBaseKit.h>

#include <QLineEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "CAssemblyDlg.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "ShellText.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "doc/SoKAF_ProFeatureKit.h"
#include "geometry/SoKAF_BodyKit.h"

namespace {

constexpr int kKitRole = Qt::UserRole + 1;
constexpr int kClipLineSubType = 30000;
constexpr int kMoxLoop = MOX_ERR_SELF_CONTAIN;
constexpr int kMoxInPart = MOX_ERR_ASM_UNDER_PART;

bool IsA(const SoNode* node, SoType type) {
    return node && node->isOfType(type);
}

SoKAF_ComponentKit* AsComponent(SoNode* node) {
    return IsA(node, SoKAF_ComponentKit::getClassTypeId()) ? static_cast<SoKAF_ComponentKit*>(node) : nullptr;
}
bool IsInstance(const SoKAF_ComponentKit* kit) {
    return kit && kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType;
}
// An instance kit stands for its prototype, any other component kit for itself.
SoKAF_ComponentKit* PrototypeOf(SoKAF_ComponentKit* kit) {
    if (!kit) return nullptr;
    return IsInstance(kit) ? kit->getPrototype() : kit;
}

std::wstring Name(SoKAF_DocElementKit* kit) {
    std::wstring name;
    kit->getKAFName(name);
    return name;
}

std::wstring Label(const std::wstring& name, const wchar_t* suffix, const wchar_t* empty) {
    return name.empty() ? std::wstring(empty) : name + suffix;
}

// Metadata text of a node: "=value" of the last attribute outside the system ones.
std::wstring MetaDataText(SoKAF_NodeKit* node) {
    SoKAF_InfoKit* info = node->getKAF_Info(false);
    if (!info) return {};
    SoKAF_InfoKit::AttributeList values;
    info->listAllAttributesWithVal(values);
    std::wstring text;
    for (const auto& [key, value] : values) {
        bool system = false;
        for (const char* skip : {"KAF_ID", "KAF_NAME", "KAF_COLOR", "KAF_INDEX", "KAF_LAYERID"})
            if (key.find(skip) != std::string::npos) system = true;
        if (system) continue;
        const std::wstring formatted = value.valueToString();
        if (!formatted.empty()) text = L"=" + formatted;
    }
    return text;
}

std::string HexText(unsigned int id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

bool IsAncestor(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* item) {
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

CAssemblyTreeSync::CAssemblyTreeSync(CAssemblyDlg* pane) : m_pPane(pane) {}

CAssemblyTreeSync::~CAssemblyTreeSync() {
    Detach();
    m_pathCache.clear();
    m_elements.clear();
    m_results.clear();
}

SoNode* CAssemblyTreeSync::ItemKit(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<SoNode*>(item->data(0, kKitRole).value<quintptr>()) : nullptr;
}
bool CAssemblyTreeSync::IsComponentItem(const QTreeWidgetItem* item) {
    return AsComponent(ItemKit(item));
}
bool CAssemblyTreeSync::IsInstanceItem(const QTreeWidgetItem* item) {
    return IsInstance(AsComponent(ItemKit(item)));
}
bool CAssemblyTreeSync::IsNodeItem(const QTreeWidgetItem* item) {
    return IsA(ItemKit(item), SoKAF_NodeKit::getClassTypeId());
}

const std::vector<QTreeWidgetItem*>* CAssemblyTreeSync::ItemsOfKit(SoNode* kit) const {
    auto it = m_elements.find(kit);
    return it == m_elements.end() ? nullptr : &it->second;
}

QTreeWidgetItem* CAssemblyTreeSync::GetResult(int index) const {
    auto it = m_results.find(index);
    return it == m_results.end() ? nullptr : it->second;
}

// --- attaching ---

void CAssemblyTreeSync::Detach() {
    if (!m_pDoc) return;
    m_pDoc->removeSelectionCallback(SelectionCB, this);
    m_pDoc->removeDeselectionCallback(DeselectionCB, this);
    if (SoKAF_State* state = m_pDoc->getKAFState()) state->removeNotifyCallback(StateNotifyCB, this);
    m_pDoc->unref();
    m_pDoc = nullptr;
}

void CAssemblyTreeSync::Attach(SoKAF_MainDoc* doc) {
    if (doc) doc->ref();
    Detach();
    m_pDoc = doc;
    if (!doc) return;
    doc->addSelectionCallback(SelectionCB, this);
    doc->addDeselectionCallback(DeselectionCB, this);
    if (SoKAF_State* state = doc->getKAFState()) state->addNotifyCallback(StateNotifyCB, this);
}

// --- building ---

void CAssemblyTreeSync::Rebuild(SoKAF_MainDoc* doc) {
    CDragTreeCtrl* tree = m_pPane->GetTree();
    tree->ItemDragEnd();
    tree->clear();
    m_pRoot = m_pTop = nullptr;
    m_nLayer = 0;
    m_pathCache.clear();
    m_elements.clear();
    m_results.clear();
    m_pPane->GetEdit()->clear();
    Attach(doc);
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    if (top) {
        const std::wstring name = Name(top);
        auto* root = NewItem(nullptr, top, name.empty() ? L"TopProto" : name, top->getVisibleFlg());
        CDragTreeCtrl::SetBold(root, true);
        m_pRoot = m_pTop = root;
        // Filled before it joins the tree: the view hears of the whole subtree once, not per item.
        AddElementKit(root, top);
        tree->addTopLevelItem(root);
        root->setExpanded(true);
    }
    ApplyStoredVisibility();
}

QTreeWidgetItem* CAssemblyTreeSync::NewItem(QTreeWidgetItem* parent, SoNode* kit, const std::wstring& label,
                                            bool check) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdWString(label));
    item->setData(0, kKitRole, QVariant::fromValue(quintptr(kit)));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    CDragTreeCtrl::SetCheck(item, check);
    if (parent) parent->addChild(item);
    return item;
}

// The items a use of a prototype shows depend on the prototype alone: the first use is built
// from the scene, the others are copies of its items. Node and body items are registered in
// the order the build from the scene would register them.
struct CAssemblyTreeSync::FillP {
    struct Shown {
        const QTreeWidgetItem* item;
        // Registered descendants: their preorder position below item and their kit's item list.
        std::vector<std::pair<std::size_t, std::vector<QTreeWidgetItem*>*>> registered;
    };
    std::unordered_map<SoKAF_DocElementKit*, Shown> shown;
    // Every registration of this build, in order.
    std::vector<std::pair<QTreeWidgetItem*, std::vector<QTreeWidgetItem*>*>> log;
    std::vector<QTreeWidgetItem*> copies;
};

namespace {

void PreorderOf(const QTreeWidgetItem* item, std::unordered_map<const QTreeWidgetItem*, std::size_t>& order) {
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        order.emplace(child, order.size());
        PreorderOf(child, order);
    }
}

// Copies the descendants of from below to, in preorder into made.
void CopyChildren(const QTreeWidgetItem* from, QTreeWidgetItem* to, std::vector<QTreeWidgetItem*>& made) {
    const int count = from->childCount();
    if (count == 0) return;
    QList<QTreeWidgetItem*> children;
    children.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* child = from->child(i);
        auto* copy = new QTreeWidgetItem(*child);
        made.push_back(copy);
        CopyChildren(child, copy, made);
        children.append(copy);
    }
    to->addChildren(children);
}

}  // namespace

void CAssemblyTreeSync::AddElementKit(QTreeWidgetItem* parent, SoKAF_DocElementKit* kit) {
    if (m_pFill) {
        AddKitItems(parent, kit);
        return;
    }
    FillP fill;
    m_pFill = &fill;
    AddKitItems(parent, kit);
    m_pFill = nullptr;
}

void CAssemblyTreeSync::Register(SoNode* kit, QTreeWidgetItem* item) {
    std::vector<QTreeWidgetItem*>& items = m_elements[kit];
    items.push_back(item);
    if (m_pFill) m_pFill->log.emplace_back(item, &items);
}

void CAssemblyTreeSync::AddKitItems(QTreeWidgetItem* parent, SoKAF_DocElementKit* kit) {
    SoKAF_ComponentKit* component = AsComponent(kit);
    if (!parent || !component) return;
    if (component->typeEnum.getValue() == SoKAF_ComponentKit::PrototypeComponentType) {
        const int children = component->getNumEleChildren();
        for (int i = 0; i < children; ++i) AddKitItems(parent, component->getEleChild(i));
        for (int i = 0; i < component->getNBProFeat(); ++i) AddFeatureItem(parent, component->getProFeat(i));
        if (SoKAF_NodeKit* rootNode = component->getRootNode()) AddNodeItems(parent, rootNode);
        SortChildren(parent);
    } else if (IsInstance(component) && component->getParentProFeatID() == 0) {
        AddInstanceItem(parent, component);
    }
}

void CAssemblyTreeSync::AddInstanceItem(QTreeWidgetItem* parent, SoKAF_DocElementKit* kit) {
    auto* instance = static_cast<SoKAF_ComponentKit*>(kit);
    // Filled before it joins its parent: a parent in the view hears of the item once.
    QTreeWidgetItem* item =
        NewItem(nullptr, instance, Label(Name(instance), L"(I)", L"Default Ins"), instance->getVisibleFlg());
    // The first element child, null when there is none.
    if (SoKAF_DocElementKit* shown = instance->getEleChild(0)) FillInstanceItem(item, shown);
    parent->addChild(item);
}

void CAssemblyTreeSync::FillInstanceItem(QTreeWidgetItem* item, SoKAF_DocElementKit* shown) {
    FillP& fill = *m_pFill;
    if (auto it = fill.shown.find(shown); it != fill.shown.end()) {
        const FillP::Shown& first = it->second;
        fill.copies.clear();
        CopyChildren(first.item, item, fill.copies);
        for (const auto& [at, items] : first.registered) {
            items->push_back(fill.copies[at]);
            fill.log.emplace_back(fill.copies[at], items);
        }
        return;
    }
    const std::size_t start = fill.log.size();
    AddKitItems(item, shown);
    FillP::Shown first{item, {}};
    if (fill.log.size() > start) {
        std::unordered_map<const QTreeWidgetItem*, std::size_t> order;
        PreorderOf(item, order);
        for (std::size_t i = start; i < fill.log.size(); ++i)
            first.registered.emplace_back(order.at(fill.log[i].first), fill.log[i].second);
    }
    fill.shown.emplace(shown, std::move(first));
}

void CAssemblyTreeSync::AddFeatureItem(QTreeWidgetItem* parent, SoKAF_DocElementKit* feature) {
    if (!feature) return;
    QTreeWidgetItem* item = NewItem(parent, feature, Label(Name(feature), L"(F)", L"Default ProFeat"), true);
    const int children = feature->getNumEleChildren();
    for (int i = 0; i < children; ++i) {
        SoKAF_DocElementKit* child = feature->getEleChild(i);
        if (IsA(child, SoKAF_ProFeatureKit::getClassTypeId()))
            AddFeatureItem(item, child);
        else if (IsInstance(AsComponent(child)))
            AddInstanceItem(item, child);
    }
    SortChildren(item);
}

void CAssemblyTreeSync::AddNodeItems(QTreeWidgetItem* parent, SoKAF_NodeKit* node) {
    if (!node) return;
    const int type = node->typeEnum.getValue();
    if (type == SoKAF_NodeKit::FdtType || type == SoKAF_NodeKit::ModelDisplayType) return;
    if (node->subTypeEnum.getValue() == kClipLineSubType) return;
    if (type == SoKAF_NodeKit::BodyType && node->getNodeFeat()) return;
    QTreeWidgetItem* item = parent;
    if (!node->isRoot.getValue()) {
        std::wstring name = Name(node);
        if (name.empty()) name = L"NullName";
        const std::wstring text = type == SoKAF_NodeKit::MetaDataType ? MetaDataText(node) : std::wstring();
        item = NewItem(parent, node, name + text + L"(N)", node->getVisibleFlg());
        Register(node, item);
        SoKAF_EntityKit* entity = node->getNodeEnt();
        if (IsA(entity, SoKAF_BodyKit::getClassTypeId())) {
            auto* body = static_cast<SoKAF_BodyKit*>(entity);
            const bool wires = body->getNumWireSet() > 0;
            if (wires || body->getNumPnt() > 0) {
                QTreeWidgetItem* bodyItem = NewItem(item, body, wires ? L"WireSet(B)" : L"PointSet(B)",
                                                    CDragTreeCtrl::GetCheck(item));
                Register(body, bodyItem);
            }
        }
    }
    const int children = node->getNumChildNodeKit();
    for (int i = 0; i < children; ++i) AddNodeItems(item, node->getChildNodeKit(i));
}

void CAssemblyTreeSync::SortChildren(QTreeWidgetItem* item) {
    // Each child's keys are read once: a kit's index is a look-up in its info part.
    struct Keyed {
        QTreeWidgetItem* item;
        bool node;
        int index;
        unsigned int plcId;
    };
    const int count = item->childCount();
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = item->child(i);
        Keyed k{child, IsNodeItem(child), 0, 0};
        SoNode* kit = ItemKit(child);
        if (IsA(kit, SoKAF_DocElementKit::getClassTypeId()))
            k.index = static_cast<SoKAF_DocElementKit*>(kit)->getIndex();
        if (SoKAF_ComponentKit* component = AsComponent(kit)) k.plcId = component->getPLCID();
        keyed.push_back(k);
    }
    const auto before = [](const Keyed& a, const Keyed& b) {
        if (a.node || b.node) return !a.node && b.node;
        if (a.index != 0 || b.index != 0) return a.index < b.index;
        return a.plcId < b.plcId;
    };
    // Children built in order stay where they are.
    if (std::is_sorted(keyed.begin(), keyed.end(), before)) return;
    std::stable_sort(keyed.begin(), keyed.end(), before);
    item->takeChildren();
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(count);
    for (const Keyed& k : keyed) sorted.append(k.item);
    item->addChildren(sorted);
}

void CAssemblyTreeSync::ApplyStoredVisibility() {
    if (!m_pDoc || !m_pRoot) return;
    SoKAF_State* state = m_pDoc->getKAFState();
    if (!state) return;
    SoPathList stored;
    state->getUserPath(SoKAF_State::UD_ELEMENT_VISIBLE, stored);
    if (stored.getLength() == 0) return;
    // Only an item at one of the stored placements can name the same instance; the others are
    // passed over without looking up their scene paths.
    std::set<std::string> placements;
    for (int i = 0; i < stored.getLength(); ++i) {
        std::string text;
        CGraphOperation::GetNodePlcPath(stored[i], text, false);
        placements.insert(text);
    }
    std::vector<QTreeWidgetItem*> stack{m_pRoot};
    while (!stack.empty() && stored.getLength() > 0) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
        if (item == m_pRoot || !IsComponentItem(item) || !placements.count(HexPath(item))) continue;
        SoPathList paths;
        GetItemPaths(item, paths);
        if (paths.getLength() != 1) continue;
        for (int i = 0; i < stored.getLength(); ++i)
            if (CGraphOperation::IsSameIns(paths[0], stored[i])) {
                CDragTreeCtrl::SetCheck(item, false);
                stored.remove(i);
                break;
            }
    }
}

// --- scene paths of items ---

namespace {

// Appends the child indices from node down to target, through at most depth levels of parts;
// other document-element kits are not entered, so the cost stays with the direct children.
bool AppendPartPath(SoNode* node, SoNode* target, int depth, std::vector<int>& indices) {
    SoChildList* children = node->getChildren();
    if (!children) return false;
    const int count = children->getLength();
    for (int i = 0; i < count; ++i)
        if ((*children)[i] == target) {
            indices.push_back(i);
            return true;
        }
    if (depth == 0) return false;
    for (int i = 0; i < count; ++i) {
        SoNode* child = (*children)[i];
        if (IsA(child, SoKAF_DocElementKit::getClassTypeId())) continue;
        indices.push_back(i);
        if (AppendPartPath(child, target, depth - 1, indices)) return true;
        indices.pop_back();
    }
    return false;
}

// The path of an element child below a component kit at the tail of base (an instance reaches
// it through its prototype), without a search of the whole subtree; null when it is not one.
SoPath* ElementChildPath(SoPath* base, SoNode* kit) {
    auto* owner = AsComponent(kafFullTail(base));
    if (!owner || !IsA(kit, SoKAF_DocElementKit::getClassTypeId())) return nullptr;
    constexpr int kPartDepth = 3;
    std::vector<int> indices;
    if (!AppendPartPath(owner, kit, kPartDepth, indices)) {
        SoKAF_ComponentKit* proto = IsInstance(owner) ? owner->getPrototype() : nullptr;
        indices.clear();
        if (!proto || !AppendPartPath(owner, proto, kPartDepth, indices) ||
            !AppendPartPath(proto, kit, kPartDepth, indices))
            return nullptr;
    }
    SoPath* path = base->copy();
    path->ref();
    for (int index : indices) path->append(index);
    return path;
}

}  // namespace

bool CAssemblyTreeSync::SearchBelow(SoNode* kit, SoPath* base, SoPath*& found) {
    found = nullptr;
    if (base && (found = ElementChildPath(base, kit))) return true;
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    m_search.reset();
    m_search.setNode(kit);
    m_search.setInterest(SoSearchAction::FIRST);
    m_search.setSearchingAll(TRUE);
    if (base)
        m_search.apply(kafFullTail(base));
    else
        m_search.apply(m_pDoc);
    SoBaseKit::setSearchingChildren(searching);
    SoPath* result = m_search.getPath();
    if (!result) {
        m_search.reset();
        return false;
    }
    if (base) {
        found = base->copy();
        const int length = kafFullLength(result);
        for (int i = 1; i < length; ++i) found->append(result->getIndex(i));
    } else {
        found = result->copy();
    }
    found->ref();
    m_search.reset();
    return true;
}

void CAssemblyTreeSync::GetItemPaths(QTreeWidgetItem* item, SoPathList& out) {
    if (!item || !m_pDoc) return;
    if (auto it = m_pathCache.find(item); it != m_pathCache.end()) {
        out.copy(it->second);
        return;
    }
    SoPathList list;
    if (item != m_pRoot) GetItemPaths(item->parent(), list);
    SoNode* kit = ItemKit(item);
    SoKAF_ComponentKit* component = AsComponent(kit);
    if (component || IsA(kit, SoKAF_NodeKit::getClassTypeId())) {
        SoPath* found = nullptr;
        if (item == m_pRoot) {
            if (!SearchBelow(PrototypeOf(component) ? PrototypeOf(component) : kit, nullptr, found)) {
                out.copy(list);
                return;
            }
            list.append(found);
        } else {
            if (list.getLength() == 0 || !SearchBelow(kit, list[0], found)) {
                out.copy(list);
                return;
            }
            list.set(0, found);
        }
        found->unref();
        m_pathCache[item].copy(list);
    } else if (IsA(kit, SoKAF_ProFeatureKit::getClassTypeId()) && list.getLength() > 0) {
        std::vector<SoKAF_ComponentKit*> children;
        static_cast<SoKAF_ProFeatureKit*>(kit)->getChildrenIns(children, false);
        SoPathList featured;
        for (SoKAF_ComponentKit* child : children) {
            SoPath* found = nullptr;
            if (!SearchBelow(child, list[0], found)) continue;
            featured.append(found);
            found->unref();
        }
        list = featured;
    }
    out.copy(list);
}

std::string CAssemblyTreeSync::HexPath(QTreeWidgetItem* item) const {
    SoKAF_ComponentKit* component = AsComponent(ItemKit(item));
    if (!component) return {};
    if (item == m_pRoot) return "0";
    std::string path = HexText(component->getPLCID());
    for (QTreeWidgetItem* p = item->parent(); p && p != m_pRoot; p = p->parent())
        if (SoKAF_ComponentKit* up = AsComponent(ItemKit(p))) path = HexText(up->getPLCID()) + "|" + path;
    return path;
}

QTreeWidgetItem* CAssemblyTreeSync::FindItemOfPath(const SoPath* path) {
    CDragTreeCtrl* tree = m_pPane->GetTree();
    QTreeWidgetItem* current = tree->topLevelItem(0);
    const int length = kafFullLength(path);
    if (!current || length == 0) return nullptr;
    SoNode* rootKit = ItemKit(current);
    int start = -1;
    for (int i = 0; i < length && start < 0; ++i)
        if (path->getNode(i) == rootKit) start = i;
    if (start < 0) return nullptr;
    current->setExpanded(true);
    bool onItem = true;
    for (int i = start + 1; i < length; ++i) {
        SoNode* node = path->getNode(i);
        const bool shown =
            IsInstance(AsComponent(node)) ||
            (IsA(node, SoKAF_NodeKit::getClassTypeId()) && static_cast<SoKAF_NodeKit*>(node)->getID() != 1 &&
             !static_cast<SoKAF_NodeKit*>(node)->isRoot.getValue()) ||
            IsA(node, SoKAF_EntityKit::getClassTypeId());
        if (!shown) {
            onItem = false;
            continue;
        }
        QTreeWidgetItem* next = nullptr;
        for (int c = 0; c < current->childCount() && !next; ++c)
            if (ItemKit(current->child(c)) == node) next = current->child(c);
        // Instances grouped by a product feature sit one level further down.
        for (int c = 0; c < current->childCount() && !next; ++c) {
            QTreeWidgetItem* group = current->child(c);
            if (!IsA(ItemKit(group), SoKAF_ProFeatureKit::getClassTypeId())) continue;
            for (int g = 0; g < group->childCount() && !next; ++g)
                if (ItemKit(group->child(g)) == node) {
                    group->setExpanded(true);
                    next = group->child(g);
                }
        }
        if (!next) return nullptr;
        next->setExpanded(true);
        current = next;
        onItem = true;
    }
    return onItem ? current : nullptr;
}

QTreeWidgetItem* CAssemblyTreeSync::FindInstanceItem(const SoPath* path) {
    if (!m_pRoot) return nullptr;
    std::vector<QTreeWidgetItem*> stack;
    for (int i = m_pRoot->childCount() - 1; i >= 0; --i) stack.push_back(m_pRoot->child(i));
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        if (IsComponentItem(item)) {
            SoPathList paths;
            GetItemPaths(item, paths);
            if (paths.getLength() > 0 && CGraphOperation::IsSameIns(paths[0], path)) return item;
        }
        for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
    }
    return nullptr;
}

// --- visibility ---

void CAssemblyTreeSync::SetItemVisible(QTreeWidgetItem* item, bool visible) {
    m_bBusy = true;
    SoNode* kit = ItemKit(item);
    if (IsA(kit, SoKAF_NodeKit::getClassTypeId()) || IsA(kit, SoKAF_BodyKit::getClassTypeId())) {
        static_cast<SoKAF_DocElementKit*>(kit)->setVisible(visible, true);
        if (const auto* items = ItemsOfKit(kit))
            for (QTreeWidgetItem* other : *items) CDragTreeCtrl::SetCheck(other, visible);
    } else {
        CDragTreeCtrl::SetCheck(item, visible);
        if (AsComponent(kit) && m_pDoc && m_pDoc->getKAFState()) {
            SoPathList paths;
            GetItemPaths(item, paths);
            for (int i = 0; i < paths.getLength(); ++i)
                m_pDoc->getKAFState()->setDocEleVisible(kafAsFull(paths[i]), visible ? -1 : 0, true);
        }
    }
    m_bBusy = false;
}

void CAssemblyTreeSync::SetDescendantsVisible(QTreeWidgetItem* item, bool visible, bool withNodes) {
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (!withNodes && IsNodeItem(child)) continue;
        SetItemVisible(child, visible);
        SetDescendantsVisible(child, visible, withNodes);
    }
}

void CAssemblyTreeSync::CheckChange(QTreeWidgetItem* item, bool visible) {
    m_bBusy = true;
    std::vector<QTreeWidgetItem*> targets{item};
    if (item->isSelected()) targets = m_pPane->GetTree()->GetSelectedInOrder();
    for (QTreeWidgetItem* target : targets) {
        SetItemVisible(target, visible);
        const bool withNodes =
            !IsComponentItem(target) && !IsA(ItemKit(target), SoKAF_ProFeatureKit::getClassTypeId());
        SetDescendantsVisible(target, visible, withNodes);
        if (visible)
            for (QTreeWidgetItem* p = target->parent(); p && p != m_pRoot; p = p->parent())
                SetItemVisible(p, true);
    }
    m_bBusy = false;
    CGraphOperation::ModelChanged(m_pDoc);
}

void CAssemblyTreeSync::OnCheckBoxClick(QTreeWidgetItem* item) {
    if (!m_pDoc || !item) return;
    const bool visible = !CDragTreeCtrl::GetCheck(item);
    if (item == m_pRoot) {
        m_bBusy = true;
        if (auto* top = static_cast<SoKAF_DocElementKit*>(ItemKit(item))) top->setVisible(visible, true);
        CDragTreeCtrl::SetCheck(item, visible);
        SetDescendantsVisible(item, visible, false);
        m_bBusy = false;
        CGraphOperation::ModelChanged(m_pDoc);
        return;
    }
    CheckChange(item, visible);
}

void CAssemblyTreeSync::OnEmptyClick() {
    if (m_pDoc) m_pDoc->deselectAll(TRUE);
}

// --- selection ---

void CAssemblyTreeSync::SelectToScene() {
    if (!m_pDoc) return;
    m_bBusy = true;
    m_pDoc->deselectAll(TRUE);
    std::vector<QTreeWidgetItem*> handled;
    for (QTreeWidgetItem* item : m_pPane->GetTree()->GetSelectedInOrder()) {
        bool below = false;
        for (QTreeWidgetItem* done : handled) below = below || IsAncestor(done, item);
        if (below) {
            item->setSelected(false);
            continue;
        }
        if (item == m_pTop) {
            m_pDoc->deselectAll(TRUE);
            SoPathList paths;
            GetItemPaths(item, paths);
            if (paths.getLength() > 0) m_pDoc->select(paths[0]);
        } else if (IsAncestor(m_pTop, item)) {
            SoPathList paths;
            GetItemPaths(item, paths);
            for (int i = 0; i < paths.getLength(); ++i) m_pDoc->select(paths[i]);
        }
        handled.push_back(item);
    }
    m_bBusy = false;
}

void CAssemblyTreeSync::SelectionCB(void* data, SoPath* path) {
    auto* self = static_cast<CAssemblyTreeSync*>(data);
    if (self->m_bBusy || !path) return;
    if (QTreeWidgetItem* item = self->FindItemOfPath(path)) {
        item->setSelected(true);
        self->m_pPane->GetTree()->scrollToItem(item);
    }
}

void CAssemblyTreeSync::DeselectionCB(void* data, SoPath* path) {
    auto* self = static_cast<CAssemblyTreeSync*>(data);
    if (self->m_bBusy || !path) return;
    if (QTreeWidgetItem* item = self->FindItemOfPath(path)) item->setSelected(false);
    if (self->m_pTop && self->m_pTop->isSelected()) self->m_pTop->setSelected(false);
}

void CAssemblyTreeSync::StateNotifyCB(void* data, SoKAF_Value* value) {
    auto* self = static_cast<CAssemblyTreeSync*>(data);
    if (!value || value->getValueName() != "setDocEleVisible") return;
    if (self->m_bBusy) {
        self->m_bBusy = false;
        return;
    }
    SoPath* path = new SoPath;
    path->ref();
    if (value->getValue(*path) == 0 && self->m_pDoc) {
        if (QTreeWidgetItem* item = self->FindItemOfPath(path))
            CDragTreeCtrl::SetCheck(item,
                                    self->m_pDoc->getKAFState()->getDocEleVisible(kafAsFull(path)) == -1);
    }
    path->unref();
}

// --- commands ---

void CAssemblyTreeSync::Isolate(QTreeWidgetItem* item) {
    if (!m_pRoot || !item) return;
    SetDescendantsVisible(m_pRoot, false, false);
    if (item != m_pRoot) SetItemVisible(item, true);
    SetDescendantsVisible(item, true, false);
    for (QTreeWidgetItem* p = item->parent(); p && p != m_pRoot; p = p->parent()) SetItemVisible(p, true);
}

void CAssemblyTreeSync::ForgetSubtree(QTreeWidgetItem* item) {
    CDragTreeCtrl* tree = m_pPane->GetTree();
    std::vector<QTreeWidgetItem*> stack{item};
    while (!stack.empty()) {
        QTreeWidgetItem* it = stack.back();
        stack.pop_back();
        for (int i = 0; i < it->childCount(); ++i) stack.push_back(it->child(i));
        tree->ForgetItem(it);
        m_pathCache.erase(it);
        for (auto e = m_elements.begin(); e != m_elements.end();) {
            auto& items = e->second;
            items.erase(std::remove(items.begin(), items.end(), it), items.end());
            e = items.empty() ? m_elements.erase(e) : std::next(e);
        }
        for (auto r = m_results.begin(); r != m_results.end();)
            r = r->second == it ? m_results.erase(r) : std::next(r);
    }
}

std::vector<QTreeWidgetItem*> CAssemblyTreeSync::ItemsShowingInstance(SoNode* kit, QTreeWidgetItem* keep) {
    std::vector<QTreeWidgetItem*> shown;
    std::vector<QTreeWidgetItem*> stack{m_pTop};
    while (!stack.empty()) {
        QTreeWidgetItem* it = stack.back();
        stack.pop_back();
        if (!it) continue;
        if (ItemKit(it) == kit) {
            if (it != keep) it->setSelected(false);
            shown.push_back(it);
            continue;
        }
        for (int i = it->childCount() - 1; i >= 0; --i) stack.push_back(it->child(i));
    }
    return shown;
}

void CAssemblyTreeSync::NotifyKeyEditor(const std::string& hex) {
    if (HWND editor = m_pPane->GetKeyEditorTarget())
        SendMessage(editor, WM_KEYEDITOR_INSTANCE_DELETED, reinterpret_cast<WPARAM>(hex.c_str()), 0);
}

void CAssemblyTreeSync::DeleteInstanceItem(QTreeWidgetItem* selected) {
    SoNode* kit = ItemKit(selected);
    auto* instance = AsComponent(kit);
    // Every item that shows this instance kit: one per use of the prototype that holds it.
    std::vector<QTreeWidgetItem*> shown = ItemsShowingInstance(kit, selected);
    QTreeWidgetItem* parent = selected->parent();
    SoKAF_ComponentKit* holder = PrototypeOf(AsComponent(ItemKit(parent)));
    if (!holder || !instance) return;
    const unsigned int plcId = instance->getPLCID();
    Mox_DocumentManager* model = m_pDoc->getMoxDocManager();
    // The scene kit is held until the scene no longer needs it; a prototype that other uses
    // still show stays in place, only this placement goes.
    instance->ref();
    for (QTreeWidgetItem* it : shown) {
        for (int i = 0; i < it->childCount(); ++i)
            if (IsInstanceItem(it->child(i))) NotifyKeyEditor(HexPath(it->child(i)));
        const std::string hex = HexPath(it);
        const std::wstring modelPath = kolta::shell::HexPathToNodePath(std::wstring(hex.begin(), hex.end()));
        if (model) model->DelInstanceByPlcPath(modelPath);
        NotifyKeyEditor(hex);
        ForgetSubtree(it);
        delete it;
        if (m_pPane->instanceRemoved) m_pPane->instanceRemoved(modelPath);
        // Only the first deletion removes the model instance; the others name the same one.
        model = nullptr;
    }
    if (m_pPane->clearAnimationNodeCache) m_pPane->clearAnimationNodeCache();
    holder->removeInsChildViaPLCID(plcId);
    instance->unref();
    m_pathCache.clear();
    CGraphOperation::ModelChanged(m_pDoc);
}

void CAssemblyTreeSync::ForgetInstance(SoNode* kit) {
    if (!m_pRoot || !IsInstance(AsComponent(kit))) return;
    const std::vector<QTreeWidgetItem*> shown = ItemsShowingInstance(kit, nullptr);
    for (QTreeWidgetItem* it : shown) {
        for (int i = 0; i < it->childCount(); ++i)
            if (IsInstanceItem(it->child(i))) NotifyKeyEditor(HexPath(it->child(i)));
        const std::string hex = HexPath(it);
        NotifyKeyEditor(hex);
        ForgetSubtree(it);
        delete it;
        if (m_pPane->instanceRemoved)
            m_pPane->instanceRemoved(kolta::shell::HexPathToNodePath(std::wstring(hex.begin(), hex.end())));
    }
    if (m_pPane->clearAnimationNodeCache) m_pPane->clearAnimationNodeCache();
    // Cached paths of other items may run through the kit as well.
    m_pathCache.clear();
}

void CAssemblyTreeSync::DeleteSelectedInstances() {
    if (!m_pDoc) return;
    std::vector<QTreeWidgetItem*> selected = m_pPane->GetTree()->GetSelectedInOrder();
    for (QTreeWidgetItem* item : selected) {
        // An earlier deletion may have taken this item with its parent.
        bool alive = false;
        for (QTreeWidgetItem* now : m_pPane->GetTree()->GetSelectedInOrder()) alive = alive || now == item;
        if (!alive || !IsInstanceItem(item)) continue;
        DeleteInstanceItem(item);
    }
}

bool CAssemblyTreeSync::MoveInstance(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
    Mox_DocumentManager* model = m_pDoc->getMoxDocManager();
    if (!model) return false;
    const std::string draggedHex = HexPath(dragged), targetHex = HexPath(target);
    auto wide = [](const std::string& s) { return std::wstring(s.begin(), s.end()); };
    const std::wstring draggedPath = kolta::shell::HexPathToNodePath(wide(draggedHex));
    const std::wstring targetPath = kolta::shell::HexPathToNodePath(wide(targetHex));
    SbMatrix draggedWorld, targetWorld;
    CGraphOperation::GetInsMatrixByPlcPath(m_pDoc, draggedHex, draggedWorld, true, true);
    CGraphOperation::GetInsMatrixByPlcPath(m_pDoc, targetHex, targetWorld, true, true);
    const std::wstring newPath = model->DragAssemble(draggedPath, targetPath);
    if (newPath.empty()) {
        KoltaMessageBox(63124, MB_OK);
        return false;
    }
    const SbMatrix local = draggedWorld * targetWorld.inverse();
    Mox_Instance* moved = model->GetInstanceByPath(newPath);
    if (!moved) return false;
    MOX_MTX32 placement;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) placement.m[r * 4 + c] = local[c][r];
    moved->SetPlacement(moved->GetPlcID(), placement);
    auto* kit = AsComponent(ItemKit(dragged));
    SoKAF_ComponentKit* oldParent = PrototypeOf(AsComponent(ItemKit(dragged->parent())));
    SoKAF_ComponentKit* newParent = PrototypeOf(AsComponent(ItemKit(target)));
    if (!kit || !oldParent || !newParent) return false;
    kit->ref();
    oldParent->removeInsChildViaPLCID(kit->getPLCID());
    kit->ulInsPlcID = moved->GetPlcID();
    newParent->addInsChild(kit);
    kit->unref();
    m_pathCache.clear();
    const std::string newHex =
        targetHex == "0" ? HexText(moved->GetPlcID()) : targetHex + "|" + HexText(moved->GetPlcID());
    CGraphOperation::SetInsMatrixByPlcPath(m_pDoc, newHex, local, false, true);
    // Every use of the target's prototype now holds the instance, not only the target item.
    SoKAF_ComponentKit* child = newParent->getChildByPLCID(moved->GetPlcID());
    if (!child) return true;
    std::vector<QTreeWidgetItem*> stack{m_pRoot};
    while (!stack.empty()) {
        QTreeWidgetItem* it = stack.back();
        stack.pop_back();
        for (int i = 0; i < it->childCount(); ++i)
            if (it->child(i) != dragged) stack.push_back(it->child(i));
        if (IsInstanceItem(it) && PrototypeOf(AsComponent(ItemKit(it))) == newParent) {
            AddElementKit(it, child);
            SortChildren(it);
        }
    }
    return true;
}

void CAssemblyTreeSync::DropDragged() {
    CDragTreeCtrl* tree = m_pPane->GetTree();
    QTreeWidgetItem* target = tree->GetDropTarget();
    const std::vector<QTreeWidgetItem*> dragged = tree->GetDraggedItems();
    tree->ItemDragEnd();
    DropDraggedItems(dragged, target);
}

void CAssemblyTreeSync::DropDraggedItems(const std::vector<QTreeWidgetItem*>& dragged,
                                         QTreeWidgetItem* target) {
    if (!m_pDoc || !target || !IsComponentItem(target) || dragged.empty()) return;
    if (!IsInstanceItem(target)) {
        KoltaMessageBox(62909, MB_OK | MB_ICONERROR);
        return;
    }
    for (QTreeWidgetItem* item : dragged)
        if (!IsInstanceItem(item)) {
            KoltaMessageBox(62910, MB_OK | MB_ICONERROR);
            return;
        }
    Mox_DocumentManager* model = m_pDoc->getMoxDocManager();
    for (QTreeWidgetItem* item : dragged) {
        bool refused = item == target || IsAncestor(item, target);
        // A move that would put an assembly inside itself, also through another use of a
        // shared prototype, is a loop in the model.
        if (!refused && model) {
            const std::string hex = HexPath(item), targetHex = HexPath(target);
            auto wide = [](const std::string& s) { return std::wstring(s.begin(), s.end()); };
            Mox_Instance* instance = model->GetInstanceByPath(kolta::shell::HexPathToNodePath(wide(hex)));
            refused =
                !hex.empty() && !targetHex.empty() && instance &&
                model->CheckLoop(instance, kolta::shell::HexPathToNodePath(wide(targetHex))) == kMoxLoop;
        }
        if (!refused) {
            // The same prototype below the dragged instance: the target would hold itself.
            SoKAF_ComponentKit* moved = PrototypeOf(AsComponent(ItemKit(item)));
            for (QTreeWidgetItem* p = target; p && !refused; p = p->parent())
                refused = PrototypeOf(AsComponent(ItemKit(p))) == moved;
        }
        if (refused) {
            KoltaMessageBox(62905, MB_OK | MB_ICONERROR);
            return;
        }
    }
    target->setExpanded(true);
    // Items carried along by a moved parent are not moved again.
    std::vector<QTreeWidgetItem*> outer;
    for (QTreeWidgetItem* item : dragged) {
        bool inner = false;
        for (QTreeWidgetItem* other : dragged) inner = inner || IsAncestor(other, item);
        if (!inner) outer.push_back(item);
    }
    for (QTreeWidgetItem* item : outer) {
        if (!MoveInstance(item, target)) continue;
        ForgetSubtree(item);
        delete item;
    }
}

void CAssemblyTreeSync::InsertModelFile(const std::wstring& file, bool atRoot) {
    QTreeWidgetItem* target = nullptr;
    if (atRoot) {
        if (!m_pRoot) {
            KoltaMessageBox(62907, MB_OK);
            return;
        }
        target = m_pRoot;
    } else {
        const auto selected = m_pPane->GetTree()->GetSelectedInOrder();
        if (!selected.empty()) target = selected.front();
    }
    Mox_DocumentManager* model = m_pDoc ? m_pDoc->getMoxDocManager() : nullptr;
    if (!target || !model) return;
    std::string hex = HexPath(target);
    if (hex == "0") hex.clear();
    const std::wstring targetPath = kolta::shell::HexPathToNodePath(std::wstring(hex.begin(), hex.end()));
    std::vector<Mox_ProtoType*> loaded;
    const MOX_STATUS read = model->LoadCADSubFile(file, loaded);
    std::wstring newPath;
    const int status = read == MOX_SUCCESS && !loaded.empty()
                           ? model->AddAssemble(targetPath, loaded.front(), newPath)
                           : read;
    // The load gives each top prototype one reference, which the new instance holds from now
    // on; the tops that no instance places give theirs back, and what nothing else holds of
    // the file goes with them.
    for (size_t i = newPath.empty() ? 0 : 1; i < loaded.size(); ++i) loaded[i]->Release();
    if (read != MOX_SUCCESS) return;
    if (status == kMoxLoop) {
        KoltaMessageBox(62908, MB_OK);
        return;
    }
    if (status == kMoxInPart) {
        KoltaMessageBox(63124, MB_OK);
        return;
    }
    // A prototype missing below the new instance does not keep it out of the model.
    if (newPath.empty()) return;
    Mox_Instance* instance = model->GetInstanceByPath(newPath);
    if (!instance) return;
    SoKAF_ComponentKit* holder = PrototypeOf(AsComponent(CGraphOperation::GetNodeByPlcPath(m_pDoc, hex)));
    if (!holder) return;
    auto* kit = new SoKAF_ComponentKit(m_pDoc->getKAFState());
    kit->ref();
    kit->serializeFromMOX_Instance(instance, false);
    holder->addInsChild(kit);
    kit->unref();
    CGraphOperation::ModelChanged(m_pDoc);
}
