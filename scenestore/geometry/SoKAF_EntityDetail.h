#pragma once

#include <Inventor/details/SoDetail.h>

#include <cstdint>

#include "SceneStoreExport.h"
#include "SoKAF_Macros.h"
#include "SoKAF_SearchAction.h"

class Mox_Entity;

// The pick detail of the scene: the model entity behind a picked piece of geometry, with its
// entity ID and entity type.
class SCENESTORE_API SoKAF_EntityDetail : public SoDetail {
    typedef SoDetail inherited;
    KAF_DETAIL_HEADER(SoKAF_EntityDetail);

public:
    static void initClass();
    SoKAF_EntityDetail();
    SoKAF_EntityDetail(const SoKAF_EntityDetail& other);
    SoKAF_EntityDetail& operator=(const SoKAF_EntityDetail& other);
    ~SoKAF_EntityDetail() override;

    SoDetail* copy() const override;

    // A null entity changes nothing.
    void setMoxEntity(Mox_Entity* entity, const type_global& type);
    Mox_Entity* getMoxEntity() const { return m_entity; }
    std::uint32_t getEntityID() const { return m_entityID; }
    type_global getEntityType() const { return m_entityType; }

private:
    Mox_Entity* m_entity = nullptr;
    std::uint32_t m_entityID = 0;
    type_global m_entityType = 0;
};
