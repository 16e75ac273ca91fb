// The clash calculation: the worker, the pair loops, the action's callbacks and the end of a run.
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>

#include <cstdio>
#include <exception>
#include <set>

#include "CCollisionManager.h"
#include "CMessageTarget.h"
#include "KafPathAccess.h"
#include "KoltaPrompt.h"
#include "ScnStoreTools.h"
#include "SoComputeInterfereAction.h"
#include "SoKAF_ComponentKit.h"
#include "SoKAF_InfoKit.h"
#include "SoKAF_MainDoc.h"
#include "SoKAF_MeshKit.h"
#include "SoKAF_ModelDisplay.h"
#include "SoKAF_State.h"

namespace {

const float kMargin = 0.001f;
const wchar_t* const kLowMemoryText = L"剩余内存过少，继续计算系统可能崩溃，计算被中止！";
const wchar_t* const kFailureText = L"计算异常，干涉计算被中止！";
const UINT kProgressTimeoutMs = 200;

SoFullPath* Full(SoPath* path) {
    return kafAsFull(path);
}

KAF_FULL_PATH_ACCESS bool IsComponentTail(const SoPath* path) {
    if (!path || path->getLength() == 0) return false;
    SoNode* tail = kafAsFull(path)->getTail();
    return tail && tail->isOfType(SoKAF_ComponentKit::getClassTypeId());
}

_vtx ToVtx(const SbVec3f& v) {
    return _vtx{v[0], v[1], v[2]};
}

// Whole "|" pieces: "PATH|0|1" is a prefix of "PATH|0|1|2" but not of "PATH|0|12".
bool IsPlacementPrefix(const std::string& prefix, const std::string& text) {
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    return text.size() == prefix.size() || text[prefix.size()] == '|';
}

}  // namespace

// --- start and stop ---

KAF_FULL_PATH_ACCESS bool CCollisionManager::StartCalculate() {
    if (m_bRunning.load() || m_bWorkerActive.load()) return false;
    JoinWorker();
    ClearColisionTempNode(true);
    DelAllInputIns();
    m_arrResult.clear();
    m_nCurResult = 0;
    m_nTotalPair = 0;
    m_curTopIns1.pPath = m_curTopIns2.pPath = nullptr;
    m_pCurPath1 = m_pCurPath2 = nullptr;
    GetAllInputIns();
    // Mesh kits make their face sets on first use: here, not on the worker.
    std::set<SoNode*> heads;
    for (const auto& input : m_mapInputIns)
        if (input.first && input.first->getLength() > 0 && heads.insert(input.first->getHead()).second)
            SoKAF_MeshKit::makeFaceSetsBelow(input.first->getHead());
    ShowIns(1);
    int idle = 0;
    if (!m_bRunning.compare_exchange_strong(idle, 1)) return false;
    m_bWorkerActive = 1;
    m_worker = std::thread([this] {
        Run();
        m_bWorkerActive = 0;
    });
    if (m_pfnStartCalculateCB) m_pfnStartCalculateCB(m_pStartCalculateCBData);
    return true;
}

void CCollisionManager::JoinWorker() {
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) m_worker.join();
}

void CCollisionManager::StopCalculate() {
    if (!m_worker.joinable()) return;
    if (m_bRunning.load()) m_bStop = 1;
    JoinWorker();
    m_bStop = 0;
}

void CCollisionManager::WaitCalculate() {
    JoinWorker();
}

void CCollisionManager::Calculate() {
    int idle = 0;
    if (!m_bRunning.compare_exchange_strong(idle, 1)) return;
    Run();
}

// --- one run (m_bRunning already taken) ---

