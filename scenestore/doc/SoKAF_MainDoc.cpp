#include "doc/SoKAF_MainDoc.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/lists/SoCallbackList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoGroup.h>

#include <cstdlib>
#include <filesystem>

#include "Mox_DocumentManager.h"
#include "Mox_LogFileEx.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "core/KafProgramLog.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_StateElement.h"
#include "core/SoKAF_Value.h"
#include "core/SoMoxMCSerializeAction.h"
#include "doc/KafReadAhead.h"
#include "doc/SoHighlight.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_DocElementKit.h"
#include "geometry/MeshTools.h"
#include "geometry/SoKAF_MeshFaceGroup.h"

class SoKAF_MainDocP {
public:
    explicit SoKAF_MainDocP(SoKAF_MainDoc* o) : owner(o) {}
    ~SoKAF_MainDocP() { delete docManager; }
    SoKAF_MainDoc* owner;
    Mox_DocumentManager* docManager = nullptr;  // owned
    std::wstring password;                      // for the next KAF open
    SoCallbackList openFinishedCallbacks;
    SoCallbackList changeCallbacks;
    int changeNotify = 1;
    MeshTools::StlReport stlReport;  // of the last open
};

// --- program log ---

namespace {
// "KoltaLog" in the user's documents folder; empty when there is no documents folder.
std::filesystem::path programLogFolder() {
    const std::filesystem::path documents = Mox_Platform::DocumentsFolder();
    return documents.empty() ? documents : documents / "KoltaLog";
}

void makeProgramLog() {
    if (!kafProgramLog()) {
        const std::filesystem::path folder = programLogFolder();
        if (folder.empty()) return;
        auto* log = new Mox_LogFileEx(Mox_Platform::PathToWString(folder), Mox_LogFileEx::LOG_DAY);
        // A folder that cannot be made leaves the log without a place to write: none is kept.
        if (!log->GetPath()) {
            delete log;
            return;
        }
        kafSetProgramLog(log);
    }
    kafProgramLog()->PrintLogType(0);
    kafProgramLog()->PrintLogLevel(0);
}

// The extension of a path, lower case, with its dot.
std::wstring lowerExtension(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return std::wstring();
    std::wstring ext = path.substr(dot);
    for (wchar_t& c : ext)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return ext;
}
}  // namespace

KAF_KIT_SOURCE(SoKAF_MainDoc);

void SoKAF_MainDoc::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_MainDoc, SoKAF_BaseKit);
}

