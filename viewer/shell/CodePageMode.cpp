#include "CodePageMode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "KoltaCodePage.h"
#include "KoltaConfigPaths.h"

namespace {

struct ModeName {
    const char* value;
    int mode;
    const char* line;
    const char* codePage;
};

const ModeName kModes[] = {
    {"GBK", kolta::shell::kCodePageGbk, "Language mode set to CHINESE(GLOBAL)\n", "CP936"},
    {"UHC", kolta::shell::kCodePageKorean, "Language mode set to KOREAN\n", "CP949"},
    {"BIG5", kolta::shell::kCodePageBig5, "Language mode set to CHINESE\n", "CP950"},
    {"SJIS", kolta::shell::kCodePageSjis, "Language mode set to SJIS\n", "CP932"},
};

const ModeName* Find(const char* value) {
    if (!value) return nullptr;
    for (const ModeName& m : kModes)
        if (std::strcmp(value, m.value) == 0) return &m;
    return nullptr;
}

}  // namespace

namespace kolta {
namespace shell {

int CodePageModeOf(const char* value) {
    if (!value) return kCodePageSjis;
    const ModeName* m = Find(value);
    std::fputs(m ? m->line : "Language mode not set\n", stdout);
    std::fflush(stdout);
    return m ? m->mode : kCodePageNotSet;
}

int GetCodePageMode() {
    static std::once_flag once;
    static int mode = 0;
    std::call_once(once, [] { mode = CodePageModeOf(std::getenv("PELVAR_CHAR_CODE")); });
    return mode;
}

int MbcsByteType(unsigned char b, int mode) {
    if (b == 0) return -1;
    int type = b < 0x80 ? 1 : -1;
    switch (mode) {
        case kCodePageBig5:
            if ((b >= 0xA1 && b <= 0xC6) || (b >= 0xC9 && b <= 0xF9)) type = 2;
            break;
        case kCodePageKorean:
        case kCodePageGbk:
            if (b >= 0x81 && b <= 0xFE) type = 2;
            break;
        default:
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) type = 2;
            if (b >= 0xA1 && b <= 0xDF) type = 1;
            break;
    }
    return type;
}

int GetMbcsByteType(unsigned char b) {
    return MbcsByteType(b, GetCodePageMode());
}

const char* CodePageName(int mode) {
    for (const ModeName& m : kModes)
        if (m.mode == mode) return m.codePage;
    return "CP932";
}

std::wstring MbcsToWide(const std::string& bytes) {
    return KoltaCodePage::LegacyToWide(bytes, CodePageName(GetCodePageMode()));
}

void ApplyLegacyCodePage() {
    if (const ModeName* m = Find(std::getenv("PELVAR_CHAR_CODE")))
        kolta::config::SetLegacyCodePage(m->codePage);
}

}  // namespace shell
}  // namespace kolta
