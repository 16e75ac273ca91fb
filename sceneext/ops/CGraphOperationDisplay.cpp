// Instance visibility, transparency, colour, deletion, placement, camera zoom and welds.

#include <Inventor/SbImage.h>
#include <Inventor/SbLine.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/lists/SbStringList.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <memory>
#include <string>

#include "CGraphOperation.h"
#include "CGraphOperationP.h"
#include "CStringTable.h"
#include "Mox_FileCheck.h"
#include "Mox_PMI.h"
#include "Mox_Picture.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoKAF_State.h"
#include "doc/ComponentKitLookup.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_WeldKit.h"
#include "pmi/SoKAF_FdtKit.h"

using kolta::platform::Text;

using namespace graphops;

namespace {

SoKAF_State* StateOf(SoKAF_MainDoc* doc) {
    return doc ? doc->getKAFState() : nullptr;
}

// Shows by dropping the path's entry, hides by storing 0.
void StorePathVisibility(SoKAF_State* state, SoPath* path, bool show) {
    state->setDocEleVisible(kafAsFull(path), show ? -1 : 0, true);
}

// One step of the recursive visibility: 1 drops an entry, anything else hides a path without one.
// An explicit shown entry (as read from the model) is hidden too, so that hiding always hides.
void ApplyVisibilityStep(SoKAF_State* state, SoPath* path, int visibility) {
    const int stored = state->getDocEleVisible(kafAsFull(path));
    if (visibility == 1) {
        if (stored != -1) state->setDocEleVisible(kafAsFull(path), -1, true);
    } else if (stored != 0) {
        state->setDocEleVisible(kafAsFull(path), 0, true);
    }
}

SbMatrix OwnPlacement(SoNode* tail) {
    SbMatrix placement = SbMatrix::identity();
    SoKAF_ComponentKit* component = AsComponent(tail);
    if (!component) return placement;
    if (SoTransform* transform = component->getTrans(false))
        placement.setTransform(transform->translation.getValue(), transform->rotation.getValue(),
                               transform->scaleFactor.getValue());
    return placement;
}

SbVec3f ScaleOf(const SbMatrix& matrix) {
    SbVec3f translation, scale;
    SbRotation rotation, scaleOrientation;
    matrix.getTransform(translation, rotation, scale, scaleOrientation);
    return scale;
}

bool IsOrthographic(SoCamera* camera) {
    return camera->isOfType(SoOrthographicCamera::getClassTypeId());
}

// The distance at which a perspective view shows the height.
float FocalForHeight(SoCamera* camera, float height) {
    const float angle = static_cast<SoPerspectiveCamera*>(camera)->heightAngle.getValue();
    return height / (2.0f * std::tan(angle / 2.0f));
}

// The PMI kit a node is, or null.
SoKAF_EntityKit* AsPmiKit(SoNode* node) {
    if (!node || !node->isOfType(SoKAF_EntityKit::getClassTypeId())) return nullptr;
    auto* entity = static_cast<SoKAF_EntityKit*>(node);
    SoKAF_NodeKit* owner = entity->getNodeKit();
    return owner && owner->getNodeEnt() == entity && PmiOfNodeKit(owner) ? entity : nullptr;
}

// The overriding material of a PMI kit, made when the kit has none.
SoMaterial* PmiKitMaterial(SoKAF_EntityKit* entity) {
    SoMaterial* material = entity->getMaterial();
    if (!material) {
        material = new SoMaterial;
        material->ambientColor = SbColor(0.1f, 0.1f, 0.1f);
        material->specularColor = SbColor(0.7f, 0.7f, 0.7f);
        material->emissiveColor = SbColor(0.1f, 0.1f, 0.1f);
        material->shininess = 0.2f;
        material->transparency = 0.0f;
        material->setOverride(TRUE);
        entity->setMaterial(material);
    }
    return material;
}

// The material of the PMI a key names below the path's prototype; null when the key or path
// names no PMI with a kit.
SoMaterial* PmiMaterial(SoKAF_MainDoc* doc, const std::string& shortPath, const std::string& target) {
    std::uint32_t id = 0;
    if (!CGraphOperation::ParsePMIKey(target, id)) return nullptr;
    SoKAF_NodeKit* kit = CGraphOperation::GetPMINodeKitById(doc, shortPath, id);
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    return entity ? PmiKitMaterial(entity) : nullptr;
}

// The short placement path of a scene path; "" (the active component) for null.
std::string ShortPathOf(const SoPath* path) {
    std::string text;
    CGraphOperation::GetNodePlcPath(path, text, false);
    return text;
}

// A PMI key fades the PMI below the path's prototype, an empty target the component.
bool ApplyTransparency(SoKAF_MainDoc* doc, const std::string& shortPath, SoKAF_ComponentKit* component,
                       const std::string& target, float transparency) {
    if (!target.empty()) {
        SoMaterial* material = PmiMaterial(doc, shortPath, target);
        if (material) material->transparency = transparency;
        return material != nullptr;
    }
    if (!component) return false;
    component->setInsTransparency(transparency);
    CGraphOperation::ModelChanged(doc);
    return true;
}

// A PMI key colours the PMI; an empty target colours the component, or with a negative
// component removes its colour.
bool ApplyColour(SoKAF_MainDoc* doc, const std::string& shortPath, SoKAF_ComponentKit* component,
                 const std::string& target, const SbVec3f& colour) {
    if (!target.empty()) {
        SoMaterial* material = PmiMaterial(doc, shortPath, target);
        if (material) {
            material->diffuseColor = SbColor(colour);
            material->setOverride(TRUE);
        }
        return material != nullptr;
    }
    if (!component) return false;
    if (colour[0] >= 0 && colour[1] >= 0 && colour[2] >= 0)
        component->setInsColor(SbColor(colour), true);
    else
        component->removeColor();
    CGraphOperation::ModelChanged(doc);
    return true;
}

// Resolves a placement path that names an instance (not the top) and hands its scene path on.
template <typename Use>
bool WithInstancePath(SoKAF_MainDoc* doc, const std::string& plcPath, Use use) {
    doc = Doc(doc);
    std::string shortPath;
    if (!doc || !CanonicalShortPath(plcPath, shortPath) || shortPath.empty()) return false;
    SoPath* path = ResolveFromTop(doc, shortPath);
    if (!path) return false;
    use(doc, path);
    path->unref();
    return true;
}

template <typename Visit>
void ForEachWeld(SoKAF_ComponentKit* component, Visit visit) {
    if (!component) return;
    for (int i = 0; i < component->getNumWeld(); ++i) {
        SoNode* weld = component->getWeldByIndex(i);
        if (weld && weld->isOfType(SoKAF_WeldKit::getClassTypeId())) visit(static_cast<SoKAF_WeldKit*>(weld));
    }
}

}  // namespace

