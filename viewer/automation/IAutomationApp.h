#pragma once

#include <filesystem>

class CAssemblyDlg;
class CInPlaceFrame;
class CKoltaDoc;
class CMainFrame;
class CTaggingDlg;
class CViewDialog;
namespace QUORIXSOFT::KOLTA::CONFIG {
class KoltaConfig;
}

// What the automation asks of the application that made it: the document, the frames, the
// panes and the options it drives. The application implements it; a part not made yet is null.
class IAutomationApp {
public:
    virtual ~IAutomationApp() = default;

    virtual CKoltaDoc* GetDocument() const = 0;
    virtual CMainFrame* GetMainFrame() const = 0;
    // The compact window (started with --compact), or null.
    virtual CInPlaceFrame* GetCompactFrame() const = 0;
    virtual CAssemblyDlg* GetAssemblyDlg() const = 0;
    virtual CViewDialog* GetViewsPane() const = 0;
    virtual CTaggingDlg* GetCollaborationPane() const = 0;
    // The options the program runs with, or null.
    virtual QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* GetOptions() const = 0;
    // Not driven by a container.
    virtual bool IsNotEmbedded() const = 0;

    virtual bool OpenDocumentFile(const std::filesystem::path& path) = 0;
    // Fills the model tree pane from the document's scene, or empties it.
    virtual void RebuildModelTree() = 0;
    virtual void DetachPanes() = 0;
};
