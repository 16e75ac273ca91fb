#include "core/SoFilledHighlightRenderAction.h"

#include <Inventor/C/threads/storage.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoLightModelElement.h>
#include <Inventor/elements/SoLinePatternElement.h>
#include <Inventor/elements/SoLineWidthElement.h>
#include <Inventor/elements/SoMaterialBindingElement.h>
#include <Inventor/elements/SoNormalElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoPolygonOffsetElement.h>
#include <Inventor/elements/SoTextureOverrideElement.h>
#include <Inventor/elements/SoTextureQualityElement.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/misc/SoTempPath.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/system/gl.h>

#include "core/KafPathAccess.h"

SoKAF_HighlightSource::~SoKAF_HighlightSource() = default;

namespace {

void constructPacker(void* slot) {
    *static_cast<SoColorPacker**>(slot) = new SoColorPacker;
}
void destructPacker(void* slot) {
    delete *static_cast<SoColorPacker**>(slot);
}

// The kinds of kit that may stay in the late-drawn list.
bool isLateDrawnKit(SoNode* node) {
    static const char* const names[] = {"KAF_FdtKit", "KAF_PntMarkerKit", "KAF_ModelDisplay",
                                        "KAF_FaceSetKit"};
    if (!node) return false;
    for (const char* name : names) {
        const SoType type = SoType::fromName(name);
        if (!type.isBad() && node->isOfType(type)) return true;
    }
    return false;
}

}  // namespace

class SoFilledHighlightRenderActionP {
public:
    explicit SoFilledHighlightRenderActionP(SoFilledHighlightRenderAction* o) : owner(o) {
        workPath = new SoTempPath(32);
        workPath->ref();
        packers = cc_storage_construct_etc(sizeof(SoColorPacker*), constructPacker, destructPacker);

        boxRoot = new SoSeparator;
        boxRoot->ref();
        boxRoot->renderCaching = SoSeparator::OFF;
        boxRoot->boundingBoxCaching = SoSeparator::OFF;
        boxStyle = new SoDrawStyle;
        boxStyle->style = SoDrawStyle::LINES;
        boxStyle->lineWidth = 1.0f;
        boxStyle->linePattern = 0x00FF;
        boxColor = new SoBaseColor;
        boxColor->rgb = SbColor(1.0f, 0.0f, 0.0f);
        auto* lightModel = new SoLightModel;
        lightModel->model = SoLightModel::BASE_COLOR;
        auto* complexity = new SoComplexity;
        complexity->type = SoComplexity::BOUNDING_BOX;
        complexity->textureQuality = 0.0f;
        boxTransform = new SoMatrixTransform;
        boxCube = new SoCube;
        boxRoot->addChild(boxStyle);
        boxRoot->addChild(boxColor);
        boxRoot->addChild(lightModel);
        boxRoot->addChild(complexity);
        boxRoot->addChild(boxTransform);
        boxRoot->addChild(boxCube);

        // Nodes whose ids stand for the colours the passes set; a changed colour gets a new id.
        selColorNode = new SoBaseColor;
        selColorNode->ref();
        selColorNode->rgb = selColor;
        outlineColorNode = new SoBaseColor;
        outlineColorNode->ref();
        outlineColorNode->rgb = SbColor(0.0f, 1.0f, 0.0f);
    }
    ~SoFilledHighlightRenderActionP() {
        delete selectionSearch;
        delete cameraSearch;
        delete boxAction;
        workPath->unref();
        boxRoot->unref();
        selColorNode->unref();
        outlineColorNode->unref();
        cc_storage_destruct(packers);
    }

    SoColorPacker* packer() { return *static_cast<SoColorPacker**>(cc_storage_get(packers)); }

    void highlightPass(SoPath* selectionPath, const SoPathList& list, bool selectedMode);
    void drawPath(const SoPath* path, SoGLRenderAction::TransparencyType type, int prefixLength);
    void drawBox(int prefixLength);
    void setSelectedOverrides(SoState* state);
    void setOutlineOverrides(SoState* state);
    void setFillOverrides(SoState* state);

