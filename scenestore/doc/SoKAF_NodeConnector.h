#pragma once

#include <Inventor/SbMatrix.h>
#include <Inventor/SbVec3f.h>

#include <cstdint>
#include <string>

#include "core/SoKAF_BaseKit.h"

class Mox_NodeConnector;
class SoFullPath;
class SoKAF_ComponentKit;
class SoKAF_EntityDetail;
class SoKAF_NodeConnectorP;
class SoKAF_NodeKit;

// The scene side of one model node connector: a link from the node kit that holds it to a node
// of some component (by placement path text and node ID) and to sub-entities of that node. It
// resolves the link on request into the linked node kit, the matrix placing its component and
// the pick details of the sub-entities. Kept in its node kit's connector list, outside the scene.
class SCENESTORE_API SoKAF_NodeConnector : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_NodeConnector);

public:
    // Registers the type and the node kit's connector builder.
    static void initClass();

    // The kit type of the model entity type a connector names at either end; the bad type for
    // types without a kit.
    static SoType kitTypeOfEntityType(std::uint32_t entityType);

    // -1 for a null connector, the kit unchanged; 0 otherwise. Building again appends the
    // sub-entities and keeps the old placement path when the new link text is empty.
    int serializeFromMOX_NodeConnector(Mox_NodeConnector* connector, bool flag);

    Mox_NodeConnector* getMoxObjCache() const;
    unsigned int getAssocNodeID() const;
    std::string getPlcPath() const;
    SoType getPointingType() const;
    SoType getPointedType() const;
    int getNBSubEnt() const;

    // The scene path of the linked component: the holder's own component for an empty or "Local"
    // link (which then reads empty), else the placement path resolved from it. -1 when it cannot
    // be resolved.
    int getComponentPath(SoFullPath& path);
    // The linked node kit (null for node ID 0, a path that cannot be resolved or a node that is
    // gone) and the matrix of the linked component (identity when there is none).
    SoKAF_NodeKit* getAssocNode(SbMatrix& matrix);
    // The pick detail of the sub-entity, held by the linked node's entity kit, with the
    // sub-entity's two points and the component matrix; null when it cannot be found.
    SoKAF_EntityDetail* getSubEntDetail(int index, SbVec3f& first, SbVec3f& second, SbMatrix& matrix);

protected:
    friend class SoKAF_NodeKit;
    SoKAF_NodeConnector(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                        SoKAF_ComponentKit* component = nullptr);
    ~SoKAF_NodeConnector() override;

private:
    static SoKAF_BaseKit* createForNode(SoKAF_State* state, SoKAF_NodeKit* nodeKit,
                                        SoKAF_ComponentKit* component, Mox_NodeConnector* connector);

    SoKAF_NodeConnectorP* m_p;
};
