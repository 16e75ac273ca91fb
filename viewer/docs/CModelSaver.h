#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Mox_Types.h"
#include "geometry/MeshTools.h"

namespace NS_AnimEngine {
class CAnimEngineManager;
}
class Mox_DocumentManager;
class Mox_Preview;
class SoKAF_MainDoc;
class SoNode;

// What the save dialog returns: the chosen path and the choices of its added panel.
struct SaveAsChoice {
    std::wstring path;
    bool distributed = false;  // one KAF file per CAD file
    int compressionIndex = 0;  // 0 default, 1 none, 2 fast (LZ4), 3 high quality (7Z)
    int stlFormatIndex = 0;    // 0 binary, 1 ASCII
    bool kafMode = true;       // false when the STL filter was chosen
};

// The document a save works on: its scene, its animations and the state a save changes.
class IModelSaveHost {
public:
    virtual ~IModelSaveHost() = default;
    virtual SoKAF_MainDoc* GetSceneDocument() const = 0;
    virtual NS_AnimEngine::CAnimEngineManager* GetAnimationManager() const = 0;
    // Set while the model came from a conversion and was never saved.
    virtual bool IsConverted() const = 0;
    virtual void SetConverted(bool converted) = 0;
    // After a successful Save As: the new document path (and recent file), not modified.
    virtual void OnSavedAs(const std::wstring& path) = 0;
    // After Save As wrote an STL export: a recent file; the document keeps its own path.
    virtual void OnExported(const std::wstring& /*path*/) {}
    // The preview picture of the current view, or null.
    virtual Mox_Preview* MakePreview() = 0;
    // Runs the save dialog in the folder (empty: the dialog's own choice); false when it was not
    // closed with OK.
    virtual bool AskSaveAs(const std::wstring& defaultName, const std::wstring& folder,
                           SaveAsChoice& choice) = 0;
    // The file the document shows (what its title names), empty for none.
    virtual std::wstring GetDocumentPath() const { return {}; }
};

// File > Save, File > Save As and the STL export of the open model.
class CModelSaver {
public:
    explicit CModelSaver(IModelSaveHost& host) : m_host(host) {}

    // File > Save.
    bool SaveModel();
    // File > Save As for a converted or loaded model.
    bool SaveConvertedModel();
    bool SaveModelAs(Mox_DocumentManager* manager);
    // The model and its animation written to a path without a dialog (one KAF file, or one
    // per CAD file when distributed); the document keeps its path. False after a message.
    bool SaveModelTo(const std::wstring& path, bool distributed);

    // The scene's triangles in world coordinates written as STL (binary or ASCII); false after a
    // message when nothing could be written.
    static bool ExportStl(const std::wstring& path, SoNode* scene, bool ascii);
    // Every triangle the scene draws, in world coordinates.
    static std::vector<_triVtx> CollectWorldTriangles(SoNode* scene);

    // The system's reason of a refused write (an errno) in the interface's words.
    static std::wstring FailureReason(int error);

    // --- path rules ---
    // Last part of the load path without a ".kaf"/".KAF" ending, dots as "_", no quotes.
    static std::wstring DefaultSaveName(const std::wstring& loadPath);
    // The folder the Save As dialog opens in: the model's, when it exists and is not the
    // temporary folder downloads land in; empty otherwise.
    static std::wstring DefaultSaveFolder(const std::wstring& loadPath);
    // ".kaf" appended unless the path already ends in a KAF extension (any case).
    static std::wstring KafTargetPath(const std::wstring& path);
    // The path with its extension replaced by the suffix ("AE.xml", "_aeres").
    static std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& suffix);
    // True for a file that lies in the process's work folder (an unpacked package, a download).
    static bool IsInTemporaryFolder(const std::wstring& path);
    // Copies the animation resource folder of the loaded model beside the saved one; a missing
    // source copies nothing. False with the reason when a copy failed.
    static bool CopyAnimationResources(const std::wstring& loadPath, const std::wstring& savedPath,
                                       std::wstring& error);

private:
    // The scene's model document; null (after a message for an STL scene) when there is none.
    Mox_DocumentManager* SavableManager() const;
    void AddAnimationUserData(Mox_DocumentManager* manager) const;
    void StoreDisplayState() const;
    // What every save writes: the display state and the animations put into the model, then the
    // model to the path. False after a message (failure names it unless the system gave a reason).
    bool WriteModel(Mox_DocumentManager* manager, const std::wstring& path, MoxFileSaveTypeEnum type,
                    unsigned failure) const;

    IModelSaveHost& m_host;
};
