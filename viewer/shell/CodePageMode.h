#pragma once

#include <string>

// The character-code mode for double-byte names (PELVAR_CHAR_CODE) and the classes of
// the bytes of such names.
namespace kolta {
namespace shell {

enum CodePageMode : int {
    kCodePageNotSet = 1,  // an unrecognised value; classified like Shift-JIS
    kCodePageSjis = 2,    // also when the variable is absent
    kCodePageBig5 = 3,
    kCodePageKorean = 4,  // UHC
    kCodePageGbk = 5,
};

// The mode a value of PELVAR_CHAR_CODE gives (null: absent). Compared exactly; each
// present value prints its line on standard output.
int CodePageModeOf(const char* value);
// The process's mode, computed once from the environment.
int GetCodePageMode();

// 1 a single-byte character, 2 the lead byte of a double-byte character, -1 the NUL
// byte or a byte that is neither, in the given mode or in the process's mode.
int MbcsByteType(unsigned char byte, int mode);
int GetMbcsByteType(unsigned char byte);

// The iconv name of a mode's code page.
const char* CodePageName(int mode);
// Double-byte text in the process's code page.
std::wstring MbcsToWide(const std::string& bytes);

// Makes a code page that PELVAR_CHAR_CODE names explicitly the one in which the
// configuration library reads Windows-written texts (GBK otherwise).
void ApplyLegacyCodePage();

}  // namespace shell
}  // namespace kolta
