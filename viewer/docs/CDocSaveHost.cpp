// The saver's view of the viewer's document.

#include "CDocSaveHost.h"

#include "CFileDialogs.h"
#include "CKoltaDoc.h"
#include "Mox_Platform.h"

SoKAF_MainDoc* CDocSaveHost::GetSceneDocument() const {
    return m_doc.GetSceneDocument();
}

bool CDocSaveHost::AskSaveAs(const std::wstring& defaultName, const std::wstring& folder,
                             SaveAsChoice& choice) {
    // Without the model's folder, where the user last opened or saved.
    return RunSaveAsDialog(defaultName, choice, m_parent,
                           folder.empty() ? m_doc.FileDialogFolder().toStdWString() : folder);
}

std::wstring CDocSaveHost::GetDocumentPath() const {
    return Mox_Platform::PathToWString(m_doc.GetPathName());
}
