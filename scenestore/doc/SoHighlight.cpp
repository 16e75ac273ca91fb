#include "doc/SoHighlight.h"

#include <Inventor/C/tidbits.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoCullElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoShapeHintsElement.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/misc/SoCallbackList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>

#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_StateElement.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"

namespace {

// One search action for the node searches of every highlight node.
SoSearchAction* nodeSearch = nullptr;

void deleteNodeSearch() {
    delete nodeSearch;
    nodeSearch = nullptr;
}

bool passesThrough(const SoPath* path, const SoNode* node) {
    const int length = kafFullLength(path);
    for (int i = 0; i < length; ++i)
        if (path->getNode(i) == node) return true;
    return false;
}

bool isButton(const SoMouseButtonEvent* event, int first, int last) {
    const int button = event->getButton();
    return button >= first && button <= last;
}

// Whether the action is the filled-highlight render action in a pass along paths after the
// scene: the paths that kits collected for drawing late, or the selection tint and the
// pre-highlight. These are cut by the clip planes as the scene was.
bool isRedrawingCollectedPaths(SoGLRenderAction* action) {
    if (!action->isOfType(SoFilledHighlightRenderAction::getClassTypeId())) return false;
    const auto* filled = static_cast<SoFilledHighlightRenderAction*>(action);
    return filled->isRenderingVariableEntPaths() || filled->isHeightlighting() > 0;
}

}  // namespace

KAF_NODE_SOURCE(SoHighlight);

void SoHighlight::initClass() {
    KAF_NODE_INIT_CLASS(SoHighlight, SoSelection);
}

SoHighlight::SoHighlight()
    : appliedClip(new AppliedClip{this, {}}),
      highlightCBList(new SoCallbackList),
      dehighlightCBList(new SoCallbackList),
      highlightStartCBList(new SoCallbackList),
      highlightFinishCBList(new SoCallbackList) {
    KAF_NODE_CONSTRUCTOR(SoHighlight);
    setPickMatching(0);
}

SoHighlight::~SoHighlight() {
    delete appliedClip;
    delete highlightCBList;
    delete dehighlightCBList;
    delete highlightStartCBList;
    delete highlightFinishCBList;
    if (lastMovePath) lastMovePath->unref();
}

// --- highlight list ---

SoPath* SoHighlight::copyFromThisPath(const SoPath* path) const {
    if (!path) return nullptr;
    const int length = kafFullLength(path);
    for (int i = 0; i < length; ++i)
        if (path->getNode(i) == this) return path->copy(i);
    return nullptr;
}

SoPath* SoHighlight::searchNode(SoNode* node) const {
    if (!node) return nullptr;
    if (!nodeSearch) {
        nodeSearch = new SoSearchAction;
        cc_coin_atexit(&deleteNodeSearch);
    }
    nodeSearch->reset();
    nodeSearch->setNode(node);
    nodeSearch->setInterest(SoSearchAction::FIRST);
    nodeSearch->apply(const_cast<SoHighlight*>(this));
    SoPath* found = nodeSearch->getPath();
    if (found) found->ref();
    nodeSearch->reset();
    return found;
}

int SoHighlight::findHighlightPath(const SoPath* path) const {
    if (!path) return -1;
    for (int i = 0; i < highlightList.getLength(); ++i)
        if (*highlightList[i] == *path) return i;
    return -1;
}

void SoHighlight::invokeChange() {
    changeCBList->invokeCallbacks(this);
}

void SoHighlight::addHighlightPath(SoPath* path) {
    highlightList.append(path);
    highlightCBList->invokeCallbacks(path);
    invokeChange();
}

void SoHighlight::removeHighlightPath(int index) {
    SoPath* path = highlightList[index];
    path->ref();
    highlightList.remove(index);
    dehighlightCBList->invokeCallbacks(path);
    invokeChange();
    path->unref();
}

void SoHighlight::highlight(const SoPath* path) {
    SoPath* own = copyFromThisPath(path);
    if (!own) return;
    own->ref();
    if (findHighlightPath(own) < 0) addHighlightPath(own);
    own->unref();
}

void SoHighlight::highlight(SoNode* node) {
    SoPath* found = searchNode(node);
    if (!found) return;
    if (findHighlightPath(found) < 0) addHighlightPath(found);
    found->unref();
}

void SoHighlight::dehighlight(const SoPath* path) {
    const int index = findHighlightPath(path);
    if (index >= 0) removeHighlightPath(index);
}

void SoHighlight::dehighlight(SoNode* node) {
    SoPath* found = searchNode(node);
    if (!found) return;
    dehighlight(found);
    found->unref();
}

void SoHighlight::dehighlight(int index) {
    if (index >= 0 && index < highlightList.getLength()) removeHighlightPath(index);
}

void SoHighlight::deHighlightAll() {
    for (int i = highlightList.getLength() - 1; i >= 0; --i) removeHighlightPath(i);
}

