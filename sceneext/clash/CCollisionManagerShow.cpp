// The clash result display: instance visibility with its backup, boxes, cut lines, cut faces, the
// section plane and the boxes handed to the client for camera fitting.
#include <Inventor/SbColor4f.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoAnnotation.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoSeparator.h>

#include <mutex>
#include <vector>

#include "CCollisionManager.h"
#include "CGraphOperation.h"
#include "CollisionShowBackup.h"
#include "Mox_Node.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_MeshKit.h"

namespace {

const char* const kBoxGroup = "CollisionBoundingBox";
const char* const kLineGroup = "CollisionCutLine";
const char* const kFaceGroup = "CollisionCutFace";

std::mutex g_hooksMutex;
CCollisionManager::SceneHooks& Hooks() {
    static CCollisionManager::SceneHooks hooks;
    return hooks;
}
CCollisionManager::SceneHooks CurrentHooks() {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return Hooks();
}

// The document's clip planes and the active component's section lines go.
void DeleteClipNodes(SoKAF_MainDoc* doc) {
    const CCollisionManager::SceneHooks hooks = CurrentHooks();
    if (hooks.deleteClipNodes) {
        hooks.deleteClipNodes(doc);
        return;
    }
    CGraphOperation::DeleteClipNodeFromSceneGraph(doc);
    if (SoKAF_ComponentKit* active = doc->getActiveComp()) active->removeAllClipLineSet(true);
}

// Until the scene operations take it over: the section plane is a user clip-plane view of the
// active component, built as a display node kit below the top prototype's root node kit; the view
// leaves the model again once its display is made.
SoKAF_NodeKit* MakeSectionPlane(SoKAF_MainDoc* doc, const SbBox3f& box, const SbVec3f& point,
                                const SbVec3f& normal) {
    SoKAF_ComponentKit* active = doc->getActiveComp();
    Mox_ProtoType* proto = active ? active->getMoxProto() : nullptr;
    SoKAF_ComponentKit* top = doc->getTopPrototype();
    SoKAF_NodeKit* rootKit = top ? top->getRootNode() : nullptr;
    if (!proto || !rootKit) return nullptr;
    const MOX_RGBA32 colour{1, 0, 0, 0.5f};
    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->SetUsageType(MoxViewUserClippingPlane);
    auto* surface = new Mox_PlaneSurface;
    surface->SetOrigin(MOX_PNT32{point[0], point[1], point[2]});
    surface->SetNormal(MOX_DIR32{normal[0], normal[1], normal[2]});
    surface->SetColor(colour);
    view->AddClippingPlan(surface);
    if (proto->AddView(view) != MOX_SUCCESS) {
        delete view;
        return nullptr;
    }
    Mox_Node* node = view->GetNode();
    SoKAF_NodeKit* kit =
        node ? SoKAF_NodeKit::createNode(SoKAF_NodeKit::ModelDisplayType, rootKit, node) : nullptr;
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (entity && entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) {
        auto* display = static_cast<SoKAF_ModelDisplay*>(entity);
        display->createClipPlane(box, point, normal, 0.0f, colour);
        display->DelMoxObj();
    }
    proto->DeleteView(view->GetID());
    return kit;
}

void DeleteSectionPlane(SoKAF_MainDoc* doc, SoKAF_NodeKit* kit) {
    const CCollisionManager::SceneHooks hooks = CurrentHooks();
    if (hooks.deleteSectionPlane) {
        hooks.deleteSectionPlane(doc, kit);
        return;
    }
    if (SoKAF_NodeKit* parent = kit->getParentNodeKit()) parent->removeChildNodeKit(kit, false);
}

SbBox3f BoxOfPaths(const SoPathList& paths) {
    SoGetBoundingBoxAction action{SbViewportRegion()};
    action.apply(paths);
    return action.getXfBoundingBox().project();
}

SbXfBox3f XfBoxOfPaths(const SoPathList& paths) {
    SoGetBoundingBoxAction action{SbViewportRegion()};
    if (paths.getLength() == 0) return SbXfBox3f();
    action.apply(paths);
    return action.getXfBoundingBox();
}

// Unlit lines over everything in one colour: the section-line kit of the scene store draws its
// lines black whatever colour it is given, and the clash display needs red ones.
SoAnnotation* Lines(const std::vector<_vtx>& points, const std::vector<std::vector<int>>& polylines,
                    const SbColor& colour, float width) {
    auto* lines = new SoAnnotation;
    auto* model = new SoLightModel;
    model->model = SoLightModel::BASE_COLOR;
    lines->addChild(model);
    auto* base = new SoBaseColor;
    base->rgb = colour;
    lines->addChild(base);
    auto* style = new SoDrawStyle;
    style->lineWidth = width;
    lines->addChild(style);
    auto* coords = new SoCoordinate3;
    for (size_t i = 0; i < points.size(); ++i)
        coords->point.set1Value(int(i), float(points[i].x), float(points[i].y), float(points[i].z));
    lines->addChild(coords);
    auto* set = new SoIndexedLineSet;
    std::vector<int> index;
    for (const auto& line : polylines) {
        for (int v : line)
            if (v >= 0 && v < int(points.size())) index.push_back(v);
        index.push_back(-1);
    }
    set->coordIndex.setValues(0, int(index.size()), index.data());
    lines->addChild(set);
    return lines;
}

}  // namespace

