#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnimEngineExport.h"
#include "HBhvBehaviorManager.h"

namespace NS_AnimEngine {

class HUtilityXMLGenerator;

// The animations of one document: behaviour managers (one of them current), read from and
// written to the animation file ("AE.xml") and to the model's "Animation" user data in the
// format described in FORMAT.md.
class ANIMENGINE_API CAnimEngineManager {
public:
    // Status of the last read.
    enum ReadStatus { kReadOk = 0, kReadNotAnimation = 1, kReadBadData = 2, kReadNoFile = 3 };

    CAnimEngineManager(const char* version = "2.354", const char* build = "1153");
    ~CAnimEngineManager();
    CAnimEngineManager(const CAnimEngineManager&) = delete;
    CAnimEngineManager& operator=(const CAnimEngineManager&) = delete;

    // Adds an empty animation with the tick rate (10 when not positive) and makes it current.
    // The other arguments are accepted for the callers' sake; a non-null name names it.
    HBhvBehaviorManager* AddAniq(int kind, int ticksPerSecond, int flags, const char* name, const char* a,
                                 const char* b);
    HBhvBehaviorManager* AddAnimEng(int kind, int ticksPerSecond, int flags, const char* name, const char* a,
                                    const char* b) {
        return AddAniq(kind, ticksPerSecond, flags, name, a, b);
    }
    HBhvBehaviorManager* GetCurrentAE() const { return m_current; }
    void SetCurrentAE(HBhvBehaviorManager* manager);
    void DeleteAllAniq();
    void DeleteAllAnimEng() { DeleteAllAniq(); }
    int GetAniqCount() const { return static_cast<int>(m_managers.size()); }

    // Walks the behaviour managers: Start, then Next until it answers false.
    void StartListAniqQuery() { m_cursor = 0; }
    bool GetNextListAniq(HBhvBehaviorManager*& manager);
    // The same, null after the last.
    HBhvBehaviorManager* GetNextListAniq() {
        HBhvBehaviorManager* manager = nullptr;
        GetNextListAniq(manager);
        return manager;
    }
    void StartListAnimEngQuery() { StartListAniqQuery(); }
    bool GetNextListAnimEng(HBhvBehaviorManager*& manager) { return GetNextListAniq(manager); }

    // Replaces the animations with those of the XML text. On any failure the animations
    // stay as they were, the reason is logged and kept (GetLastError), and the result is
    // false; text of another format counts as no animation.
    bool ProcessXMLData(const char* bytes, std::size_t size);
    bool ProcessXMLData(const std::string& text) { return ProcessXMLData(text.data(), text.size()); }
    // Text up to its terminating zero.
    bool ProcessXMLData(const char* text) { return ProcessXMLData(text, text ? std::strlen(text) : 0); }
    // Reads an animation file as ProcessXMLData does; on success the path becomes the
    // animation file path.
    bool ReadFromFile(const std::wstring& path);
    // Writes the animations to a temporary file beside the path and renames it over the
    // path: 0 on success, -2 when the file cannot be written (the old file stays whole).
    int WriteToFile(const std::wstring& path) const;
    // Appends the XML text to the generator and finishes it.
    void Serialize(HUtilityXMLGenerator* generator) const;

    ReadStatus GetLastReadStatus() const { return m_lastStatus; }
    const std::string& GetLastError() const { return m_lastError; }

    // The animation file path (the frame's "AEFilePath").
    const std::wstring& GetAEFilePath() const { return m_AEFilePath; }
    void SetAEFilePath(const std::wstring& path) { m_AEFilePath = path; }
    std::wstring m_AEFilePath;

    const std::string& GetVersion() const { return m_version; }
    const std::string& GetBuild() const { return m_build; }

    // Where read failures are logged; by default standard error.
    using LogSink = std::function<void(const std::string&)>;
    static void SetLogSink(LogSink sink);

    // Files larger than this are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

private:
    bool Fail(ReadStatus status, const std::string& reason);

    std::string m_version;
    std::string m_build;
    std::vector<std::unique_ptr<HBhvBehaviorManager>> m_managers;
    HBhvBehaviorManager* m_current = nullptr;
    std::size_t m_cursor = 0;
    ReadStatus m_lastStatus = kReadOk;
    std::string m_lastError;
};

}  // namespace NS_AnimEngine
