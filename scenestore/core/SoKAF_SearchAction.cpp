#include "core/SoKAF_SearchAction.h"

#include <Inventor/SoPath.h>

#include "core/KafActionDispatch.h"

KAF_ACTION_SOURCE(SoKAF_SearchAction);

int SoKAF_SearchAction::duringSearchAll = 0;

void SoKAF_SearchAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoKAF_SearchAction, SoAction);
    kafBindCommonMethods<SoKAF_SearchAction>();
}

SoKAF_SearchAction::SoKAF_SearchAction() : m_type(SoType::badType()) {
    KAF_ACTION_CONSTRUCTOR(SoKAF_SearchAction);
}

SoKAF_SearchAction::~SoKAF_SearchAction() {
    reset();
}

void SoKAF_SearchAction::setNode(SoNode* node) {
    m_find |= FIND_NODE;
    m_node = node;
}

void SoKAF_SearchAction::setType(SoType type, int derivedIsOk) {
    m_find |= FIND_TYPE;
    m_type = type;
    m_derived = derivedIsOk;
}

SoType SoKAF_SearchAction::getType(int& derivedIsOk) const {
    derivedIsOk = m_derived;
    return m_type;
}

void SoKAF_SearchAction::setName(const SbName& name) {
    m_find |= FIND_NAME;
    m_name = name;
}

void SoKAF_SearchAction::setEntityID(std::uint32_t id, type_global type) {
    m_find |= FIND_ENTITY;
    m_entityID = id;
    m_entityType = type;
}

void SoKAF_SearchAction::releasePath() {
    if (m_path) m_path->unref();
    m_path = nullptr;
}

void SoKAF_SearchAction::addPath(SoPath* path) {
    if (!path) return;
    switch (m_interest) {
        case FIRST:
            path->ref();
            releasePath();
            m_path = path;
            setFound();
            break;
        case LAST:
            path->ref();
            releasePath();
            m_path = path;
            break;
        case ALL:
            m_paths.append(path);
            break;
    }
}

void SoKAF_SearchAction::setFound() {
    setTerminated(TRUE);
}

SbBool SoKAF_SearchAction::isFound() const {
    return hasTerminated();
}

void SoKAF_SearchAction::reset() {
    m_find = 0;
    m_interest = FIRST;
    m_searchingAll = 0;
    m_derived = 1;
    m_node = nullptr;
    m_type = SoType::badType();
    m_name = SbName("");
    releasePath();
    m_paths.truncate(0);
}

void SoKAF_SearchAction::beginTraversal(SoNode* node) {
    m_paths.truncate(0);
    releasePath();
    duringSearchAll = m_searchingAll;
    traverse(node);
    duringSearchAll = 0;
}