    SoSearchAction* selectionSearch = nullptr;
    SbColor selColor{1.0f, 0.0f, 0.0f};
    std::uint16_t linePattern = 0xFFFF;
    float lineWidth = 3.0f;
    SoTempPath* workPath;
    cc_storage* packers;
    bool drawBoundingBoxes = false;
    SoSearchAction* cameraSearch = nullptr;
    SoGetBoundingBoxAction* boxAction = nullptr;
    SoBaseColor* boxColor;
    SoSeparator* boxRoot;
    SoMatrixTransform* boxTransform;
    SoCube* boxCube;
    SoDrawStyle* boxStyle;
    SoFilledHighlightRenderAction* owner;
    SoPathList variablePaths;
    int renderingVariablePaths = 0;
    int stage = 0;
    SoBaseColor* selColorNode;
    SoBaseColor* outlineColorNode;
    // The lazy element keeps pointers to the values it is given: they live here.
    const SbColor outlineColor{0.0f, 1.0f, 0.0f};
    const float fillTransparency = 0.4f;
};

KAF_ACTION_SOURCE(SoFilledHighlightRenderAction);

void SoFilledHighlightRenderAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoFilledHighlightRenderAction, SoGLRenderAction);
}

SoFilledHighlightRenderAction::SoFilledHighlightRenderAction() : SoGLRenderAction(SbViewportRegion()) {
    construct();
}

SoFilledHighlightRenderAction::SoFilledHighlightRenderAction(const SbViewportRegion& region)
    : SoGLRenderAction(region) {
    construct();
}

void SoFilledHighlightRenderAction::construct() {
    KAF_ACTION_CONSTRUCTOR(SoFilledHighlightRenderAction);
    m_p = new SoFilledHighlightRenderActionP(this);
}

SoFilledHighlightRenderAction::~SoFilledHighlightRenderAction() {
    delete m_p;
}

void SoFilledHighlightRenderAction::setSelColor(const SbColor& colour) {
    m_p->selColor = colour;
    m_p->selColorNode->rgb = colour;
    m_p->packer()->setNodeIds(0, 0);
}
const SbColor& SoFilledHighlightRenderAction::getSelColor() const {
    return m_p->selColor;
}
void SoFilledHighlightRenderAction::setLinePattern(std::uint16_t pattern) {
    m_p->linePattern = pattern;
}
std::uint16_t SoFilledHighlightRenderAction::getLinePattern() const {
    return m_p->linePattern;
}
void SoFilledHighlightRenderAction::setLineWidth(float width) {
    m_p->lineWidth = width;
}
float SoFilledHighlightRenderAction::getLineWidth() const {
    return m_p->lineWidth;
}
void SoFilledHighlightRenderAction::setDrawBoundingBoxFlg(bool draw) {
    m_p->drawBoundingBoxes = draw;
}

int SoFilledHighlightRenderAction::addVariableEntPath(const SoPath* path) {
    if (!path || m_p->variablePaths.findPath(*path) >= 0) return -1;
    m_p->variablePaths.append(path->copy());
    m_p->variablePaths.sort();
    return 0;
}

int SoFilledHighlightRenderAction::removeVariableEntPath(const SoPath* path) {
    if (!path) return -1;
    bool removed = false;
    for (int i = m_p->variablePaths.getLength() - 1; i >= 0; --i) {
        if (m_p->variablePaths[i]->containsPath(path)) {
            m_p->variablePaths.remove(i);
            removed = true;
        }
    }
    return removed ? 0 : -1;
}

void SoFilledHighlightRenderAction::clearVariableEntPath() {
    m_p->variablePaths.truncate(0);
}
int SoFilledHighlightRenderAction::getNumVariableEntPaths() const {
    return m_p->variablePaths.getLength();
}
int SoFilledHighlightRenderAction::isRenderingVariableEntPaths() const {
    return m_p->renderingVariablePaths;
}
int SoFilledHighlightRenderAction::isHeightlighting() const {
    return m_p->stage;
}

