#pragma once

#include <cstdint>
#include <string>

#include "KAFconvert.pb.h"
#include "KoltaConfig.pb.h"
#include "KoltaConfigExport.h"

// Named, typed user parameters of the viewer configuration and of a conversion task.
// An entry is found by a linear scan in list order over the entries whose configName is
// present, compared exactly with the whole name. A setter appends a new entry (with the
// setter's valueType) when none is found, and otherwise keeps the entry's valueType and
// its other typed values. A getter copies a value only when the entry exists and that
// typed value is present; valueType is never consulted. Callers put the default into the
// output before a get and use the output whatever the result.

namespace QUORIXSOFT {
namespace KOLTA {
namespace CONFIG {

// The viewer configuration's parameters are members of KoltaConfig (getUserParam,
// setUserConfigParam, getUserConfigParamValue), added to the generated class.

// The string value as text: UTF-8 as it stands, and bytes that are not UTF-8 (files
// written by the Windows viewer hold its ANSI code page) decoded from the legacy code
// page (kolta::config::SetLegacyCodePage). False and the text untouched when absent.
KOLTACONFIG_API bool getUserConfigParamText(const KoltaConfig& config, const char* name, std::wstring& text);

}  // namespace CONFIG
}  // namespace KOLTA

namespace KA {
namespace TASK {

KOLTACONFIG_API UserConfig* getUserParam(ConvertConfig& task, const char* name);
KOLTACONFIG_API const UserConfig* getUserParam(const ConvertConfig& task, const char* name);

KOLTACONFIG_API int getUserParamValue(const ConvertConfig& task, const char* name, std::int32_t& value);
KOLTACONFIG_API int getUserParamValue(const ConvertConfig& task, const char* name, std::int64_t& value);
KOLTACONFIG_API int getUserParamValue(const ConvertConfig& task, const char* name, double& value);
KOLTACONFIG_API int getUserParamValue(const ConvertConfig& task, const char* name, bool& value);
KOLTACONFIG_API int getUserParamValue(const ConvertConfig& task, const char* name, std::string& value);

KOLTACONFIG_API UserConfig* setUserParam(ConvertConfig& task, const char* name, double value);
KOLTACONFIG_API UserConfig* setUserParam(ConvertConfig& task, const char* name, std::int32_t value);
KOLTACONFIG_API UserConfig* setUserParam(ConvertConfig& task, const char* name, std::int64_t value);
KOLTACONFIG_API UserConfig* setUserParam(ConvertConfig& task, const char* name, bool value);
KOLTACONFIG_API UserConfig* setUserParam(ConvertConfig& task, const char* name, const std::string& value);
KOLTACONFIG_API UserConfig* setUserParam(ConvertConfig& task, const char* name, const char* value);

}  // namespace TASK
}  // namespace KA
}  // namespace QUORIXSOFT