// ---- visibility ----

bool CGraphOperation::SetVisibilityByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath,
                                             const std::string& target, int visibility) {
    doc = Doc(doc);
    if (!doc) return false;
    if (!target.empty()) {
        std::uint32_t id = 0;
        return ParsePMIKey(target, id) && SetPMIVisibility(doc, plcPath, id, visibility);
    }
    SoPath* path = ResolveFromTop(doc, plcPath);
    if (!path) return false;
    StorePathVisibility(StateOf(doc), path, visibility != 0);
    path->unref();
    ModelChanged(doc);
    return true;
}

bool CGraphOperation::SetVisibilityBySoPath(SoKAF_MainDoc* doc, SoPath* path, const std::string& target,
                                            int visibility) {
    doc = Doc(doc);
    if (!doc || !path || kafFullLength(path) == 0) return false;
    if (!target.empty()) {
        std::uint32_t id = 0;
        if (!ParsePMIKey(target, id)) return false;
        std::string plcPath;
        GetNodePlcPath(path, plcPath, false);
        return SetPMIVisibility(doc, plcPath, id, visibility);
    }
    StorePathVisibility(StateOf(doc), path, visibility != 0);
    ModelChanged(doc);
    return true;
}

void CGraphOperation::SetVisibilityBySoPath(SoKAF_MainDoc* doc, SoPath* path, int visibility) {
    doc = Doc(doc);
    if (!doc || !path || kafFullLength(path) == 0) return;
    ApplyVisibilityStep(StateOf(doc), path, visibility);
    ModelChanged(doc);
    SoKAF_ComponentKit* component = PrototypeOf(AsComponent(kafFullTail(path)));
    if (!component) return;
    for (int i = 0; i < component->getNumEleChildren(); ++i) {
        SoKAF_ComponentKit* child = AsComponent(component->getEleChild(i));
        if (!child) continue;
        if (SoPath* below = PathBelow(path, child)) {
            SetVisibilityBySoPath(doc, below, visibility);
            below->unref();
        }
    }
}