void SoFilledHighlightRenderAction::apply(SoPath* path) {
    SoAction::apply(path);
}
void SoFilledHighlightRenderAction::apply(const SoPathList& pathList, SbBool obeysRules) {
    SoAction::apply(pathList, obeysRules);
}

void SoFilledHighlightRenderAction::apply(SoNode* root) {
    // Ordinary pass.
    SoAction::apply(root);

    // Kits that left the scene shrink their paths to an ancestor; those drop out here.
    SoPathList& late = m_p->variablePaths;
    for (int i = late.getLength() - 1; i >= 0; --i) {
        if (!isLateDrawnKit(kafFullTail(late[i]))) {
            late.remove(i);
            late.sort();
        }
    }

    // Late-drawn kits.
    if (late.getLength() > 0) {
        const TransparencyType savedType = getTransparencyType();
        const int savedPasses = getNumPasses();
        setNumPasses(1);
        SoState* state = getState();
        state->push();
        m_p->renderingVariablePaths = 1;
        SoAction::apply(late, TRUE);
        m_p->renderingVariablePaths = 0;
        state->pop();
        setTransparencyType(savedType);
        setNumPasses(savedPasses);
    }

    if (!m_visible || !root) return;

    if (!m_p->selectionSearch) m_p->selectionSearch = new SoSearchAction;
    SoSearchAction* search = m_p->selectionSearch;
    search->setType(SoSelection::getClassTypeId(), TRUE);
    search->setInterest(SoSearchAction::FIRST);
    search->apply(root);
    if (SoPath* found = search->getPath()) {
        SoPath* selectionPath = found;
        selectionPath->ref();
        auto* selection = static_cast<SoSelection*>(kafFullTail(selectionPath));
        if (selection->getNumSelected() > 0) m_p->highlightPass(selectionPath, *selection->getList(), true);
        if (m_preview) {
            if (const auto* source = dynamic_cast<const SoKAF_HighlightSource*>(selection)) {
                const SoPathList* highlighted = source->getHighlightList();
                if (source->getNumHighlighted() > 0 && highlighted)
                    m_p->highlightPass(selectionPath, *highlighted, false);
            }
        }
        selectionPath->unref();
    }
    search->reset();
    m_p->stage = 0;
}

void SoFilledHighlightRenderActionP::drawPath(const SoPath* path, SoGLRenderAction::TransparencyType type,
                                              int prefixLength) {
    const int length = kafFullLength(path);
    if (length == 0) return;
    workPath->append(path->getHead());
    for (int i = 1; i < length; ++i) workPath->append(path->getIndex(i));
    owner->setTransparencyType(type);
    owner->SoAction::apply(workPath);
    workPath->truncate(prefixLength);
}

