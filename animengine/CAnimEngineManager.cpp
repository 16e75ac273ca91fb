#include "CAnimEngineManager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "AnimXmlFormat.h"
#include "HUtilityXMLGenerator.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "Mox_SafeFile.h"

namespace NS_AnimEngine {

namespace {

CAnimEngineManager::LogSink& Sink() {
    static CAnimEngineManager::LogSink sink;
    return sink;
}

void Log(const std::string& line) {
    if (Sink())
        Sink()(line);
    else
        std::cerr << "AnimEngine: " << line << '\n';
}

}  // namespace

CAnimEngineManager::CAnimEngineManager(const char* version, const char* build)
    : m_version(version ? version : ""), m_build(build ? build : "") {}

CAnimEngineManager::~CAnimEngineManager() = default;

HBhvBehaviorManager* CAnimEngineManager::AddAniq(int, int ticksPerSecond, int, const char* name, const char*,
                                                 const char*) {
    auto manager = std::make_unique<HBhvBehaviorManager>(ticksPerSecond > 0 ? ticksPerSecond : 10,
                                                         name ? std::string(name) : std::string());
    m_managers.push_back(std::move(manager));
    m_current = m_managers.back().get();
    return m_current;
}

void CAnimEngineManager::SetCurrentAE(HBhvBehaviorManager* manager) {
    for (const auto& m : m_managers)
        if (m.get() == manager) m_current = manager;
}

void CAnimEngineManager::DeleteAllAniq() {
    m_managers.clear();
    m_current = nullptr;
    m_cursor = 0;
}

bool CAnimEngineManager::GetNextListAniq(HBhvBehaviorManager*& manager) {
    if (m_cursor >= m_managers.size()) {
        manager = nullptr;
        return false;
    }
    manager = m_managers[m_cursor++].get();
    return true;
}

bool CAnimEngineManager::Fail(ReadStatus status, const std::string& reason) {
    m_lastStatus = status;
    m_lastError = reason;
    Log(status == kReadNotAnimation ? "no animation read: " + reason : "animation not read: " + reason);
    return false;
}

bool CAnimEngineManager::ProcessXMLData(const char* bytes, std::size_t size) {
    std::vector<std::unique_ptr<HBhvBehaviorManager>> managers;
    int current = 0;
    std::string error;
    const AnimXml::ParseResult result = AnimXml::Parse(bytes, size, managers, current, error);
    if (result == AnimXml::ParseResult::NotAnimation) return Fail(kReadNotAnimation, error);
    if (result == AnimXml::ParseResult::Bad) return Fail(kReadBadData, error);
    // Only a complete read replaces what is loaded.
    m_managers = std::move(managers);
    m_current = m_managers.empty() ? nullptr : m_managers[current].get();
    m_cursor = 0;
    m_lastStatus = kReadOk;
    m_lastError.clear();
    return true;
}

bool CAnimEngineManager::ReadFromFile(const std::wstring& path) {
    const std::string narrow = Mox_Platform::WStringToPath(path).native();
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(narrow, special)) return Fail(kReadNoFile, special);
    std::ifstream in(narrow, std::ios::binary);
    if (!in) return Fail(kReadNoFile, "cannot open " + narrow);
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return Fail(kReadNoFile, "cannot read " + narrow);
    if (static_cast<unsigned long long>(length) > kMaxFileBytes)
        return Fail(kReadBadData, narrow + " is too large");
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<std::size_t>(length), '\0');
    if (length > 0 && !in.read(&text[0], length)) return Fail(kReadNoFile, "cannot read " + narrow);
    if (!ProcessXMLData(text)) return false;
    m_AEFilePath = path;
    return true;
}

void CAnimEngineManager::Serialize(HUtilityXMLGenerator* generator) const {
    if (!generator) return;
    int current = 0;
    for (std::size_t i = 0; i < m_managers.size(); ++i)
        if (m_managers[i].get() == m_current) current = static_cast<int>(i);
    AnimXml::Write(*generator, m_managers, current, m_version, m_build);
}

int CAnimEngineManager::WriteToFile(const std::wstring& path) const {
    if (path.empty()) return -2;
    HUtilityXMLGenerator generator;
    Serialize(&generator);
    const std::string narrow = Mox_Platform::WStringToPath(path).native();
    return Mox_SafeFile::WriteReplacing(narrow, generator.GetBuffer(), generator.GetBufferSize()) ? 0 : -2;
}

void CAnimEngineManager::SetLogSink(LogSink sink) {
    Sink() = std::move(sink);
}

}  // namespace NS_AnimEngine
