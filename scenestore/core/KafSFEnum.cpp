#include "core/KafSFEnum.h"

#include <vector>

KafSFEnum::~KafSFEnum() {
    // The shared table is not this field's to free.
    if (m_shared) {
        enumValues = nullptr;
        enumNames = nullptr;
    }
}

KafSFEnum& KafSFEnum::operator=(const KafSFEnum& field) {
    assign(field);
    return *this;
}

void KafSFEnum::shareEnums(int num, const int* values, const SbName* names) {
    if (!m_shared) {
        delete[] enumValues;
        delete[] enumNames;
    }
    enumValues = const_cast<int*>(values);
    enumNames = const_cast<SbName*>(names);
    numEnums = num;
    legalValuesSet = TRUE;
    m_shared = true;
}

void KafSFEnum::copyFrom(const SoField& field) {
    assign(static_cast<const SoSFEnum&>(field));
}

void KafSFEnum::assign(const SoSFEnum& from) {
    if (&from == this) return;
    const int num = from.getNumEnums();
    bool same = num == numEnums;
    std::vector<int> values(static_cast<std::size_t>(num));
    std::vector<SbName> names(static_cast<std::size_t>(num));
    for (int i = 0; i < num; ++i) {
        values[std::size_t(i)] = from.getEnum(i, names[std::size_t(i)]);
        same = same && values[std::size_t(i)] == enumValues[i] && names[std::size_t(i)] == enumNames[i];
    }
    if (!same) {
        if (m_shared) {
            enumValues = nullptr;
            enumNames = nullptr;
            m_shared = false;
        }
        setEnums(num, values.data(), names.data());
    }
    setValue(from.getValue());
}
