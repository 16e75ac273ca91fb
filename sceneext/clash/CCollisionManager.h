#pragma once

#include <Inventor/SbXfBox3f.h>
#include <Inventor/actions/SoCallbackAction.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformTypes.h"
#include "SceneExtExport.h"
#include "SoIntersectionDetectionExtAction.h"
#include "geometry/MeshTools.h"

class SoFullPath;
class SoNode;
class SoPath;
class SoPathList;
class SoSeparator;
class SoKAF_ComponentKit;
class SoKAF_MainDoc;
class SoKAF_NodeKit;

// One input instance of the clash engine.
struct SCENEEXT_API _collisionIns {
    int nID = 0;
    SoPath* pPath = nullptr;  // ends in a component kit; the list holds one reference
    bool bSelfFlg = false;    // also check the instances inside this one against each other
    int nSource = 0;          // 0 picked instances, 1 an assembly, 2 the visible parts of an assembly
};

// One clash found by a run.
struct SCENEEXT_API _collisionResult {
    int nIndex = 0;
    int nType = 0;  // 0 interference, 1 within the tolerance, 2 farther
    SoFullPath* pPath1 = nullptr;
    SoFullPath* pTopPath1 = nullptr;
    int nSource1 = 0;
    SoFullPath* pPath2 = nullptr;
    SoFullPath* pTopPath2 = nullptr;
    int nSource2 = 0;
    std::vector<_vtx> vecCrossPnt;
    std::vector<std::vector<int>> vecCrossLine;
    std::vector<_vtx> vecCutFaceVtx;
    std::vector<int> vecCutFaceIdx;
    float fMinDistance = 0.0f;
    float fVolume = 0.0f;
    float fBoxMin[3] = {0, 0, 0};
    float fBoxMax[3] = {0, 0, 0};
};

// Cut points closer than 1e-7 on every axis are one key.
struct SCENEEXT_API ClashPointLess {
    bool operator()(const _vtx& a, const _vtx& b) const;
};
// Triangles ordered by their corners in turn; corners within 1e-8 on every axis are equal.
struct SCENEEXT_API ClashTriangleLess {
    bool operator()(const _triVtx& a, const _triVtx& b) const;
};

struct CollisionShowBackup;

// The clash engine of one scene document. Engines are made, found and destroyed through the
// registry below, which owns them; clients look an engine up by name before each use. The engine
// holds two input groups and an ignore list, runs the check on a worker thread (or on the caller's
// thread with Calculate), keeps the clashes as result records and shows them under its scene node,
// a temporary child of the document named after the engine.
//
// Threads: inputs change only between runs, results are read after the finish callback. The
// start callback runs on the caller of StartCalculate, the per-pair and finish callbacks on the
// worker. Messages of the worker reach the user-interface thread only through the message layer.
class SCENEEXT_API CCollisionManager {
public:
    typedef void CalculateCB(void* data);
    typedef void ShowInsCB(SbXfBox3f box, void* data);
    // Available bytes of memory, as the memory guard reads them.
    typedef std::function<std::uint64_t()> MemoryProbe;

    // --- registry ---
    // A new engine for the document under the name. An engine of the same name in that document
    // is stopped and destroyed first; engines of other names stay. Null for a null document.
    static CCollisionManager* Create(SoKAF_MainDoc* doc, const std::string& name);
    // The engine registered under the name, or null.
    static CCollisionManager* Find(SoKAF_MainDoc* doc, const std::string& name);
    // Stops and destroys the engine; false when there is none.
    static bool Destroy(SoKAF_MainDoc* doc, const std::string& name);
    static bool Destroy(CCollisionManager* engine);
    // Destroys every engine (at shut-down, before the documents go).
    static void DestroyAll();
    // The document's temporary child of that name (the engine is its user data), or null.
    static SoNode* GetCollisionManagerNode(SoKAF_MainDoc* doc, const std::string& name);

    SoKAF_MainDoc* GetDocument() const { return m_pDoc; }
    const std::string& GetName() const { return m_name; }
    SoSeparator* GetRoot() const { return m_pRoot; }
    // The section plane's node kit while ShowClipPlane shows one.
    SoKAF_NodeKit* GetClipPlaneKit() const { return m_pClipPlaneKit; }