void CCollisionManager::Run() {
    m_bAborted = 0;
    DelAllInputIns();
    m_arrResult.clear();
    m_nCurResult = 0;
    GetAllInputIns();
    const float t = (m_nToleranceMode == 0 || m_nToleranceMode == 1) ? m_fTolerance : m_fTolerance2;
    m_pAction->setIntersectionDetectionEpsilon(t + kMargin);
    m_bShowClipPlane = 0;
    m_nCurPair = 0;
    m_curTopIns1.pPath = m_curTopIns2.pPath = nullptr;
    m_pCurPath1 = m_pCurPath2 = nullptr;
    m_boxCache.clear();
    bool failed = false;
    try {
        RunGuarded();
    } catch (...) {
        failed = true;
    }
    m_boxCache.clear();
    if (failed) {
        Report(kFailureText);
        ClearTempData();
        try {
            m_pAction->clearInsShapeData();
        } catch (...) {
        }
        DelAllResult();
        m_bAborted = 1;
    } else {
        PostProcess();
    }
    m_bRunning = 0;
    // Called on every way out, so that a client's progress display always closes.
    if (m_pfnCalculateFinshCB) m_pfnCalculateFinshCB(m_pCalculateFinshCBData);
    m_bStop = 0;
}

void CCollisionManager::RunGuarded() {
    m_pAction->clearInsShapeData();
    if (m_bTwoGroup)
        Calculate2Group();
    else
        OneGroupLoop();
    m_pAction->clearInsShapeData();
}

void CCollisionManager::PostProcess() {
    for (int i = 0; i < GetResultCount();) {
        _collisionResult& r = m_arrResult[i];
        if (m_nToleranceMode == 0 && m_bExact && std::abs(r.fVolume) < m_fTolerance + kMargin) {
            m_arrResult.erase(m_arrResult.begin() + i);
            continue;
        }
        r.nIndex = i + 1;
        r.nType = r.fMinDistance < kMargin ? 0 : (r.fMinDistance < m_fTolerance + kMargin ? 1 : 2);
        ++i;
    }
}

bool CCollisionManager::MemoryGuardTrips() {
    if (!MemoryLow()) return false;
    Report(kLowMemoryText);
    m_bStop = 1;
    m_bAborted = 1;
    return true;
}

void CCollisionManager::Report(const std::wstring& text) {
    {
        std::lock_guard<std::mutex> lock(m_messageMutex);
        m_messages.push_back(text);
    }
    if (m_messageTarget)
        PostMessage(m_messageTarget, m_messageId, MB_ICONWARNING, 0, MakeTextPayload(text),
                    PayloadSlot::LParam);
}

void CCollisionManager::SetMessageTarget(HWND target, UINT message) {
    m_messageTarget = target;
    m_messageId = message;
}

void CCollisionManager::SetProgressTarget(HWND target) {
    m_progressTarget = target;
}

std::vector<std::wstring> CCollisionManager::GetMessages() const {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    return m_messages;
}

void CCollisionManager::PairStarted() {
    m_bNewPair = 1;
    const int done = ++m_nCurPair;
    if (m_bStop) return;
    if (m_pfnCalculateCB) m_pfnCalculateCB(m_pCalculateCBData);
    if (m_progressTarget) {
        wchar_t text[64];
        std::swprintf(text, 64, L"干涉检查进度：%d/%d", done, m_nTotalPair);
        SendMessageWait(m_progressTarget, WM_FRAME_STATUS_TEXT, 0, 0, MakeTextPayload(text),
                        PayloadSlot::LParam, kProgressTimeoutMs);
    }
}

// --- pair loops ---

void CCollisionManager::SelfTest(SoFullPath* path) {
    m_pAction->apply(path);
    CalculateCrossMeshSelf();
    ClearTempData();
    // The self test took the action's first set: the row's first member goes back in.
    if (m_pCurPath1) ApplyFirst(m_pCurPath1);
}

const SbBox3f& CCollisionManager::WorldBox(SoFullPath* path) {
    auto it = m_boxCache.find(path);
    if (it != m_boxCache.end()) return it->second;
    SoGetBoundingBoxAction box{SbViewportRegion()};
    box.apply(path);
    return m_boxCache[path] = box.getXfBoundingBox().project();
}

void CCollisionManager::ApplyFirst(SoFullPath* path) {
    m_pAction->apply1(path);
    // The action grows the first member's box by the search distance in its local frame.
    SoGetBoundingBoxAction box{SbViewportRegion()};
    box.apply(path);
    SbXfBox3f grown = box.getXfBoundingBox();
    m_firstBox.makeEmpty();
    if (grown.isEmpty()) return;
    const float e = m_pAction->getIntersectionDetectionEpsilon();
    const SbBox3f& local = grown;
    grown.setBounds(local.getMin() - SbVec3f(e, e, e), local.getMax() + SbVec3f(e, e, e));
    m_firstBox = grown.project();
}

