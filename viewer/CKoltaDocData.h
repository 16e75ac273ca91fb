#pragma once

#include <filesystem>
#include <string>

#include "KoltaConfig.pb.h"

class CKoltaDoc;
class SoKAF_MainDoc;
class SoPath;

namespace NS_AnimEngine {
class CAnimEngineManager;
class HBhvBehaviorManager;
}  // namespace NS_AnimEngine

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
    // 0 opened; -1 no path or an unknown failure, -2 declined, -3 no prototype, -2011 not a
    // KAF file, -2012 a newer version, -1023 wrong password, 1002 password needed, or the model
    // library's own code for a damaged file. Every failure is shown in one message box.
    int OpenModel(const std::wstring& path);
    // Packages are read by a later reader: its message and -1.
    int OpenPackage(const std::wstring& path);
    // Loads the model's animation (embedded, or the "AE.xml" file beside it) or an empty one.
    void LoadAnimation(const std::wstring& path);

    SoKAF_MainDoc* GetSceneDocument() const { return m_pMainDoc; }
    NS_AnimEngine::CAnimEngineManager* GetAnimationManager() const { return m_pAEManager; }
    NS_AnimEngine::HBhvBehaviorManager* GetCurrentAnimation() const;

    void SetConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config) { m_pConfig = config; }

    // The scene document that the scene operations work on; null between Clear and an open.
    static SoKAF_MainDoc* GetActiveMainDoc() { return s_pActiveMainDoc; }

    std::wstring m_strModelPath;
    int m_nConvertFlag = 0;

private:
    static void OnSelection(void* data, SoPath* path);
    static void OnDeselection(void* data, SoPath* path);
    void Publish(SoKAF_MainDoc* doc);
    void ConfigureState();

    CKoltaDoc* m_pOwner;
    SoKAF_MainDoc* m_pMainDoc;
    NS_AnimEngine::CAnimEngineManager* m_pAEManager;
    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig = nullptr;
    static SoKAF_MainDoc* s_pActiveMainDoc;
};
