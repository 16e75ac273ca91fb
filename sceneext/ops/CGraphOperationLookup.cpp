// The active document, the placement-path and PMI-key texts, and the look-ups by path and ID.

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSelection.h>

#include <cctype>

#include "CGraphOperation.h"
#include "CGraphOperationP.h"
#include "Mox_Node.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "doc/ComponentKitLookup.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"

SoKAF_MainDoc* CGraphOperation::m_pActiveMainDocKit = nullptr;
SoNode* CGraphOperation::m_pActiveSceneGraph = nullptr;
float CGraphOperation::m_InitCamHeight = 0.0f;
CGraphOperation::YesNoPrompt CGraphOperation::m_pYesNoPrompt = nullptr;
CGraphOperation::ModelChangeObserver CGraphOperation::m_pModelChanged = nullptr;

namespace {
// Scene operations run on the user-interface thread only.
int g_quietChanges = 0;
}  // namespace

void CGraphOperation::ModelChanged(SoKAF_MainDoc* doc) {
    if (m_pModelChanged && g_quietChanges == 0) m_pModelChanged(graphops::Doc(doc));
}

CGraphOperation::QuietChanges::QuietChanges() {
    ++g_quietChanges;
}

CGraphOperation::QuietChanges::~QuietChanges() {
    --g_quietChanges;
}

namespace graphops {

SoKAF_MainDoc* Doc(SoKAF_MainDoc* doc) {
    return doc ? doc : CGraphOperation::m_pActiveMainDocKit;
}

bool CanonicalShortPath(const std::string& text, std::string& shortPath) {
    if (text.size() >= kMaxPlcPathLength) return false;
    std::string converted;
    CGraphOperation::PlcPathConvert(text, converted);
    Mox_PlacementPath parsed;
    if (!Mox_PlacementPath::FromSceneHexText(Mox_Platform::StringToWString(converted), parsed)) return false;
    shortPath = parsed.ToHexText();
    return true;
}

SoPath* ResolveFrom(SoNode* start, const std::string& shortPath) {
    if (!start) return nullptr;
    std::string canonical;
    if (!CanonicalShortPath(shortPath, canonical)) return nullptr;
    auto* path = new SoPath;
    path->ref();
    if (ScnStoreTools::StrPathToSoPath(start, canonical, *path) != 0 || kafFullLength(path) == 0) {
        path->unref();
        return nullptr;
    }
    return path;
}

SoPath* ResolveFromTop(SoKAF_MainDoc* doc, const std::string& plcPath) {
    return doc ? ResolveFrom(doc->getTopPrototype(), plcPath) : nullptr;
}

SoKAF_ComponentKit* AsComponent(SoNode* node) {
    return kafIsComponentKit(node) ? static_cast<SoKAF_ComponentKit*>(node) : nullptr;
}

bool IsInstance(SoNode* node) {
    return kafComponentKind(node) == kKafInstanceKit;
}

SoKAF_ComponentKit* PrototypeOf(SoKAF_ComponentKit* component) {
    if (component && IsInstance(component)) return component->getPrototype();
    return component;
}

SoPath* PathBelow(SoPath* path, SoNode* child) {
    SoSearchAction search;
    search.setNode(child);
    search.setInterest(SoSearchAction::FIRST);
    search.setSearchingAll(TRUE);
    search.apply(kafFullTail(path));
    SoPath* found = search.getPath();
    if (!found) return nullptr;
    auto* result = path->copy();
    result->ref();
    for (int i = 1; i < kafFullLength(found); ++i) result->append(found->getIndex(i));
    return result;
}

std::vector<SoPath*> AllComponentPaths(SoKAF_MainDoc* doc) {
    SoSearchAction search;
    search.setType(SoKAF_ComponentKit::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(doc);
    std::vector<SoPath*> paths;
    const SoPathList& found = search.getPaths();
    for (int i = 0; i < found.getLength(); ++i) {
        found[i]->ref();
        paths.push_back(found[i]);
    }
    return paths;
}

}  // namespace graphops

using namespace graphops;

// ---- active document ----

SoKAF_MainDoc* CGraphOperation::GetActiveMainDocKit() {
    return m_pActiveMainDocKit;
}
void CGraphOperation::SetActiveMainDocKit(SoKAF_MainDoc* doc) {
    m_pActiveMainDocKit = doc;
}
SoNode* CGraphOperation::GetActiveSceneGraph() {
    return m_pActiveSceneGraph;
}
void CGraphOperation::SetActiveSceneGraph(SoNode* node) {
    m_pActiveSceneGraph = node;
}

// ---- path texts ----

void CGraphOperation::PlcPathConvert(const std::string& source, std::string& dest) {
    if (source == "0" || source == "PATH|0")
        dest.clear();
    else if (source.size() >= 7 && source.find("PATH|0") != std::string::npos)
        dest = source.substr(7);
    else
        dest = source;
}

void CGraphOperation::GetNodePlcPath(const SoPath* path, std::string& text, bool prefix) {
    text.clear();
    if (!path) return;
    const Mox_PlacementPath placement(kafInstanceLevels(path, 0));
    text = prefix ? Mox_Platform::WStringToString(placement.ToSceneHexText()) : placement.ToHexText();
}

bool CGraphOperation::ParsePMIKey(const std::string& target, std::uint32_t& nodeID) {
    if (target.find("PMI") == std::string::npos || target.size() < 5) return false;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (std::size_t i = 4; i < target.size() && std::isxdigit(static_cast<unsigned char>(target[i])); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(target[i])));
        value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        if (value > 0xffffffffu) return false;
        ++digits;
    }
    // A key without digits would name node 0, which no PMI carries.
    if (digits == 0 || value == 0) return false;
    nodeID = static_cast<std::uint32_t>(value);
    return true;
}