void CGraphOperation::SetParentVisibility(SoKAF_MainDoc* doc, SoPath* path, int) {
    doc = Doc(doc);
    if (!doc || !path) return;
    SoKAF_State* state = StateOf(doc);
    for (int i = kafFullLength(path) - 2; i >= 1; --i) {
        if (!IsInstance(path->getNode(i))) continue;
        SoPath* parent = path->copy(0, i + 1);
        parent->ref();
        if (state->getDocEleVisible(kafAsFull(parent)) != -1)
            state->setDocEleVisible(kafAsFull(parent), -1, true);
        parent->unref();
    }
    ModelChanged(doc);
}

void CGraphOperation::SetInsVisibility(SoKAF_MainDoc* doc, int visibility) {
    doc = Doc(doc);
    if (!doc) return;
    SoKAF_State* state = StateOf(doc);
    for (SoPath* path : AllComponentPaths(doc)) {
        if (IsInstance(kafFullTail(path))) ApplyVisibilityStep(state, path, visibility);
        path->unref();
    }
    ModelChanged(doc);
    if (visibility != 0 || doc->getNumSelected() == 0) return;
    for (int i = 0; i < doc->getNumSelected(); ++i) {
        SoPath* selected = doc->getPath(i);
        if (!selected) continue;
        SetParentVisibility(doc, selected, 1);
        SetVisibilityBySoPath(doc, selected, 1);
    }
}

void CGraphOperation::SetSelectedInsVisibility(SoKAF_MainDoc* doc, int visibility) {
    doc = Doc(doc);
    if (!doc || doc->getNumSelected() == 0) return;
    for (int i = 0; i < doc->getNumSelected(); ++i) {
        SoPath* selected = doc->getPath(i);
        if (selected && IsInstance(kafFullTail(selected))) SetVisibilityBySoPath(doc, selected, visibility);
    }
    doc->deselectAll(1);
}

void CGraphOperation::SetInsIsolate(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    if (doc && doc->getNumSelected() > 0 && doc->getActiveComp()) SetInsVisibility(doc, 0);
}

// ---- transparency and colour ----

bool CGraphOperation::SetTransparencyByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath,
                                               const std::string& target, float transparency) {
    doc = Doc(doc);
    std::string shortPath;
    if (!doc || !CanonicalShortPath(plcPath, shortPath)) return false;
    return ApplyTransparency(doc, shortPath, target.empty() ? GetChildByPath(doc, shortPath) : nullptr,
                             target, transparency);
}

bool CGraphOperation::SetTransparencyBySoPath(SoKAF_MainDoc* doc, SoPath* path, const std::string& target,
                                              float transparency) {
    doc = Doc(doc);
    return doc &&
           ApplyTransparency(doc, ShortPathOf(path), GetAssyNodeFromFullPath(path), target, transparency);
}

bool CGraphOperation::SetTransBySoPath(SoKAF_MainDoc* doc, SoPath* path, float transparency) {
    SoNode* tail = path && kafFullLength(path) > 0 ? kafFullTail(path) : nullptr;
    if (SoKAF_EntityKit* pmiKit = AsPmiKit(tail)) {
        PmiKitMaterial(pmiKit)->transparency = transparency;
        return true;
    }
    SoKAF_ComponentKit* component = AsComponent(tail);
    if (!component) return false;
    component->setInsTransparency(transparency);
    ModelChanged(doc);
    return true;
}