    // --- inputs ---
    void AddIns1(SoPathList* paths, int source);
    void AddIns2(SoPathList* paths, int source);
    void AddIgnoreIns(SoPathList* paths, int source);
    void AddIns1(_collisionIns record, int source);
    void AddIns2(_collisionIns record, int source);
    // Negative indices throw std::out_of_range; indices at or above the count do nothing.
    void DelIns1(int index);
    void DelIns2(int index);
    void DelIgnoreIns(int index);
    void DelAllIns1();
    void DelAllIns2();
    void DelAllIgnoreIns();
    void SetIns1SelfFlg(int index, bool on);
    bool GetIns1SelfFlg(int index) const;
    std::vector<_collisionIns>& GetIns() { return m_arrIns1; }
    std::vector<_collisionIns>& GetIns2() { return m_arrIns2; }
    std::vector<_collisionIns>& GetIgnoreIns() { return m_arrIgnoreIns; }
    _collisionIns GetCurTopIns1() const { return m_curTopIns1; }
    _collisionIns GetCurTopIns2() const { return m_curTopIns2; }
    int CheckInput();
    int CheckInputChild(SoKAF_ComponentKit* kit);

    // The expanded inputs: every usable input with its visible child instances.
    const std::map<SoFullPath*, std::vector<SoFullPath*>>& GetInputIns() const { return m_mapInputIns; }
    void GetAllInputIns();
    void GetInputInsSteps(SoFullPath* path, std::vector<SoFullPath*>& out);

    // --- results ---
    _collisionResult* AddResult();
    int GetResultCount() const { return static_cast<int>(m_arrResult.size()); }
    // Replaces out's content with copies of the results; the engine's own list is refused.
    void GetResult(std::vector<_collisionResult>& out) const;
    // std::out_of_range for an invalid index.
    void DelResult(int index);
    void DelAllResult();
    void ClearData();

    // --- callbacks ---
    void SetStartCalculateCB(CalculateCB* cb, void* data);
    void SetCalculateCB(CalculateCB* cb, void* data);
    void SetCalculateFinshCB(CalculateCB* cb, void* data);
    void SetShowInsCB(ShowInsCB* cb, void* data);

    // --- calculation ---
    // Refuses (false) while a run is busy; otherwise clears the display and the results, expands
    // and shows the inputs and starts the worker.
    bool StartCalculate();
    // Asks a running worker to stop and joins it.
    void StopCalculate();
    // Joins a worker; returns at once when there is none.
    void WaitCalculate();
    // One run on the calling thread; nothing while a run is busy.
    void Calculate();
    int GetStopFlg() const { return m_bStop.load(); }
    void RequestStop() { m_bStop = 1; }
    bool IsRunning() const { return m_bRunning.load() != 0; }
    bool IsAborted() const { return m_bAborted.load() != 0; }
    long long GetTotalPair() const { return m_nTotalPair; }
    long long GetCurPair() const { return m_nCurPair.load(); }

    // The memory guard stops a run when the probe reports less available memory than the limit.
    void SetMemoryProbe(MemoryProbe probe);
    void SetMemoryLimit(std::uint64_t bytes) { m_nMemoryLimit = bytes; }
    std::uint64_t GetMemoryLimit() const { return m_nMemoryLimit; }
    // Where the worker's message boxes go: posted to the target with the text as payload
    // (wParam the icon). Without a target they are kept for GetMessages.
    void SetMessageTarget(HWND target, UINT message);
    // Progress "干涉检查进度：%d/%d" sent before each pair with a 200 ms time-out, as WM_USER + 104.
    void SetProgressTarget(HWND target);
    std::vector<std::wstring> GetMessages() const;

    // --- display ---
    void ShowAll();
    void ShowAllWithoutClear();
    void ShowCurrent();
    void ShowPre();
    void ShowNext();
    void ShowClipPlane(int on);
    void ShowEdge(int on);
    void ShowCutLine(int on);
    void ShowCutFace(int on);
    void ShowIns(int mode);
    void ShowIns(SoFullPath* path, bool steps);
    void ClearColisionTempNode(bool restore);
    SbXfBox3f GetAllInputInsBoundingBox();
    SbXfBox3f GetResultInsPairBoundingBox(_collisionResult* result);
    SbXfBox3f GetResultInsPairBoundingBox(int index);
    SbBox3f GetResultBoundingBox(_collisionResult* result);

    // Settings and display flags (public as the clients write them directly).
    std::atomic<int> m_bExact{0};
    int m_bTwoGroup = 0;
    int m_bIgnoreSameIns = 1;
    int m_nToleranceMode = 0;
    float m_fTolerance = 0.0f;
    float m_fTolerance2 = 0.0f;
    int m_bShowAllResult = 0;
    int m_nCurResult = 0;
    int m_bShowEdge = 1;
    int m_bShowCutLine = 0;
    int m_bShowCutFace = 0;
    int m_bShowClipPlane = 0;
    int m_bShowAllIns = 1;

