#pragma once

// A KAF file opened and built in a scene document below a separator, as the viewer's document
// opens it (the first prototype as the default top).

#include <string>

class SoKAF_ComponentKit;
class SoKAF_MainDoc;
class SoSeparator;

namespace kafscene {

class OpenedScene {
public:
    explicit OpenedScene(const std::wstring& file);
    ~OpenedScene();
    OpenedScene(const OpenedScene&) = delete;
    OpenedScene& operator=(const OpenedScene&) = delete;
    bool ok() const { return m_built == 0; }
    SoKAF_MainDoc* doc() const { return m_doc; }
    SoSeparator* root() const { return m_root; }
    // The instance kit at a bare hexadecimal placement path ("1", "4|7"), or null.
    SoKAF_ComponentKit* Kit(const std::string& hex) const;

private:
    SoSeparator* m_root = nullptr;
    SoKAF_MainDoc* m_doc = nullptr;
    int m_built = -1;
};

}  // namespace kafscene
