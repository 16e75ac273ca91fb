// The clash engine: registry, inputs, their expansion and the results.
#include "CCollisionManager.h"

#include <Inventor/SoFullPath.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoSeparator.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "ClashMemory.h"
#include "CollisionShowBackup.h"
#include "MemoryFigures.h"
#include "core/KafPathAccess.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "geometry/SoKAF_EdgeKit.h"
#include "geometry/SoKAF_ShellKit.h"
#include "geometry/SoKAF_WireSet.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_TextKit.h"

namespace {

// Memory still available below which a run stops.
const std::uint64_t kDefaultMemoryLimit = 500ull * 1024 * 1024;
// The action keeps collected shapes only while this share of the memory is available.
const double kCacheMemoryShare = 0.4;

struct RegistryKey {
    SoKAF_MainDoc* doc;
    std::string name;
    bool operator<(const RegistryKey& other) const {
        if (doc != other.doc) return doc < other.doc;
        return name < other.name;
    }
};

std::mutex g_registryMutex;
std::map<RegistryKey, CCollisionManager*>& Registry() {
    static std::map<RegistryKey, CCollisionManager*> registry;
    return registry;
}

KAF_FULL_PATH_ACCESS SoKAF_ComponentKit* TailComponent(const SoPath* path) {
    if (!path || path->getLength() == 0) return nullptr;
    SoNode* tail = kafAsFull(path)->getTail();
    return tail && tail->isOfType(SoKAF_ComponentKit::getClassTypeId())
               ? static_cast<SoKAF_ComponentKit*>(tail)
               : nullptr;
}

void CheckIndex(int index) {
    if (index < 0) throw std::out_of_range("negative index");
}

}  // namespace

bool ClashPointLess::operator()(const _vtx& a, const _vtx& b) const {
    const double e = 1e-7;
    if (a.x - e > b.x) return true;
    if (a.x + e < b.x) return false;
    if (a.y - e > b.y) return true;
    if (a.y + e < b.y) return false;
    return a.z - e > b.z;
}

namespace {
bool CornerEqual(const _vtx& a, const _vtx& b) {
    const double e = 1e-8;
    return std::abs(a.x - b.x) <= e && std::abs(a.y - b.y) <= e && std::abs(a.z - b.z) <= e;
}
}  // namespace

bool ClashTriangleLess::operator()(const _triVtx& a, const _triVtx& b) const {
    const ClashPointLess less;
    if (!CornerEqual(a.p1, b.p1)) return less(a.p1, b.p1);
    if (!CornerEqual(a.p2, b.p2)) return less(a.p2, b.p2);
    if (!CornerEqual(a.p3, b.p3)) return less(a.p3, b.p3);
    return false;
}

// --- registry ---

CCollisionManager* CCollisionManager::Create(SoKAF_MainDoc* doc, const std::string& name) {
    if (!doc) return nullptr;
    Destroy(doc, name);
    auto* engine = new CCollisionManager(doc, name);
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Registry()[RegistryKey{doc, name}] = engine;
    return engine;
}

CCollisionManager* CCollisionManager::Find(SoKAF_MainDoc* doc, const std::string& name) {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = Registry().find(RegistryKey{doc, name});
    return it == Registry().end() ? nullptr : it->second;
}

bool CCollisionManager::Destroy(SoKAF_MainDoc* doc, const std::string& name) {
    CCollisionManager* engine = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto it = Registry().find(RegistryKey{doc, name});
        if (it == Registry().end()) return false;
        engine = it->second;
        Registry().erase(it);
    }
    delete engine;
    return true;
}

bool CCollisionManager::Destroy(CCollisionManager* engine) {
    return engine && Destroy(engine->m_pDoc, engine->m_name);
}

void CCollisionManager::DestroyAll() {
    std::map<RegistryKey, CCollisionManager*> all;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        all.swap(Registry());
    }
    for (auto& entry : all) delete entry.second;
}

SoNode* CCollisionManager::GetCollisionManagerNode(SoKAF_MainDoc* doc, const std::string& name) {
    if (!doc) return nullptr;
    for (int i = 0; i < doc->getNumTempChildren(); ++i) {
        SoNode* child = doc->getTmpChildByIndex(i);
        if (child && name == child->getName().getString()) return child;
    }
    return nullptr;
}