// --- the backup ---

CollisionShowBackup::CollisionShowBackup(CCollisionManager* owner, SoKAF_MainDoc* document)
    : engine(owner), doc(document) {}

CollisionShowBackup::~CollisionShowBackup() {
    for (auto& entry : saved) entry.first->unref();
    saved.clear();
}

int* CollisionShowBackup::Find(SoPath* path) {
    for (auto& entry : saved)
        if (ScnStoreTools::IsPathEqual(kafAsFull(entry.first), kafAsFull(path))) return &entry.second;
    return nullptr;
}

void CollisionShowBackup::Add(SoPath* path, int visibility) {
    SoPath* copy = path->copy();
    copy->ref();
    saved[copy] = visibility;
}

void CollisionShowBackup::Restore() {
    SoKAF_State* state = doc ? doc->getKAFState() : nullptr;
    if (!state) return;
    for (auto& entry : saved) state->setDocEleVisible(kafAsFull(entry.first), entry.second, true);
}

void CCollisionManager::SetSceneHooks(SceneHooks hooks) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    Hooks() = std::move(hooks);
}

// --- showing instances ---

bool CCollisionManager::EnterBusy() {
    int idle = 0;
    return m_bRunning.compare_exchange_strong(idle, 1);
}

void CCollisionManager::SetInsVisble(SoFullPath* path, int visible) {
    SoKAF_State* state = m_pDoc ? m_pDoc->getKAFState() : nullptr;
    if (!path || !state) return;
    const int v = state->getDocEleVisible(path);
    if (!m_pShowBackup->Find(path)) m_pShowBackup->Add(path, v);
    const bool current = v != 0;
    if ((visible != 0) != current) state->setDocEleVisible(path, visible ? -1 : 0, true);
}

void CCollisionManager::SetInsVisbleSteps(SoFullPath* path, int visible) {
    SetInsVisble(path, visible);
    auto it = m_mapInputIns.find(path);
    if (it == m_mapInputIns.end()) return;
    for (SoFullPath* child : it->second)
        if (child) SetInsVisbleSteps(child, visible);
}

