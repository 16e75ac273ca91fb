#include "KoltaUserParams.h"

#include <cstring>

#include "KoltaConfigPaths.h"

namespace {

// The two packages declare the same UserConfig; one implementation serves both.
template <class Entry, class Message>
Entry* Find(Message& message, const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < message.userconfig_size(); ++i) {
        Entry* entry = message.mutable_userconfig(i);
        if (entry->has_configname() && entry->configname() == name) return entry;
    }
    return nullptr;
}

template <class Entry, class Message>
const Entry* FindConst(const Message& message, const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < message.userconfig_size(); ++i) {
        const Entry& entry = message.userconfig(i);
        if (entry.has_configname() && entry.configname() == name) return &entry;
    }
    return nullptr;
}

template <class Entry>
void Put(Entry& e, const std::string& v) {
    e.set_strvalue(v);
}
template <class Entry>
void Put(Entry& e, bool v) {
    e.set_boolvalue(v);
}
template <class Entry>
void Put(Entry& e, double v) {
    e.set_doublevalue(v);
}
template <class Entry>
void Put(Entry& e, std::int32_t v) {
    e.set_int32value(v);
}
template <class Entry>
void Put(Entry& e, std::int64_t v) {
    e.set_int64value(v);
}

template <class Entry>
bool Take(const Entry& e, std::string& v) {
    if (!e.has_strvalue()) return false;
    v = e.strvalue();
    return true;
}
template <class Entry>
bool Take(const Entry& e, bool& v) {
    if (!e.has_boolvalue()) return false;
    v = e.boolvalue();
    return true;
}
template <class Entry>
bool Take(const Entry& e, double& v) {
    if (!e.has_doublevalue()) return false;
    v = e.doublevalue();
    return true;
}
template <class Entry>
bool Take(const Entry& e, std::int32_t& v) {
    if (!e.has_int32value()) return false;
    v = e.int32value();
    return true;
}
template <class Entry>
bool Take(const Entry& e, std::int64_t& v) {
    if (!e.has_int64value()) return false;
    v = e.int64value();
    return true;
}

template <class Entry>
typename Entry::EnumVaueType TypeOf(const std::string&) {
    return Entry::emString;
}
template <class Entry>
typename Entry::EnumVaueType TypeOf(bool) {
    return Entry::emBool;
}
template <class Entry>
typename Entry::EnumVaueType TypeOf(double) {
    return Entry::emDouble;
}
template <class Entry>
typename Entry::EnumVaueType TypeOf(std::int32_t) {
    return Entry::emInt32;
}
template <class Entry>
typename Entry::EnumVaueType TypeOf(std::int64_t) {
    return Entry::emInt64;
}

template <class Entry, class Message, class Value>
Entry* Set(Message& message, const char* name, const Value& value) {
    Entry* entry = Find<Entry>(message, name);
    if (!entry) {
        entry = message.add_userconfig();
        entry->set_configname(name ? name : "");
        entry->set_valuetype(TypeOf<Entry>(value));
    }
    Put(*entry, value);
    return entry;
}

template <class Entry, class Message, class Value>
bool Get(const Message& message, const char* name, Value& value) {
    const Entry* entry = FindConst<Entry>(message, name);
    return entry && Take(*entry, value);
}

}  // namespace

namespace QUORIXSOFT {
namespace KOLTA {
namespace CONFIG {

UserConfig* KoltaConfig::getUserParam(const char* name) {
    return Find<UserConfig>(*this, name);
}
const UserConfig* KoltaConfig::getUserParam(const char* name) const {
    return FindConst<UserConfig>(*this, name);
}

UserConfig* KoltaConfig::setUserConfigParam(const char* name, const std::string& value) {
    return Set<UserConfig>(*this, name, value);
}
UserConfig* KoltaConfig::setUserConfigParam(const char* name, const char* value) {
    return Set<UserConfig>(*this, name, std::string(value ? value : ""));
}
UserConfig* KoltaConfig::setUserConfigParam(const char* name, bool value) {
    return Set<UserConfig>(*this, name, value);
}
UserConfig* KoltaConfig::setUserConfigParam(const char* name, double value) {
    return Set<UserConfig>(*this, name, value);
}
UserConfig* KoltaConfig::setUserConfigParam(const char* name, std::int32_t value) {
    return Set<UserConfig>(*this, name, value);
}
UserConfig* KoltaConfig::setUserConfigParam(const char* name, std::int64_t value) {
    return Set<UserConfig>(*this, name, value);
}

bool KoltaConfig::getUserConfigParamValue(const char* name, std::string& value) const {
    return Get<UserConfig>(*this, name, value);
}
bool KoltaConfig::getUserConfigParamValue(const char* name, bool& value) const {
    return Get<UserConfig>(*this, name, value);
}
bool KoltaConfig::getUserConfigParamValue(const char* name, double& value) const {
    return Get<UserConfig>(*this, name, value);
}
bool KoltaConfig::getUserConfigParamValue(const char* name, std::int64_t& value) const {
    return Get<UserConfig>(*this, name, value);
}
bool KoltaConfig::getUserConfigParamValue(const char* name, std::int32_t& value) const {
    return Get<UserConfig>(*this, name, value);
}

bool getUserConfigParamText(const KoltaConfig& config, const char* name, std::wstring& text) {
    std::string bytes;
    if (!config.getUserConfigParamValue(name, bytes)) return false;
    text = kolta::config::WindowsTextToWide(bytes);
    return true;
}

}  // namespace CONFIG
}  // namespace KOLTA

namespace KA {
namespace TASK {

UserConfig* getUserParam(ConvertConfig& task, const char* name) {
    return Find<UserConfig>(task, name);
}
const UserConfig* getUserParam(const ConvertConfig& task, const char* name) {
    return FindConst<UserConfig>(task, name);
}

int getUserParamValue(const ConvertConfig& task, const char* name, std::int32_t& value) {
    return Get<UserConfig>(task, name, value) ? 1 : 0;
}
int getUserParamValue(const ConvertConfig& task, const char* name, std::int64_t& value) {
    return Get<UserConfig>(task, name, value) ? 1 : 0;
}
int getUserParamValue(const ConvertConfig& task, const char* name, double& value) {
    return Get<UserConfig>(task, name, value) ? 1 : 0;
}
int getUserParamValue(const ConvertConfig& task, const char* name, bool& value) {
    return Get<UserConfig>(task, name, value) ? 1 : 0;
}
int getUserParamValue(const ConvertConfig& task, const char* name, std::string& value) {
    return Get<UserConfig>(task, name, value) ? 1 : 0;
}

UserConfig* setUserParam(ConvertConfig& task, const char* name, double value) {
    return Set<UserConfig>(task, name, value);
}
UserConfig* setUserParam(ConvertConfig& task, const char* name, std::int32_t value) {
    return Set<UserConfig>(task, name, value);
}
UserConfig* setUserParam(ConvertConfig& task, const char* name, std::int64_t value) {
    return Set<UserConfig>(task, name, value);
}
UserConfig* setUserParam(ConvertConfig& task, const char* name, bool value) {
    return Set<UserConfig>(task, name, value);
}
UserConfig* setUserParam(ConvertConfig& task, const char* name, const std::string& value) {
    return Set<UserConfig>(task, name, value);
}
UserConfig* setUserParam(ConvertConfig& task, const char* name, const char* value) {
    return Set<UserConfig>(task, name, std::string(value ? value : ""));
}

}  // namespace TASK
}  // namespace KA
}  // namespace QUORIXSOFT