SbBool SoHighlight::isHighlighted(const SoPath* path) const {
    if (!path) return FALSE;
    if (path->getHead() == this) return findHighlightPath(path) >= 0;
    SoPath* own = copyFromThisPath(path);
    if (!own) return FALSE;
    own->ref();
    const bool found = findHighlightPath(own) >= 0;
    own->unref();
    return found;
}

SbBool SoHighlight::isHighlighted(SoNode* node) const {
    SoPath* found = searchNode(node);
    if (!found) return FALSE;
    const bool highlighted = findHighlightPath(found) >= 0;
    found->unref();
    return highlighted;
}

void SoHighlight::invokeHighlightPolicy(SoPath* path, int) {
    performSingleHighlight(path);
}

void SoHighlight::performSingleHighlight(SoPath* path) {
    SoPath* own = path ? copyFromThisPath(path) : nullptr;
    if (own) own->ref();
    bool present = false;
    for (int i = highlightList.getLength() - 1; i >= 0; --i) {
        if (own && *highlightList[i] == *own)
            present = true;
        else
            removeHighlightPath(i);
    }
    if (own && !present) addHighlightPath(own);
    if (own) own->unref();
}

// --- callbacks ---

void SoHighlight::addSelectionCallback(SoSelectionPathCB* f, void* userData) {
    highlightCBList->addCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
void SoHighlight::removeSelectionCallback(SoSelectionPathCB* f, void* userData) {
    highlightCBList->removeCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
void SoHighlight::addDeselectionCallback(SoSelectionPathCB* f, void* userData) {
    dehighlightCBList->addCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
void SoHighlight::removeDeselectionCallback(SoSelectionPathCB* f, void* userData) {
    dehighlightCBList->removeCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
void SoHighlight::addStartCallback(SoSelectionClassCB* f, void* userData) {
    highlightStartCBList->addCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
void SoHighlight::removeStartCallback(SoSelectionClassCB* f, void* userData) {
    highlightStartCBList->removeCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
void SoHighlight::addFinishCallback(SoSelectionClassCB* f, void* userData) {
    highlightFinishCBList->addCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
void SoHighlight::removeFinishCallback(SoSelectionClassCB* f, void* userData) {
    highlightFinishCBList->removeCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}

// --- events ---

SoPath* SoHighlight::candidatePath(SoHandleEventAction* action) {
    const SoPickedPoint* point = action->getPickedPoint();
    if (!point) return nullptr;
    SoPath* picked = point->getPath();
    if (callPickCBOnlyIfSelectable && !passesThrough(picked, this)) return nullptr;
    return getPickFilterCallback() ? invokePickFilter(action) : picked;
}

SoPath* SoHighlight::getHighlightPath(SoHandleEventAction* action, int& matched, int& aborted) {
    matched = 0;
    aborted = 0;
    if (const SoPickedPoint* point = action->getPickedPoint()) {
        SoPath* picked = point->getPath();
        if (action->getEvent()->isOfType(SoLocation2Event::getClassTypeId())) {
            picked->ref();
            if (lastMovePath) lastMovePath->unref();
            lastMovePath = picked;
        }
        if (!highlightMatching || (lastMovePath && *picked == *lastMovePath)) return picked;
    } else if (!mouseDownPickPath) {
        return nullptr;
    }
    matched = 1;
    return nullptr;
}

void SoHighlight::handleEvent(SoHandleEventAction* action) {
    const SoEvent* event = action->getEvent();
    // Selection happens on the press; SoSelection's release handling would select the path
    // under the release again, so a release reaches the children only.
    if (SO_MOUSE_RELEASE_EVENT(event, BUTTON1))
        SoSeparator::handleEvent(action);
    else
        inherited::handleEvent(action);

    if (event->isOfType(SoLocation2Event::getClassTypeId())) {
        if (buttonPressed || action->isHandled()) return;
        SoPath* path = candidatePath(action);
        if (path) path->ref();
        highlightStartCBList->invokeCallbacks(this);
        performSingleHighlight(path);
        highlightFinishCBList->invokeCallbacks(this);
        if (path) path->unref();
        return;
    }
    if (!event->isOfType(SoMouseButtonEvent::getClassTypeId())) return;
    const auto* mouse = static_cast<const SoMouseButtonEvent*>(event);
    const bool press = mouse->getState() == SoButtonEvent::DOWN;
    if (isButton(mouse, SoMouseButtonEvent::BUTTON1, SoMouseButtonEvent::BUTTON3)) {
        if (!press) {
            buttonPressed = 0;
            return;
        }
        deHighlightAll();
        buttonPressed = 1;
        if (mouse->getButton() == SoMouseButtonEvent::BUTTON1) {
            SoPath* path = candidatePath(action);
            if (path) path->ref();
            startCBList->invokeCallbacks(this);
            invokeSelectionPolicy(path, mouse->wasCtrlDown());
            finishCBList->invokeCallbacks(this);
            if (path) path->unref();
            action->setHandled();
        }
        if (mouseDownPickPath) {
            mouseDownPickPath->unref();
            mouseDownPickPath = nullptr;
        }
    } else if (press && isButton(mouse, SoMouseButtonEvent::BUTTON4, SoMouseButtonEvent::BUTTON5)) {
        deHighlightAll();
    }
}

// --- clip-aware rendering and picking ---

void SoHighlight::GLRenderBelowPath(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    clipRender(this, action);
    inherited::GLRenderBelowPath(action);
    state->pop();
}

void SoHighlight::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    clipRender(this, action);
    inherited::rayPick(action);
    state->pop();
}

void SoHighlight::GLRenderInPath(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    if (!appliedClip->planes.empty() && isRedrawingCollectedPaths(action))
        applyPlanes(action, appliedClip->planes);
    inherited::GLRenderInPath(action);
    state->pop();
}

void SoHighlight::applyPlanes(SoAction* action, const std::vector<SbPlane>& planes) {
    SoState* state = action->getState();
    // Cut solids show their inside: light both sides.
    SoShapeHintsElement::VertexOrdering ordering;
    SoShapeHintsElement::ShapeType shape;
    SoShapeHintsElement::FaceType face;
    SoShapeHintsElement::get(state, ordering, shape, face);
    SoShapeHintsElement::set(state, this, SoShapeHintsElement::COUNTERCLOCKWISE,
                             SoShapeHintsElement::UNKNOWN_SHAPE_TYPE, face);
    SoOverrideElement::setShapeHintsOverride(state, this, TRUE);
    for (const SbPlane& plane : planes) {
        SoCullElement::addPlane(state, plane);
        SoClipPlaneElement::add(state, this, plane);
    }
}

void SoHighlight::clipRender(SoNode*, SoAction* action) {
    SoKAF_State* kafState = SoKAF_StateElement::get(action->getState());
    appliedClip->planes.clear();
    if (!kafState) return;
    kafState->clearDelayedClipPlane();
    const std::vector<ClipDisplay> displays = getAllVisClipPlane(kafState);
    if (kafState->getApplyToSelState()) {
        addAppliedClip(action, getClipAllApplied(displays), displays, kafState);
        return;
    }
    if (displays.empty()) return;
    for (const ClipDisplay& display : displays)
        if (display.nodeKit) appliedClip->planes.push_back(display.plane);
    applyPlanes(action, appliedClip->planes);
}

std::vector<std::string> SoHighlight::getClipAllApplied(const std::vector<ClipDisplay>& displays) const {
    std::vector<std::string> texts;
    for (const ClipDisplay& display : displays)
        for (const std::string& text : display.connectorPaths)
            if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    return texts;
}

void SoHighlight::addAppliedClip(SoAction* action, const std::vector<std::string>& texts,
                                 const std::vector<ClipDisplay>& displays, SoKAF_State* kafState) {
    SoPathList paths;
    for (const std::string& text : texts) {
        SoPath* path = new SoPath;
        path->ref();
        ScnStoreTools::StrPathToSoPath(action->getNodeAppliedTo(), text, *path);
        if (kafFullLength(path) > 0) {
            paths.append(path);
            for (const ClipDisplay& display : displays) kafState->addDelayedClipPlane(path, display.plane);
        }
        path->unref();
    }
    paths.sort();
    if (action->isOfType(SoGLRenderAction::getClassTypeId()))
        for (int i = 0; i < paths.getLength(); ++i)
            static_cast<SoGLRenderAction*>(action)->addDelayedPath(paths[i]->copy());
}

std::vector<SoHighlight::ClipDisplay> SoHighlight::getAllVisClipPlane(SoKAF_State* kafState) const {
    // The model's clip-plane displays are the cutting saved views among the visible children of
    // the top prototype's root node.
    std::vector<ClipDisplay> displays;
    auto* doc = kafState ? dynamic_cast<SoKAF_MainDoc*>(kafState->getMainDoc()) : nullptr;
    if (!doc) return displays;
    auto* top = dynamic_cast<SoKAF_ComponentKit*>(doc->getPart("topProto", false));
    SoKAF_NodeKit* root = top ? top->getRootNode() : nullptr;
    if (!root) return displays;
    for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* child = root->getChildNodeKit(i);
        if (!child || !child->getVisibleFlg()) continue;
        auto* display = dynamic_cast<SoKAF_ModelDisplay*>(child->getNodeEnt());
        if (!display || !display->isClipPLane() || !display->getClipPlaneCutting()) continue;
        ClipDisplay entry{display->getNodeKit(), display->getPlane(), {}};
        if (auto* nodeKit = display->getNodeKit())
            for (int c = 0; c < nodeKit->getNumNodeConnector(); ++c)
                if (auto* connector = dynamic_cast<SoKAF_NodeConnector*>(nodeKit->getNodeConnector(c)))
                    entry.connectorPaths.push_back(connector->getPlcPath());
        displays.push_back(std::move(entry));
    }
    return displays;
}