namespace {

enum PathRelation { Apart, Same, Through };

// How a path (from its first component kit on) meets another: the same path, the start of the
// other (the other runs through it), or apart.
KAF_FULL_PATH_ACCESS PathRelation RelationOf(const SoFullPath* part, const SoFullPath* whole) {
    if (!part || !whole) return Apart;
    int first = -1;
    for (int i = 0; i < part->getLength() && first < 0; ++i)
        if (part->getNode(i)->isOfType(SoKAF_ComponentKit::getClassTypeId())) first = i;
    if (first < 0) return Apart;
    int start = -1;
    for (int i = 0; i < whole->getLength() && start < 0; ++i)
        if (whole->getNode(i) == part->getNode(first)) start = i;
    const int length = part->getLength() - first;
    if (start < 0 || whole->getLength() - start < length) return Apart;
    for (int k = 0; k < length; ++k)
        if (part->getNode(first + k) != whole->getNode(start + k)) return Apart;
    return whole->getLength() - start == length ? Same : Through;
}

// The component kits below node, not looking through component kits, each with the child indices
// that lead to it.
void ComponentsBelow(SoNode* node, std::vector<int>& way, std::vector<std::vector<int>>& out) {
    SoChildList* children = node ? node->getChildren() : nullptr;
    if (!children) return;
    for (int i = 0; i < children->getLength(); ++i) {
        SoNode* child = (*children)[i];
        way.push_back(i);
        if (child->isOfType(SoKAF_ComponentKit::getClassTypeId()))
            out.push_back(way);
        else
            ComponentsBelow(child, way, out);
        way.pop_back();
    }
}

}  // namespace

KAF_FULL_PATH_ACCESS void CCollisionManager::HideAllBut(SoFullPath* path,
                                                        const std::vector<SoFullPath*>& shown) {
    // Nothing is hidden in or below a shown path.
    for (SoFullPath* p : shown)
        if (RelationOf(p, path) != Apart) return;
    std::vector<int> way;
    std::vector<std::vector<int>> below;
    ComponentsBelow(path->getTail(), way, below);
    for (const std::vector<int>& indices : below) {
        auto* child = kafAsFull(path->copy());
        child->ref();
        for (int index : indices) child->append(index);
        bool same = false, through = false;
        for (SoFullPath* p : shown) {
            const PathRelation relation = RelationOf(child, p);
            same = same || relation == Same;
            through = through || relation == Through;
        }
        if (through && !same) {
            SetInsVisble(child, 1);
            HideAllBut(child, shown);
        } else if (!same) {
            SetInsVisble(child, 0);
        }
        child->unref();
    }
}