void CGraphOperation::SetSelectedInsTrans(SoKAF_MainDoc* doc, float transparency) {
    doc = Doc(doc);
    if (!doc) return;
    for (int i = 0; i < doc->getNumSelected(); ++i) SetTransBySoPath(doc, doc->getPath(i), transparency);
}

bool CGraphOperation::SetColorByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath,
                                        const std::string& target, const SbVec3f& colour) {
    doc = Doc(doc);
    std::string shortPath;
    if (!doc || !CanonicalShortPath(plcPath, shortPath)) return false;
    return ApplyColour(doc, shortPath, target.empty() ? GetChildByPath(doc, shortPath) : nullptr, target,
                       colour);
}

bool CGraphOperation::SetColorBySoPath(SoKAF_MainDoc* doc, SoPath* path, const std::string& target,
                                       const SbVec3f& colour) {
    doc = Doc(doc);
    return doc && ApplyColour(doc, ShortPathOf(path), GetAssyNodeFromFullPath(path), target, colour);
}

void CGraphOperation::SetColorBySoPath(SoKAF_MainDoc* doc, SoPath* path, const SbColor& colour) {
    SoKAF_ComponentKit* component = GetAssyNodeFromFullPath(path);
    if (!component) return;
    component->setInsColor(colour, true);
    ModelChanged(doc);
}

void CGraphOperation::SetSelectedInsColor(SoKAF_MainDoc* doc, const std::uint32_t* value) {
    doc = Doc(doc);
    if (!doc || !value || doc->getNumSelected() == 0) return;
    const SbColor colour((*value & 0xff) / 255.0f, ((*value >> 8) & 0xff) / 255.0f,
                         ((*value >> 16) & 0xff) / 255.0f);
    for (int i = 0; i < doc->getNumSelected(); ++i) SetColorBySoPath(doc, doc->getPath(i), colour);
}

// ---- deletion ----

bool CGraphOperation::DelInsByPlcPath(SoKAF_MainDoc* doc, const std::string& shortPath) {
    doc = Doc(doc);
    std::string canonical;
    if (!doc || shortPath.empty() || !CanonicalShortPath(shortPath, canonical) || canonical.empty())
        return false;
    const std::size_t bar = canonical.rfind('|');
    const std::string parentPath = bar == std::string::npos ? std::string() : canonical.substr(0, bar);
    const std::string idText = bar == std::string::npos ? canonical : canonical.substr(bar + 1);
    SoKAF_ComponentKit* parent = PrototypeOf(GetChildByPath(doc, parentPath));
    if (!parent) return false;
    const auto plcId = static_cast<unsigned int>(std::stoul(idText, nullptr, 16));
    if (!parent->getChildByPLCID(plcId) || parent->removeInsChildViaPLCID(plcId) != 0) return false;
    ModelChanged(doc);
    return true;
}

void CGraphOperation::DelSelectedIns(SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    if (!doc || doc->getNumSelected() == 0) return;
    if (!m_pYesNoPrompt || !m_pYesNoPrompt(Text(L"是否要删除选中装配?", L"Delete the selected parts?")))
        return;
    std::vector<std::string> paths;
    for (int i = 0; i < doc->getNumSelected(); ++i) {
        SoPath* selected = doc->getPath(i);
        if (!GetAssyNodeFromFullPath(selected)) continue;
        std::string text;
        GetNodePlcPath(selected, text, false);
        paths.push_back(text);
    }
    // Removing a kit may drop the selection that holds its path: collect the texts first.
    doc->deselectAll(1);
    for (const std::string& text : paths) DelInsByPlcPath(doc, text);
}

// ---- matrices and points ----

bool CGraphOperation::GetInsMatrixByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath, SbMatrix& matrix,
                                            bool world, bool user) {
    matrix = SbMatrix::identity();
    return WithInstancePath(doc, plcPath, [&](SoKAF_MainDoc* d, SoPath* path) {
        GetInsMatrixBySoPath(d, path, matrix, world, user);
    });
}

