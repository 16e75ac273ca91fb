#include "core/SoKAF_Value.h"

#include <Inventor/SbColor4f.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SoPath.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoNode.h>

#include <charconv>
#include <cstdio>

namespace {

// "%f" without the locale: six decimals, '.' as the separator.
std::wstring fixedSix(double v) {
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (res.ec != std::errc()) return std::wstring();
    return std::wstring(buf, res.ptr);
}

std::wstring digits(long long v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::wstring(buf, res.ptr);
}

}  // namespace

SoKAF_Value::SoKAF_Value() : m_type(KAF_VALUE_EMPTY), m_unit(KAF_UNIT_NONE) {
    m_payload.ll = 0;
}

#define KAF_VALUE_CTOR(ARG, TAG, MEMBER, UNIT)                                        \
    SoKAF_Value::SoKAF_Value(ARG value, const std::string& name, KAF_value_unit unit) \
        : m_type(TAG), m_unit(UNIT), m_name(name) {                                   \
        m_payload.ll = 0;                                                             \
        m_payload.MEMBER = value;                                                     \
    }
KAF_VALUE_CTOR(int, KAF_VALUE_INT, i, unit)
KAF_VALUE_CTOR(float, KAF_VALUE_FLOAT, f, unit)
KAF_VALUE_CTOR(long long, KAF_VALUE_INT64, ll, unit)
KAF_VALUE_CTOR(double, KAF_VALUE_DOUBLE, d, unit)
KAF_VALUE_CTOR(unsigned int, KAF_VALUE_UINT, u, unit)
#undef KAF_VALUE_CTOR

SoKAF_Value::SoKAF_Value(const std::string& value, const std::string& name, KAF_value_unit unit)
    : m_type(KAF_VALUE_STRING), m_unit(unit), m_name(name) {
    m_payload.ptr = new std::string(value);
}

SoKAF_Value::SoKAF_Value(const char* value, const std::string& name, KAF_value_unit unit)
    : SoKAF_Value(std::string(value ? value : ""), name, unit) {}

SoKAF_Value::SoKAF_Value(const std::wstring& value, const std::string& name, KAF_value_unit unit)
    : m_type(KAF_VALUE_WSTRING), m_unit(unit), m_name(name) {
    m_payload.ptr = new std::wstring(value);
}

SoKAF_Value::SoKAF_Value(const wchar_t* value, const std::string& name, KAF_value_unit unit)
    : SoKAF_Value(std::wstring(value ? value : L""), name, unit) {}

SoKAF_Value::SoKAF_Value(const SbVec3f& value, const std::string& name)
    : m_type(KAF_VALUE_VEC3F), m_unit(KAF_UNIT_NONE), m_name(name) {
    m_payload.ptr = new SbVec3f(value);
}

SoKAF_Value::SoKAF_Value(SoNode* node, const std::string& name)
    : m_type(KAF_VALUE_NODE), m_unit(KAF_UNIT_NONE), m_name(name) {
    m_payload.ll = 0;
    m_payload.ptr = node;
    if (node) node->ref();
}

SoKAF_Value::SoKAF_Value(void* pointer, const std::string& name)
    : m_type(KAF_VALUE_POINTER), m_unit(KAF_UNIT_NONE), m_name(name) {
    m_payload.ll = 0;
    m_payload.ptr = pointer;
}

SoKAF_Value::SoKAF_Value(const SbColor4f& value, const std::string& name)
    : m_type(KAF_VALUE_COLOR), m_unit(KAF_UNIT_NONE), m_name(name) {
    m_payload.ptr = new SbColor4f(value);
}

SoKAF_Value::SoKAF_Value(bool value, const std::string& name)
    : m_type(KAF_VALUE_BOOL), m_unit(KAF_UNIT_NONE), m_name(name) {
    m_payload.ll = 0;
    m_payload.b = value;
}

SoKAF_Value::SoKAF_Value(const SbMatrix& value, const std::string& name)
    : m_type(KAF_VALUE_MATRIX), m_unit(KAF_UNIT_NONE), m_name(name) {
    m_payload.ptr = new SbMatrix(value);
}

SoKAF_Value::SoKAF_Value(const SoPath& path, const std::string& name)
    : m_type(KAF_VALUE_PATH), m_unit(KAF_UNIT_NONE), m_name(name) {
    SoPath* own = new SoPath(path);
    own->ref();
    m_payload.ptr = own;
}

SoKAF_Value::SoKAF_Value(const SoPathList& list, const std::string& name)
    : m_type(KAF_VALUE_PATHLIST), m_unit(KAF_UNIT_NONE), m_name(name) {
    m_payload.ptr = new SoPathList(list);
}

SoKAF_Value::SoKAF_Value(const SoKAF_Value& other) : m_type(KAF_VALUE_EMPTY), m_unit(KAF_UNIT_NONE) {
    m_payload.ll = 0;
    copyPayload(other);
}

SoKAF_Value& SoKAF_Value::operator=(const SoKAF_Value& other) {
    if (this == &other) return *this;
    release();
    copyPayload(other);
    return *this;
}

SoKAF_Value::~SoKAF_Value() {
    release();
}