void SoFilledHighlightRenderActionP::highlightPass(SoPath* selectionPath, const SoPathList& list,
                                                   bool selectedMode) {
    const SoGLRenderAction::TransparencyType savedType = owner->getTransparencyType();
    workPath->truncate(0);
    workPath->setHead(selectionPath->getHead());
    for (int i = 1; i < kafFullLength(selectionPath) - 1; ++i) workPath->append(selectionPath->getIndex(i));
    const int prefix = workPath->getLength();

    const int savedPasses = owner->getNumPasses();
    owner->setNumPasses(1);
    SoState* state = owner->getState();
    state->push();
    // The depth buffer of the frame stays: a highlight covers only what its part shows, never
    // the parts in front of it. The passes write no depth and pull their faces a little
    // towards the eye, so that they win over the same faces drawn before.
    SoDepthBufferElement::set(state, TRUE, FALSE, SoDepthBufferElement::LEQUAL, SbVec2f(0.0f, 1.0f));

    if (selectedMode) {
        stage = SoFilledHighlightRenderAction::STAGE_SELECTED;
        if (drawBoundingBoxes) {
            // The dashed boxes show whole, over the model.
            state->push();
            SoDepthBufferElement::set(state, FALSE, FALSE, SoDepthBufferElement::LEQUAL, SbVec2f(0.0f, 1.0f));
            for (int i = 0; i < list.getLength(); ++i) {
                const SoPath* q = list[i];
                workPath->append(q->getHead());
                for (int j = 1; j < kafFullLength(q); ++j) workPath->append(q->getIndex(j));
                drawBox(prefix);
                workPath->truncate(prefix);
            }
            state->pop();
        }
        setSelectedOverrides(state);
        for (int i = 0; i < list.getLength(); ++i) drawPath(list[i], SoGLRenderAction::BLEND, prefix);
    } else {
        // The mask holds the pixels where the part shows: drawn with the depth test and no
        // colour, it marks the stencil only where a fragment passes.
        stage = SoFilledHighlightRenderAction::STAGE_MASK;
        glClearStencil(0);
        glEnable(GL_STENCIL_TEST);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_ALWAYS, 1, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Only for the mask: faces drawn as lines would take the offset of their slope, which
        // for a face seen edge-on brings its lines in front of everything.
        state->push();
        SoNode* maskNode = outlineColorNode;
        SoPolygonOffsetElement::set(state, maskNode, -1.0f, -1.0f, SoPolygonOffsetElement::FILLED, TRUE);
        SoOverrideElement::setPolygonOffsetOverride(state, maskNode, TRUE);
        for (int i = 0; i < list.getLength(); ++i) drawPath(list[i], SoGLRenderAction::NONE, prefix);
        state->pop();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        stage = SoFilledHighlightRenderAction::STAGE_OUTLINE;
        glStencilFunc(GL_NOTEQUAL, 1, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        setOutlineOverrides(state);
        for (int i = 0; i < list.getLength(); ++i) drawPath(list[i], SoGLRenderAction::NONE, prefix);

        glStencilFunc(GL_EQUAL, 0, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glDisable(GL_STENCIL_TEST);

        stage = SoFilledHighlightRenderAction::STAGE_FILL;
        setFillOverrides(state);
        for (int i = 0; i < list.getLength(); ++i) drawPath(list[i], SoGLRenderAction::SCREEN_DOOR, prefix);
    }

    state->pop();
    owner->setNumPasses(savedPasses);
    owner->setTransparencyType(savedType);
}

void SoFilledHighlightRenderActionP::setSelectedOverrides(SoState* state) {
    SoNode* node = selColorNode;
    SoLightModelElement::set(state, node, SoLightModelElement::BASE_COLOR);
    SoLazyElement::setDiffuse(state, node, 1, &selColor, packer());
    SoLineWidthElement::set(state, node, lineWidth);
    SoLinePatternElement::set(state, node, linePattern);
    SoTextureQualityElement::set(state, node, 0.0f);
    SoDrawStyleElement::set(state, node, SoDrawStyleElement::FILLED);
    SoPolygonOffsetElement::set(state, node, -1.0f, -1.0f, SoPolygonOffsetElement::FILLED, TRUE);
    SoMaterialBindingElement::set(state, node, SoMaterialBindingElement::OVERALL);
    SoNormalElement::set(state, node, 0, nullptr);
    SoOverrideElement::setNormalVectorOverride(state, node, TRUE);
    SoOverrideElement::setMaterialBindingOverride(state, node, TRUE);
    SoOverrideElement::setPolygonOffsetOverride(state, node, TRUE);
    SoOverrideElement::setDrawStyleOverride(state, node, TRUE);
    SoTextureOverrideElement::setQualityOverride(state, TRUE);
    SoOverrideElement::setLineWidthOverride(state, node, TRUE);
    SoOverrideElement::setLinePatternOverride(state, node, TRUE);
    SoOverrideElement::setDiffuseColorOverride(state, node, TRUE);
    SoOverrideElement::setLightModelOverride(state, node, TRUE);
    SoLazyElement::setTransparency(state, node, 1, &fillTransparency, packer());
    SoLazyElement::setTransparencyType(state, SoGLRenderAction::BLEND);
    SoOverrideElement::setTransparencyOverride(state, node, TRUE);
    SoOverrideElement::setTransparencyTypeOverride(state, node, TRUE);
}

void SoFilledHighlightRenderActionP::setOutlineOverrides(SoState* state) {
    SoNode* node = outlineColorNode;
    SoLightModelElement::set(state, node, SoLightModelElement::BASE_COLOR);
    SoLinePatternElement::set(state, node, linePattern);
    SoTextureQualityElement::set(state, node, 0.0f);
    SoMaterialBindingElement::set(state, node, SoMaterialBindingElement::OVERALL);
    SoNormalElement::set(state, node, 0, nullptr);
    SoOverrideElement::setNormalVectorOverride(state, node, TRUE);
    SoOverrideElement::setMaterialBindingOverride(state, node, TRUE);
    SoTextureOverrideElement::setQualityOverride(state, TRUE);
    SoOverrideElement::setLinePatternOverride(state, node, TRUE);
    SoOverrideElement::setLightModelOverride(state, node, TRUE);
    SoLazyElement::setDiffuse(state, node, 1, &outlineColor, packer());
    SoDrawStyleElement::set(state, node, SoDrawStyleElement::LINES);
    SoLineWidthElement::set(state, node, 6.0f);
    SoOverrideElement::setLineWidthOverride(state, node, TRUE);
    SoOverrideElement::setDrawStyleOverride(state, node, TRUE);
    SoOverrideElement::setDiffuseColorOverride(state, node, TRUE);
}

void SoFilledHighlightRenderActionP::setFillOverrides(SoState* state) {
    SoNode* node = selColorNode;
    SoLazyElement::setDiffuse(state, node, 1, &selColor, packer());
    SoDrawStyleElement::set(state, node, SoDrawStyleElement::FILLED);
    SoLazyElement::setTransparency(state, node, 1, &fillTransparency, packer());
    SoLazyElement::setTransparencyType(state, SoGLRenderAction::SCREEN_DOOR);
    SoPolygonOffsetElement::set(state, node, -1.0f, -1.0f, SoPolygonOffsetElement::FILLED, TRUE);
    SoOverrideElement::setPolygonOffsetOverride(state, node, TRUE);
    SoOverrideElement::setTransparencyTypeOverride(state, node, TRUE);
    SoOverrideElement::setTransparencyOverride(state, node, TRUE);
    SoLineWidthElement::set(state, node, 1.5f);
    SoOverrideElement::setLineWidthOverride(state, node, TRUE);
    SoOverrideElement::setDrawStyleOverride(state, node, TRUE);
    SoOverrideElement::setDiffuseColorOverride(state, node, TRUE);
}

void SoFilledHighlightRenderActionP::drawBox(int) {
    if (!cameraSearch) cameraSearch = new SoSearchAction;
    cameraSearch->reset();
    cameraSearch->setFind(SoSearchAction::TYPE);
    cameraSearch->setInterest(SoSearchAction::FIRST);
    cameraSearch->setType(SoCamera::getClassTypeId(), TRUE);
    cameraSearch->apply(workPath);
    bool cameraInserted = false;
    if (SoPath* found = cameraSearch->getPath()) {
        boxRoot->insertChild(kafFullTail(found), 0);
        cameraInserted = true;
    }
    cameraSearch->reset();

    if (!boxAction) boxAction = new SoGetBoundingBoxAction(SbViewportRegion(100, 100));
    boxAction->setViewportRegion(owner->getViewportRegion());
    boxAction->apply(workPath);
    const SbXfBox3f box = boxAction->getXfBoundingBox();
    if (!box.isEmpty()) {
        float minX, minY, minZ, maxX, maxY, maxZ;
        box.getBounds(minX, minY, minZ, maxX, maxY, maxZ);
        boxCube->width = maxX - minX;
        boxCube->height = maxY - minY;
        boxCube->depth = maxZ - minZ;
        SbMatrix matrix = box.getTransform();
        const SbVec3f centre = box.SbBox3f::getCenter();
        if (centre != SbVec3f(0.0f, 0.0f, 0.0f)) {
            SbMatrix move;
            move.setTranslate(centre);
            matrix.multLeft(move);
        }
        boxTransform->matrix = matrix;
        owner->SoAction::apply(boxRoot);
    }
    if (cameraInserted) boxRoot->removeChild(0);
}
