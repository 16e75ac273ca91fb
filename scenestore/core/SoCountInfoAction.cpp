#include "core/SoCountInfoAction.h"

#include <map>

#include "core/KafActionDispatch.h"

class SoCountInfoActionP {
public:
    explicit SoCountInfoActionP(SoCountInfoAction* o) : owner(o) {}
    SoCountInfoAction* owner;
    std::uint64_t instances = 0;
    std::uint64_t faces = 0;
    std::uint64_t wireSets = 0;
    std::uint64_t pmis = 0;
    std::uint64_t edges = 0;
    std::map<std::uint32_t, std::uint64_t> triangles;
};

KAF_ACTION_SOURCE(SoCountInfoAction);

void SoCountInfoAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoCountInfoAction, SoAction);
    kafBindCommonMethods<SoCountInfoAction>();
}

SoCountInfoAction::SoCountInfoAction() : m_p(new SoCountInfoActionP(this)) {
    KAF_ACTION_CONSTRUCTOR(SoCountInfoAction);
}

SoCountInfoAction::~SoCountInfoAction() {
    delete m_p;
}

void SoCountInfoAction::increaseIns(std::uint64_t n) {
    m_p->instances += n;
}
void SoCountInfoAction::increaseFace(std::uint64_t n) {
    m_p->faces += n;
}
void SoCountInfoAction::increaseWireSet(std::uint64_t n) {
    m_p->wireSets += n;
}
void SoCountInfoAction::increasePMI(std::uint64_t n) {
    m_p->pmis += n;
}
void SoCountInfoAction::increaseEdge(std::uint64_t n) {
    m_p->edges += n;
}
void SoCountInfoAction::increaseTrian(std::uint32_t level, std::uint64_t n) {
    m_p->triangles[level] += n;
}

std::uint64_t SoCountInfoAction::getInsCount() const {
    return m_p->instances;
}
std::uint64_t SoCountInfoAction::getFaceCount() const {
    return m_p->faces;
}
std::uint64_t SoCountInfoAction::getWireSetCount() const {
    return m_p->wireSets;
}
std::uint64_t SoCountInfoAction::getPMICount() const {
    return m_p->pmis;
}
std::uint64_t SoCountInfoAction::getEdgeCount() const {
    return m_p->edges;
}
std::uint64_t SoCountInfoAction::getTrianCount(std::uint32_t level) const {
    auto it = m_p->triangles.find(level);
    return it == m_p->triangles.end() ? 0 : it->second;
}

void SoCountInfoAction::clearCount() {
    m_p->instances = m_p->faces = m_p->wireSets = m_p->pmis = m_p->edges = 0;
    m_p->triangles.clear();
}

void SoCountInfoAction::beginTraversal(SoNode* node) {
    clearCount();
    traverse(node);
}