CCollisionManager::CCollisionManager(SoKAF_MainDoc* doc, const std::string& name)
    : m_pDoc(doc), m_name(name), m_nMemoryLimit(kDefaultMemoryLimit) {
    m_pDoc->ref();
    m_pShowBackup = new CollisionShowBackup(this, doc);
    m_pAction = new SoIntersectionDetectionExtAction(TRUE);
    m_pAction->addIntersectionCallback(&CCollisionManager::IntersectionCB, this);
    m_pAction->setFilterCallback(&CCollisionManager::IntersectionFilterCB, this);
    m_pAction->addVisitationCallback(SoKAF_ComponentKit::getClassTypeId(),
                                     &CCollisionManager::IntersectionVisitationCB, this);
    m_pAction->addVisitationCallback(SoKAF_ModelDisplay::getClassTypeId(),
                                     &CCollisionManager::IntersectionVisitationCB, this);
    m_pAction->setShapeInternalsEnabled(FALSE);
    // The tolerance notes' kit may be missing from a build; its type name then stays bad.
    for (SoType type : {SoKAF_EdgeKit::getClassTypeId(), SoType::fromName("KAF_FdtKit"),
                        SoKAF_2dEntityKit::getClassTypeId(), SoKAF_WireSet::getClassTypeId(),
                        SoKAF_ShellKit::getClassTypeId(), SoKAF_TextKit::getClassTypeId()})
        if (!type.isBad()) m_pAction->setTypeEnabled(type, FALSE);
    m_pRoot = new SoSeparator;
    m_pRoot->ref();
    m_pRoot->setName(SbName(name.c_str()));
    m_pRoot->setUserData(this);
    m_pDoc->addTmpChild(m_pRoot);
    if (SceneExtMemory::AvailablePhysicalMemoryFraction() < kCacheMemoryShare)
        m_pAction->setCacheShapeDataFlg(FALSE);
}

CCollisionManager::~CCollisionManager() {
    StopCalculate();
    m_pAction->removeIntersectionCallback(&CCollisionManager::IntersectionCB, this);
    m_pAction->removeVisitationCallback(SoKAF_ComponentKit::getClassTypeId(),
                                        &CCollisionManager::IntersectionVisitationCB, this);
    m_pAction->setFilterCallback(nullptr, nullptr);
    delete m_pAction;
    m_pAction = nullptr;
    ClearColisionTempNode(true);
    ClearData();
    m_pRoot->setUserData(nullptr);
    m_pDoc->removeTempChild(m_pRoot);
    m_pRoot->unref();
    m_pShowBackup->Restore();
    delete m_pShowBackup;
    m_pDoc->unref();
}

// --- inputs ---

void CCollisionManager::AddIns(std::vector<_collisionIns>& list, SoPathList* paths, int source) {
    if (!paths) return;
    int next = GetMaxInsID(list);
    for (int i = 0; i < paths->getLength(); ++i) {
        SoPath* path = (*paths)[i];
        if (!TailComponent(path)) continue;
        ++next;
        _collisionIns record;
        record.nID = next;
        record.pPath = path->copy();
        record.pPath->ref();
        record.bSelfFlg = true;
        record.nSource = source;
        if (CheckInsExist(record, list)) {
            record.pPath->unref();
            continue;
        }
        list.push_back(record);
    }
}

void CCollisionManager::AddIns(std::vector<_collisionIns>& list, _collisionIns record, int source) {
    if (!record.pPath) return;
    _collisionIns entry;
    entry.nID = GetMaxInsID(list) + 1;
    entry.pPath = record.pPath;
    entry.bSelfFlg = true;
    entry.nSource = source;
    if (CheckInsExist(entry, list)) return;
    entry.pPath->ref();
    list.push_back(entry);
}

void CCollisionManager::AddIns1(SoPathList* paths, int source) {
    AddIns(m_arrIns1, paths, source);
}
void CCollisionManager::AddIns2(SoPathList* paths, int source) {
    AddIns(m_arrIns2, paths, source);
}
void CCollisionManager::AddIgnoreIns(SoPathList* paths, int source) {
    AddIns(m_arrIgnoreIns, paths, source);
}
void CCollisionManager::AddIns1(_collisionIns record, int source) {
    AddIns(m_arrIns1, record, source);
}
void CCollisionManager::AddIns2(_collisionIns record, int source) {
    AddIns(m_arrIns2, record, source);
}

void CCollisionManager::DelIns(std::vector<_collisionIns>& list, int index) {
    CheckIndex(index);
    if (index >= static_cast<int>(list.size())) return;
    if (list[index].pPath) list[index].pPath->unref();
    list.erase(list.begin() + index);
}

