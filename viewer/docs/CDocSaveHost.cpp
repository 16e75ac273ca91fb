// The saver's view of the viewer's document.

#include "CDocSaveHost.h"

#include "CFileDialogs.h"
#include "CKoltaDoc.h"

SoKAF_MainDoc* CDocSaveHost::GetSceneDocument() const {
    return m_doc.GetSceneDocument();
}

bool CDocSaveHost::AskSaveAs(const std::wstring& defaultName, const std::wstring& folder,
                             SaveAsChoice& choice) {
    return RunSaveAsDialog(defaultName, choice, m_parent, folder);
}
