#pragma once

#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFNode.h>

#include "Mox_DocumentTypes.h"
#include "core/SoKAF_SearchAction.h"
#include "doc/SoKAF_DocElementKit.h"

class Mox_MetaData;
class Mox_Node;
class Mox_NodeConnector;
class SoKAF_BaseKit;
class SoKAF_ComponentKit;
class SoKAF_EntityKit;
class SoKAF_LayerInfosSet;
class SoKAF_NodeKitP;
class TiXmlElement;

// Sub-types of node kits.
enum : type_global { KAF_TYPE_NO_SUBTYPE = 10027, KAF_TYPE_CLIPLINE = 30000 };

// The scene counterpart of one node of a prototype's node tree: its payload kit (body, mesh, PMI,
// model view) as the entity part, its feature kit, its node connector kits and one child node kit
// per child node.
class SCENESTORE_API SoKAF_NodeKit : public SoKAF_DocElementKit {
    typedef SoKAF_DocElementKit inherited;
    KAF_KIT_HEADER(SoKAF_NodeKit);
    SO_KIT_CATALOG_ENTRY_HEADER(kaf_Entity);
    SO_KIT_CATALOG_ENTRY_HEADER(kaf_Feat);

public:
    enum NodeDataTypeEnum {
        NullType = 0,
        BodyType = 1,
        MeshType = 2,
        AnnotationSetType = 3,
        FdtType = 4,
        DrawingType = 5,
        KinematicsType = 6,
        AxisSystemType = 7,
        LayerInfosSetType = 8,
        MetaDataType = 9,
        ModelDisplayType = 10,
        CameraType = 11,
        VirtualType = 12,
        MaxNodeDataType = 13,
        UserNoteType = 14,
        JointsSetType = 15,
        AssemblyJoint = 16,
    };

    SoSFNode kaf_LayerSet;       // a layer-info set given to the node; never filled here
    SoMFNode kaf_NodeConnector;  // the node's connector kits, outside the scene graph
    SoSFEnum typeEnum;           // NodeDataTypeEnum
    SoSFEnum subTypeEnum;        // KAF_TYPE_NO_SUBTYPE or KAF_TYPE_CLIPLINE
    SoSFBool isRoot;             // the root node kit of a prototype

    static void initClass();
    // The type system's factory: a kit without state, parent or root component.
    SoKAF_NodeKit();

    // A node kit added at run time below parent (not null): built from the model node when one is
    // given, else holding a new payload kit of the type. Null, the parent unchanged, on failure.
    static SoKAF_NodeKit* createNode(NodeDataTypeEnum type, SoKAF_NodeKit* parent, Mox_Node* node,
                                     type_global subType = KAF_TYPE_NO_SUBTYPE);

    // 0 when anything was built, -1 for nothing or a null node, -2 when the kit already has
    // another type. flag goes unchanged to the child node kits.
    int serializeFromMOX_Node(Mox_Node* node, bool flag);

    static NodeDataTypeEnum convertType(const MoxNodeTypeEnum& type);
    static MoxNodeTypeEnum convertType(const NodeDataTypeEnum& type);

    Mox_Node* getAttchMoxNode() const;
    SoKAF_ComponentKit* getRootComp() const;
    SoKAF_NodeKit* getParentNodeKit() const;

    // The entity part, never made by these calls.
    SoKAF_EntityKit* getNodeEnt();
    SoKAF_EntityKit* getNodeFeat();
    // The layer-set field's kit; null when it holds none or another kind of node.
    SoKAF_LayerInfosSet* getLayerInfosSet() const;
    // The info part's layer; -1 without one.
    int getLayerID();
    // True when the feature part is a pipe.
    bool isPipe();

    int getNumChildNodeKit();
    SoKAF_NodeKit* getChildNodeKit(int index);
    // A group node kit searches its children depth first; any other answers itself on its own ID.
    SoKAF_NodeKit* getChildNodeKitByID(unsigned int id);
    void removeChildNodeKit(int index, bool alsoModel);
    void removeChildNodeKit(SoKAF_NodeKit* child, bool alsoModel);
    void removeChildNodeKitByID(unsigned int id, bool alsoModel);

    SoKAF_BaseKit* createNodeConnector(Mox_NodeConnector* connector);
    int getNumNodeConnector() const;
    SoKAF_BaseKit* getNodeConnector(int index) const;
    void removeNodeConnector(int index);
    void removeNodeConnector(SoKAF_BaseKit* connector);

    // A hidden node is unpickable; with notify the model node's display flag follows.
    bool setVisible(bool visible, bool notify) override;
    // Notifies every node kit below before one notification leaves this kit.
    void startNotify() override;
    // The two-dimensional sub-entity's type of a PMI node; the bad type otherwise.
    virtual SoType getSubTypeId();
    // A PMI node writes its user note into parent; every other node writes nothing. True then.
    bool WriteToXml(TiXmlElement* parent);

protected:
    friend class SoKAF_ComponentKit;  // makes the root node kit of its prototype
    SoKAF_NodeKit(SoKAF_State* state, SoKAF_NodeKit* parent, SoKAF_ComponentKit* rootComp);
    ~SoKAF_NodeKit() override;

    void setRootComp(SoKAF_ComponentKit* comp);
    void setParentNode(SoKAF_NodeKit* parent);
    // The payload kit of the kit's type; with attach it becomes the entity part.
    SoKAF_EntityKit* createEntity(bool attach);
    // Makes the kit the entity part and takes the type from its class.
    void addEntity(SoKAF_EntityKit* entity);

private:
    void construct(SoKAF_State* state, SoKAF_NodeKit* parent, SoKAF_ComponentKit* rootComp);
    bool matchType(const NodeDataTypeEnum& type, const MoxNodeTypeEnum& moxType);
    int buildPayload(Mox_Node* node);
    int buildFeature(Mox_Node* node);
    void buildMetaData(Mox_MetaData* entry);
    void buildConnectors(Mox_Node* node);

    SoKAF_NodeKitP* m_p;
};
