#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "KoltaConfig.pb.h"
#include "PlatformTypes.h"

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
    static void ShowOpenFailure(const std::wstring& path, UINT reasonId);
    // Packages are read by a later reader: its message and -1.
    int OpenPackage(const std::wstring& path);
    // Loads the model's animation (embedded, or the "AE.xml" file beside it) or an empty one.
    void LoadAnimation(const std::wstring& path);

    SoKAF_MainDoc* GetSceneDocument() const { return m_pMainDoc; }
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
    int m_nConvertFlag = 0;

private:
    static void OnSelection(void* data, SoPath* path);
    static void OnDeselection(void* data, SoPath* path);
    void Publish(SoKAF_MainDoc* doc);
    void ConfigureState();
    // The large-model warning, then the free-memory question; false when the user declines.
    bool CheckMemoryBeforeOpen(const std::wstring& path);

    CKoltaDoc* m_pOwner;
    SoKAF_MainDoc* m_pMainDoc;
    SoKAF_SelectManager* m_pSelectManager;
    NS_AnimEngine::CAnimEngineManager* m_pAEManager;
    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig = nullptr;
    OpenMemoryProbe m_probe;
    static SoKAF_MainDoc* s_pActiveMainDoc;
    static int s_nVideoMemoryNoRemind;
};
