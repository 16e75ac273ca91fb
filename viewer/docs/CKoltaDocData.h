#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KoltaConfig.pb.h"
#include "PlatformTypes.h"

class CEmbeddingState;
class CKoltaDoc;
class SoKAF_MainDoc;
class SoKAF_SelectManager;
class SoPath;

namespace NS_AnimEngine {
class CAnimEngineManager;
class HBhvBehaviorManager;
}  // namespace NS_AnimEngine

// What an open asks of the machine before it loads a model; tests put their own figures in.
struct OpenMemoryProbe {
    // 1 when the model would not fit into the free memory (CHelper::CheckMemory).
    std::function<int(const std::wstring& path)> checkMemory;
    // Dedicated video memory in megabytes, 0 when unknown (CHelper::QueryVideoMemory).
    std::function<unsigned()> videoMemory;
    // Shows the large-model warning modally; it may set the do-not-remind flag.
    std::function<void(int& doNotRemind)> warnVideoMemory;
    // The checks of the machine and the warning dialog.
    static OpenMemoryProbe System();
};

// What the document shows and animates: the scene document (for the document's whole life,
// emptied between models), the animation manager, and the paths and flags of an open. It
// loads a model into the scene document and follows the scene's selection.
class CKoltaDocData {
public:
    explicit CKoltaDocData(CKoltaDoc* owner);
    ~CKoltaDocData();
    CKoltaDocData(const CKoltaDocData&) = delete;
    CKoltaDocData& operator=(const CKoltaDocData&) = delete;

    // Empties the scene and the animations; the active-document statics become null.
    void Clear();
    // 0 opened; -1 no path or an unknown failure, -2 declined (little free memory), -3 no prototype, -2011
    // not a KAF file, -2012 a newer version, -1023 wrong password, 1002 password needed, or the model
    // library's or STL reader's own code for a damaged file. Every failure but a declined one is
    // shown in one message box that names the file and says what is wrong.
    int OpenModel(const std::wstring& path);
    // The reason (a string id) of a failed open of the scene document, by the kind of file.
    static UINT OpenFailureReason(const std::wstring& path, int result);
    // The text of a failed open: the file named, then the reason's words.
    static std::wstring OpenFailureText(const std::wstring& path, UINT reasonId);
    static std::wstring OpenFailureText(const std::wstring& path, const std::wstring& reason);
    static void ShowOpenFailure(const std::wstring& path, UINT reasonId);
    static void ShowOpenFailure(const std::wstring& path, const std::wstring& reason);
    // The reason's words for an assembly of more placement paths than a scene is built for.
    static std::wstring TooManyPlacementsReason(std::uint64_t paths);
    // The reason's words of the last failure shown, until cleared: what a log line repeats.
    static const std::wstring& LastOpenFailureReason();
    static void ClearLastOpenFailureReason();
    // Extracts the models of a Tavrel package and its components into PackageFolder (emptied of
    // the models of the package before) and opens the package's own; the components that were
    // not found are named in the log and the status bar. 0; -1 the package is missing, not a
    // regular file or of no known kind, -2 its information cannot be read, -3 a model cannot be
    // written out (each after its message); otherwise OpenModel's result.
    int OpenPackage(const std::wstring& path);
    // "KAF" in the process's private work folder; empty without one.
    static std::filesystem::path PackageFolder();
    // Converts a foreign CAD file through the converter program into the work folder and opens
    // the model it writes. 0 opened; -1 nothing to open (after message 63188 when the conversion
    // failed, 63995 when the converter could not be started, none when the user cancelled);
    // otherwise OpenModel's result. The conversion flag stays set after a success until the
    // model is saved or dropped. beforeOpen, when given, runs once the converted model is there,
    // right before it opens (what was shown so far stays until then).
    int ConvertAndOpen(const std::wstring& path, const std::function<void()>& beforeOpen = {});
    // Runs the converter on the conversion input and waits for it in an event loop, the user
    // interface running behind a progress window whose Cancel ends the converter with all its
    // processes. 0 converted (the output file set); -1 no conversion-task file, -2 no work
    // folder, -3 the converter could not be started, -4 it failed or wrote no model, -5 cancelled.
    int ConvertWorker();
    // Ends a running conversion as its progress window's Cancel does (the converter ended, its
    // model not opened); false when none runs.
    bool CancelConversion();
    // The configuration's "ConverterProgram" text, else kaTrelonApp beside the program.
    std::filesystem::path ConverterProgram() const;
    // What the converter is started with: the input, the work folder, the conversion-task file
    // and the main window's number (0 without one), in this order.
    static std::vector<std::string> ConverterArguments(const std::wstring& input,
                                                       const std::filesystem::path& folder,
                                                       const std::filesystem::path& task,
                                                       unsigned long long window);
    // The model a conversion of input writes: its file name with ".kaf" appended, in folder.
    static std::filesystem::path ConvertedModelPath(const std::wstring& input,
                                                    const std::filesystem::path& folder);

