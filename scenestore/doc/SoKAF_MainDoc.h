#pragma once

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoSelection.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "coinext/SoEventFilterSelection.h"
#include "core/SoKAF_BaseKit.h"

class Mox_DocumentManager;
class Mox_LogFileEx;
class Mox_ProtoType;
class SoClipPlane;
class SoEventCallback;
class SoHighlight;
class SoPath;
class SoPathList;
class SoKAF_ComponentKit;
class SoKAF_InfoKit;
class SoKAF_MainDocP;
struct _stlMesh;

// Callback of the document when a model has been opened: registered data, then one further
// pointer.
typedef void SoKAF_OpenDocFinishCB(void* userData, void* arg);

// The root kit of one open model: the viewer's scene graph. It opens a KAF or STL file, builds
// the tree of component kits of the model, owns the model document, its scene state and the
// process-wide program log, and is the one place through which selection, highlight, event
// callbacks, markers, clip planes and temporary nodes reach the scene.
class SCENESTORE_API SoKAF_MainDoc : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_MainDoc);
    SO_KIT_CATALOG_ENTRY_HEADER(eventNode);
    SO_KIT_CATALOG_ENTRY_HEADER(information);
    SO_KIT_CATALOG_ENTRY_HEADER(topHighlight);
    SO_KIT_CATALOG_ENTRY_HEADER(tmpChildren);
    SO_KIT_CATALOG_ENTRY_HEADER(topProto);
    SO_KIT_CATALOG_ENTRY_HEADER(markerNode);
    SO_KIT_CATALOG_ENTRY_HEADER(clipplaneChildren);