    // Seams to the scene operations: removing the document's clip-plane nodes and section lines,
    // and making or deleting the section-plane kit. Null functions keep the built-in defaults.
    struct SceneHooks {
        std::function<void(SoKAF_MainDoc*)> deleteClipNodes;
        std::function<SoKAF_NodeKit*(SoKAF_MainDoc*, const SbBox3f&, const SbVec3f&, const SbVec3f&)>
            createSectionPlane;
        std::function<void(SoKAF_MainDoc*, SoKAF_NodeKit*)> deleteSectionPlane;
    };
    static void SetSceneHooks(SceneHooks hooks);

private:
    CCollisionManager(SoKAF_MainDoc* doc, const std::string& name);
    ~CCollisionManager();
    friend class CCollisionManagerTestAccess;  // tests reach the private volume steps
    CCollisionManager(const CCollisionManager&) = delete;
    CCollisionManager& operator=(const CCollisionManager&) = delete;

    void AddIns(std::vector<_collisionIns>& list, SoPathList* paths, int source);
    void AddIns(std::vector<_collisionIns>& list, _collisionIns record, int source);
    void DelIns(std::vector<_collisionIns>& list, int index);
    void DelAllIns(std::vector<_collisionIns>& list);
    static int GetMaxInsID(const std::vector<_collisionIns>& list);
    int CheckInsExist(const _collisionIns& record, const std::vector<_collisionIns>& list);
    void DelAllInputIns();
    void GetAllInputInsChild(SoFullPath* path, std::vector<SoFullPath*>& out);

    // Calculation.
    void Run();
    void RunGuarded();
    void OneGroupLoop();
    void Calculate2Group();
    void CalculateChild(SoFullPath* assembly);
    void SelfTest(SoFullPath* path);
    void ApplyFirst(SoFullPath* path);
    // The path's world box grown by the search distance in its local frame, as apply1 grows it.
    SbBox3f FirstBox(SoFullPath* path);
    // The members of a loop over pairs (i, j), i < j: an input group, or the children of one input
    // (no records of their own; the current top records stay).
    struct PairLoop {
        std::vector<SoFullPath*> paths;
        std::vector<char> usable;  // neither ignored nor hidden
        const std::vector<_collisionIns>* tops = nullptr;
    };
    // A pair of a loop that the box sweep leaves to be done: a test of two instances, a self test
    // of `self`, a pair skipped without being counted, or (j past the last) the row's children.
    struct PlannedPair {
        enum Kind { Test, Self, Uncounted, Children };
        int i;
        int j;
        Kind kind;
        SoFullPath* self;
    };
    // `nested`: a member paired with itself or with an instance inside it is self-tested.
    std::vector<PlannedPair> PlanPairs(const PairLoop& loop, bool nested);
    void RunPlanned(const PairLoop& loop, const std::vector<PlannedPair>& plan,
                    const std::function<void(int)>& children);
    const SbBox3f& WorldBox(SoFullPath* path);
    void PairTest();
    bool MemoryLow();
    bool MemoryGuardTrips();
    void Report(const std::wstring& text);
    void PairStarted();
    void PostProcess();
    void JoinWorker();
    SoCallbackAction::Response ObviateInvisible(const SoPath* path);
    bool IsSameIns(const SoPath* a, const SoPath* b) const;
    bool IsIgnoreIns(const SoPath* path) const;
    bool IsChildIns(SoFullPath* a, SoFullPath* b, SoFullPath** child) const;
    void ClearTempData();
    // The point's number among the pair's cut points; a new point is appended to the result.
    int CrossPointIndex(const _vtx& point, _collisionResult& result);
    static SoIntersectionDetectionExtAction::Resp IntersectionCB(void* engine,
                                                                 const SoIntersectingPrimitive* a,
                                                                 const SoIntersectingPrimitive* b,
                                                                 float distance);
    static SbBool IntersectionFilterCB(void*, const SoPath*, const SoPath*);
    static SoCallbackAction::Response IntersectionVisitationCB(void* engine, const SoPath* path);

