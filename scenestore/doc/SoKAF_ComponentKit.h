#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/SbColor4f.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFMatrix.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFUInt32.h>

#include <map>
#include <vector>

#include "doc/SoKAF_DocElementKit.h"

class Mox_Instance;
class Mox_Node;
class TiXmlElement;
class UserNoteGroup;
struct _stlMesh;
class Mox_ProtoType;
class SoKAF_ComponentKitP;
class SoKAF_NodeKit;
class SoKAF_ProFeatureKit;

// The scene kit of one component of the assembly: a prototype, whose kit is made once per
// document and shared by every instance of it through the scene state's prototype map, or an
// instance, whose first element child is its prototype's kit.
class SCENESTORE_API SoKAF_ComponentKit : public SoKAF_DocElementKit {
    typedef SoKAF_DocElementKit inherited;
    KAF_KIT_HEADER(SoKAF_ComponentKit);
    SO_KIT_CATALOG_ENTRY_HEADER(units);
    SO_KIT_CATALOG_ENTRY_HEADER(rootNode);
    SO_KIT_CATALOG_ENTRY_HEADER(tmpEntities);

public:
    enum ComponentKitTypeEnum {
        InstanceComponentType = 0,
        PrototypeComponentType = 1,
        CatalogComponentType = 2,
        VirtualComponentType = 3,
    };

    SoMFNode kaf_ProFeatList;      // the product feature kits of a prototype
    KafSFEnum typeEnum;            // ComponentKitTypeEnum
    SoSFMatrix orgMatrix;          // an instance's placement as read from the model
    SoSFNode orgDrawStyle;         // an instance's draw style as read from the model
    SoSFUInt32 ulParentProFeatID;  // info id of the product feature grouping the instance, 0 none
    SoSFUInt32 ulInsPlcID;         // the instance's placement id
    SoSFInt32 indexLOD;            // the level of detail current at the build
    SoSFBool isActive;
    SoSFBool isTop;

    static void initClass();
    explicit SoKAF_ComponentKit(SoKAF_State* state = nullptr);

    static const char* ComponentKitTypeEnumToString(int type);  // "Unknown" for other values
    static int ComponentKitTypeStringToInt(const char* text);   // exact match, else -1

    // --- building; the flag goes unchanged to the child builds ---
    // -1 for a null prototype.
    int serializeFromMOX_Prototype(Mox_ProtoType* prototype, bool flag);
    // -1 for a null instance, -2 when it has no prototype, -1 when its prototype is being built
    // further up the same branch (a cyclic assembly).
    int serializeFromMOX_Instance(Mox_Instance* instance, bool flag);
    int serializeFromMOX_Catalog(void* catalog, bool flag);
    int serializeFromMOX_VirtualComponent(void* component, bool flag);

    int initData() override;
    int clearData() override;
    SbBool affectsState() const override;

    // --- structure ---
    SoKAF_NodeKit* getRootNode();
    // An instance's prototype kit (its first element child); null for other components.
    SoKAF_ComponentKit* getPrototype();
    // The model prototype of a prototype component, the model instance of an instance; else null.
    Mox_ProtoType* getMoxProto();
    Mox_Instance* getMoxInstance();
    unsigned int getPLCID() const;
    SoKAF_ComponentKit* getChildByPLCID(unsigned int plcId);
    void addInsChild(SoKAF_ComponentKit* component);
    int removeInsChildViaPLCID(unsigned int plcId);
    // The prototype kits this instance kit was built under, in order; not referenced.
    std::vector<SoKAF_ComponentKit*> getParentComp() const;
    int getStyleState();

    // --- instance placement and colour ---
    // Instances only (else -1). A matrix with an entry that is not finite is refused (-1).
    int setMatrix(const SbMatrix& matrix, bool setOrgMatrix);
    int setMatrixToOrgMatrix(bool recursive);
    void setInsColor(const SbColor4f& colour, bool writeToModel);
    void setInsColor(const SbColor& colour, bool writeToModel);
    void setInsTransparency(float transparency);
    void removeColor();
    bool getInsColor(SbColor& colour);
    bool getInsColor(SbColor4f& colour);
    float getTransparency();

    // A prototype whose shapes can draw every instance of a batch at once (cached until it
    // changes); false for instances.
    bool batchablePrototype();

    // --- temporary entities ---
    int addTmpChild(SoNode* node);
    SoNode* getTmpChildByIndex(int index);
    void removeTempChild(int index);
    void removeTempChild(SoNode* node);
    int getNumTempChildren();

    // --- product features ---
    int getNBProFeat() const;
    SoKAF_ProFeatureKit* getProFeat(int index) const;
    SoKAF_ProFeatureKit* getProFeatByID(unsigned int id) const;
    unsigned int getParentProFeatID() const;
    SoKAF_ProFeatureKit* getParentProFeat();

