#include "CKoltaDoc.h"

#include <Inventor/nodes/SoSeparator.h>

#include <QDebug>
#include <algorithm>
#include <cctype>

#include "CStringTable.h"
#include "KoltaViewerIds.h"

namespace fs = std::filesystem;

CKoltaDoc::CKoltaDoc() = default;

CKoltaDoc::~CKoltaDoc() {
    DeleteContents();
}

bool CKoltaDoc::OnOpenDocument(const fs::path& path) {
    m_requested = path;
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::error_code ec;
    if ((ext != ".kaf" && ext != ".stl") || !fs::is_regular_file(path, ec)) {
        qWarning().noquote() << "Kolta: not a model file:" << QString::fromStdString(path.string());
        return false;
    }
    // The scene document that turns a model into a scene is not part of this build yet.
    std::wstring text = CStringTable::LoadString(kolta::viewer::IDS_MODEL_NOT_SHOWN);
    const std::wstring::size_type at = text.find(L"%1");
    if (at != std::wstring::npos) text.replace(at, 2, path.wstring());
    qWarning().noquote() << "Kolta:" << QString::fromStdWString(text);
    return false;
}

void CKoltaDoc::DeleteContents() {
    if (m_pSceneDoc) m_pSceneDoc->unref();
    m_pSceneDoc = nullptr;
    m_path.clear();
    m_modelPath.clear();
}
