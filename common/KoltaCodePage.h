#pragma once

#include <cstddef>
#include <string>

#include "KoltaCommonExport.h"

// Text in the legacy Chinese code page, through glibc iconv with fixed code pages and
// never the process locale. Internal to KoltaCommon.
namespace KoltaCodePage {

// Encodes text as GB2312, whole characters only, at most maxBytes bytes. complete is
// false when a character cannot be encoded (the result then stops before it).
std::string WideToGb2312(const std::wstring& text, std::size_t maxBytes, bool& complete);

// Decodes GB2312 or GBK bytes (code page 936); a byte that starts no valid sequence
// becomes U+FFFD. Exported: PmiMath's narrow value texts are in this code page.
KOLTACOMMON_API std::wstring Gbk936ToWide(const std::string& bytes);

// Decodes bytes in a legacy code page known to iconv ("CP936", "CP950", "CP932",
// "CP949", ...) the same way; an unknown code page decodes as UTF-8.
KOLTACOMMON_API std::wstring LegacyToWide(const std::string& bytes, const char* codePage);

// UTF-8 of text, whole characters only, at most maxBytes bytes.
std::string WideToUtf8(const std::wstring& text, std::size_t maxBytes);

// Keeps at most maxUnits UTF-16 units of text, never splitting a surrogate pair.
std::wstring CutUtf16Units(const std::wstring& text, std::size_t maxUnits);

}  // namespace KoltaCodePage