    // --- weld kits are not kept by components ---
    int addWeldChild(SoNode* weld);
    void removeWeldChild(int index);
    void removeWeldChild(SoNode* weld);
    int getNumWeld() const;
    SoNode* getWeldByIndex(int index) const;
    SoNode* getWeldByID(unsigned int id) const;

    // --- traversal, visibility, view clip planes and notes XML ---
    // What differs per instance of a shared prototype kit is decided from the traversal path
    // through the scene state: visibility, a user matrix and the delayed clip planes.
    // Sets the visible flag and returns the previous one; with writeToModel also the model's
    // display state, followed by a notification.
    bool setVisible(bool visible, bool writeToModel) override;
    void startNotify() override;
    void notify(SoNotList* list) override;
    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void getMatrix(SoGetMatrixAction* action) override;
    void callback(SoCallbackAction* action) override;
    void handleEvent(SoHandleEventAction* action) override;
    // A write makes the parts an instance is built without until they are asked for (its info
    // part and the callback after its transform), so the written scene is the same either way.
    void addWriteReference(SoOutput* out, SbBool isFromField = FALSE) override;
    void kafCountInfo(SoCountInfoAction* action) override;
    void kafSerialize(SoSerializeAction* action) override;
    void kafGenClipLine(SoCreateClipLineAction* action) override;

    // Clip-plane displays of the saved user clip-plane views.
    void genClipPlane();
    // Appends the view nodes below node (itself included) whose view has a clip plane.
    static void getClipViews(Mox_Node* node, std::vector<Mox_Node*>& list);
    int genClipLine();
    // 0 when both the section-line and the clip-plane group of the view are filled, else -1.
    int createCliplineByMoxView(Mox_Node* viewNode);
    void removeClipLineByViewID(unsigned int viewNodeID);
    void setClipVisible(unsigned int viewNodeID, bool visible);
    // Section-line sets are not kept in component kits: these do nothing.
    void removeAllClipLineSet(bool recursive);
    void removeClipLineSet(int index);
    void removeClipLineSet(SoNode* clipLineSet);
    SoNode* getClipLineSet(int index);
    SoNode* createClipLineSet();
    int getNumClipLineSet();

    // Writes the element Model (ID, Type, Uri) with the users element and the notes of the node
    // tree into parent; false without a model object.
    bool WriteToXml(TiXmlElement* parent, TiXmlElement* users);
    // The same with the notes of one group, in ascending note ID order.
    bool WriteToXmlByUserNoteGroup(TiXmlElement* parent, TiXmlElement* users,
                                   const std::map<unsigned int, SoKAF_NodeKit*>& notes);
    bool WriteToXmlByUserNoteGroup(TiXmlElement* parent, TiXmlElement* users, const UserNoteGroup* group);

    // -1 for an empty list; else one mesh kit per STL mesh among the temporary entities.
    int serializeFromSTL(std::vector<_stlMesh>& meshes);

protected:
    ~SoKAF_ComponentKit() override;
    // A plain instance keeps no box cache: its prototype's, under its placement, answers for it.
    SoBoundingBoxCache* answeringBoxCache(SoState* state, SbMatrix& placement) override;
    bool keepsBoxCache() override;
    // A part prototype (one without child instances) caches its box for its instances.
    bool sharesBoxCache() override;

private:
    int buildCommon(Mox_Object* object, bool flag);
    int buildPrototype(Mox_ProtoType* prototype, bool flag);
    int buildInstance(Mox_Instance* instance, bool flag);
    void buildInstanceColour(Mox_Instance* instance);
    void buildInstanceMatrix(Mox_Instance* instance);
    void buildChildInstances(Mox_ProtoType* prototype, bool flag);
    void buildNodeTree(Mox_ProtoType* prototype, bool flag);
    void buildProductFeatures(Mox_ProtoType* prototype);
    int buildInstancePrototype(Mox_Instance* instance, bool flag);
    SoMaterial* applyInsMaterial(SoMaterial* material);
    void refreshPrototypes();
    // Instances of one prototype drawn together (SoKAF_ComponentKitBatch.cpp): true when this
    // instance was drawn by the batch of an earlier sibling or now leads one.
    bool drawnInBatch(SoGLRenderAction* action, SoKAF_State* state);
    // False when the prototype kit was not reached: the others then draw alone.
    bool drawBatch(SoGLRenderAction* action, const std::vector<SoKAF_ComponentKit*>& others);
    // A prototype kit reached by the first instance of a batch draws every instance: true then.
    bool drawsBatch(SoGLRenderAction* action);
    // An instance of a part prototype holding nothing but its placement, its info part and its
    // prototype: its box is the prototype's under its placement.
    bool plainInstance();

    SoKAF_ComponentKitP* m_p = nullptr;  // SoKAF_ComponentKitP.h, shared by the files of the class
};