void CCollisionManager::DelAllIns(std::vector<_collisionIns>& list) {
    for (auto& entry : list)
        if (entry.pPath) entry.pPath->unref();
    list.clear();
}

void CCollisionManager::DelIns1(int index) {
    DelIns(m_arrIns1, index);
}
void CCollisionManager::DelIns2(int index) {
    DelIns(m_arrIns2, index);
}
void CCollisionManager::DelIgnoreIns(int index) {
    DelIns(m_arrIgnoreIns, index);
}
void CCollisionManager::DelAllIns1() {
    DelAllIns(m_arrIns1);
}
void CCollisionManager::DelAllIns2() {
    DelAllIns(m_arrIns2);
}
void CCollisionManager::DelAllIgnoreIns() {
    DelAllIns(m_arrIgnoreIns);
}

void CCollisionManager::SetIns1SelfFlg(int index, bool on) {
    CheckIndex(index);
    if (index < static_cast<int>(m_arrIns1.size())) m_arrIns1[index].bSelfFlg = on;
}

bool CCollisionManager::GetIns1SelfFlg(int index) const {
    CheckIndex(index);
    return index < static_cast<int>(m_arrIns1.size()) && m_arrIns1[index].bSelfFlg;
}

int CCollisionManager::GetMaxInsID(const std::vector<_collisionIns>& list) {
    int largest = 0;
    for (const auto& entry : list) largest = std::max(largest, entry.nID);
    return largest;
}

int CCollisionManager::CheckInsExist(const _collisionIns& record, const std::vector<_collisionIns>& list) {
    std::string text;
    SoComputeInterfereAction::GetNodePlcPath(record.pPath, text, true);
    for (const auto& entry : list) {
        if (entry.nSource != record.nSource) continue;
        std::string other;
        SoComputeInterfereAction::GetNodePlcPath(entry.pPath, other, true);
        if (other == text) return 1;
    }
    return 0;
}

int CCollisionManager::CheckInput() {
    if (m_bTwoGroup) return !m_arrIns1.empty() && !m_arrIns2.empty() ? 1 : 0;
    if (m_arrIns1.size() >= 2) return 1;
    if (m_arrIns1.size() == 1) {
        const _collisionIns& only = m_arrIns1[0];
        SoKAF_ComponentKit* kit = TailComponent(only.pPath);
        if (only.pPath && only.bSelfFlg && kit) return CheckInputChild(kit);
    }
    return 0;
}

int CCollisionManager::CheckInputChild(SoKAF_ComponentKit* kit) {
    if (!kit || !kit->isOfType(SoKAF_ComponentKit::getClassTypeId())) return 0;
    if (kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType) {
        kit = kit->getPrototype();
        if (!kit) return 0;
    }
    const int n = kit->getNumEleChildren();
    return n == 1 ? 0 : n;
}

// --- expansion ---

void CCollisionManager::DelAllInputIns() {
    for (auto& entry : m_mapInputIns) entry.first->unref();
    m_mapInputIns.clear();
}

void CCollisionManager::GetAllInputIns() {
    m_nTotalPair = 0;
    DelAllInputIns();
    m_nCurSide = 0;
    auto expand = [this](std::vector<_collisionIns>& group) {
        int used = 0;
        for (auto& entry : group) {
            if (m_bStop) break;
            m_curTopIns1 = entry;
            if (IsIgnoreIns(entry.pPath) || !TailComponent(entry.pPath)) continue;
            if (ObviateInvisible(entry.pPath) != SoCallbackAction::CONTINUE) continue;
            auto* path = kafAsFull(entry.pPath);
            if (m_mapInputIns.count(path)) continue;
            path->ref();
            auto& children = m_mapInputIns[path];
            std::vector<SoFullPath*> list;
            if (CheckInputChild(TailComponent(path)) > 0 || TailComponent(path)->getNumEleChildren() > 0)
                GetAllInputInsChild(path, list);
            m_mapInputIns[path] = list;
            (void)children;
            ++used;
        }
        return used;
    };
    const long long u = expand(m_arrIns1);
    if (!m_bTwoGroup) {
        m_nTotalPair += u * (u - 1) / 2;
        return;
    }
    const long long w = expand(m_arrIns2);
    m_nTotalPair = u * w;
}

