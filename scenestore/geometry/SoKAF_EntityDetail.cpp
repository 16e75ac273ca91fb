#include "SoKAF_EntityDetail.h"

#include "Mox_Object.h"

KAF_DETAIL_SOURCE(SoKAF_EntityDetail);

void SoKAF_EntityDetail::initClass() {
    KAF_DETAIL_INIT_CLASS(SoKAF_EntityDetail, SoDetail);
}

SoKAF_EntityDetail::SoKAF_EntityDetail() = default;
SoKAF_EntityDetail::SoKAF_EntityDetail(const SoKAF_EntityDetail& other) = default;
SoKAF_EntityDetail& SoKAF_EntityDetail::operator=(const SoKAF_EntityDetail& other) = default;
SoKAF_EntityDetail::~SoKAF_EntityDetail() = default;

SoDetail* SoKAF_EntityDetail::copy() const {
    return new SoKAF_EntityDetail(*this);
}

void SoKAF_EntityDetail::setMoxEntity(Mox_Entity* entity, const type_global& type) {
    if (!entity) return;
    m_entity = entity;
    m_entityID = entity->GetID();
    m_entityType = type;
}