KAF_FULL_PATH_ACCESS void CCollisionManager::ShowIns(SoFullPath* path, bool steps) {
    if (!m_pDoc || !path) return;
    if (steps)
        SetInsVisbleSteps(path, 1);
    else
        SetInsVisble(path, 1);
    for (int i = path->getLength() - 2; i >= 0; --i) {
        if (!path->getNode(i)->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        auto* prefix = kafAsFull(path->copy(0, i + 1));
        prefix->ref();
        SetInsVisble(prefix, 1);
        prefix->unref();
    }
}

void CCollisionManager::ShowIns(int mode) {
    if (!m_pDoc || !EnterBusy()) return;
    m_bShowAllIns = mode;
    // What the display before hid shows again; then only what this one shows stays: every
    // instance that is none of its paths and that none of them runs through is hidden.
    m_pShowBackup->Restore();
    std::vector<SoFullPath*> shown;
    if (mode == 1) {
        for (auto& entry : m_mapInputIns) shown.push_back(entry.first);
    } else if (m_bShowAllResult) {
        for (auto& r : m_arrResult)
            for (SoFullPath* p : {r.pPath1, r.pPath2})
                if (p) shown.push_back(p);
    } else if (m_nCurResult >= 0 && m_nCurResult < GetResultCount()) {
        for (SoFullPath* p : {m_arrResult[m_nCurResult].pPath1, m_arrResult[m_nCurResult].pPath2})
            if (p) shown.push_back(p);
    }
    auto* top = new SoPath;
    top->ref();
    if (SoKAF_ComponentKit* proto = m_pDoc->getTopPrototype()) {
        if (ScnStoreTools::StrPathToSoPath(proto, "", *top) == 0 && top->getLength() > 0)
            HideAllBut(kafAsFull(top), shown);
    }
    SbXfBox3f box;
    if (mode == 1) {
        for (auto& entry : m_mapInputIns) ShowIns(entry.first, false);
        box = GetAllInputInsBoundingBox();
    } else if (m_bShowAllResult) {
        SoPathList paths;
        for (auto& r : m_arrResult) {
            ShowIns(r.pPath1, true);
            ShowIns(r.pPath2, true);
            if (r.pPath1) paths.append(r.pPath1);
            if (r.pPath2) paths.append(r.pPath2);
        }
        box = XfBoxOfPaths(paths);
    } else if (m_nCurResult >= 0 && m_nCurResult < GetResultCount()) {
        _collisionResult& r = m_arrResult[m_nCurResult];
        ShowIns(r.pPath1, true);
        ShowIns(r.pPath2, true);
        box = GetResultInsPairBoundingBox(&r);
    }
    if (m_pfnShowInsCB && !box.isEmpty()) m_pfnShowInsCB(box, m_pShowInsCBData);
    top->unref();
    LeaveBusy();
}

// --- clearing ---

void CCollisionManager::RemoveRootChildren(const char* name) {
    if (!m_pRoot) return;
    for (int i = m_pRoot->getNumChildren() - 1; i >= 0; --i)
        if (m_pRoot->getChild(i)->getName() == name) m_pRoot->removeChild(i);
}

void CCollisionManager::RemoveSectionPlane() {
    if (!m_pClipPlaneKit) return;
    m_pDoc->deselect(m_pClipPlaneKit);
    DeleteSectionPlane(m_pDoc, m_pClipPlaneKit);
    m_pClipPlaneKit->unref();
    m_pClipPlaneKit = nullptr;
    m_pDoc->deselectAll(1);
}

void CCollisionManager::ClearColisionTempNode(bool restore) {
    if (!m_pDoc) return;
    DeleteClipNodes(m_pDoc);
    RemoveRootChildren(kBoxGroup);
    RemoveRootChildren(kLineGroup);
    RemoveRootChildren(kFaceGroup);
    RemoveSectionPlane();
    SoKAF_State* state = m_pDoc->getKAFState();
    if (restore && state) {
        m_pShowBackup->Restore();
        state->setClipPlane(nullptr);
    }
}

// --- whole displays ---

void CCollisionManager::ShowAllWithoutClear() {
    m_bShowAllResult = 1;
    if (m_nCurResult < 0 || m_nCurResult >= GetResultCount()) return;
    ShowClipPlane(m_bShowClipPlane);
    ShowCutFace(m_bShowCutFace);
    ShowEdge(m_bShowEdge);
    ShowCutLine(m_bShowCutLine);
}

void CCollisionManager::ShowAll() {
    ClearColisionTempNode(false);
    ShowAllWithoutClear();
    if (m_nCurResult >= 0 && m_nCurResult < GetResultCount()) ShowIns(1);
}

void CCollisionManager::ShowCurrent() {
    ClearColisionTempNode(false);
    m_bShowAllResult = 0;
    ShowClipPlane(m_bShowClipPlane);
    ShowCutFace(m_bShowCutFace);
    ShowEdge(m_bShowEdge);
    ShowCutLine(m_bShowCutLine);
    ShowIns(m_bShowAllIns);
}

void CCollisionManager::ShowPre() {
    const int n = GetResultCount();
    if (n == 0) return;
    m_nCurResult = m_nCurResult - 1 < 0 ? n - 1 : m_nCurResult - 1;
    ShowCurrent();
}

void CCollisionManager::ShowNext() {
    const int n = GetResultCount();
    if (n == 0) return;
    m_nCurResult = m_nCurResult + 1 >= n ? 0 : m_nCurResult + 1;
    ShowCurrent();
}

std::vector<_collisionResult*> CCollisionManager::ShownResults() {
    std::vector<_collisionResult*> shown;
    if (m_bShowAllResult) {
        for (auto& r : m_arrResult) shown.push_back(&r);
    } else if (m_nCurResult >= 0 && m_nCurResult < GetResultCount()) {
        shown.push_back(&m_arrResult[m_nCurResult]);
    }
    return shown;
}

// --- the four displays, each holding the busy flag while it works ---

void CCollisionManager::ShowEdge(int on) {
    if (!EnterBusy()) return;
    m_bShowEdge = on;
    DoShowEdge(on);
    LeaveBusy();
}
void CCollisionManager::ShowCutLine(int on) {
    if (!EnterBusy()) return;
    m_bShowCutLine = on;
    DoShowCutLine(on);
    LeaveBusy();
}
void CCollisionManager::ShowCutFace(int on) {
    if (!EnterBusy()) return;
    m_bShowCutFace = on;
    DoShowCutFace(on);
    LeaveBusy();
}
void CCollisionManager::ShowClipPlane(int on) {
    if (!EnterBusy()) return;
    m_bShowClipPlane = on;
    DoShowClipPlane(on);
    LeaveBusy();
}

void CCollisionManager::DoShowEdge(int on) {
    // A new display replaces the one shown before rather than drawing it twice.
    RemoveRootChildren(kBoxGroup);
    if (!on) return;
    if (!m_pRoot) return;
    auto* group = new SoSeparator;
    group->setName(kBoxGroup);
    m_pRoot->addChild(group);
    for (_collisionResult* r : ShownResults()) ShowResultBoundingBox(r, group);
}

void CCollisionManager::ShowResultBoundingBox(_collisionResult* result, SoSeparator* parent) {
    CreateBoundingBox(GetResultBoundingBox(result), parent);
}

void CCollisionManager::CreateBoundingBox(const SbBox3f& box, SoSeparator* parent) {
    if (!m_pDoc || !parent) return;
    auto* sep = new SoSeparator;
    sep->renderCaching = SoSeparator::OFF;
    sep->boundingBoxCaching = SoSeparator::OFF;
    sep->setName("BoundingBox");
    parent->addChild(sep);
    if (box.isEmpty()) return;
    const SbVec3f lo = box.getMin(), hi = box.getMax();
    const std::vector<_vtx> p = {
        {lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {lo[0], hi[1], lo[2]}, {lo[0], lo[1], hi[2]},
        {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], lo[2]},
    };
    std::vector<std::vector<int>> edges = {{0, 1, -1}, {0, 2, -1}, {0, 3, -1},
                                           {4, 5, -1}, {4, 6, -1}, {4, 7, -1}};
    auto near = [](double a, double b) { return std::abs(a - b) <= 0.001; };
    for (int o = 1; o <= 3; ++o) {
        for (int i = 5; i <= 7; ++i) {
            const int same =
                int(near(p[o].x, p[i].x)) + int(near(p[o].y, p[i].y)) + int(near(p[o].z, p[i].z));
            if (same >= 2) edges.push_back({o, i, -1});
        }
    }
    sep->addChild(Lines(p, edges, SbColor(1, 0, 0), 1));
}

void CCollisionManager::DoShowCutLine(int on) {
    // A new display replaces the one shown before rather than drawing it twice.
    RemoveRootChildren(kLineGroup);
    if (!on) return;
    if (!m_pRoot) return;
    auto* group = new SoSeparator;
    group->ref();
    group->setName(kLineGroup);
    m_pRoot->addChild(group);
    for (_collisionResult* r : ShownResults()) {
        if (r->vecCrossPnt.empty() || r->vecCrossLine.empty()) continue;
        group->addChild(Lines(r->vecCrossPnt, r->vecCrossLine, SbColor(1, 0, 0), 3));
    }
    group->unref();
}

void CCollisionManager::DoShowCutFace(int on) {
    // A new display replaces the one shown before rather than drawing it twice.
    RemoveRootChildren(kFaceGroup);
    if (!on) return;
    if (!m_pRoot) return;
    auto* group = new SoSeparator;
    group->setName(kFaceGroup);
    m_pRoot->addChild(group);
    for (_collisionResult* r : ShownResults()) {
        if (r->vecCutFaceIdx.size() < 3) continue;
        auto* kit = new SoKAF_MeshKit(m_pDoc->getKAFState(), nullptr, nullptr);
        kit->ref();
        kit->setMeshIsAlwaysShowFront(1);
        _stlMesh mesh;
        mesh.vertices = r->vecCutFaceVtx;
        mesh.indices.assign(r->vecCutFaceIdx.begin(), r->vecCutFaceIdx.end());
        if (kit->serializeFromSTL_Mesh(mesh) == 0) {
            kit->setMeshColor(SbColor4f(1, 0, 1, 0.5f));
            group->addChild(kit);
        }
        kit->unref();
    }
}

void CCollisionManager::DoShowClipPlane(int on) {
    if (!on) {
        RemoveSectionPlane();
        return;
    }
    DeleteClipNodes(m_pDoc);
    if (SoKAF_State* state = m_pDoc->getKAFState()) {
        state->setCappingFlg(true);
        state->setClipPlane(nullptr);
    }
    if (m_nCurResult < 0 || m_nCurResult >= GetResultCount()) return;
    _collisionResult* r = &m_arrResult[m_nCurResult];
    const SbXfBox3f pair = GetResultInsPairBoundingBox(r);
    if (pair.isEmpty()) return;
    RemoveSectionPlane();
    SbVec3f t, s;
    SbRotation rot, so;
    pair.getTransform().getTransform(t, rot, s, so);
    const SbBox3f& own = pair;
    const SbVec3f c = own.getCenter();
    const SbBox3f scaled(c + (own.getMin() - c) * s[0], c + (own.getMax() - c) * s[0]);
    const SbBox3f clash = GetResultBoundingBox(r);
    const SbVec3f point = clash.isEmpty() ? SbVec3f(0, 0, 0) : clash.getCenter();
    const SceneHooks hooks = CurrentHooks();
    m_pClipPlaneKit = hooks.createSectionPlane
                          ? hooks.createSectionPlane(m_pDoc, scaled, point, SbVec3f(0, -1, 0))
                          : MakeSectionPlane(m_pDoc, scaled, point, SbVec3f(0, -1, 0));
    if (m_pClipPlaneKit) m_pClipPlaneKit->ref();
}

// --- boxes ---

SbBox3f CCollisionManager::GetResultBoundingBox(_collisionResult* r) {
    SbBox3f box(r->fBoxMin[0], r->fBoxMin[1], r->fBoxMin[2], r->fBoxMax[0], r->fBoxMax[1], r->fBoxMax[2]);
    SbVec3f size = SbVec3f(r->fBoxMax[0], r->fBoxMax[1], r->fBoxMax[2]) -
                   SbVec3f(r->fBoxMin[0], r->fBoxMin[1], r->fBoxMin[2]);
    if (!size.equals(SbVec3f(0, 0, 0), 0.001f)) return box;
    SbVec3f lo(0, 0, 0), hi(0, 0, 0);
    if (m_bExact) {
        bool first = true;
        auto extend = [&](const _vtx& v) {
            const SbVec3f p(float(v.x), float(v.y), float(v.z));
            if (first) {
                lo = hi = p;
                first = false;
                return;
            }
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        };
        for (const _vtx& v : r->vecCutFaceVtx) extend(v);
        for (const _vtx& v : r->vecCrossPnt) extend(v);
    } else {
        SoPathList one, two;
        if (r->pPath1) one.append(r->pPath1);
        if (r->pPath2) two.append(r->pPath2);
        const SbBox3f a = BoxOfPaths(one), b = BoxOfPaths(two);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::max(a.getMin()[k], b.getMin()[k]);
            hi[k] = std::min(a.getMax()[k], b.getMax()[k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        r->fBoxMin[k] = lo[k];
        r->fBoxMax[k] = hi[k];
    }
    return SbBox3f(lo, hi);
}

SbXfBox3f CCollisionManager::GetResultInsPairBoundingBox(_collisionResult* r) {
    if (!r) return SbXfBox3f();
    SoPathList paths;
    if (r->pPath1) paths.append(r->pPath1);
    if (r->pPath2) paths.append(r->pPath2);
    return XfBoxOfPaths(paths);
}

SbXfBox3f CCollisionManager::GetResultInsPairBoundingBox(int index) {
    if (index < 0 || index >= GetResultCount()) return SbXfBox3f();
    return GetResultInsPairBoundingBox(&m_arrResult[index]);
}

SbXfBox3f CCollisionManager::GetAllInputInsBoundingBox() {
    SoPathList paths;
    for (auto& entry : m_mapInputIns) paths.append(entry.first);
    return XfBoxOfPaths(paths);
}
