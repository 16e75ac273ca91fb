#include "CPelvarFileShellExt.h"

void CPelvarFileShellExt::Initialize(const std::vector<std::string>& files) {
    m_selection = files;
    m_filePath.clear();
}

bool CPelvarFileShellExt::AddPages() {
    m_filePath.clear();
    if (m_selection.size() != 1 || !IsKafPath(m_selection.front())) return false;
    m_filePath = m_selection.front();
    return true;
}

// A "." byte never occurs inside a UTF-8 sequence, so the byte search is safe for any path.
bool CPelvarFileShellExt::IsKafPath(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.size() - dot != 4) return false;
    const char* kaf = "kaf";
    for (std::size_t i = 0; i < 3; ++i) {
        char c = path[dot + 1 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kaf[i]) return false;
    }
    return true;
}