void CGraphOperation::GetInsMatrixBySoPath(SoKAF_MainDoc* doc, SoPath* path, SbMatrix& matrix, bool world,
                                           bool user) {
    matrix = SbMatrix::identity();
    doc = Doc(doc);
    if (!doc || !path || kafFullLength(path) == 0) return;
    if (doc->getActiveComp() != doc->getTopPrototype()) return;
    SoKAF_State* state = StateOf(doc);
    if (world) {
        SoKAF_GetMatrixAction action(state->getViewportRegion());
        action.setWithUserMatrixFlg(user ? 1 : 0);
        action.apply(path);
        matrix = action.getMatrix();
        return;
    }
    matrix = OwnPlacement(kafFullTail(path));
    SbMatrix displacement;
    if (user && AsComponent(kafFullTail(path)) && state->getUserMatrix(kafAsFull(path), displacement))
        matrix = displacement * matrix;
}

bool CGraphOperation::SetInsMatrixByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath,
                                            const SbMatrix& matrix, bool user, bool unused) {
    return WithInstancePath(doc, plcPath, [&](SoKAF_MainDoc* d, SoPath* path) {
        SetInsMatrixBySoPath(d, path, matrix, user, unused);
    });
}

void CGraphOperation::SetInsMatrixBySoPath(SoKAF_MainDoc* doc, SoPath* path, const SbMatrix& matrix,
                                           bool user, bool) {
    doc = Doc(doc);
    if (!doc || !path || kafFullLength(path) == 0) return;
    SoKAF_State* state = StateOf(doc);
    if (user) {
        const SbMatrix own = OwnPlacement(kafFullTail(path));
        SbMatrix wanted = matrix;
        const SbVec3f ownScale = ScaleOf(own), wantedScale = ScaleOf(wanted);
        if (!ownScale.equals(wantedScale, 0.00001f) && wantedScale[0] != 0.0f) {
            SbMatrix keep;
            keep.setScale(ownScale[0] / wantedScale[0]);
            wanted = wanted * keep;
        }
        state->setUserMatrix(kafAsFull(path), wanted * own.inverse(), true);
        return;
    }
    // A displacement is the scene's; the placement itself is the model's.
    state->removeUserMat(kafAsFull(path), true);
    if (SoKAF_ComponentKit* component = AsComponent(kafFullTail(path))) {
        component->setMatrix(matrix, false);
        ModelChanged(doc);
    }
}

void CGraphOperation::PointLocalToWorld(SoKAF_MainDoc* doc, SoPath* path, SbVec3f& point) {
    SbMatrix matrix;
    GetInsMatrixBySoPath(doc, path, matrix, true, true);
    point = LocalPointToWorldPoint(matrix, point);
}

void CGraphOperation::PointWorldToLocal(SoKAF_MainDoc* doc, SoPath* path, SbVec3f& point) {
    SbMatrix matrix;
    GetInsMatrixBySoPath(doc, path, matrix, true, true);
    point = WorldPointToLocalPoint(matrix, point);
}

SbVec3f CGraphOperation::LocalPointToWorldPoint(const SbMatrix& matrix, const SbVec3f& point) {
    SbVec3f result;
    matrix.multVecMatrix(point, result);
    return result;
}

SbVec3f CGraphOperation::WorldPointToLocalPoint(const SbMatrix& matrix, const SbVec3f& point) {
    return LocalPointToWorldPoint(matrix.inverse(), point);
}

// ---- camera ----

void CGraphOperation::SetInitCameraHeight(float height) {
    m_InitCamHeight = height;
}
float CGraphOperation::GetInitCameraHeight() {
    return m_InitCamHeight;
}

SbVec3f CGraphOperation::GetCameraScaleFactor(SoCamera* camera, float value) {
    const float height = m_InitCamHeight;
    float zoom = 0.0f;
    if (camera) {
        if (IsOrthographic(camera)) {
            const float current = static_cast<SoOrthographicCamera*>(camera)->height.getValue();
            if (current != 0.0f) zoom = height / current;
        } else if (camera->focalDistance.getValue() != 0.0f) {
            zoom = FocalForHeight(camera, height) / camera->focalDistance.getValue();
        }
    }
    return SbVec3f(zoom, value > 0.00001f ? height * value : height, height);
}

