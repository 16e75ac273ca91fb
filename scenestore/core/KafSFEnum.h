#pragma once

#include <Inventor/fields/SoSFEnum.h>

#include "SceneStoreExport.h"

// An enum field whose table of names and values belongs to its class: every kit of the class
// points at the one its field data keeps, where a plain SoSFEnum copies the table into each
// instance. It behaves as an SoSFEnum otherwise; a copy from a field of another table gives it
// a table of its own.
class SCENESTORE_API KafSFEnum : public SoSFEnum {
public:
    KafSFEnum() = default;
    ~KafSFEnum() override;
    KafSFEnum(const KafSFEnum&) = delete;
    using SoSFEnum::operator=;
    KafSFEnum& operator=(const KafSFEnum& field);

    // The field's table becomes this one, which must outlive the field (a class's field data).
    void shareEnums(int num, const int* values, const SbName* names);
    bool sharesEnums() const { return m_shared; }
    void copyFrom(const SoField& field) override;

private:
    void assign(const SoSFEnum& from);
    bool m_shared = false;
};

// The class's enum table for a KafSFEnum field, in a kit's constructor after its enum values.
#define KAF_KIT_SHARE_SF_ENUM_TYPE(_fieldname_, _enumtype_)                \
    do {                                                                   \
        int num = 0;                                                       \
        const int* values = nullptr;                                       \
        const SbName* names = nullptr;                                     \
        fieldData->getEnumData(SO__QUOTE(_enumtype_), num, values, names); \
        this->_fieldname_.shareEnums(num, values, names);                  \
    } while (0)