// ---- look-ups by placement path ----

SoNode* CGraphOperation::GetNodeByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath) {
    SoPath* path = ResolveFrom(Doc(doc), plcPath);
    if (!path) return nullptr;
    SoNode* tail = kafFullTail(path);
    path->unref();
    return tail;
}

SoPath* CGraphOperation::GetNodeSoPathByPlcPath(SoNode* start, const std::string& shortPath) {
    return ResolveFrom(start, shortPath);
}

SoKAF_ComponentKit* CGraphOperation::GetChildByPath(SoKAF_MainDoc* doc, const std::string& shortPath) {
    if (!doc) return nullptr;
    if (shortPath.empty()) return doc->getActiveComp();
    SoPath* path = ResolveFromTop(doc, shortPath);
    if (!path) return nullptr;
    SoKAF_ComponentKit* component = AsComponent(kafFullTail(path));
    path->unref();
    return component;
}

SoKAF_ComponentKit* CGraphOperation::GetRootInsNode(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    return doc ? doc->getTopPrototype() : nullptr;
}

void CGraphOperation::GetPMIPlcPathByNode(SoKAF_MainDoc* doc, SoNode* pmiKit, std::wstring& plcPath) {
    doc = Doc(doc);
    std::string text = "PATH|0";
    if (doc && pmiKit) {
        SoSearchAction search;
        search.setNode(pmiKit);
        search.setInterest(SoSearchAction::FIRST);
        search.setSearchingAll(TRUE);
        search.apply(doc);
        if (SoPath* found = search.getPath()) GetNodePlcPath(found, text, true);
    }
    plcPath = StringToWString(text);
}

std::wstring CGraphOperation::StringToWString(const std::string& text) {
    return Mox_Platform::StringToWString(text);
}

void CGraphOperation::GetInsName(const SoPath* path, std::wstring& name) {
    if (!path) return;
    for (int i = kafFullLength(path) - 1; i >= 0; --i)
        if (SoKAF_ComponentKit* component = AsComponent(path->getNode(i))) {
            component->getKAFName(name);
            return;
        }
}

void CGraphOperation::GetInsPathName(const SoPath* path, std::wstring& name) {
    name.clear();
    if (!path) return;
    for (int i = 0; i < kafFullLength(path); ++i)
        if (SoKAF_ComponentKit* component = AsComponent(path->getNode(i))) {
            std::wstring part;
            component->getKAFName(part);
            if (!name.empty()) name += L"/";
            name += part;
        }
}

SoKAF_ComponentKit* CGraphOperation::GetAssyNodeFromFullPath(const SoPath* path) {
    return path ? AsComponent(kafFullTail(path)) : nullptr;
}

bool CGraphOperation::IsSameIns(const SoPath* a, const SoPath* b) {
    if (!a || !b) return false;
    std::string first, second;
    GetNodePlcPath(a, first, true);
    GetNodePlcPath(b, second, true);
    return first == second;
}