KAF_FULL_PATH_ACCESS void CCollisionManager::GetAllInputInsChild(SoFullPath* path,
                                                                 std::vector<SoFullPath*>& out) {
    SoKAF_ComponentKit* kit = TailComponent(path);
    if (!kit) return;
    if (kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType) kit = kit->getPrototype();
    if (!kit) return;
    int counted = 0;
    const SbBool searchingChildren = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    for (int i = 0; i < kit->getNumEleChildren() && !m_bStop; ++i) {
        SoNode* child = kit->getEleChild(i);
        if (!child || !child->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        SoSearchAction search;
        search.setNode(child);
        search.setInterest(SoSearchAction::FIRST);
        search.setSearchingAll(TRUE);
        search.apply(path->getTail());
        auto* found = kafAsFull(search.getPath());
        if (!found) continue;
        auto* full = kafAsFull(path->copy());
        for (int k = 1; k < found->getLength(); ++k) full->append(found->getIndex(k));
        full->ref();
        if (ObviateInvisible(full) != SoCallbackAction::CONTINUE) {
            full->unref();
            continue;
        }
        std::vector<SoFullPath*> grandChildren;
        GetAllInputInsChild(full, grandChildren);
        out.push_back(full);
        m_mapInputIns[full] = grandChildren;
        ++counted;
    }
    SoBaseKit::setSearchingChildren(searchingChildren);
    if (!m_bTwoGroup && m_curTopIns1.bSelfFlg)
        m_nTotalPair += static_cast<long long>(counted) * (counted - 1) / 2;
}

void CCollisionManager::GetInputInsSteps(SoFullPath* path, std::vector<SoFullPath*>& out) {
    auto it = m_mapInputIns.find(path);
    if (it == m_mapInputIns.end()) return;
    for (SoFullPath* child : it->second)
        if (child) GetInputInsSteps(child, out);
    out.push_back(path);
}

// --- results ---

_collisionResult* CCollisionManager::AddResult() {
    _collisionResult result;
    result.nIndex = GetResultCount() + 1;
    result.nSource1 = m_curTopIns1.nSource;
    m_arrResult.push_back(result);
    return &m_arrResult.back();
}

void CCollisionManager::GetResult(std::vector<_collisionResult>& out) const {
    if (&out == &m_arrResult) throw std::invalid_argument("the engine's own result list");
    out = m_arrResult;
}

void CCollisionManager::DelResult(int index) {
    if (index < 0 || index >= GetResultCount()) throw std::out_of_range("result index");
    m_arrResult.erase(m_arrResult.begin() + index);
}

void CCollisionManager::DelAllResult() {
    DelAllInputIns();
    m_arrResult.clear();
    m_nCurResult = 0;
}

void CCollisionManager::ClearData() {
    DelAllIns1();
    DelAllIns2();
    DelAllIgnoreIns();
    DelAllResult();
    ClearTempData();
}

// --- callbacks ---

void CCollisionManager::SetStartCalculateCB(CalculateCB* cb, void* data) {
    m_pfnStartCalculateCB = cb;
    m_pStartCalculateCBData = data;
}
void CCollisionManager::SetCalculateCB(CalculateCB* cb, void* data) {
    m_pfnCalculateCB = cb;
    m_pCalculateCBData = data;
}
void CCollisionManager::SetCalculateFinshCB(CalculateCB* cb, void* data) {
    m_pfnCalculateFinshCB = cb;
    m_pCalculateFinshCBData = data;
}
void CCollisionManager::SetShowInsCB(ShowInsCB* cb, void* data) {
    m_pfnShowInsCB = cb;
    m_pShowInsCBData = data;
}

void CCollisionManager::SetMemoryProbe(MemoryProbe probe) {
    m_memoryProbe = std::move(probe);
}

bool CCollisionManager::MemoryLow() {
    std::uint64_t available = 0;
    if (m_memoryProbe) return m_memoryProbe() < m_nMemoryLimit;
    // The system's figure is read at most every 20 ms: a run asks before every pair it counts.
    const auto now = std::chrono::steady_clock::now();
    if (m_memoryReadAt == std::chrono::steady_clock::time_point() ||
        now - m_memoryReadAt > std::chrono::milliseconds(20)) {
        if (!KoltaMemory::SystemFreeMemory(available)) return false;
        m_memoryAvailable = available;
        m_memoryReadAt = now;
    }
    return m_memoryAvailable < m_nMemoryLimit;
}
