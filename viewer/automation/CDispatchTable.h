#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AutoValue.h"

namespace kolta::automation {

struct AutoParam {
    AutoType type = AutoType::Empty;
    std::string name;  // empty for members the type library does not declare
};

// One member of a dispatch interface: its id and name, whether the type library declares it,
// its parameters and result. Properties are read and written; methods are called.
struct AutoMemberInfo {
    enum class Kind { Method, Property };
    DISPID id = DISPID_UNKNOWN;
    std::string name;
    Kind kind = Kind::Method;
    bool declared = true;
    AutoType result = AutoType::Empty;
    std::vector<AutoParam> params;
    std::string help;
};

// Parameters written as "l objColor, s plvPath": b BOOL, n short, l long, d double, s BSTR,
// S BSTR by reference; a type without a name for an undeclared member.
std::vector<AutoParam> ParseParams(const char* spec);
AutoType ParseType(char code);

// The transport-neutral dispatch table: members found by name (in any case) and called by
// id with checked argument counts and types. A member without a handler is known by id but
// answers DISP_E_MEMBERNOTFOUND when called.
class CDispatchTable {
public:
    using Method = std::function<CAutoValue(std::vector<CAutoValue>& args)>;
    using Getter = std::function<CAutoValue()>;
    using Putter = std::function<void(const CAutoValue& value)>;
    // A write that can be refused: its status is the caller's answer.
    using CheckedPutter = std::function<HRESULT(const CAutoValue& value)>;

    struct Entry {
        AutoMemberInfo info;
        Method method;
        Getter get;
        CheckedPutter put;
    };

    void Add(AutoMemberInfo info);
    // False when no member of that name (or of that kind) is in the table.
    bool BindMethod(const std::string& name, Method method);
    bool BindProperty(const std::string& name, Getter get, Putter put);
    bool BindCheckedProperty(const std::string& name, Getter get, CheckedPutter put);

    // DISP_E_UNKNOWNNAME for a name the table does not hold.
    HRESULT GetIDsOfNames(const std::string& name, DISPID& id) const;
    // The arguments in declaration order; a BSTR* argument receives the member's output.
    // Results: S_OK, DISP_E_MEMBERNOTFOUND (unknown id, wrong kind, or no handler),
    // DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH, or what a checked property write answers.
    HRESULT Invoke(DISPID id, int kind, std::vector<CAutoValue>& args, CAutoValue* result) const;

    const Entry* Find(DISPID id) const;
    const Entry* FindByName(const std::string& name) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    Entry* FindMutable(const std::string& name);
    std::vector<Entry> m_entries;
};

}  // namespace kolta::automation