public:
    // The active component kit; null until a model is built.
    SoSFNode activeProto;

    static void initClass();
    SoKAF_MainDoc();

    // --- open and build ---
    // 0 a KAF file was loaded (scene still to build), 1 an STL file was read and built,
    // -2011 not a KAF file, -2012 written by a newer version, -1 any other failure or an empty
    // STL path; 1002 a protected file without its password and -1023 a wrong password are passed
    // on as they are (nothing is kept); any other non-zero result is the STL reader's. Another
    // extension loads nothing and gives 0.
    int openDocument(std::wstring path);
    // Of the STL file the last openDocument read: whether it was cut short (its whole facets
    // were read), and the facets read; false and 0 after any other open.
    bool stlWasTruncated() const;
    std::size_t stlFacetsRead() const;
    // The password tried by the next KAF opens; empty tries none.
    void setDocumentPassword(const std::wstring& password);
    // 0 built, -1 no manager, -7 no default top prototype, kErrTooManyPlacements when the
    // default top's assembly has more placement paths than kMaxPlacementPaths (nothing is built;
    // the model stays), else the top component's result. A given manager passes to the document.
    int serializeFromMox_DocMgr(Mox_DocumentManager* manager, bool flag);
    // The most placement paths a scene is built for: every path is a component kit and an item
    // of the model tree. Far above what draws well (some 100,000), far below what a small file
    // of shared prototypes can place.
    static constexpr std::uint64_t kMaxPlacementPaths = 2000000;
    static constexpr int kErrTooManyPlacements = -9;

    Mox_DocumentManager* getMoxDocManager() const;
    Mox_ProtoType* getDefaultMoxProto() const;
    Mox_ProtoType* setDefaultMoxProto(unsigned int id);
    unsigned int getNumMoxTopProto() const;
    Mox_ProtoType* getMoxProtoByIndex(unsigned int index) const;
    Mox_ProtoType* getMoxProtoByID(unsigned int id) const;
    unsigned int getMoxProtoList(std::vector<Mox_ProtoType*>& list) const;

    SoKAF_ComponentKit* getTopPrototype();
    SoKAF_ComponentKit* getActiveComp() const;
    // -1 for null or a component that is not a prototype component, else 0.
    int setActiveProto(SoKAF_ComponentKit* component);
    SoKAF_InfoKit* getKAF_Info();
    int getLODLevel() const;
    // Stores the diagonal of the node's box (the active component for null) as the model box
    // length.
    void adjustModBoxLength(SoNode* node = nullptr);

    void addOpenDocFinishCB(SoKAF_OpenDocFinishCB* callback, void* userData);
    void removeOpenDocFinishCB(SoKAF_OpenDocFinishCB* callback, void* userData);

    int initData() override;
    int clearData() override;
    void kafSerialize(SoSerializeAction* action) override;

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void handleEvent(SoHandleEventAction* action) override;
    // Passed on only while change notification is on.
    void notify(SoNotList* list) override;

    // The process-wide program log, null when there is none.
    static Mox_LogFileEx* getProgramLog();

    // --- highlight ---
    void highlight(SoPath* path);
    void highlight(SoNode* node);
    void dehighlight(SoPath* path);
    void dehighlight(int index);
    void dehighlight(SoNode* node);
    int isHighlighted(SoPath* path);
    int isHighlighted(SoNode* node);
    void deHighlightAll();
    int getNumHighlighted();
    SoPathList* getHighlightList();
    SoPath* getHighlightPath(int index);
    void addHighlightCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void removeHighlightCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void addDehighlightCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void removeDehighlightCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void addHighlightStartCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void removeHighlightStartCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void addHighlightFinishCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void removeHighlightFinishCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void setHighlightMatching(int matching);
    int isHighlightMatching();
    int getHighlightMatching() { return isHighlightMatching(); }

    // --- selection ---
    void select(SoPath* path);
    void select(SoNode* node);
    void deselect(SoPath* path);
    void deselect(int index);
    void deselect(SoNode* node);
    void deselectAll(int notify);
    int getNumSelected();
    SoPath* getPath(int index);
    SoPathList* getList();
    void addSelectionCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void removeSelectionCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void addDeselectionCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void removeDeselectionCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void addSelectionStartCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void removeSelectionStartCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void addSelectionFinishCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void removeSelectionFinishCallback(SoSelectionClassCB* f, void* userData = nullptr);
    // The filter is asked only for picks below the selection node; the last argument is unused.
    void setPickFilterCallback(SoEventPickFilterCB* filter, void* userData = nullptr, int unused = 1);
    SoSelection::Policy setSelectPolicy(SoSelection::Policy policy);
    SoSelection::Policy getSelectPolicy();

    // --- change notification ---
    void addChangeCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void removeChangeCallback(SoSelectionClassCB* f, void* userData = nullptr);
    // Returns the previous switch.
    int enableChangeNotify(int on);

    // --- children groups ---
    int addTmpChild(SoNode* node);
    SoNode* getTmpChildByIndex(int index);
    void removeTempChild(int index);
    void removeTempChild(SoNode* node);
    int getNumTempChildren();
    int addClipPlaneChild(SoClipPlane* plane);
    SoClipPlane* getClipPlaneChild(int index);
    void removeClipPlaneChild(int index);
    void removeClipPlaneChild(SoClipPlane* plane);
    void clearClipPlane();
    int getNumClipPlaneChildren();
    int addEventNode(SoEventCallback* node);
    void removeEventNode(int index);
    void removeEventNode(SoEventCallback* node);
    int getNumEventNode();
    // Only marker kits and draggers are accepted; -1 for any other node.
    int addMarkerNode(SoNode* node);
    void removeMarker(int index);
    void removeMarker(SoNode* node);
    int getNumMarker();

    // The selection node, null before initData.
    SoHighlight* getHighlightNode();

protected:
    ~SoKAF_MainDoc() override;

private:
    int openKaf(const std::wstring& path);
    int openStl(const std::wstring& path);
    int buildStlComponent(const std::wstring& path, _stlMesh& mesh);
    static void selectionChangeForwarder(void* data, SoSelection* selection);
    SoKAF_MainDocP* m_p;
};