void CCollisionManager::PairTest() {
    const SbBox3f& second = WorldBox(m_pCurPath2);
    if (m_firstBox.isEmpty() || second.isEmpty() || !m_firstBox.intersect(second)) {
        ClearTempData();
        return;
    }
    m_pAction->apply2(m_pCurPath2);
    CalculateCrossMesh();
    ClearTempData();
}

void CCollisionManager::OneGroupLoop() {
    const int count = static_cast<int>(m_arrIns1.size());
    for (int i = 0; i < count && !m_bStop; ++i) {
        m_curTopIns1 = m_arrIns1[i];
        if (!m_curTopIns1.pPath || IsIgnoreIns(m_curTopIns1.pPath)) continue;
        m_nCurSide = 0;
        m_pCurPath1 = Full(m_curTopIns1.pPath);
        if (ObviateInvisible(m_pCurPath1) != SoCallbackAction::CONTINUE) continue;
        ApplyFirst(m_pCurPath1);
        for (int j = i + 1; j < count && !m_bStop; ++j) {
            if (MemoryGuardTrips()) break;
            m_curTopIns2 = m_arrIns1[j];
            m_pCurPath2 = Full(m_curTopIns2.pPath);
            if (m_bIgnoreSameIns && IsSameIns(m_pCurPath1, m_pCurPath2)) continue;
            if (!m_pCurPath2 || IsIgnoreIns(m_pCurPath2)) continue;
            m_nCurSide = 1;
            if (ObviateInvisible(m_pCurPath2) != SoCallbackAction::CONTINUE) continue;
            PairStarted();
            SoFullPath* child = nullptr;
            if (IsSameIns(m_pCurPath1, m_pCurPath2))
                SelfTest(m_pCurPath1);
            else if (IsChildIns(m_pCurPath1, m_pCurPath2, &child))
                SelfTest(child ? child : m_pCurPath1);
            else
                PairTest();
        }
        if (m_curTopIns1.bSelfFlg) {
            m_curTopIns2 = m_curTopIns1;
            CalculateChild(Full(m_curTopIns1.pPath));
        }
    }
}

void CCollisionManager::Calculate2Group() {
    for (size_t i = 0; i < m_arrIns1.size() && !m_bStop; ++i) {
        m_curTopIns1 = m_arrIns1[i];
        if (IsIgnoreIns(m_curTopIns1.pPath) || !IsComponentTail(m_curTopIns1.pPath)) continue;
        m_pCurPath1 = Full(m_curTopIns1.pPath);
        m_nCurSide = 0;
        ApplyFirst(m_pCurPath1);
        for (size_t j = 0; j < m_arrIns2.size() && !m_bStop; ++j) {
            if (MemoryGuardTrips()) break;
            m_curTopIns2 = m_arrIns2[j];
            m_pCurPath2 = Full(m_curTopIns2.pPath);
            if (m_bIgnoreSameIns && m_pCurPath2 && ScnStoreTools::IsPathEqual(m_pCurPath1, m_pCurPath2))
                continue;
            if (!m_pCurPath2 || IsIgnoreIns(m_pCurPath2)) continue;
            m_nCurSide = 1;
            PairStarted();
            SoFullPath* child = nullptr;
            const bool same = IsSameIns(m_pCurPath1, m_pCurPath2);
            if (same || IsChildIns(m_pCurPath1, m_pCurPath2, &child)) {
                if (!m_bIgnoreSameIns) SelfTest(same ? m_pCurPath1 : (child ? child : m_pCurPath1));
            } else {
                PairTest();
            }
        }
    }
}

