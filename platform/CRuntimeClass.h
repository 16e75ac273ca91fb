#pragma once

// Run-time class records: a class name, the base class's record and, for creatable classes, a
// factory. Every record registers itself by name when it is constructed, so a plug-in's records
// become known as soon as the plug-in is loaded (its static objects are built), and objects can be
// created from a class name. A class declares its record with KOLTA_DECLARE_DYNAMIC or
// KOLTA_DECLARE_DYNCREATE and defines it once with the matching IMPLEMENT macro; the record is the
// static member class<Name> (classCBaseCmdObj for CBaseCmdObj). The DECLARE macros leave the access
// at private.

#include <string>
#include <string_view>
#include <vector>

#include "KoltaPlatformExport.h"

class CObject;

class KOLTAPLATFORM_API CRuntimeClass {
public:
    using Factory = CObject* (*)();

    // Registers the record under its name. A second record under a name already taken stays
    // unregistered (IsRegistered false): look-ups by name keep finding the first.
    CRuntimeClass(const char* className, const CRuntimeClass* baseClass, Factory factory);
    ~CRuntimeClass();
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    const char* ClassName() const { return m_className; }
    const CRuntimeClass* BaseClass() const { return m_baseClass; }
    bool IsCreatable() const { return m_factory != nullptr; }
    bool IsRegistered() const { return m_registered; }

    // A new object of the class (owned by the caller), or null when the class is not creatable.
    CObject* CreateObject() const;
    // This class or one of its bases is `base`.
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // Look-ups by name are exact and case-sensitive.
    static const CRuntimeClass* FromName(std::string_view className);
    static CObject* CreateObject(std::string_view className);
    static std::vector<const CRuntimeClass*> RegisteredClasses();

private:
    const char* m_className;
    const CRuntimeClass* m_baseClass;
    Factory m_factory;
    bool m_registered = false;
};

// Root of the classes that carry a run-time class record.
class KOLTAPLATFORM_API CObject {
public:
    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* runtimeClass) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define KOLTA_RUNTIME_CLASS(cls) (&cls::class##cls)

#define KOLTA_DECLARE_DYNAMIC(cls)                         \
public:                                                    \
    static const CRuntimeClass class##cls;                 \
    const CRuntimeClass* GetRuntimeClass() const override; \
                                                           \
private:

#define KOLTA_DECLARE_DYNCREATE(cls)                       \
public:                                                    \
    static const CRuntimeClass class##cls;                 \
    const CRuntimeClass* GetRuntimeClass() const override; \
    static CObject* CreateObject();                        \
                                                           \
private:

#define KOLTA_IMPLEMENT_DYNAMIC(cls, base)                                         \
    const CRuntimeClass cls::class##cls(#cls, KOLTA_RUNTIME_CLASS(base), nullptr); \
    const CRuntimeClass* cls::GetRuntimeClass() const {                            \
        return &cls::class##cls;                                                   \
    }

#define KOLTA_IMPLEMENT_DYNCREATE(cls, base)                                                  \
    CObject* cls::CreateObject() {                                                            \
        return new cls;                                                                       \
    }                                                                                         \
    const CRuntimeClass cls::class##cls(#cls, KOLTA_RUNTIME_CLASS(base), &cls::CreateObject); \
    const CRuntimeClass* cls::GetRuntimeClass() const {                                       \
        return &cls::class##cls;                                                              \
    }