void SoKAF_Value::copyPayload(const SoKAF_Value& other) {
    m_type = other.m_type;
    m_unit = other.m_unit;
    m_name = other.m_name;
    m_payload = other.m_payload;
    switch (m_type) {
        case KAF_VALUE_STRING:
            m_payload.ptr = new std::string(*static_cast<const std::string*>(other.m_payload.ptr));
            break;
        case KAF_VALUE_WSTRING:
            m_payload.ptr = new std::wstring(*static_cast<const std::wstring*>(other.m_payload.ptr));
            break;
        case KAF_VALUE_VEC3F:
            m_payload.ptr = new SbVec3f(*static_cast<const SbVec3f*>(other.m_payload.ptr));
            break;
        case KAF_VALUE_COLOR:
            m_payload.ptr = new SbColor4f(*static_cast<const SbColor4f*>(other.m_payload.ptr));
            break;
        case KAF_VALUE_MATRIX:
            m_payload.ptr = new SbMatrix(*static_cast<const SbMatrix*>(other.m_payload.ptr));
            break;
        case KAF_VALUE_NODE:
            if (m_payload.ptr) static_cast<SoNode*>(m_payload.ptr)->ref();
            break;
        case KAF_VALUE_PATH: {
            SoPath* own = new SoPath(*static_cast<const SoPath*>(other.m_payload.ptr));
            own->ref();
            m_payload.ptr = own;
            break;
        }
        case KAF_VALUE_PATHLIST:
            m_payload.ptr = new SoPathList(*static_cast<const SoPathList*>(other.m_payload.ptr));
            break;
        default:
            break;
    }
}

void SoKAF_Value::release() {
    switch (m_type) {
        case KAF_VALUE_STRING:
            delete static_cast<std::string*>(m_payload.ptr);
            break;
        case KAF_VALUE_WSTRING:
            delete static_cast<std::wstring*>(m_payload.ptr);
            break;
        case KAF_VALUE_VEC3F:
            delete static_cast<SbVec3f*>(m_payload.ptr);
            break;
        case KAF_VALUE_COLOR:
            delete static_cast<SbColor4f*>(m_payload.ptr);
            break;
        case KAF_VALUE_MATRIX:
            delete static_cast<SbMatrix*>(m_payload.ptr);
            break;
        case KAF_VALUE_PATHLIST:
            delete static_cast<SoPathList*>(m_payload.ptr);
            break;
        case KAF_VALUE_NODE:
            if (m_payload.ptr) static_cast<SoNode*>(m_payload.ptr)->unref();
            break;
        case KAF_VALUE_PATH:
            static_cast<SoPath*>(m_payload.ptr)->unref();
            break;
        default:
            break;
    }
    m_type = KAF_VALUE_EMPTY;
    m_unit = KAF_UNIT_NONE;
    m_payload.ll = 0;
}

#define KAF_VALUE_GET_PLAIN(ARG, TAG, MEMBER)     \
    int SoKAF_Value::getValue(ARG& value) const { \
        if (m_type != TAG) return -1;             \
        value = m_payload.MEMBER;                 \
        return 0;                                 \
    }
KAF_VALUE_GET_PLAIN(int, KAF_VALUE_INT, i)
KAF_VALUE_GET_PLAIN(float, KAF_VALUE_FLOAT, f)
KAF_VALUE_GET_PLAIN(long long, KAF_VALUE_INT64, ll)
KAF_VALUE_GET_PLAIN(double, KAF_VALUE_DOUBLE, d)
KAF_VALUE_GET_PLAIN(unsigned int, KAF_VALUE_UINT, u)
KAF_VALUE_GET_PLAIN(bool, KAF_VALUE_BOOL, b)
#undef KAF_VALUE_GET_PLAIN

#define KAF_VALUE_GET_OWNED(ARG, TAG)                    \
    int SoKAF_Value::getValue(ARG& value) const {        \
        if (m_type != TAG) return -1;                    \
        value = *static_cast<const ARG*>(m_payload.ptr); \
        return 0;                                        \
    }
KAF_VALUE_GET_OWNED(std::string, KAF_VALUE_STRING)
KAF_VALUE_GET_OWNED(SbVec3f, KAF_VALUE_VEC3F)
KAF_VALUE_GET_OWNED(SbColor4f, KAF_VALUE_COLOR)
KAF_VALUE_GET_OWNED(SbMatrix, KAF_VALUE_MATRIX)
KAF_VALUE_GET_OWNED(SoPath, KAF_VALUE_PATH)
KAF_VALUE_GET_OWNED(SoPathList, KAF_VALUE_PATHLIST)
#undef KAF_VALUE_GET_OWNED

int SoKAF_Value::getValue(std::wstring& value) const {
    if (m_type != KAF_VALUE_WSTRING) return -1;
    const std::wstring& stored = *static_cast<const std::wstring*>(m_payload.ptr);
    if (stored.empty()) return -1;
    value = stored;
    return 0;
}

int SoKAF_Value::getValue(SoNode** node) const {
    if (m_type != KAF_VALUE_NODE || !node) return -1;
    *node = static_cast<SoNode*>(m_payload.ptr);
    return 0;
}

int SoKAF_Value::getValue(void** pointer) const {
    if (m_type != KAF_VALUE_POINTER || !pointer) return -1;
    *pointer = m_payload.ptr;
    return 0;
}

std::wstring SoKAF_Value::valueToString() const {
    switch (m_type) {
        case KAF_VALUE_INT:
            return digits(m_payload.i);
        case KAF_VALUE_FLOAT:
            return fixedSix(static_cast<double>(m_payload.f));
        case KAF_VALUE_INT64:
            return digits(m_payload.ll);
        case KAF_VALUE_DOUBLE:
            return fixedSix(m_payload.d);
        case KAF_VALUE_WSTRING:
            return *static_cast<const std::wstring*>(m_payload.ptr);
        default:
            return std::wstring();
    }
}
