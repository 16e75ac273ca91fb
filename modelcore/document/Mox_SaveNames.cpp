#include "Mox_SaveNames.h"

#include "Mox_Platform.h"

bool Mox_HasKafEnding(const std::wstring& name) {
    return name.size() >= 4 &&
           (name.compare(name.size() - 4, 4, L".kaf") == 0 || name.compare(name.size() - 4, 4, L".KAF") == 0);
}

std::wstring Mox_DefaultSaveName(const std::wstring& loadPath) {
    std::wstring name = Mox_Platform::PathName(loadPath);
    while (Mox_HasKafEnding(name)) name.resize(name.size() - 4);
    std::wstring out;
    for (wchar_t c : name)
        if (c != L'"') out += c == L'.' ? L'_' : c;
    return out;
}
