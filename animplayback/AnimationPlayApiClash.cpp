// The clash check during playback, on the document's playback engine.
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>

#include <map>
#include <vector>

#include "AnimationPlayApi.h"
#include "AnimationPlayApiP.h"
#include "CCollisionManager.h"
#include "CGraphOperation.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

namespace {

const char kPlaybackEngine[] = "CollisionManagerAE";
const char kCommandEngine[] = "CollisionManager";

// The playback objects using each document's playback engine. The engine registry owns the
// engine; the last user to go destroys it, so objects of several behaviour managers on one
// document (previews) never free it twice or under another's feet.
std::map<SoKAF_MainDoc*, int>& Users() {
    static std::map<SoKAF_MainDoc*, int> users;
    return users;
}

// A referenced path, released at the end of the scope.
struct PathRef {
    SoPath* path;
    explicit PathRef(SoPath* p) : path(p) {
        if (path) path->ref();
    }
    ~PathRef() {
        if (path) path->unref();
    }
    PathRef(const PathRef&) = delete;
    PathRef& operator=(const PathRef&) = delete;
};

void AddFirstGroup(SoKAF_MainDoc* doc, CCollisionManager* engine) {
    SoKAF_ComponentKit* active = doc->getActiveComp();
    if (!active) return;
    SoSearchAction search;
    search.setNode(active);
    search.setInterest(SoSearchAction::FIRST);
    search.apply(doc);
    if (!search.getPath()) return;
    PathRef copy(search.getPath()->copy());
    std::vector<SoPath*> leaves;
    CGraphOperation::GetAllChildIns(doc, copy.path, leaves, true);
    for (SoPath* leaf : leaves) {
        _collisionIns record;
        record.pPath = leaf;
        engine->AddIns1(record, 0);  // the engine keeps a reference of its own
        leaf->unref();
    }
}

}  // namespace

namespace animplayback {

void JoinClashEngine(AnimationPlayApiP& p, SoKAF_MainDoc* doc) {
    if (p.clashDoc == doc) return;
    LeaveClashEngine(p);
    p.clashDoc = doc;
    ++Users()[doc];
}

void LeaveClashEngine(AnimationPlayApiP& p) {
    SoKAF_MainDoc* doc = p.clashDoc;
    if (!doc) return;
    p.clashDoc = nullptr;
    const auto it = Users().find(doc);
    if (it == Users().end() || --it->second > 0) return;
    Users().erase(it);
    CCollisionManager::Destroy(doc, kPlaybackEngine);
}

void ClearClashDisplay(AnimationPlayApiP& p) {
    if (CCollisionManager* engine =
            p.clashDoc ? CCollisionManager::Find(p.clashDoc, kPlaybackEngine) : nullptr)
        engine->ClearColisionTempNode(true);
}

}  // namespace animplayback

using namespace animplayback;

void AnimationPlayApi::InitColisionData() {
    SoKAF_MainDoc* doc = CGraphOperation::GetActiveMainDocKit();
    if (!doc) return;
    // The clash command's engine is in use.
    if (CCollisionManager::GetCollisionManagerNode(doc, kCommandEngine)) return;
    if (CCollisionManager::Find(doc, kPlaybackEngine)) {
        JoinClashEngine(*m_p, doc);
        return;
    }
    m_p->clashDisabled = false;
    CCollisionManager* engine = CCollisionManager::Create(doc, kPlaybackEngine);
    if (!engine) return;
    JoinClashEngine(*m_p, doc);
    engine->m_bShowEdge = 0;
    engine->m_bShowCutLine = 1;
    engine->m_bIgnoreSameIns = 1;
    engine->m_bExact = 0;
    engine->ClearData();
    engine->ClearColisionTempNode(true);
    AddFirstGroup(doc, engine);
}

void AnimationPlayApi::ClearColisionData() {
    SoKAF_MainDoc* doc = CGraphOperation::GetActiveMainDocKit();
    if (!doc) return;
    CCollisionManager::Destroy(doc, kPlaybackEngine);
    if (m_p->clashDoc == doc) LeaveClashEngine(*m_p);
}

bool AnimationPlayApi::Collision(const char* path) {
    InitColisionData();
    SoKAF_MainDoc* doc = CGraphOperation::GetActiveMainDocKit();
    CCollisionManager* engine = doc ? CCollisionManager::Find(doc, kPlaybackEngine) : nullptr;
    if (!engine || m_p->clashDisabled) return false;
    engine->DelAllIns2();
    engine->DelAllResult();
    PathRef moving(new SoPath);
    if (ScnStoreTools::StrPathToSoPath(doc, plcPathConvert(path ? path : "", false), *moving.path) != 0 ||
        moving.path->getLength() == 0)
        return false;
    _collisionIns record;
    record.pPath = moving.path;
    engine->AddIns2(record, 0);
    engine->m_bTwoGroup = 1;
    engine->Calculate();
    if (engine->IsAborted()) {
        m_p->clashDisabled = true;  // the engine has shown its own warning
        return false;
    }
    std::vector<_collisionResult> results;
    engine->GetResult(results);
    for (int i = int(results.size()) - 1; i >= 0; --i)
        if (results[i].vecCrossPnt.empty()) engine->DelResult(i);
    if (engine->GetResultCount() == 0) return false;
    engine->ShowAllWithoutClear();
    return true;
}
