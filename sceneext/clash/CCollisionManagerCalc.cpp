// The clash calculation: the worker, the pair loops, the action's callbacks and the end of a run.
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <set>

#include "CCollisionManager.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "ClashBroadPhase.h"
#include "KoltaPrompt.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "geometry/SoKAF_MeshKit.h"

using kolta::platform::Text;

namespace {

const float kMargin = 0.001f;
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
    // The panels read the display switches while the worker runs: they change here, not there.
    m_bShowClipPlane = 0;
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
    m_bShowClipPlane = 0;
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
        Report(Text(L"计算异常，干涉计算被中止！", L"The clash check failed and was stopped!"));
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
    Report(
        Text(L"剩余内存过少，继续计算系统可能崩溃，计算被中止！",
             L"Too little memory is left: going on could crash the system, so the clash check was stopped!"));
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
    const long long done = ++m_nCurPair;
    if (m_bStop) return;
    if (m_pfnCalculateCB) m_pfnCalculateCB(m_pCalculateCBData);
    if (m_progressTarget) {
        // At most every 50 ms, and for the first and last pair: a run counts every pair of its
        // inputs, and large assemblies have hundreds of thousands.
        const auto now = std::chrono::steady_clock::now();
        if (done != 1 && done != m_nTotalPair && now - m_lastProgress < std::chrono::milliseconds(50)) return;
        m_lastProgress = now;
        wchar_t text[64];
        std::swprintf(text, 64, Text(L"干涉检查进度：%lld/%lld", L"Clash check: %lld/%lld"), done,
                      m_nTotalPair);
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

SbBox3f CCollisionManager::FirstBox(SoFullPath* path) {
    // The action grows the first member's box by the search distance in its local frame.
    SoGetBoundingBoxAction box{SbViewportRegion()};
    box.apply(path);
    SbXfBox3f grown = box.getXfBoundingBox();
    if (grown.isEmpty()) return SbBox3f();
    const float e = m_pAction->getIntersectionDetectionEpsilon();
    const SbBox3f& local = grown;
    grown.setBounds(local.getMin() - SbVec3f(e, e, e), local.getMax() + SbVec3f(e, e, e));
    return grown.project();
}

void CCollisionManager::ApplyFirst(SoFullPath* path) {
    m_pAction->apply1(path);
    m_firstBox = FirstBox(path);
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

// --- loops over the pairs of many instances ---
//
// World boxes swept along one axis pick the pairs of a loop that may touch; only those are
// classified and tested, the tests handed to the action in batches that it spreads over the
// CPUs. Every other pair of the loop is still counted and reported as started, in loop order.

void CCollisionManager::OneGroupLoop() {
    PairLoop loop;
    loop.tops = &m_arrIns1;
    for (const _collisionIns& entry : m_arrIns1) {
        SoFullPath* path = entry.pPath ? Full(entry.pPath) : nullptr;
        m_nCurSide = 1;
        m_curTopIns2 = entry;
        loop.paths.push_back(path);
        loop.usable.push_back(path && !IsIgnoreIns(path) &&
                              ObviateInvisible(path) == SoCallbackAction::CONTINUE);
    }
    RunPlanned(loop, PlanPairs(loop, true), [this](int i) {
        if (!m_arrIns1[i].bSelfFlg) return;
        m_curTopIns1 = m_curTopIns2 = m_arrIns1[i];
        CalculateChild(Full(m_arrIns1[i].pPath));
    });
}

std::vector<CCollisionManager::PlannedPair> CCollisionManager::PlanPairs(const PairLoop& loop, bool nested) {
    const int count = static_cast<int>(loop.paths.size());
    std::vector<SbBox3f> boxes(static_cast<size_t>(count));
    std::vector<char> noBox(static_cast<size_t>(count), 0);
    for (int k = 0; k < count; ++k) {
        if (!loop.usable[k]) continue;
        boxes[k] = FirstBox(loop.paths[k]);
        noBox[k] = boxes[k].isEmpty();
    }
    std::vector<PlannedPair> plan;
    auto classify = [&](int i, int j) {
        SoFullPath* p1 = loop.paths[i];
        SoFullPath* p2 = loop.paths[j];
        if (m_bIgnoreSameIns && IsSameIns(p1, p2)) {
            plan.push_back({i, j, PlannedPair::Uncounted, nullptr});
            return;
        }
        if (!loop.usable[j]) return;
        SoFullPath* child = nullptr;
        if (nested && IsSameIns(p1, p2))
            plan.push_back({i, j, PlannedPair::Self, p1});
        else if (nested && IsChildIns(p1, p2, &child))
            plan.push_back({i, j, PlannedPair::Self, child ? child : p1});
        else if (!boxes[i].isEmpty() && boxes[i].intersect(WorldBox(p2)))
            plan.push_back({i, j, PlannedPair::Test, nullptr});
    };
    const std::vector<std::pair<int, int>> meeting = MeetingBoxPairs(boxes);
    size_t next = 0;
    for (int i = 0; i < count; ++i) {
        if (!loop.usable[i]) continue;
        // The sweep's pairs of row i and the pairs with boxless members, in order of j.
        std::vector<int> row;
        for (; next < meeting.size() && meeting[next].first == i; ++next) row.push_back(meeting[next].second);
        for (int j = i + 1; j < count; ++j)
            if (loop.usable[j] && (noBox[i] || noBox[j])) row.push_back(j);
        std::sort(row.begin(), row.end());
        for (int j : row) classify(i, j);
        plan.push_back({i, count, PlannedPair::Children, nullptr});
    }
    return plan;
}

void CCollisionManager::RunPlanned(const PairLoop& loop, const std::vector<PlannedPair>& plan,
                                   const std::function<void(int)>& children) {
    const int count = static_cast<int>(loop.paths.size());
    // The next pair of the loop not yet done: row wi, column wj.
    int wi = 0, wj = 1;
    auto advance = [&] {
        if (++wj < count) return;
        ++wi;
        wj = wi + 1;
    };
    auto enter = [&](int i, int j) {
        if (loop.tops) {
            m_curTopIns1 = (*loop.tops)[i];
            m_curTopIns2 = (*loop.tops)[j];
        }
        m_pCurPath1 = loop.paths[i];
        m_pCurPath2 = loop.paths[j];
        m_nCurSide = 1;
    };
    // Counts the unplanned pairs before (ti, tj); false when the run ends on the way.
    auto walkTo = [&](int ti, int tj) {
        while (wi < count && (wi < ti || (wi == ti && wj < tj))) {
            if (!loop.usable[wi] || wj >= count) {
                ++wi;
                wj = wi + 1;
                continue;
            }
            if (m_bStop || MemoryGuardTrips()) return false;
            if (loop.usable[wj]) {
                enter(wi, wj);
                PairStarted();
            }
            advance();
        }
        return !m_bStop;
    };
    // Starts the planned pair itself; false when the run ends first.
    auto start = [&](const PlannedPair& p) {
        if (!walkTo(p.i, p.j) || MemoryGuardTrips()) return false;
        advance();
        if (p.kind == PlannedPair::Uncounted) return true;
        enter(p.i, p.j);
        PairStarted();
        return true;
    };
    std::vector<const PlannedPair*> batch;
    auto flush = [&] {
        if (batch.empty()) return true;
        std::vector<std::pair<SoPath*, SoPath*>> paths;
        for (const PlannedPair* p : batch) paths.emplace_back(loop.paths[p->i], loop.paths[p->j]);
        bool going = true;
        m_pAction->applyPairs(
            paths, m_nPairThreads,
            [&](std::size_t k) {
                going = start(*batch[k]);
                return going;
            },
            [&](std::size_t) {
                CalculateCrossMesh();
                ClearTempData();
            },
            &m_bStop);
        batch.clear();
        return going && !m_bStop;
    };
    for (const PlannedPair& p : plan) {
        if (p.kind == PlannedPair::Test) {
            batch.push_back(&p);
            continue;
        }
        if (!flush()) return;
        if (p.kind == PlannedPair::Children) {
            if (!walkTo(p.i, p.j)) return;
            children(p.i);
            continue;
        }
        if (!start(p)) return;
        if (p.kind == PlannedPair::Self) SelfTest(p.self);
    }
    if (flush()) walkTo(count, 0);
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
    // Both sides are judged by the assembly's input record, which stays the current one.
    PairLoop loop;
    loop.paths = it->second;
    for (SoFullPath* path : loop.paths) {
        m_nCurSide = 0;
        loop.usable.push_back(path && !IsIgnoreIns(path) &&
                              ObviateInvisible(path) == SoCallbackAction::CONTINUE);
    }
    RunPlanned(loop, PlanPairs(loop, false), [this, &loop](int k) {
        CalculateChild(loop.paths[k]);
        m_pCurPath1 = loop.paths[k];
    });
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
