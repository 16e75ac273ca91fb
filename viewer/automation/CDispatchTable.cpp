#include "CDispatchTable.h"

#include <cctype>

namespace kolta::automation {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

AutoType ParseType(char code) {
    switch (code) {
        case 'b':
            return AutoType::Bool;
        case 'n':
            return AutoType::Short;
        case 'l':
            return AutoType::Long;
        case 'd':
            return AutoType::Double;
        case 's':
            return AutoType::Bstr;
        case 'S':
            return AutoType::BstrRef;
        default:
            return AutoType::Empty;
    }
}

std::vector<AutoParam> ParseParams(const char* spec) {
    std::vector<AutoParam> params;
    const std::string text = spec ? spec : "";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = piece.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        AutoParam param;
        param.type = ParseType(piece[first]);
        const std::size_t name = piece.find_first_not_of(' ', first + 1);
        if (name != std::string::npos)
            param.name = piece.substr(name, piece.find_last_not_of(' ') + 1 - name);
        params.push_back(param);
    }
    return params;
}

void CDispatchTable::Add(AutoMemberInfo info) {
    m_entries.push_back(Entry{std::move(info), {}, {}, {}});
}

CDispatchTable::Entry* CDispatchTable::FindMutable(const std::string& name) {
    for (Entry& entry : m_entries)
        if (entry.info.name == name) return &entry;
    return nullptr;
}

bool CDispatchTable::BindMethod(const std::string& name, Method method) {
    Entry* entry = FindMutable(name);
    if (!entry || entry->info.kind != AutoMemberInfo::Kind::Method) return false;
    entry->method = std::move(method);
    return true;
}

bool CDispatchTable::BindProperty(const std::string& name, Getter get, Putter put) {
    CheckedPutter checked;
    if (put)
        checked = [put = std::move(put)](const CAutoValue& value) {
            put(value);
            return S_OK;
        };
    return BindCheckedProperty(name, std::move(get), std::move(checked));
}

bool CDispatchTable::BindCheckedProperty(const std::string& name, Getter get, CheckedPutter put) {
    Entry* entry = FindMutable(name);
    if (!entry || entry->info.kind != AutoMemberInfo::Kind::Property) return false;
    entry->get = std::move(get);
    entry->put = std::move(put);
    return true;
}

const CDispatchTable::Entry* CDispatchTable::Find(DISPID id) const {
    for (const Entry& entry : m_entries)
        if (entry.info.id == id) return &entry;
    return nullptr;
}

const CDispatchTable::Entry* CDispatchTable::FindByName(const std::string& name) const {
    for (const Entry& entry : m_entries)
        if (SameName(entry.info.name, name)) return &entry;
    return nullptr;
}

HRESULT CDispatchTable::GetIDsOfNames(const std::string& name, DISPID& id) const {
    const Entry* entry = FindByName(name);
    id = entry ? entry->info.id : DISPID_UNKNOWN;
    return entry ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT CDispatchTable::Invoke(DISPID id, int kind, std::vector<CAutoValue>& args, CAutoValue* result) const {
    const Entry* entry = Find(id);
    if (!entry) return DISP_E_MEMBERNOTFOUND;
    const AutoMemberInfo& info = entry->info;
    CAutoValue answer;
    if (info.kind == AutoMemberInfo::Kind::Property) {
        if (kind & DISPATCH_PROPERTYPUT) {
            if (!entry->put) return DISP_E_MEMBERNOTFOUND;
            if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
            CAutoValue value;
            if (!args[0].ConvertTo(info.result, value)) return DISP_E_TYPEMISMATCH;
            return entry->put(value);
        }
        if (!(kind & DISPATCH_PROPERTYGET) || !entry->get) return DISP_E_MEMBERNOTFOUND;
        if (!args.empty()) return DISP_E_BADPARAMCOUNT;
        answer = entry->get();
    } else {
        // A method called as a property read (as late-bound scripts do without arguments) is
        // still a call.
        if (!(kind & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) || !entry->method)
            return DISP_E_MEMBERNOTFOUND;
        if (args.size() != info.params.size()) return DISP_E_BADPARAMCOUNT;
        std::vector<CAutoValue> typed(args.size());
        for (std::size_t i = 0; i < args.size(); ++i)
            if (!args[i].ConvertTo(info.params[i].type, typed[i])) return DISP_E_TYPEMISMATCH;
        answer = entry->method(typed);
        for (std::size_t i = 0; i < args.size(); ++i)
            if (info.params[i].type == AutoType::BstrRef) args[i] = typed[i];
    }
    if (result) {
        CAutoValue converted;
        *result = answer.ConvertTo(info.result, converted) ? converted : CAutoValue();
    }
    return S_OK;
}

}  // namespace kolta::automation
