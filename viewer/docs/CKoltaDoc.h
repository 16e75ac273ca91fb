#pragma once

#include <Inventor/SbColor.h>

#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCommandTable.h"
#include "CDocCommands.h"
#include "KoltaConfig.pb.h"
#include "PlatformTypes.h"

class CArchive;
class CCmdUI;
class CDispCountDlg;
class CCollisionManager;
class CSealsManager;
class CKoltaDocData;
class IDocFrame;
class Mox_Preview;
class QWidget;
class SoKAF_MainDoc;
class SoPath;
class SoKAF_State;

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

    // Asks to save a converted model first (false when the user keeps it), then empties the
    // document and sends the reset messages.
    bool OnNewDocument();
    // Opens a model file into the scene document; false when it was not opened (the document
    // is then empty). The open's result code is kept. With a container's storage, the embedding
    // state stored there is read first (a broken one opens nothing, false): a state that names
    // a model opens that model (its failure is reported, the embedding stays, true); one that
    // names none opens path.
    bool OnOpenDocument(const std::filesystem::path& path, CArchive* storage = nullptr);
    // 0 after a successful open, else the failure (-2011 not a KAF file, -2012 a newer
    // version, -1023 wrong password, -1 any other, -3 no prototype, ...).
    int GetLastOpenResult() const { return m_lastOpenResult; }
    // Ends every command, then empties the scene and the animations.
    void DeleteContents();
    // The embedding's stored form. Storing copies the first view's camera into the embedding
    // state, then writes the state (a null object without one); loading reads a state in
    // place of the document data's. False when the archive is broken (nothing is replaced).
    bool Serialize(CArchive& ar);
    static OpenKind ClassifyPath(const std::wstring& path);
    // Why a model file cannot be read at all (a reason's string id: missing, a folder, no
    // permission, ...), 0 when it can.
    static UINT FileProblem(const std::filesystem::path& path);
    // The message a package given as path gets for the FileProblem of its file.
    static UINT PackageProblem(UINT problem);
    // Why a file is refused before anything of the model shown goes (a reason's string id), 0
    // when its open may go on: a file that cannot be read at all (FileProblem), a kind the
    // viewer does not open, a KAF file whose head is no KAF file's or of a newer version. The
    // empty path and addresses pass. status, when given, receives the open's result code for it.
    static UINT RefusalBeforeOpen(const std::wstring& path, int* status = nullptr);
    // A relative path as the absolute path of the file it names; others unchanged.
    static std::wstring AbsoluteModelPath(const std::wstring& path);

    CKoltaDocData* GetDocData() const { return m_pDocData.get(); }
    // The scene document (empty while no model is open).
    SoKAF_MainDoc* GetSceneDocument() const;
    // True while a model is loaded (a scene document with a top prototype).
    bool HasModel() const;

    std::wstring GetModelFilePath() const { return m_modelPath; }
    // The http:// address the model shown was downloaded from, empty for one opened from a file.
    const std::wstring& GetSourceAddress() const;
    const std::filesystem::path& GetPathName() const { return m_path; }
    // The file named by the last open, whether it could be shown or not.
    const std::filesystem::path& GetRequestedPath() const { return m_requested; }

    // The current animation: one set from outside, else the animation manager's.
    NS_AnimEngine::HBhvBehaviorManager* GetCurrentAnimation() const;
    void SetCurrentAnimation(NS_AnimEngine::HBhvBehaviorManager* animation) {
        m_pCurrentAnimation = animation;
    }

    // The frame that shows the document (null for none).
    IDocFrame* GetFrame() const { return m_pFrame; }
    void SetFrame(IDocFrame* frame) { m_pFrame = frame; }
    // The window the document's messages go to: one set here, else the frame's.
    void SetFrameWindow(HWND window) { m_hFrameWindow = window; }
    HWND GetFrameWindow() const;
    // Synchronous, only while the frame window exists; 0 otherwise.
    LRESULT SendToFrame(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // The configuration the commands read and the render-mode commands write.
    void SetConfig(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config);
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* GetConfig() const { return m_pConfig; }

    // ---- the document's commands ----
    // A command (code 0) or an update request (code -1 with cmdUI); true when the document
    // handles the id.
    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI);
    // Display modes 32940 to 32945 (32944 sets none); the mode goes into the configuration.
    void OnRenderMode(UINT id);
    // The frame's render-mode button shows the current mode; enabled with a scene state.
    void OnUpdateRenderMode(CCmdUI& cmdUI);
    // Counts the scene into the modeless statistics dialog (made on the first call, brought
    // forward on the others); the dialog, or null without a scene state.
    QWidget* OnStatistics();
    void OnTogglePMI();
    void OnToggleSubPMI();
    void OnToggleSubWireSet();
    void OnIsolationRefresh();
    void OnScreenshot();
    // Load model: the open dialog, then the model in place of the current one.
    void OnLoadModel();
    // The load with a chosen path (what the dialog hands over).
    void LoadModel(const std::wstring& path);
    // File > Close: an empty document and the plain title.
    bool OnFileClose();
    // File > Save and File > Save As; SaveConvertedModel is Save As of the model as it is.
    bool OnFileSave();
    bool OnFileSaveAs();
    bool SaveConvertedModel();
    // Saves the model and its animation to a path without a dialog; the document keeps its
    // own path.
    bool SaveModelTo(const std::wstring& path, bool distributed);
    // After a Save As: the new path, not modified, the frame's title.
    void OnSavedAs(const std::wstring& path);
    // After Save As wrote an STL export: the file goes into the recent files.
    void OnExported(const std::wstring& path);
    // After a model was opened beside the document's own open (the automation's Src): the
    // document's path and the frame's title name the file shown, or nothing when none opened.
    void OnModelShown(const std::wstring& path);
    // The clash result panel's commands on the scene's clash engine, and their states.
    void OnClashCommand(UINT id);
    void OnUpdateClashCommand(CCmdUI& cmdUI);
    // The scene's clash engine ("CollisionManager"), or null.
    CCollisionManager* GetCollisionManager() const;

    // Helpers of the view's commands: hide, isolate or show instances, the transparency dialog
    // for the selection and the colour of the selection.
    void HideSelectedInstances();
    void IsolateSelectedInstances();
    void ShowAllInstances();
    void OnSetTransparency();
    void OnSetColor();
    // Where the colour dialog starts without a selection; the sixteen custom colours last for
    // the program's run.
    static std::uint32_t s_colorDialogStart;
    // The colour a path's part is shown in: its instance colour, else that of the first face
    // drawn under it. False when nothing under it is drawn.
    static bool ShownColour(SoPath* path, SbColor& colour);

    // Toolbar-item states of automation and the in-place frame.
    void SetToolBarItemEnable(const std::string& name, int state) {
        m_toolBarItems.SetToolBarItemEnable(name, state);
    }
    bool GetToolBarItemState(const std::string& name) { return m_toolBarItems.GetToolBarItemState(name); }
    // The configuration's play options on the recorder and the current animation.
    void ApplyAnimationOptions();
    // The user's seal list, read at its first use; ReloadSeals reads its file again.
    CSealsManager* GetSeals();
    void ReloadSeals();
    // Asked before the document is emptied (close, another open, New, exit): a modified document
    // is offered for saving with Yes/No/Cancel and its title. Yes saves (a converted model
    // through Save As), No drops the changes, Cancel and a failed save give false and keep it.
    // Without every change asked about (below), only a converted model is offered.
    bool SaveModified();
    // True when SaveModified would ask now.
    bool WillAskToSave() const;
    // Whether every change is asked about before it is lost; off, only a converted model is
    // offered for saving. The application turns it off for --non-interactive and automation
    // starts; an embedded document never asks about more, and inside an automation call nothing
    // is asked at all, a converted model included: the caller saves first (a question would
    // hold its call until a user answers).
    void SetAskToSaveChanges(bool ask) { m_bAskToSaveChanges = ask; }
    bool AsksAboutEveryChange() const;
    // Held while an automation member runs: its opens and closes ask no more than a
    // container expects.
    class AutomationCall {
    public:
        explicit AutomationCall(CKoltaDoc* doc) : m_doc(doc) {
            if (m_doc) ++m_doc->m_nAutomationCalls;
        }
        ~AutomationCall() {
            if (m_doc) --m_doc->m_nAutomationCalls;
        }
        AutomationCall(const AutomationCall&) = delete;
        AutomationCall& operator=(const AutomationCall&) = delete;

    private:
        CKoltaDoc* m_doc;
    };
    // The preview of the current view for a save (the caller owns it), or null without a view.
    Mox_Preview* MakePreview() const;
    // Redraws (hint 2), refits (1), shows a new scene (0) or lets go of the scene (3).
    void UpdateAllViews(int hint);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    // A change of what Save writes, told by the scene operations (scene: the document changed,
    // null for the active one), the recorder and the commands' notifications. Marks the
    // document modified when Save can write its model (an STL mesh has none).
    void NoteModelChange(SoKAF_MainDoc* scene = nullptr);
    // The automatic save of the animation file after an edit failed: the file and the reason
    // (errno, 0 unknown) are said once for the model.
    void OnAnimationAutoSaveFailed(const std::wstring& file, int error);
    // The folder of a file the user opened or saved through a dialog, and where the open, load
    // and picture dialogs start (see FileDialogFolder): there, else beside the model.
    void RememberFileFolder(const std::wstring& file);
    QString FileDialogFolder() const;
    // The automation's event mode and the screenshot event raised while embedded.
    short m_IsActivateEvent = 0;
    std::function<void()> m_fireCustomScreenShot;
    // The automation's click events (1 a left press, 3 a left double click) and the view change.
    std::function<void(int)> m_fireClickEvent;
    std::function<void(const std::wstring&)> m_fireModelViewChanged;
    // The automation's events of the view's selection commands while the container decides: the
    // PMI to delete (ids and names, ";" between them), the magnetic lines to hide, to delete.
    std::function<void(const std::wstring&, const std::wstring&)> m_fireTagDelEvent;
    std::function<void(const std::wstring&, bool)> m_fireMagneticLineVisible;
    std::function<void(const std::wstring&)> m_fireDelMagneticLine;
    // The open dialog of Load model: the chosen path, or empty for Cancel (tests replace it).
    std::function<std::wstring()> m_chooseModelFile;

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
    // Fills the document's command and update tables.
    void InstallCommands();
    void SendResetMessages();
    bool AfterOpen(const std::wstring& path);

    std::unique_ptr<CKoltaDocData> m_pDocData;
    std::unique_ptr<CSealsManager> m_pSeals;
    QPointer<CDispCountDlg> m_pStatisticsDlg;
    kolta::viewer::CommandTable m_commands;
    kolta::viewer::UpdateTable m_updates;
    void AfterDisplayCommand(int hint);
    SoKAF_State* GetState() const;
    // The parent of the document's dialogs: the frame's window, or none.
    QWidget* FrameWidget() const;

    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig = nullptr;
    CToolBarItemStates m_toolBarItems;
    bool m_bModified = false;
    bool m_bAnimationSaveFailureTold = false;
    std::filesystem::path m_lastFileFolder;
    bool m_bAskToSaveChanges = true;
    int m_nAutomationCalls = 0;
    IDocFrame* m_pFrame = nullptr;
    HWND m_hFrameWindow = nullptr;
    int m_lastOpenResult = 0;
    NS_AnimEngine::HBhvBehaviorManager* m_pCurrentAnimation = nullptr;
    std::filesystem::path m_path;
    std::filesystem::path m_requested;
    std::wstring m_modelPath;
    bool m_bEmbedded = false;

    // The log line of a failed open: the file, the reason last shown and the status.
    static void LogOpenFailure(const std::wstring& path, int result);
};