void CGraphOperation::SetCameraScaleFactor(SoKAF_MainDoc* doc, SoCamera* camera, float factor) {
    if (!camera || factor == 0.0f) return;
    if (IsOrthographic(camera)) {
        static_cast<SoOrthographicCamera*>(camera)->height = m_InitCamHeight / factor;
        return;
    }
    SbVec3f direction;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
    const float distance = FocalForHeight(camera, m_InitCamHeight) / factor;
    const SbVec3f target = GetCameraTargetPnt(camera, doc);
    camera->position = target - distance * direction;
    camera->focalDistance = distance;
}

void CGraphOperation::GetCameraMatrix(SoCamera* camera, float matrix[4][4]) {
    if (!camera) return;
    SbMatrix rotation;
    camera->orientation.getValue().getValue(rotation);
    const SbVec3f position = camera->position.getValue();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) matrix[row][column] = rotation[row][column];
        matrix[row][3] = 0.0f;
        matrix[3][row] = position[row];
    }
    matrix[3][3] = 1.0f;
}

void CGraphOperation::SetCameraMatrix(SoCamera* camera, const float matrix[4][4]) {
    if (!camera) return;
    camera->position = SbVec3f(matrix[3][0], matrix[3][1], matrix[3][2]);
    SbMatrix rotation = SbMatrix::identity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) rotation[row][column] = matrix[row][column];
    camera->orientation = SbRotation(rotation);
}

SbVec3f CGraphOperation::GetCameraTargetPnt(SoCamera* camera, SoKAF_MainDoc* doc) {
    doc = Doc(doc);
    if (!camera || !doc) return SbVec3f(0, 0, 0);
    SbMatrix rotation;
    camera->orientation.getValue().getValue(rotation);
    const SbVec3f direction(-rotation[2][0], -rotation[2][1], -rotation[2][2]);
    const SbVec3f position = camera->position.getValue();
    if (!IsOrthographic(camera)) return position + camera->focalDistance.getValue() * direction;
    SoGetBoundingBoxAction box(StateOf(doc)->getViewportRegion());
    box.apply(doc);
    if (box.getBoundingBox().isEmpty()) return position + camera->focalDistance.getValue() * direction;
    const SbPlane plane(direction, box.getBoundingBox().getCenter());
    SbVec3f target;
    if (!plane.intersect(SbLine(position, position + 100.0f * direction), target))
        return position + camera->focalDistance.getValue() * direction;
    return target;
}

// ---- welds ----

void CGraphOperation::SetAllWeldsVisibity(SoKAF_MainDoc* doc, int visibility) {
    doc = Doc(doc);
    ForEachWeld(doc ? doc->getTopPrototype() : nullptr,
                [visibility](SoKAF_WeldKit* weld) { weld->setVisible(visibility != 0); });
}

void CGraphOperation::SetWeldsVisibity(std::uint32_t weldID, SoKAF_MainDoc* doc, int visibility) {
    doc = Doc(doc);
    ForEachWeld(doc ? doc->getTopPrototype() : nullptr, [weldID, visibility](SoKAF_WeldKit* weld) {
        if (weld->getID() == weldID) weld->setVisible(visibility != 0);
    });
}

bool CGraphOperation::HeightLightHandOrder(SoNode* selection, SoKAF_MainDoc* doc, const std::string&,
                                           std::uint32_t weldID, int clear) {
    doc = Doc(doc);
    if (!selection) selection = m_pActiveSceneGraph;
    if (!selection || !doc) return false;
    SoKAF_MainDoc* docSelection = selection->isOfType(SoKAF_MainDoc::getClassTypeId())
                                      ? static_cast<SoKAF_MainDoc*>(selection)
                                      : nullptr;
    SoSelection* plain = !docSelection && selection->isOfType(SoSelection::getClassTypeId())
                             ? static_cast<SoSelection*>(selection)
                             : nullptr;
    if (!docSelection && !plain) return false;
    if (clear == 1) {
        if (docSelection)
            docSelection->deselectAll(1);
        else
            plain->deselectAll();
    }
    bool selected = false;
    ForEachWeld(doc->getActiveComp(), [&](SoKAF_WeldKit* weld) {
        if ((weldID != 0 && (selected || weld->getID() != weldID))) return;
        if (docSelection)
            docSelection->select(weld);
        else
            plain->select(weld);
        selected = true;
    });
    return selected;
}