SoKAF_MainDoc::SoKAF_MainDoc() : SoKAF_BaseKit(nullptr), m_p(nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_MainDoc);
    KAF_KIT_ADD_CATALOG_LIST_ENTRY(eventNode, SoGroup, TRUE, topSeparator, information, SoEventCallback,
                                   TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(information, SoKAF_InfoKit, TRUE, topSeparator, topHighlight, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(topHighlight, SoHighlight, TRUE, topSeparator, markerNode, FALSE);
    // Clip planes come first below the selection node, so they cut the model and the temporary
    // content.
    KAF_KIT_ADD_CATALOG_ENTRY(clipplaneChildren, SoGroup, TRUE, topHighlight, tmpChildren, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(tmpChildren, SoGroup, TRUE, topHighlight, topProto, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(topProto, SoKAF_ComponentKit, TRUE, topHighlight, "", TRUE);
    KAF_KIT_ADD_CATALOG_LIST_ENTRY(markerNode, SoGroup, TRUE, topSeparator, "", SoKAF_EntityKit, TRUE);
    SO_KIT_ADD_LIST_ITEM_TYPE(markerNode, SoDragger);
    SO_KIT_INIT_INSTANCE();
    KAF_KIT_ADD_FIELD(activeProto, (nullptr));

    SoKAF_State* state = new SoKAF_State;
    setKAFState(state);
    state->setMainDoc(this);
    m_p = new SoKAF_MainDocP(this);
    makeProgramLog();
    initData();
}

SoKAF_MainDoc::~SoKAF_MainDoc() {
    if (SoHighlight* hl = getHighlightNode()) {
        hl->removeChangeCallback(selectionChangeForwarder, m_p);
        // The listed paths hold the selection node; emptied, it goes with the document.
        m_p->changeNotify = 0;
        hl->deHighlightAll();
        hl->deselectAll();
    }
    SoKAF_MeshFaceGroup::makeAllFromModels();
    delete m_p;
    m_p = nullptr;
    if (Mox_LogFileEx* log = kafProgramLog()) {
        kafSetProgramLog(nullptr);
        log->Close();
        delete log;
    }
}

Mox_LogFileEx* SoKAF_MainDoc::getProgramLog() {
    return kafProgramLog();
}

// --- open and build ---

void SoKAF_MainDoc::setDocumentPassword(const std::wstring& password) {
    m_p->password = password;
}

int SoKAF_MainDoc::openDocument(std::wstring path) {
    m_p->stlReport = MeshTools::StlReport();
    const std::wstring ext = lowerExtension(path);
    if (ext == L".kaf") return openKaf(path);
    if (ext == L".stl") return openStl(path);
    return 0;
}

int SoKAF_MainDoc::openKaf(const std::wstring& path) {
    kafLogMsg(0, L"准备读取文件(%ls)", path.c_str());
    // A model loaded ahead is taken when it loaded; a failed load, or one that asks for the
    // password given since, is done again here and reported as usual.
    MOX_STATUS status = MOX_FAILURE;
    Mox_DocumentManager* manager = KafReadAhead::Take(path, status);
    if (manager && (!m_p->password.empty() || status < 0 || status == MOX_NEED_PASSWORD)) {
        delete manager;
        manager = nullptr;
    }
    if (!manager) {
        manager = new Mox_DocumentManager;
        if (!m_p->password.empty()) manager->SetUserDePassword(path, m_p->password);
        status = manager->LoadDocument(path);
    }
    if (status == MOX_SUCCESS || (status > 0 && status != MOX_NEED_PASSWORD)) {
        // A model still kept goes with its scene, whose kits point into it.
        if (m_p->docManager) clearData();
        m_p->docManager = manager;
        return 0;
    }
    switch (status) {
        case MOX_ERR_NOT_KAF:
            kafLogErr(L"未知的KAF文件");
            break;
        case MOX_ERR_NEWER_VERSION:
            kafLogErr(L"输出了更高版本的KAF文件，请使用新版打开");
            break;
        case MOX_NEED_PASSWORD:
            kafLogErr(L"KAF文件已加密，需要密码");
            break;
        case MOX_ERR_PASSWORD:
            kafLogErr(L"KAF文件密码错误");
            break;
        case MOX_ERR_ASSEMBLY_TOO_DEEP:
            kafLogErr(L"装配嵌套超过%u层", Mox_DocumentManager::kMaxAssemblyDepth);
            break;
        case MOX_FAILURE:
            kafLogErr(L"未知错误");
            break;
        default:
            kafLogErr(L"未知错误(%d)", static_cast<int>(status));
            break;
    }
    // A protected file read without its password, or with a wrong one, keeps nothing: the
    // caller asks for the password or refuses, and never shows a partial model.
    delete manager;
    return status;
}

bool SoKAF_MainDoc::stlWasTruncated() const {
    return m_p->stlReport.truncated;
}

std::size_t SoKAF_MainDoc::stlFacetsRead() const {
    return m_p->stlReport.facets;
}

int SoKAF_MainDoc::openStl(const std::wstring& path) {
    initData();
    if (path.empty()) return -1;
    _stlMesh mesh;
    MeshTools::StlReport report;
    const int read =
        MeshTools::ReadSTL(Mox_Platform::WStringToPath(path).c_str(), mesh.vertices, mesh.indices, &report);
    if (read != 0) {
        kafLogErr(L"读取STL文件失败(%d)", read);
        return read;
    }
    m_p->stlReport = report;
    if (report.truncated) kafLogErr(L"STL文件不完整: 读取了其中%zu个完整的三角形", report.facets);
    const int built = buildStlComponent(path, mesh);
    kafLogMsg(0, L"文档加载完毕");
    getKAFState()->setModBoxLength(1.0f);
    return built == 0 ? 1 : built;
}

namespace {
// The top component in the prototype map, with the caching of a top component.
void registerTopComponent(SoKAF_State* state, SoKAF_ComponentKit* component) {
    state->insertPrototype(component->getID(), component);
    component->isTop.setValue(TRUE);
    component->boundingBoxCaching.setValue(SoKAF_DocElementKit::ON);
    component->renderCaching.setValue(SoKAF_DocElementKit::AUTO);
    component->renderCulling.setValue(SoKAF_DocElementKit::AUTO);
    component->pickCulling.setValue(SoKAF_DocElementKit::AUTO);
}
}  // namespace

int SoKAF_MainDoc::buildStlComponent(const std::wstring& path, _stlMesh& mesh) {
    SoKAF_State* state = getKAFState();
    std::vector<_stlMesh> meshes(1);
    meshes[0].vertices.swap(mesh.vertices);
    meshes[0].indices.swap(mesh.indices);
    auto* component = new SoKAF_ComponentKit(state);
    component->ref();
    const int result = component->serializeFromSTL(meshes);
    registerTopComponent(state, component);
    component->setKAFName(path);
    setAnyPart("topProto", component, FALSE);
    activeProto.setValue(component);
    component->isActive.setValue(TRUE);
    component->unref();
    return result;
}

int SoKAF_MainDoc::serializeFromMox_DocMgr(Mox_DocumentManager* manager, bool flag) {
    initData();
    if (manager && manager != m_p->docManager) {
        // The scene of a model still kept goes first: its kits point into that model.
        if (m_p->docManager) clearData();
        m_p->docManager = manager;
    }
    if (!m_p->docManager) return -1;

    SoKAF_State* state = getKAFState();
    if (Mox_LogFileEx* log = kafProgramLog()) {
        SoKAF_Value value;
        int number = 0;
        if (state->getUserConfig("LogOutputMode", value) == 0)
            log->PrintLogType(value.getValue(number) == 0 ? number : 0);
        number = 0;
        if (state->getUserConfig("LogLevel", value) == 0)
            log->PrintLogLevel(value.getValue(number) == 0 ? number : 0);
    }

    Mox_ProtoType* proto = m_p->docManager->GetDefaultTopProtoType();
    if (!proto) return -7;
    // Counted over the shared prototypes before anything is made for each path.
    const std::uint64_t paths = Mox_DocumentManager::PlacementPaths(proto);
    if (paths > kMaxPlacementPaths) {
        kafLogErr(L"装配展开后有%llu个实例，超过%llu个，不能显示", static_cast<unsigned long long>(paths),
                  static_cast<unsigned long long>(kMaxPlacementPaths));
        return kErrTooManyPlacements;
    }
    state->setLODLevel(state->getUseLOD() ? static_cast<int>(proto->GetLODCount()) : 1);
    kafLogMsg(0, L"文件结构读取完毕, 开始初始化显示数据。 当前文档LOD等级数量 %d", state->getLODLevel());

    auto* component = new SoKAF_ComponentKit(state);
    component->ref();
    component->enableNotify(FALSE);
    setAnyPart("topProto", component, FALSE);
    int result = component->serializeFromMOX_Prototype(proto, flag);
    if (result != 0) {
        setAnyPart("topProto", nullptr, FALSE);
    } else {
        registerTopComponent(state, component);
        activeProto.setValue(component);
        component->isActive.setValue(TRUE);
        state->readState(this, proto);
        component->genClipPlane();
        ScnStoreTools::UpdateAdsorbedNoteByMagneticLin(component);
        component->enableNotify(TRUE);
    }
    component->unref();
    kafLogMsg(0, L"文档加载完毕");
    return result;
}

Mox_DocumentManager* SoKAF_MainDoc::getMoxDocManager() const {
    return m_p->docManager;
}

Mox_ProtoType* SoKAF_MainDoc::getDefaultMoxProto() const {
    return m_p->docManager ? m_p->docManager->GetDefaultTopProtoType() : nullptr;
}

Mox_ProtoType* SoKAF_MainDoc::setDefaultMoxProto(unsigned int id) {
    if (!m_p->docManager) return nullptr;
    Mox_ProtoType* proto = m_p->docManager->GetProtoTypeByID(id);
    m_p->docManager->SetDefaultTopProto(proto);
    return proto;
}

unsigned int SoKAF_MainDoc::getNumMoxTopProto() const {
    return m_p->docManager ? m_p->docManager->GetTopProtoTypeNum() : 0;
}

Mox_ProtoType* SoKAF_MainDoc::getMoxProtoByIndex(unsigned int index) const {
    if (!m_p->docManager || index >= m_p->docManager->GetTopProtoTypeNum()) return nullptr;
    return m_p->docManager->GetTopProtoTypeByIndex(index);
}

Mox_ProtoType* SoKAF_MainDoc::getMoxProtoByID(unsigned int id) const {
    return m_p->docManager ? m_p->docManager->GetProtoTypeByID(id) : nullptr;
}

unsigned int SoKAF_MainDoc::getMoxProtoList(std::vector<Mox_ProtoType*>& list) const {
    if (!m_p->docManager) return 0;
    for (unsigned int i = 0; i < m_p->docManager->GetTopProtoTypeNum(); ++i)
        if (Mox_ProtoType* proto = m_p->docManager->GetTopProtoTypeByIndex(i)) list.push_back(proto);
    return static_cast<unsigned int>(list.size());
}

SoKAF_ComponentKit* SoKAF_MainDoc::getTopPrototype() {
    return static_cast<SoKAF_ComponentKit*>(topProto.getValue());
}

SoKAF_ComponentKit* SoKAF_MainDoc::getActiveComp() const {
    SoNode* node = activeProto.getValue();
    return node && node->isOfType(SoKAF_ComponentKit::getClassTypeId())
               ? static_cast<SoKAF_ComponentKit*>(node)
               : nullptr;
}

int SoKAF_MainDoc::setActiveProto(SoKAF_ComponentKit* component) {
    if (!component || component->typeEnum.getValue() != SoKAF_ComponentKit::PrototypeComponentType) return -1;
    if (SoKAF_ComponentKit* previous = getActiveComp()) previous->isActive.setValue(FALSE);
    component->isActive.setValue(TRUE);
    activeProto.setValue(component);
    clearClipPlane();
    return 0;
}

SoKAF_InfoKit* SoKAF_MainDoc::getKAF_Info() {
    return static_cast<SoKAF_InfoKit*>(getAnyPart("information", FALSE, FALSE, FALSE));
}

int SoKAF_MainDoc::getLODLevel() const {
    return getKAFState()->getLODLevel();
}

void SoKAF_MainDoc::adjustModBoxLength(SoNode* node) {
    if (!node) node = getActiveComp();
    if (!node) return;
    SoKAF_State* state = getKAFState();
    // Annotation boxes are left out of the measure.
    state->setComputerPMIBoxFlg(false);
    SoGetBoundingBoxAction box{SbViewportRegion()};
    box.apply(node);
    state->setComputerPMIBoxFlg(true);
    const SbBox3f extent = box.getBoundingBox();
    if (extent.isEmpty()) return;
    state->setModBoxLength((extent.getMax() - extent.getMin()).length());
}

void SoKAF_MainDoc::addOpenDocFinishCB(SoKAF_OpenDocFinishCB* callback, void* userData) {
    m_p->openFinishedCallbacks.addCallback(reinterpret_cast<SoCallbackListCB*>(callback), userData);
}

void SoKAF_MainDoc::removeOpenDocFinishCB(SoKAF_OpenDocFinishCB* callback, void* userData) {
    m_p->openFinishedCallbacks.removeCallback(reinterpret_cast<SoCallbackListCB*>(callback), userData);
}

int SoKAF_MainDoc::initData() {
    if (!m_p) return 0;  // the base constructor's call
    if (!getHighlightNode()) {
        SoHighlight* hl = static_cast<SoHighlight*>(getAnyPart("topHighlight", TRUE, FALSE, FALSE));
        hl->renderCaching.setValue(SoSeparator::OFF);
        hl->boundingBoxCaching.setValue(SoSeparator::OFF);
        hl->renderCulling.setValue(SoSeparator::OFF);
        hl->pickCulling.setValue(SoSeparator::OFF);
        hl->addChangeCallback(selectionChangeForwarder, m_p);
    }
    for (const char* part :
         {"information", "topProto", "tmpChildren", "clipplaneChildren", "eventNode", "markerNode"})
        if (getAnyPart(part, FALSE, FALSE, FALSE)) setAnyPart(part, nullptr, FALSE);
    activeProto.setValue(nullptr);
    return 0;
}

int SoKAF_MainDoc::clearData() {
    getKAFState()->clearUserData();
    if (SoHighlight* hl = getHighlightNode()) {
        hl->deHighlightAll();
        deselectAll(TRUE);
    }
    // Face sets still to be made from the model's faces are made before the model goes.
    SoKAF_MeshFaceGroup::makeAllFromModels();
    delete m_p->docManager;
    m_p->docManager = nullptr;
    initData();
    return 0;
}

void SoKAF_MainDoc::kafSerialize(SoSerializeAction* action) {
    if (!action->isOfType(SoMoxMCSerializeAction::getClassTypeId())) return;
    auto* writeBack = static_cast<SoMoxMCSerializeAction*>(action);
    writeBack->setMoxModelCore(m_p->docManager);
    writeBack->setCurMoxObj(getDefaultMoxProto());
    SoBaseKit::doAction(action);
}

namespace {
// Pushes the state, hands the document's scene state to the kits below, pops afterwards.
class StateScope {
public:
    StateScope(SoAction* action, SoKAF_State* kafState) : m_state(action->getState()) {
        m_state->push();
        SoKAF_StateElement::set(m_state, kafState);
    }
    ~StateScope() { m_state->pop(); }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    SoState* m_state;
};
}  // namespace

void SoKAF_MainDoc::GLRender(SoGLRenderAction* action) {
    StateScope scope(action, getKAFState());
    inherited::GLRender(action);
}

void SoKAF_MainDoc::rayPick(SoRayPickAction* action) {
    SoKAF_State* state = getKAFState();
    if (state->getAnimationMovingFlg() || state->getSelectionFilterType() == 0) return;
    StateScope scope(action, state);
    inherited::rayPick(action);
}

void SoKAF_MainDoc::getBoundingBox(SoGetBoundingBoxAction* action) {
    {
        StateScope scope(action, getKAFState());
        inherited::getBoundingBox(action);
    }
    // No enclosing separator may keep a cache built over the document.
    SoCacheElement::invalidate(action->getState());
}

void SoKAF_MainDoc::handleEvent(SoHandleEventAction* action) {
    StateScope scope(action, getKAFState());
    inherited::handleEvent(action);
}

void SoKAF_MainDoc::notify(SoNotList* list) {
    if (m_p && !m_p->changeNotify) return;
    inherited::notify(list);
}

// --- highlight ---

SoHighlight* SoKAF_MainDoc::getHighlightNode() {
    return static_cast<SoHighlight*>(getAnyPart("topHighlight", FALSE, FALSE, FALSE));
}

void SoKAF_MainDoc::highlight(SoPath* path) {
    if (SoHighlight* hl = getHighlightNode()) hl->highlight(path);
}
void SoKAF_MainDoc::highlight(SoNode* node) {
    if (SoHighlight* hl = getHighlightNode()) hl->highlight(node);
}
void SoKAF_MainDoc::dehighlight(SoPath* path) {
    if (SoHighlight* hl = getHighlightNode()) hl->dehighlight(path);
}
void SoKAF_MainDoc::dehighlight(int index) {
    if (SoHighlight* hl = getHighlightNode()) hl->dehighlight(index);
}
void SoKAF_MainDoc::dehighlight(SoNode* node) {
    if (SoHighlight* hl = getHighlightNode()) hl->dehighlight(node);
}
int SoKAF_MainDoc::isHighlighted(SoPath* path) {
    SoHighlight* hl = getHighlightNode();
    return hl && hl->isHighlighted(path) ? 1 : 0;
}
int SoKAF_MainDoc::isHighlighted(SoNode* node) {
    SoHighlight* hl = getHighlightNode();
    return hl && hl->isHighlighted(node) ? 1 : 0;
}
void SoKAF_MainDoc::deHighlightAll() {
    if (SoHighlight* hl = getHighlightNode()) hl->deHighlightAll();
}
int SoKAF_MainDoc::getNumHighlighted() {
    SoHighlight* hl = getHighlightNode();
    return hl ? hl->getNumHighlighted() : 0;
}
SoPathList* SoKAF_MainDoc::getHighlightList() {
    SoHighlight* hl = getHighlightNode();
    return hl ? const_cast<SoPathList*>(hl->getHighlightList()) : nullptr;
}
SoPath* SoKAF_MainDoc::getHighlightPath(int index) {
    SoHighlight* hl = getHighlightNode();
    return hl ? hl->getHighlightPath(index) : nullptr;
}
void SoKAF_MainDoc::addHighlightCallback(SoSelectionPathCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) hl->addSelectionCallback(f, userData);
}
void SoKAF_MainDoc::removeHighlightCallback(SoSelectionPathCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) hl->removeSelectionCallback(f, userData);
}
void SoKAF_MainDoc::addDehighlightCallback(SoSelectionPathCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) hl->addDeselectionCallback(f, userData);
}
void SoKAF_MainDoc::removeDehighlightCallback(SoSelectionPathCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) hl->removeDeselectionCallback(f, userData);
}
void SoKAF_MainDoc::addHighlightStartCallback(SoSelectionClassCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) hl->addStartCallback(f, userData);
}
void SoKAF_MainDoc::removeHighlightStartCallback(SoSelectionClassCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) hl->removeStartCallback(f, userData);
}
void SoKAF_MainDoc::addHighlightFinishCallback(SoSelectionClassCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) hl->addFinishCallback(f, userData);
}
void SoKAF_MainDoc::removeHighlightFinishCallback(SoSelectionClassCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) hl->removeFinishCallback(f, userData);
}
void SoKAF_MainDoc::setHighlightMatching(int matching) {
    if (SoHighlight* hl = getHighlightNode()) hl->setHighlightMatching(matching);
}
int SoKAF_MainDoc::isHighlightMatching() {
    SoHighlight* hl = getHighlightNode();
    return hl ? hl->isHighlightMatching() : 0;
}