void CCollisionManager::CalculateChild(SoFullPath* assembly) {
    m_pCurPath1 = m_pCurPath2 = nullptr;
    auto it = m_mapInputIns.find(assembly);
    if (it == m_mapInputIns.end()) return;
    const std::vector<SoFullPath*> children = it->second;
    for (size_t k = 0; k < children.size() && !m_bStop; ++k) {
        m_pCurPath1 = children[k];
        if (!m_pCurPath1 || IsIgnoreIns(m_pCurPath1)) continue;
        m_nCurSide = 0;
        if (ObviateInvisible(m_pCurPath1) != SoCallbackAction::CONTINUE) continue;
        ApplyFirst(m_pCurPath1);
        for (size_t l = k + 1; l < children.size() && !m_bStop; ++l) {
            if (MemoryGuardTrips()) break;
            m_pCurPath2 = children[l];
            if (!m_pCurPath2) continue;
            if (m_bIgnoreSameIns && ScnStoreTools::IsPathEqual(m_pCurPath1, m_pCurPath2)) continue;
            if (IsIgnoreIns(m_pCurPath2)) continue;
            m_nCurSide = 1;
            if (ObviateInvisible(m_pCurPath2) != SoCallbackAction::CONTINUE) continue;
            PairStarted();
            PairTest();
        }
        CalculateChild(children[k]);
        m_pCurPath1 = children[k];
    }
}

// --- instance relations ---

bool CCollisionManager::IsSameIns(const SoPath* a, const SoPath* b) const {
    return a && b && ScnStoreTools::IsPathEqual(kafAsFull(a), kafAsFull(b));
}

bool CCollisionManager::IsIgnoreIns(const SoPath* path) const {
    if (!path) return false;
    for (const auto& entry : m_arrIgnoreIns)
        if (entry.pPath && IsSameIns(entry.pPath, path)) return true;
    return false;
}

bool CCollisionManager::IsChildIns(SoFullPath* a, SoFullPath* b, SoFullPath** child) const {
    std::string ta, tb;
    SoComputeInterfereAction::GetNodePlcPath(a, ta, true);
    SoComputeInterfereAction::GetNodePlcPath(b, tb, true);
    if (IsPlacementPrefix(tb, ta)) {
        if (child) *child = a;
        return true;
    }
    if (IsPlacementPrefix(ta, tb)) {
        if (child) *child = b;
        return true;
    }
    return false;
}