// ---- images ----

namespace {

bool IsPngFile(const std::wstring& file) {
    const std::size_t dot = file.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    std::wstring extension = file.substr(dot + 1);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towupper(c));
    return extension == L"PNG";
}

// Reads the image into the picture; a file that cannot be read leaves it without pixels.
void ReadPixels(const std::wstring& file, Mox_Picture& picture) {
    // Nothing there (a name looked for in the scene's folders) or a regular file: a named pipe or
    // a device is never read.
    std::string special;
    if (!Mox_FileCheck::CanWriteFile(Mox_Platform::WStringToPath(file).native(), special)) {
        std::fprintf(stderr, "Kolta: %s\n", special.c_str());
        return;
    }
    SbImage image;
    const SbStringList& directories = SoInput::getDirectories();
    if (!image.readFile(SbString(Mox_Platform::WStringToPath(file).c_str()), directories.getArrayPtr(),
                        directories.getLength()))
        return;
    SbVec2s size;
    int components = 0;
    const unsigned char* bytes = image.getValue(size, components);
    picture.SetActualWidth(size[0]);
    picture.SetActualHeight(size[1]);
    picture.SetNC(components);
    const std::size_t count = static_cast<std::size_t>(size[0]) * size[1] * components;
    if (!bytes || count == 0) return;
    // The stored count is padded up to a multiple of 4: copy the image's bytes into a zeroed
    // buffer of that size rather than reading past the image.
    std::vector<unsigned char> padded((count + 3) / 4 * 4, 0);
    std::copy(bytes, bytes + count, padded.begin());
    picture.SetData(static_cast<std::uint32_t>(padded.size()), padded.data());
}

}  // namespace

SoKAF_NodeKit* CGraphOperation::CreateImageNode(SoKAF_MainDoc* doc, const SbVec2f& location,
                                                const std::wstring& file, const std::wstring& name, int width,
                                                int height, double verticalScale, bool embed) {
    doc = Doc(doc);
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    SoKAF_NodeKit* root = active ? active->getRootNode() : nullptr;
    Mox_ProtoType* proto = active ? active->getMoxProto() : nullptr;
    if (!root || !proto) return nullptr;

    auto* picture = new Mox_Picture;
    picture->SetType(IsPngFile(file) ? 3 : 1);
    picture->SetPictureSavePath(file);
    picture->SetLocation(MOX_PNT32{location[0], location[1], 0});
    picture->SetDisplayWidth(static_cast<float>(width));
    picture->SetDisplayHeight(static_cast<float>(height));
    picture->SetScaleY(static_cast<float>(verticalScale));
    if (embed) ReadPixels(file, *picture);
    picture->SetPictureSaveStyle(embed ? MoxPicSavePixels : MoxPicSavePathOnly);

    auto pmi = std::make_unique<Mox_PMI>(proto);
    pmi->SetType(MoxPMIImage);
    pmi->SetParallelScreen(true);
    pmi->SetFix(true);
    pmi->SetName(name);
    pmi->AddPicture(picture);
    if (!embed) {
        // The scene-only image: a PMI kit built from the PMI without keeping it; the model is
        // untouched and the PMI goes when this returns.
        SoKAF_NodeKit* kit =
            SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, root, nullptr, KAF_TYPE_NO_SUBTYPE);
        SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
        if (entity && entity->isOfType(SoKAF_FdtKit::getClassTypeId()))
            static_cast<SoKAF_FdtKit*>(entity)->initData(pmi.get(), false);
        return kit;
    }
    pmi->SetOldVersion(true);
    if (pmi->RegisterID(0) != MOX_SUCCESS) return nullptr;
    Mox_PMI* added = pmi.get();
    if (proto->AddPMI(added) != MOX_SUCCESS) return nullptr;
    pmi.release();
    return SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, root, added->GetNode(), KAF_TYPE_NO_SUBTYPE);
}