// --- selection: the SoSelection side of the highlight node ---

namespace {
SoSelection* asSelection(SoHighlight* hl) {
    return hl;
}
}  // namespace

void SoKAF_MainDoc::select(SoPath* path) {
    if (SoHighlight* hl = getHighlightNode()) hl->select(path);
}
void SoKAF_MainDoc::select(SoNode* node) {
    if (SoHighlight* hl = getHighlightNode()) hl->select(node);
}
void SoKAF_MainDoc::deselect(SoPath* path) {
    if (SoHighlight* hl = getHighlightNode()) hl->deselect(path);
}
void SoKAF_MainDoc::deselect(int index) {
    if (SoHighlight* hl = getHighlightNode()) hl->deselect(index);
}
void SoKAF_MainDoc::deselect(SoNode* node) {
    if (SoHighlight* hl = getHighlightNode()) hl->deselect(node);
}
void SoKAF_MainDoc::deselectAll(int notify) {
    SoHighlight* hl = getHighlightNode();
    if (!hl) return;
    const SbBool was = hl->enableNotify(notify ? TRUE : FALSE);
    hl->deselectAll();
    hl->enableNotify(was);
}
int SoKAF_MainDoc::getNumSelected() {
    SoHighlight* hl = getHighlightNode();
    return hl ? hl->getNumSelected() : 0;
}
SoPath* SoKAF_MainDoc::getPath(int index) {
    SoHighlight* hl = getHighlightNode();
    return hl ? hl->getPath(index) : nullptr;
}
SoPathList* SoKAF_MainDoc::getList() {
    SoHighlight* hl = getHighlightNode();
    return hl ? const_cast<SoPathList*>(hl->getList()) : nullptr;
}
void SoKAF_MainDoc::addSelectionCallback(SoSelectionPathCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) asSelection(hl)->addSelectionCallback(f, userData);
}
void SoKAF_MainDoc::removeSelectionCallback(SoSelectionPathCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) asSelection(hl)->removeSelectionCallback(f, userData);
}
void SoKAF_MainDoc::addDeselectionCallback(SoSelectionPathCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) asSelection(hl)->addDeselectionCallback(f, userData);
}
void SoKAF_MainDoc::removeDeselectionCallback(SoSelectionPathCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) asSelection(hl)->removeDeselectionCallback(f, userData);
}
void SoKAF_MainDoc::addSelectionStartCallback(SoSelectionClassCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) asSelection(hl)->addStartCallback(f, userData);
}
void SoKAF_MainDoc::removeSelectionStartCallback(SoSelectionClassCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) asSelection(hl)->removeStartCallback(f, userData);
}
void SoKAF_MainDoc::addSelectionFinishCallback(SoSelectionClassCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) asSelection(hl)->addFinishCallback(f, userData);
}
void SoKAF_MainDoc::removeSelectionFinishCallback(SoSelectionClassCB* f, void* userData) {
    if (SoHighlight* hl = getHighlightNode()) asSelection(hl)->removeFinishCallback(f, userData);
}
void SoKAF_MainDoc::setPickFilterCallback(SoEventPickFilterCB* filter, void* userData, int) {
    if (SoHighlight* hl = getHighlightNode()) hl->setPickFilterCallback(filter, userData, 1);
}
SoSelection::Policy SoKAF_MainDoc::setSelectPolicy(SoSelection::Policy policy) {
    SoHighlight* hl = getHighlightNode();
    if (!hl) return policy;
    const SoSelection::Policy previous = static_cast<SoSelection::Policy>(hl->policy.getValue());
    hl->policy.setValue(policy);
    return previous;
}
SoSelection::Policy SoKAF_MainDoc::getSelectPolicy() {
    SoHighlight* hl = getHighlightNode();
    return hl ? static_cast<SoSelection::Policy>(hl->policy.getValue()) : SoSelection::SHIFT;
}

