#pragma once

#include <Inventor/SbName.h>
#include <Inventor/actions/SoAction.h>
#include <Inventor/lists/SoPathList.h>

#include <cstdint>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class SoKAF_EntityDetail;

// Entity type code of a pick detail or kit (MoxEntityTypeEnum values: 120 curve, 1013 mesh,
// 4001 body, 4030 mesh face, 20001 curve entity, 20100 mesh edge).
typedef std::uint32_t type_global;

// Finds the pick detail of a model entity, or a body or mesh kit, by entity id and type. Kits act
// on it during an entity search, recognised by the find flags being exactly 5.
class SCENESTORE_API SoKAF_SearchAction : public SoAction {
    typedef SoAction inherited;
    KAF_ACTION_HEADER(SoKAF_SearchAction);

public:
    enum Interest { FIRST = 0, LAST = 1, ALL = 2 };
    enum { FIND_NODE = 1, FIND_TYPE = 2, FIND_NAME = 4, FIND_ENTITY = FIND_NODE | FIND_NAME };

    static void initClass();
    SoKAF_SearchAction();
    ~SoKAF_SearchAction() override;

    void setNode(SoNode* node);
    SoNode* getNode() const { return m_node; }
    void setType(SoType type, int derivedIsOk = 1);
    SoType getType(int& derivedIsOk) const;
    void setName(const SbName& name);
    SbName getName() const { return m_name; }
    void setEntityID(std::uint32_t id, type_global type);
    std::uint32_t getEntityID() const { return m_entityID; }
    type_global getEntityType() const { return m_entityType; }
    void setFind(int flags) { m_find = flags; }
    int getFind() const { return m_find; }
    void setInterest(Interest interest) { m_interest = interest; }
    Interest getInterest() const { return m_interest; }
    void setSearchingAll(int on) { m_searchingAll = on; }
    int isSearchingAll() const { return m_searchingAll; }

    // First: keeps the path and ends the traversal; last: replaces the kept path; all: appends.
    void addPath(SoPath* path);
    SoPath* getPath() const { return m_path; }
    SoPathList& getPaths() { return m_paths; }
    void setFound();
    SbBool isFound() const;
    void setEntDetail(SoKAF_EntityDetail* detail) { m_entDetail = detail; }
    SoKAF_EntityDetail* getEntDetail() const { return m_entDetail; }

    // Clears the criteria and results; the entity id, type and detail stay.
    void reset();

    // The searching-all flag of the search action traversing now; 0 outside a traversal.
    static int duringSearchAll;

protected:
    void beginTraversal(SoNode* node) override;

private:
    void releasePath();

    int m_find = 0;
    Interest m_interest = FIRST;
    int m_searchingAll = 0;
    int m_derived = 1;
    SoNode* m_node = nullptr;
    SoType m_type;
    SbName m_name;
    SoPath* m_path = nullptr;
    SoPathList m_paths;
    std::uint32_t m_entityID = 0;
    type_global m_entityType = 0;
    SoKAF_EntityDetail* m_entDetail = nullptr;
};
