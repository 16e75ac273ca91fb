#include "CRuntimeClass.h"

#include <map>
#include <mutex>

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

// Never destroyed: records of plug-ins and of other libraries may unregister during exit in any order.
ClassRegistry& Registry() {
    static ClassRegistry* registry = new ClassRegistry;
    return *registry;
}

}  // namespace

CRuntimeClass::CRuntimeClass(const char* className, const CRuntimeClass* baseClass, Factory factory)
    : m_className(className ? className : ""), m_baseClass(baseClass), m_factory(factory) {
    if (*m_className == '\0') return;
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    m_registered = registry.byName.emplace(m_className, this).second;
}

CRuntimeClass::~CRuntimeClass() {
    if (!m_registered) return;
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.byName.find(std::string_view(m_className));
    if (it != registry.byName.end() && it->second == this) registry.byName.erase(it);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_factory ? m_factory() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_baseClass) {
        if (c == base) return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view className) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.byName.find(className);
    return it == registry.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(std::string_view className) {
    const CRuntimeClass* record = FromName(className);
    return record ? record->CreateObject() : nullptr;
}

std::vector<const CRuntimeClass*> CRuntimeClass::RegisteredClasses() {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::vector<const CRuntimeClass*> out;
    out.reserve(registry.byName.size());
    for (const auto& entry : registry.byName) out.push_back(entry.second);
    return out;
}

const CRuntimeClass CObject::classCObject("CObject", nullptr, nullptr);

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
