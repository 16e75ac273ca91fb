#include "CKoltaDoc.h"

#include <QDebug>
#include <algorithm>
#include <cctype>

#include "Mox_ProtoType.h"
#include "SoKAF_MainDoc.h"

namespace fs = std::filesystem;

CKoltaDoc::CKoltaDoc() = default;

CKoltaDoc::~CKoltaDoc() {
    DeleteContents();
}

bool CKoltaDoc::HasModel() const {
    return m_pSceneDoc && m_pSceneDoc->getTopPrototype() && m_pSceneDoc->getMoxDocManager();
}

bool CKoltaDoc::OnOpenDocument(const fs::path& path) {
    DeleteContents();
    m_requested = path;
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::error_code ec;
    if ((ext != ".kaf" && ext != ".stl") || !fs::is_regular_file(path, ec)) {
        qWarning().noquote() << "Kolta: not a model file:" << QString::fromStdString(path.string());
        m_lastOpenResult = -1;
        return false;
    }
    auto* scene = new SoKAF_MainDoc;
    scene->ref();
    int result = scene->openDocument(path.wstring());
    if (result == 0) {
        // The first top prototype is the one shown.
        if (Mox_ProtoType* first = scene->getMoxProtoByIndex(0)) scene->setDefaultMoxProto(first->GetID());
        if (scene->serializeFromMox_DocMgr(nullptr, false) != 0) result = -1;
    }
    m_lastOpenResult = result;
    if ((result != 0 && result != 1) || !scene->getTopPrototype()) {
        qWarning().noquote() << "Kolta: the model" << QString::fromStdString(path.string())
                             << "could not be opened (" << result << ")";
        if (m_lastOpenResult == 0 || m_lastOpenResult == 1) m_lastOpenResult = -1;
        scene->clearData();
        scene->unref();
        return false;
    }
    m_pSceneDoc = scene;
    m_path = path;
    m_modelPath = path.wstring();
    return true;
}

void CKoltaDoc::DeleteContents() {
    if (m_pSceneDoc) {
        m_pSceneDoc->clearData();
        m_pSceneDoc->unref();
    }
    m_pSceneDoc = nullptr;
    m_path.clear();
    m_modelPath.clear();
}
