#pragma once

#include <filesystem>
#include <string>

class CMainFrame;
class SoKAF_MainDoc;

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

// The viewer's document: the model file it shows, its scene document and the state the frame
// and the commands read.
class CKoltaDoc {
public:
    CKoltaDoc();
    ~CKoltaDoc();
    CKoltaDoc(const CKoltaDoc&) = delete;
    CKoltaDoc& operator=(const CKoltaDoc&) = delete;

    // Opens a model file (.kaf or .stl) into a new scene document; false when it was not
    // opened (the document is then empty). The open's result code is kept.
    bool OnOpenDocument(const std::filesystem::path& path);
    // 0 or 1 after a successful open, else the scene document's failure (-2011 not a KAF
    // file, -2012 a newer version, -1 any other), or -1 for a file that is not a model.
    int GetLastOpenResult() const { return m_lastOpenResult; }
    // Empties the document: no model, no scene content.
    void DeleteContents();

    // The scene document; null while no model is open.
    SoKAF_MainDoc* GetSceneDocument() const { return m_pSceneDoc; }
    // True while a model is loaded (a scene document with a top prototype).
    bool HasModel() const;

    std::wstring GetModelFilePath() const { return m_modelPath; }
    const std::filesystem::path& GetPathName() const { return m_path; }
    // The file named by the last open, whether it could be shown or not.
    const std::filesystem::path& GetRequestedPath() const { return m_requested; }

    // The behaviour manager of the document's current animation, or null.
    NS_AnimEngine::HBhvBehaviorManager* GetCurrentAnimation() const { return m_pCurrentAnimation; }
    void SetCurrentAnimation(NS_AnimEngine::HBhvBehaviorManager* animation) {
        m_pCurrentAnimation = animation;
    }

    CMainFrame* GetFrame() const { return m_pFrame; }
    void SetFrame(CMainFrame* frame) { m_pFrame = frame; }

    bool IsEmbedded() const { return m_bEmbedded; }
    void SetEmbedded(bool embedded) { m_bEmbedded = embedded; }

    // The word passed to commands as "ViewFlg".
    int m_nViewFlag = 0;
    // 1: a new clip plane replaces the others, 2: it is added.
    int m_nClipPlaneCreOption = 1;
    // 0 none, 1 a component was selected last, 2 a clip plane or model view.
    int m_nSelectedKind = 0;
    // 0 switches the view's context menus off.
    short m_IsShowContextMenu = 1;

private:
    CMainFrame* m_pFrame = nullptr;
    SoKAF_MainDoc* m_pSceneDoc = nullptr;
    int m_lastOpenResult = 0;
    NS_AnimEngine::HBhvBehaviorManager* m_pCurrentAnimation = nullptr;
    std::filesystem::path m_path;
    std::filesystem::path m_requested;
    std::wstring m_modelPath;
    bool m_bEmbedded = false;
};