KAF_FULL_PATH_ACCESS SoCallbackAction::Response CCollisionManager::ObviateInvisible(const SoPath* path) {
    const _collisionIns& relevant = m_nCurSide == 0 ? m_curTopIns1 : m_curTopIns2;
    if (!path || relevant.nSource != 2) return SoCallbackAction::CONTINUE;
    const auto* full = kafAsFull(path);
    for (int i = full->getLength() - 1; i >= 1; --i) {
        SoNode* node = full->getNode(i);
        if (node->isOfType(SoKAF_MainDoc::getClassTypeId())) {
            SoKAF_InfoKit* info = static_cast<SoKAF_MainDoc*>(node)->getKAF_Info();
            auto* style = info ? static_cast<SoDrawStyle*>(info->getPart("drawStyle", FALSE)) : nullptr;
            if (style && style->style.getValue() == SoDrawStyle::INVISIBLE) return SoCallbackAction::PRUNE;
            continue;
        }
        if (!node->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        auto* kit = static_cast<SoKAF_ComponentKit*>(node);
        if (kit->typeEnum.getValue() != SoKAF_ComponentKit::InstanceComponentType) continue;
        SoKAF_State* state = kit->getKAFState();
        bool visible = true;
        if (state) {
            SoFullPath* prefix = kafAsFull(full->copy(0, i + 1));
            prefix->ref();
            visible = state->getDocEleVisible(prefix) != 0;
            prefix->unref();
        }
        return visible ? SoCallbackAction::CONTINUE : SoCallbackAction::PRUNE;
    }
    return SoCallbackAction::CONTINUE;
}

// --- the action's callbacks ---

SbBool CCollisionManager::IntersectionFilterCB(void*, const SoPath*, const SoPath*) {
    return TRUE;
}

KAF_FULL_PATH_ACCESS SoCallbackAction::Response CCollisionManager::IntersectionVisitationCB(
    void* data, const SoPath* path) {
    auto* engine = static_cast<CCollisionManager*>(data);
    if (!path || path->getLength() == 0) return SoCallbackAction::CONTINUE;
    SoNode* tail = kafAsFull(path)->getTail();
    if (!tail) return SoCallbackAction::CONTINUE;
    if (tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
        const SoCallbackAction::Response r = engine->ObviateInvisible(path);
        if (r == SoCallbackAction::CONTINUE && engine->IsIgnoreIns(path)) return SoCallbackAction::PRUNE;
        return r;
    }
    if (tail->isOfType(SoIndexedLineSet::getClassTypeId()) || tail->isOfType(SoLineSet::getClassTypeId()) ||
        tail->isOfType(SoKAF_ModelDisplay::getClassTypeId()))
        return SoCallbackAction::PRUNE;
    return SoCallbackAction::CONTINUE;
}

SoIntersectionDetectionExtAction::Resp CCollisionManager::IntersectionCB(void* data,
                                                                         const SoIntersectingPrimitive* a,
                                                                         const SoIntersectingPrimitive* b,
                                                                         float distance) {
    auto* engine = static_cast<CCollisionManager*>(data);
    if (engine->m_bStop) return SoIntersectionDetectionExtAction::ABORT_TESTING;
    _collisionResult* r = nullptr;
    if (engine->m_bNewPair == 1) {
        engine->m_bNewPair = 0;
        r = engine->AddResult();
        r->pPath1 = engine->m_pCurPath1;
        r->pTopPath1 = Full(engine->m_curTopIns1.pPath);
        r->pPath2 = engine->m_pCurPath2;
        r->pTopPath2 = Full(engine->m_curTopIns2.pPath);
        r->nSource2 = engine->m_curTopIns2.nSource;
        r->fMinDistance = distance;
    } else {
        if (engine->m_arrResult.empty()) return SoIntersectionDetectionExtAction::ABORT_TESTING;
        r = &engine->m_arrResult.back();
        if (distance < r->fMinDistance) r->fMinDistance = distance;
    }
    const _vtx ta[3] = {ToVtx(a->worldVertices[0]), ToVtx(a->worldVertices[1]), ToVtx(a->worldVertices[2])};
    const _vtx tb[3] = {ToVtx(b->worldVertices[0]), ToVtx(b->worldVertices[1]), ToVtx(b->worldVertices[2])};
    std::vector<_vtx> points;
    bool coplanar = false;
    MeshTools::GetTowTrisCrossLine(ta, tb, points, coplanar);
    if (coplanar && points.size() > 2) {
        engine->m_vecParallelPnt.insert(engine->m_vecParallelPnt.end(), points.begin(), points.end());
        return SoIntersectionDetectionExtAction::NEXT_TRIANGLE_PAIR;
    }
    if (points.size() < 2) return SoIntersectionDetectionExtAction::NEXT_TRIANGLE_PAIR;
    std::vector<int> indices;
    for (const _vtx& p : points) indices.push_back(engine->CrossPointIndex(p, *r));
    if (indices.size() == 2 && indices[0] != indices[1]) {
        r->vecCrossLine.push_back(indices);
        if (engine->m_bExact == 1) {
            engine->m_mapTriCross1[_triVtx{ta[0], ta[1], ta[2]}].push_back(indices);
            engine->m_mapTriCross2[_triVtx{tb[0], tb[1], tb[2]}].push_back(indices);
        }
    }
    return SoIntersectionDetectionExtAction::NEXT_TRIANGLE_PAIR;
}

int CCollisionManager::CrossPointIndex(const _vtx& point, _collisionResult& result) {
    auto it = m_mapCrossPnt.find(point);
    if (it != m_mapCrossPnt.end()) return it->second;
    result.vecCrossPnt.push_back(point);
    m_mapCrossPnt[point] = m_nCrossPntCount;
    return m_nCrossPntCount++;
}

void CCollisionManager::ClearTempData() {
    m_nCrossPntCount = 0;
    m_mapCrossPnt.clear();
    m_vecParallelPnt.clear();
    m_mapTriCross1.clear();
    m_mapTriCross2.clear();
}