SoSelection* CGraphOperation::GetSelection(SoNode* node) {
    if (!node || !node->isOfType(SoKAF_MainDoc::getClassTypeId())) return nullptr;
    SoSearchAction search;
    search.setType(SoSelection::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::FIRST);
    search.setSearchingAll(TRUE);
    search.apply(node);
    SoPath* found = search.getPath();
    if (!found) return nullptr;
    SoNode* tail = kafFullTail(found);
    return tail != node ? static_cast<SoSelection*>(tail) : nullptr;
}

// ---- look-ups by node ID ----

SoKAF_NodeKit* CGraphOperation::GetRootNodeKit(SoKAF_MainDoc* doc, const std::string& plcPath) {
    doc = Doc(doc);
    std::string shortPath;
    if (!doc || !CanonicalShortPath(plcPath, shortPath)) return nullptr;
    SoKAF_ComponentKit* prototype = PrototypeOf(GetChildByPath(doc, shortPath));
    return prototype ? prototype->getRootNode() : nullptr;
}

SoKAF_NodeKit* CGraphOperation::GetNodeKitById(SoKAF_MainDoc* doc, const std::string& plcPath,
                                               std::uint32_t id) {
    SoKAF_NodeKit* root = GetRootNodeKit(doc, plcPath);
    return root && id ? root->getChildNodeKitByID(id) : nullptr;
}

SoKAF_NodeKit* CGraphOperation::GetPMINodeKitById(SoKAF_MainDoc* doc, const std::string& plcPath,
                                                  std::uint32_t id) {
    SoKAF_NodeKit* kit = GetNodeKitById(doc, plcPath, id);
    return PmiOfNodeKit(kit) ? kit : nullptr;
}

Mox_PMI* CGraphOperation::GetPMIById(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id) {
    return PmiOfNodeKit(GetNodeKitById(doc, plcPath, id));
}

SoKAF_EntityDetail* CGraphOperation::GetGeoById(SoKAF_MainDoc* doc, const std::string& plcPath,
                                                std::uint32_t entityID, type_global entityType) {
    SoKAF_NodeKit* root = GetRootNodeKit(doc, plcPath);
    if (!root) return nullptr;
    SoKAF_SearchAction search;
    search.setEntityID(entityID, entityType);
    search.apply(root);
    return search.isFound() ? search.getEntDetail() : nullptr;
}

namespace graphops {

Mox_PMI* PmiOfNodeKit(SoKAF_NodeKit* kit) {
    if (!kit || kit->typeEnum.getValue() != SoKAF_NodeKit::FdtType) return nullptr;
    Mox_Node* node = kit->getAttchMoxNode();
    return node ? node->GetPMI() : nullptr;
}

}  // namespace graphops

// ---- instances below an instance, the parent instance ----

void CGraphOperation::GetAllChildIns(SoKAF_MainDoc* doc, SoPath* path, std::vector<SoPath*>& list,
                                     bool recursive) {
    if (!Doc(doc) || !path || kafFullLength(path) == 0) return;
    SoKAF_ComponentKit* component = PrototypeOf(AsComponent(kafFullTail(path)));
    if (!component) return;
    bool anyChild = false;
    for (int i = 0; i < component->getNumEleChildren(); ++i) {
        SoKAF_ComponentKit* child = AsComponent(component->getEleChild(i));
        if (!child) continue;
        anyChild = true;
        SoPath* below = PathBelow(path, child);
        if (!below) continue;
        SoKAF_ComponentKit* deeper = PrototypeOf(child);
        if (recursive && deeper && deeper->getNumEleChildren() > 0) {
            GetAllChildIns(doc, below, list, recursive);
            below->unref();
        } else {
            list.push_back(below);
        }
    }
    if (!anyChild) {
        path->ref();
        list.push_back(path);
    }
}

bool CGraphOperation::SelectParentIns(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    if (!doc || doc->getNumSelected() == 0) return false;
    SoPath* last = doc->getPath(doc->getNumSelected() - 1);
    if (!last) return false;
    SoPath* copy = last->copy();
    copy->ref();
    int found = -1;
    for (int i = kafFullLength(copy) - 2; i >= 0 && found < 0; --i)
        if (IsInstance(copy->getNode(i))) found = i;
    if (found <= 0) {
        copy->unref();
        return false;
    }
    copy->truncate(found + 1);
    doc->deselectAll(1);
    doc->select(copy);
    copy->unref();
    return true;
}