// --- change notification ---

void SoKAF_MainDoc::selectionChangeForwarder(void* data, SoSelection* selection) {
    SoKAF_MainDocP* p = static_cast<SoKAF_MainDocP*>(data);
    if (p && p->changeNotify) p->changeCallbacks.invokeCallbacks(selection);
}

void SoKAF_MainDoc::addChangeCallback(SoSelectionClassCB* f, void* userData) {
    if (getHighlightNode())
        m_p->changeCallbacks.addCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
void SoKAF_MainDoc::removeChangeCallback(SoSelectionClassCB* f, void* userData) {
    if (getHighlightNode())
        m_p->changeCallbacks.removeCallback(reinterpret_cast<SoCallbackListCB*>(f), userData);
}
int SoKAF_MainDoc::enableChangeNotify(int on) {
    const int previous = m_p->changeNotify;
    m_p->changeNotify = on;
    return previous;
}

// --- children groups ---

namespace {
SoGroup* groupPart(SoBaseKit* kit, const char* name, bool make) {
    return static_cast<SoGroup*>(kit->getPart(name, make ? TRUE : FALSE));
}
}  // namespace

int SoKAF_MainDoc::addTmpChild(SoNode* node) {
    SoGroup* group = groupPart(this, "tmpChildren", true);
    group->addChild(node);
    return group->getNumChildren();
}
SoNode* SoKAF_MainDoc::getTmpChildByIndex(int index) {
    SoGroup* group = groupPart(this, "tmpChildren", false);
    return group ? group->getChild(index) : nullptr;
}
void SoKAF_MainDoc::removeTempChild(int index) {
    if (SoGroup* group = groupPart(this, "tmpChildren", false)) group->removeChild(index);
}
void SoKAF_MainDoc::removeTempChild(SoNode* node) {
    if (SoGroup* group = groupPart(this, "tmpChildren", false)) group->removeChild(node);
}
int SoKAF_MainDoc::getNumTempChildren() {
    SoGroup* group = groupPart(this, "tmpChildren", false);
    return group ? group->getNumChildren() : 0;
}

int SoKAF_MainDoc::addClipPlaneChild(SoClipPlane* plane) {
    SoGroup* group = groupPart(this, "clipplaneChildren", true);
    group->addChild(plane);
    return group->getNumChildren();
}
SoClipPlane* SoKAF_MainDoc::getClipPlaneChild(int index) {
    SoGroup* group = groupPart(this, "clipplaneChildren", false);
    return group ? static_cast<SoClipPlane*>(group->getChild(index)) : nullptr;
}
void SoKAF_MainDoc::removeClipPlaneChild(int index) {
    if (SoGroup* group = groupPart(this, "clipplaneChildren", false)) group->removeChild(index);
}
void SoKAF_MainDoc::removeClipPlaneChild(SoClipPlane* plane) {
    if (SoGroup* group = groupPart(this, "clipplaneChildren", false)) group->removeChild(plane);
}
void SoKAF_MainDoc::clearClipPlane() {
    if (groupPart(this, "clipplaneChildren", false)) setPart("clipplaneChildren", nullptr);
}
int SoKAF_MainDoc::getNumClipPlaneChildren() {
    SoGroup* group = groupPart(this, "clipplaneChildren", false);
    return group ? group->getNumChildren() : 0;
}

namespace {
SoNodeKitListPart* listPart(SoBaseKit* kit, const char* name, bool make) {
    return static_cast<SoNodeKitListPart*>(kit->getPart(name, make ? TRUE : FALSE));
}
}  // namespace

int SoKAF_MainDoc::addEventNode(SoEventCallback* node) {
    SoNodeKitListPart* list = listPart(this, "eventNode", true);
    list->addChild(node);
    return list->getNumChildren();
}
void SoKAF_MainDoc::removeEventNode(int index) {
    SoNodeKitListPart* list = listPart(this, "eventNode", false);
    if (list && index >= 0 && index < list->getNumChildren()) list->removeChild(index);
}
void SoKAF_MainDoc::removeEventNode(SoEventCallback* node) {
    SoNodeKitListPart* list = listPart(this, "eventNode", false);
    if (!list) return;
    const int index = list->findChild(node);
    if (index >= 0) list->removeChild(index);
}
int SoKAF_MainDoc::getNumEventNode() {
    SoNodeKitListPart* list = listPart(this, "eventNode", false);
    return list ? list->getNumChildren() : 0;
}

int SoKAF_MainDoc::addMarkerNode(SoNode* node) {
    if (!node) return -1;
    SoNodeKitListPart* list = listPart(this, "markerNode", true);
    if (!list->isTypePermitted(node->getTypeId())) return -1;
    list->addChild(node);
    return list->getNumChildren();
}
void SoKAF_MainDoc::removeMarker(int index) {
    SoNodeKitListPart* list = listPart(this, "markerNode", false);
    if (list && index >= 0 && index < list->getNumChildren()) list->removeChild(index);
}
void SoKAF_MainDoc::removeMarker(SoNode* node) {
    SoNodeKitListPart* list = listPart(this, "markerNode", false);
    if (!list) return;
    const int index = list->findChild(node);
    if (index >= 0) list->removeChild(index);
}
int SoKAF_MainDoc::getNumMarker() {
    SoNodeKitListPart* list = listPart(this, "markerNode", false);
    return list ? list->getNumChildren() : 0;
}
