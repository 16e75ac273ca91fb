#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PlatformTypes.h"
#include "core/SoKAF_Value.h"

class CKoltaDoc;
class CKoltaView;
class SoKAF_MainDoc;
class SoNode;
class SoPath;

// What the frame's messages and commands ask of the panes, the view, the document and
// the command manager. The frame forwards to these calls; a receiver that is missing
// does nothing and answers false or 0. The default receivers are that null object until
// the panes and managers are part of the frame; tests record the calls. Kits come as nodes
// that the receiver checks for its own kit type.
class IFrameReceivers {
public:
    virtual ~IFrameReceivers() = default;

    // Model tree, property list, views tree (a scene document, or null to empty them).
    virtual void RebuildModelTree(SoKAF_MainDoc* /*sceneDocument*/) {}
    virtual void RefreshPropertyList() {}
    virtual void RebuildViewsTree(SoKAF_MainDoc* /*sceneDocument*/) {}
    // The command manager: end the running command with that id.
    virtual void TerminateCommandByID(UINT /*id*/) {}
    // Collaboration pane.
    virtual void ResetCollaboration(SoKAF_MainDoc* /*sceneDocument*/) {}
    virtual void AddPmiToGroup(SoNode* /*pmiKit*/, int /*group*/) {}
    virtual void ClearUserNoteGroups() {}
    virtual void DeleteComponentNotes(const std::wstring& /*placementPath*/) {}
    virtual void SetNoteGroupCheck(int /*state*/) {}
    virtual void DeleteMagneticLineItem(int /*id*/) {}
    virtual void CheckCollaborationItem(int /*id*/, int /*state*/) {}
    virtual void RefreshClipPlaneItems() {}
    virtual void RemoveClipItem(int /*id*/) {}
    // Note files a container names: the groups written to the files, one file read into a new
    // group shown under a name.
    virtual void ExportNoteFiles(const std::vector<std::wstring>& /*files*/) {}
    virtual void OpenNoteFile(const std::wstring& /*file*/, const std::wstring& /*name*/) {}
    // Views pane.
    virtual bool SelectModelViewByName(const std::wstring& /*name*/) { return false; }
    virtual void SelectViewItem(SoNode* /*viewKit*/) {}
    virtual void AddViewItem(SoNode* /*viewKit*/) {}
    virtual void RemoveMagneticLineLinks(int /*id*/) {}
    // SetAllPmiVisible(false), then ClearSelectedItem.
    virtual void HideAllPmi() {}
    // Document and view.
    virtual bool IsModelLoaded() const { return false; }
    virtual bool HasActiveScene() const { return false; }  // document, scene document and view
    virtual void UpdateAllViews(int /*hint*/) {}
    virtual void FireItemCheckEvent(const std::wstring& /*text*/, bool /*value*/) {}
    virtual void ViewAll() {}
    virtual void FlyToOrientation(float /*x*/, float /*y*/, float /*z*/, float /*w*/) {}
    virtual void SetZoomBoxFlag(bool /*on*/) {}
    // The command host's tabbed view.
    virtual LRESULT WrapViewInTabs(CKoltaDoc* /*document*/, CKoltaView* /*view*/) { return 0; }
    virtual LRESULT UnwrapView() { return 0; }
    // Animation: load a file into the document data, play, the key-frame editor, recording.
    virtual bool LoadAnimation(const std::wstring& /*path*/) { return false; }
    virtual void TogglePlay() {}
    virtual void ShowKeyEditor(SoKAF_MainDoc* /*sceneDocument*/) {}
    virtual bool IsRecording() const { return false; }
    virtual void RecordAllClipPlanes() {}
    virtual void RecordClipPlane(SoNode* /*clipPlaneKit*/) {}
    virtual void ApplyPlayRange() {}
    // A pick while the model is shown: fires the embedding event; then the text heights
    // of the selected PMI ("%.1f", image notes left out) and the colour of the last one.
    virtual void OnScenePick(SoPath* /*path*/) {}
    virtual void SelectedPmiStyle(std::vector<std::wstring>& /*heights*/, unsigned int& /*colour*/) {}
    // Markup settings applied to the scene state and the selected PMI.
    virtual bool HasModelManager() const { return false; }
    virtual void ApplyTextHeight(double /*height*/, double /*width*/) {}
    virtual void ApplyTextColor(float /*r*/, float /*g*/, float /*b*/) {}
    virtual void ApplySuffix(const std::wstring& /*suffix*/) {}  // state, "SuffixValue", written
    // The dimension on the last selected path (null without one) and its upper and lower
    // tolerance texts (empty when it has none).
    virtual const void* SelectedDimension(std::wstring* /*upper*/, std::wstring* /*lower*/) {
        return nullptr;
    }
    // Gives that dimension the typed upper (or lower) tolerance, the other one kept or "0", and
    // writes it into the model PMI; false without a dimension.
    virtual bool SetSelectedTolerance(bool /*upper*/, const std::wstring& /*text*/) { return false; }
    // Clip planes of the document.
    virtual int GetClipPlaneOption() const { return 1; }
    virtual void SetClipPlaneOption(int /*option*/) {}
    virtual int ClipPlaneCount() const { return 0; }
    // The model tree: empty (and warned about), or a file inserted into the assembly.
    virtual bool WarnIfNoAssembly() { return true; }
    virtual void InsertModelFile(const std::wstring& /*path*/) {}
    // Named command parameters.
    using CommandParams = std::vector<std::pair<std::wstring, SoKAF_Value>>;
    // The command id of a registered class: preferred when that id is the class's, else the
    // class's first; 0 when no module registers the class.
    virtual UINT CommandIdOfClass(const std::string& /*className*/, UINT /*preferred*/) const { return 0; }
    // Creates a registered command by class name (its id as CommandIdOfClass gives it) with the
    // scene as "ModelRoot" and the named parameters, and runs it; false when the class is not
    // registered, its command is the current one already or it cannot be created.
    virtual bool StartCommand(const std::string& /*className*/, const CommandParams& /*params*/,
                              UINT /*preferredId*/ = 0) {
        return false;
    }
    // The scene state's top-display flag (notes drawn over the model).
    virtual void SetTopDisplay(bool /*on*/) {}
};
