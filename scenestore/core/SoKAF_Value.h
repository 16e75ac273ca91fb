#pragma once

#include <cstdint>
#include <string>

#include "SceneStoreExport.h"

class SbColor4f;
class SbMatrix;
class SbVec3f;
class SoNode;
class SoPath;
class SoPathList;

// Kinds of a named value; the numbers are a contract between the libraries.
enum KAF_value_type : std::int32_t {
    KAF_VALUE_EMPTY = 0,
    KAF_VALUE_INT = 1,
    KAF_VALUE_FLOAT = 2,
    KAF_VALUE_INT64 = 3,
    KAF_VALUE_STRING = 4,
    KAF_VALUE_DOUBLE = 5,
    KAF_VALUE_VEC3F = 6,
    KAF_VALUE_NODE = 7,
    KAF_VALUE_POINTER = 8,
    KAF_VALUE_UINT = 9,
    KAF_VALUE_WSTRING = 10,
    KAF_VALUE_COLOR = 11,
    KAF_VALUE_BOOL = 12,
    KAF_VALUE_MATRIX = 13,
    KAF_VALUE_PATH = 14,
    KAF_VALUE_PATHLIST = 15,
};

enum KAF_value_unit : std::int32_t {
    KAF_UNIT_NONE = 0,
    KAF_UNIT_MILLIMETRE = 13,
    KAF_UNIT_KILOGRAM = 101,
};

// One value of one kind with a name and a unit. Owns deep copies of strings, vectors, colours,
// matrices, paths and path lists; holds one reference on a node or path; never owns a plain pointer.
// getValue answers 0 and writes the caller's variable only when the kind matches, else -1.
class SCENESTORE_API SoKAF_Value {
public:
    SoKAF_Value();
    SoKAF_Value(int value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    SoKAF_Value(float value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    SoKAF_Value(long long value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    SoKAF_Value(const std::string& value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    // Text literals are strings, not bools.
    SoKAF_Value(const char* value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    SoKAF_Value(const wchar_t* value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    SoKAF_Value(double value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    SoKAF_Value(const SbVec3f& value, const std::string& name);
    SoKAF_Value(SoNode* node, const std::string& name);
    SoKAF_Value(void* pointer, const std::string& name);
    SoKAF_Value(unsigned int value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    SoKAF_Value(const std::wstring& value, const std::string& name, KAF_value_unit unit = KAF_UNIT_NONE);
    SoKAF_Value(const SbColor4f& value, const std::string& name);
    SoKAF_Value(bool value, const std::string& name);
    SoKAF_Value(const SbMatrix& value, const std::string& name);
    SoKAF_Value(const SoPath& path, const std::string& name);
    SoKAF_Value(const SoPathList& list, const std::string& name);
    SoKAF_Value(const SoKAF_Value& other);
    SoKAF_Value& operator=(const SoKAF_Value& other);
    virtual ~SoKAF_Value();

    int getValue(int& value) const;
    int getValue(float& value) const;
    int getValue(long long& value) const;
    int getValue(std::string& value) const;
    int getValue(double& value) const;
    int getValue(SbVec3f& value) const;
    int getValue(SoNode** node) const;
    int getValue(void** pointer) const;
    int getValue(unsigned int& value) const;
    // -1 also for an empty stored wide string.
    int getValue(std::wstring& value) const;
    int getValue(SbColor4f& value) const;
    int getValue(bool& value) const;
    int getValue(SbMatrix& value) const;
    int getValue(SoPath& path) const;
    int getValue(SoPathList& list) const;

    KAF_value_type getValType() const { return m_type; }
    KAF_value_unit getValUnit() const { return m_unit; }
    const std::string& getValueName() const { return m_name; }

    // Integers, floats and doubles ("%d", "%f"), 64-bit integers and wide strings; empty otherwise.
    std::wstring valueToString() const;

private:
    void release();
    void copyPayload(const SoKAF_Value& other);

    union Payload {
        std::int32_t i;
        float f;
        long long ll;
        double d;
        unsigned int u;
        bool b;
        void* ptr;  // a plain pointer (kind 8) or the owned or referenced object of the kind
    } m_payload;
    KAF_value_type m_type;
    KAF_value_unit m_unit;
    std::string m_name;
};
