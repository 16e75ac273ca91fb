#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KoltaConfig.pb.h"
#include "PlatformTypes.h"

class CKoltaDocData;
class CMainFrame;
class SoKAF_MainDoc;

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

// The viewer's document: the model file it shows, its document data (scene document and
// animations) and the state the frame and the commands read. New and open reset the panes
// through frame messages and choose by extension how a file is opened.
class CKoltaDoc {
public:
    // How a path is opened, by its extension.
    enum class OpenKind { None, Model, Package, Convert, Unsupported };

    CKoltaDoc();
    ~CKoltaDoc();
    CKoltaDoc(const CKoltaDoc&) = delete;
    CKoltaDoc& operator=(const CKoltaDoc&) = delete;

    // Sends the reset messages and empties the document.
    bool OnNewDocument();
    // Opens a model file into the scene document; false when it was not opened (the document
    // is then empty). The open's result code is kept.
    bool OnOpenDocument(const std::filesystem::path& path);
    // 0 after a successful open, else the failure (-2011 not a KAF file, -2012 a newer
    // version, -1023 wrong password, -1 any other, -3 no prototype, ...).
    int GetLastOpenResult() const { return m_lastOpenResult; }
    // Ends every command, then empties the scene and the animations.
    void DeleteContents();
    static OpenKind ClassifyPath(const std::wstring& path);

    CKoltaDocData* GetDocData() const { return m_pDocData.get(); }
    // The scene document (empty while no model is open).
    SoKAF_MainDoc* GetSceneDocument() const;
    // True while a model is loaded (a scene document with a top prototype).
    bool HasModel() const;

    std::wstring GetModelFilePath() const { return m_modelPath; }
    const std::filesystem::path& GetPathName() const { return m_path; }
    // The file named by the last open, whether it could be shown or not.
    const std::filesystem::path& GetRequestedPath() const { return m_requested; }

    // The current animation: one set from outside, else the animation manager's.
    NS_AnimEngine::HBhvBehaviorManager* GetCurrentAnimation() const;
    void SetCurrentAnimation(NS_AnimEngine::HBhvBehaviorManager* animation) {
        m_pCurrentAnimation = animation;
    }

    CMainFrame* GetFrame() const { return m_pFrame; }
    void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
    // The window the document's messages go to: one set here, else the frame's.
    void SetFrameWindow(HWND window) { m_hFrameWindow = window; }
    HWND GetFrameWindow() const;
    // Synchronous, only while the frame window exists; 0 otherwise.
    LRESULT SendToFrame(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    void SetConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config);

    bool IsEmbedded() const { return m_bEmbedded; }
    void SetEmbedded(bool embedded) { m_bEmbedded = embedded; }

    // Selection-filter commands 32872 to 32880; false for other ids.
    bool OnSelectionFilter(UINT id);
    static int SelectionFilterValue(UINT id);

    // Writes the "UserNote" user data of the model's default prototype into the model's folder;
    // returns the files written.
    std::vector<std::filesystem::path> UnpackUserNotes(const std::filesystem::path& modelPath);

    // The word passed to commands as "ViewFlg".
    int m_nViewFlag = 0;
    // 1: a new clip plane replaces the others, 2: it is added.
    int m_nClipPlaneCreOption = 1;
    // 0 none, 1 a component was selected last, 2 a clip plane or model view.
    int m_nSelectedKind = 0;
    // 0 switches the view's context menus off.
    short m_IsShowContextMenu = 1;
    // 1 once a model was opened and its display state applied.
    int m_nModelShown = 0;
    std::wstring m_strCurViewName = L"正视图";
    int m_nCurViewId = 0x1000001;
    std::wstring m_strOpenedFilePath;

private:
    void SendResetMessages();
    bool AfterOpen(const std::wstring& path);

    std::unique_ptr<CKoltaDocData> m_pDocData;
    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig = nullptr;
    CMainFrame* m_pFrame = nullptr;
    HWND m_hFrameWindow = nullptr;
    int m_lastOpenResult = 0;
    NS_AnimEngine::HBhvBehaviorManager* m_pCurrentAnimation = nullptr;
    std::filesystem::path m_path;
    std::filesystem::path m_requested;
    std::wstring m_modelPath;
    bool m_bEmbedded = false;
};