    // Interference volume.
    void CalculateCrossMesh();
    void CalculateCrossMeshSelf();
    // Outlines of coplanar contacts into the current result's intersection lines (no run uses it).
    void CalculateParallelFaceCrossPnt();
    int ReTriangulationMesh(const std::vector<_vtx>& vertices, const std::vector<int>& indices,
                            const std::map<_triVtx, std::vector<std::vector<int>>, ClashTriangleLess>& cuts,
                            std::vector<_vtx>& outVertices, std::vector<_tri>& outTris,
                            std::vector<int>& cutEdges);
    void isPartInTheOtherModel(const std::vector<int>& cutEdges, const std::vector<std::vector<_tri>>& pieces,
                               const std::vector<_vtx>& own, const std::vector<_vtx>& other,
                               const std::vector<_tri>& otherTris, std::vector<int>& flags, bool first);

    // Display.
    bool EnterBusy();
    void LeaveBusy() { m_bRunning = 0; }
    void ShowResultBoundingBox(_collisionResult* result, SoSeparator* parent);
    void CreateBoundingBox(const SbBox3f& box, SoSeparator* parent);
    void SetInsVisble(SoFullPath* path, int visible);
    // Below the component kit at the tail of path: hides every instance that none of the shown
    // paths is or runs through, and shows those they run through.
    void HideAllBut(SoFullPath* path, const std::vector<SoFullPath*>& shown);
    void SetInsVisbleSteps(SoFullPath* path, int visible);
    void RemoveRootChildren(const char* name);
    void RemoveSectionPlane();
    std::vector<_collisionResult*> ShownResults();
    void DoShowEdge(int on);
    void DoShowCutLine(int on);
    void DoShowCutFace(int on);
    void DoShowClipPlane(int on);

    SoKAF_MainDoc* m_pDoc = nullptr;
    std::string m_name;
    CollisionShowBackup* m_pShowBackup = nullptr;
    SoIntersectionDetectionExtAction* m_pAction = nullptr;
    SoSeparator* m_pRoot = nullptr;
    int m_nCrossPntCount = 0;
    _collisionIns m_curTopIns1;
    _collisionIns m_curTopIns2;
    SoFullPath* m_pCurPath1 = nullptr;
    SoFullPath* m_pCurPath2 = nullptr;
    int m_bNewPair = 1;
    std::vector<_collisionIns> m_arrIns1;
    std::vector<_collisionIns> m_arrIns2;
    std::vector<_collisionIns> m_arrIgnoreIns;
    std::map<SoFullPath*, std::vector<SoFullPath*>> m_mapInputIns;
    int m_nCurSide = 0;
    std::map<_vtx, int, ClashPointLess> m_mapCrossPnt;
    std::vector<_vtx> m_vecParallelPnt;
    std::map<_triVtx, std::vector<std::vector<int>>, ClashTriangleLess> m_mapTriCross1;
    std::map<_triVtx, std::vector<std::vector<int>>, ClashTriangleLess> m_mapTriCross2;
    CalculateCB* m_pfnCalculateCB = nullptr;
    void* m_pCalculateCBData = nullptr;
    CalculateCB* m_pfnStartCalculateCB = nullptr;
    void* m_pStartCalculateCBData = nullptr;
    CalculateCB* m_pfnCalculateFinshCB = nullptr;
    void* m_pCalculateFinshCBData = nullptr;
    ShowInsCB* m_pfnShowInsCB = nullptr;
    void* m_pShowInsCBData = nullptr;
    std::atomic<int> m_bStop{0};
    std::vector<_collisionResult> m_arrResult;
    long long m_nTotalPair = 0;
    std::atomic<long long> m_nCurPair{0};
    std::atomic<int> m_bRunning{0};
    std::thread m_worker;
    std::atomic<int> m_bWorkerActive{0};
    std::atomic<int> m_bAborted{0};
    SoKAF_NodeKit* m_pClipPlaneKit = nullptr;

    // World boxes of the paths of a run, and the first member's box grown by the search distance:
    // a pair whose boxes do not meet is not handed to the action, which would reject it itself.
    std::map<SoFullPath*, SbBox3f> m_boxCache;
    SbBox3f m_firstBox;
    MemoryProbe m_memoryProbe;
    std::uint64_t m_nMemoryLimit;
    HWND m_messageTarget = nullptr;
    UINT m_messageId = 0;
    HWND m_progressTarget = nullptr;
    std::chrono::steady_clock::time_point m_lastProgress;
    std::chrono::steady_clock::time_point m_memoryReadAt;  // of the system's figure, kept 20 ms
    std::uint64_t m_memoryAvailable = 0;
    unsigned m_nPairThreads = 0;  // threads of the pair tests; 0: as many as the work is worth
    mutable std::mutex m_messageMutex;
    std::vector<std::wstring> m_messages;
};
