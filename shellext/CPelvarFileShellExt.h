#pragma once

// The selection a desktop's "Properties" action hands the tool, and whether it gets the KAF
// metadata page: exactly one file, whose text from the last "." of its path is ".kaf" in any case.

#include <string>
#include <vector>

class CPelvarFileShellExt {
public:
    // Keeps the selected paths (UTF-8), replacing an earlier selection.
    void Initialize(const std::vector<std::string>& files);
    // True when the page is offered; the path of the one selected file is kept then, and
    // cleared otherwise.
    bool AddPages();
    const std::string& GetFilePath() const { return m_filePath; }

    static bool IsKafPath(const std::string& path);

private:
    std::vector<std::string> m_selection;
    std::string m_filePath;
};