    // Loads the model's animation (embedded, or the "AE.xml" file beside it) or an empty one.
    void LoadAnimation(const std::wstring& path);

    SoKAF_MainDoc* GetSceneDocument() const { return m_pMainDoc; }
    // The embedding state: made when a model file opens or read from an embedding; null
    // after Clear.
    CEmbeddingState* GetEmbeddingState() const { return m_pEmbeddingState.get(); }
    void SetEmbeddingState(std::unique_ptr<CEmbeddingState> state);
    // Decides what a click selects, by the scene state's selection filter.
    SoKAF_SelectManager* GetSelectManager() const { return m_pSelectManager; }
    NS_AnimEngine::CAnimEngineManager* GetAnimationManager() const { return m_pAEManager; }
    NS_AnimEngine::HBhvBehaviorManager* GetCurrentAnimation() const;

    void SetConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config) { m_pConfig = config; }
    // Replaces the checks made before an open (an empty member keeps the system's).
    void SetMemoryProbe(OpenMemoryProbe probe) { m_probe = std::move(probe); }
    // Once the user has ticked "do not remind", the large-model warning stays away until the
    // program ends; tests set it back.
    static int& VideoMemoryNoRemind() { return s_nVideoMemoryNoRemind; }

    // The scene document that the scene operations work on; null between Clear and an open.
    static SoKAF_MainDoc* GetActiveMainDoc() { return s_pActiveMainDoc; }

    std::wstring m_strModelPath;
    // The file being converted, the folder given to the converter and the model found after a
    // successful conversion (empty otherwise).
    std::wstring m_strConvertInput;
    std::wstring m_strConvertOutputFolder;
    std::wstring m_strConvertOutputFile;
    // Set while a conversion runs and until its model is saved or dropped.
    int m_nConvertFlag = 0;
    // Cleared when a conversion starts, set when the converter has ended (set while none runs).
    int m_nConvertDone = 1;
    // True while the converter runs (not once its model is shown).
    bool ConversionRunning() const { return m_nConvertFlag && !m_nConvertDone; }
    // The http:// address the model shown was downloaded from; empty for a model opened from
    // its file, and after Clear.
    std::wstring m_strSourceAddress;

private:
    // Set while the converter runs: ends it as Cancel does.
    std::function<void()> m_cancelConversion;

    static void OnSelection(void* data, SoPath* path);
    static void OnDeselection(void* data, SoPath* path);
    void Publish(SoKAF_MainDoc* doc);
    void ConfigureState();
    // The large-model warning, then the free-memory question; false when the user declines.
    bool CheckMemoryBeforeOpen(const std::wstring& path);
    void ReportMissingComponents(const std::wstring& package, const std::vector<std::string>& missing);

    CKoltaDoc* m_pOwner;
    SoKAF_MainDoc* m_pMainDoc;
    SoKAF_SelectManager* m_pSelectManager;
    NS_AnimEngine::CAnimEngineManager* m_pAEManager;
    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig = nullptr;
    OpenMemoryProbe m_probe;
    std::unique_ptr<CEmbeddingState> m_pEmbeddingState;
    static SoKAF_MainDoc* s_pActiveMainDoc;
    static int s_nVideoMemoryNoRemind;
};
