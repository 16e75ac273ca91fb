#pragma once

#include <cstdint>
#include <string>
#include <variant>

// The automation's value types and status codes, kept with the numbers containers know.
namespace kolta::automation {

using DISPID = std::int32_t;
using HRESULT = std::int32_t;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr HRESULT S_OK = 0;
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
// The call was refused: the user is answering a question about the document.
constexpr HRESULT RPC_E_CALL_REJECTED = static_cast<HRESULT>(0x80010001u);

// How a member is called.
enum InvokeKind : int { DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2, DISPATCH_PROPERTYPUT = 4 };

// Automation types: BOOL (TRUE is -1), 16-bit short, 32-bit long, double, string, and a string
// passed by reference (in and out).
enum class AutoType { Empty, Bool, Short, Long, Double, Bstr, BstrRef };

constexpr short VARIANT_TRUE = -1;
constexpr short VARIANT_FALSE = 0;

// One argument or result.
class CAutoValue {
public:
    CAutoValue() = default;
    static CAutoValue Bool(bool value) {
        return CAutoValue(AutoType::Bool, value ? VARIANT_TRUE : VARIANT_FALSE);
    }
    static CAutoValue Short(std::int16_t value) { return CAutoValue(AutoType::Short, value); }
    static CAutoValue Long(std::int32_t value) { return CAutoValue(AutoType::Long, value); }
    static CAutoValue Double(double value);
    static CAutoValue Bstr(std::wstring value);

    AutoType Type() const { return m_type; }
    bool IsEmpty() const { return m_type == AutoType::Empty; }
    // The value as the type asks; numbers convert among themselves, texts only to texts.
    bool AsBool() const { return AsLong() != 0; }
    std::int32_t AsLong() const;
    double AsDouble() const;
    const std::wstring& AsBstr() const { return m_text; }

    // The value converted to the type (BstrRef counts as Bstr); false when it cannot be: a
    // text for a number, a number for a text, or a number outside the type's range.
    bool ConvertTo(AutoType type, CAutoValue& out) const;

    bool operator==(const CAutoValue& other) const {
        return m_type == other.m_type && m_number == other.m_number && m_text == other.m_text;
    }

private:
    CAutoValue(AutoType type, double number) : m_type(type), m_number(number) {}
    AutoType m_type = AutoType::Empty;
    double m_number = 0;
    std::wstring m_text;
};

}  // namespace kolta::automation
