#pragma once

#include <cstdint>
#include <string>

#include "Mox_LogFileEx.h"

class Mox_File;

// The model-log switches, each 0 or 1. LogOutput is the master switch.
struct KAFLog {
    std::uint8_t LogOutput = 0;
    std::uint8_t Prototype = 1;
    std::uint8_t Body = 1;
    std::uint8_t PMIAndView = 0;
    std::uint8_t Mesh = 1;
    std::uint8_t MetaData = 0;

    // True when LogOutput is on and, when a switch is named, that switch too.
    bool On(std::uint8_t KAFLog::*family = nullptr) const {
        return LogOutput != 0 && (family == nullptr || this->*family != 0);
    }
};

// The same test for the document of `file`; false without a file or a document.
bool MoxLogOn(const Mox_File* file, std::uint8_t KAFLog::*family = nullptr);

// The switches and the model log of one document: the document manager owns one and hands
// out GetKAFLogIni / GetKAFLogFile from it.
class MODELCORE_API Mox_KAFLog {
public:
    Mox_KAFLog();

    KAFLog& GetKAFLogIni() { return m_switches; }
    const KAFLog& GetKAFLogIni() const { return m_switches; }
    Mox_LogFileEx* GetKAFLogFile() { return &m_log; }

    // Reads the switches from an INI file, section "KAFLogLevelParam"; a missing file turns
    // every switch off, a missing key counts as 0, any other value than 0 switches on.
    static KAFLog ReadSwitches(const std::string& iniPath);
    // "KAFLog.ini" in the folder of the running program.
    static std::string SwitchesFilePath();

    // Before a save: reads the switches (from SwitchesFilePath unless set otherwise) and, when
    // a block is given, makes <target folder><CAD file name>_KAF.log the model log, deleting an
    // old one first, with the given print type and level.
    void InitKAFLog(int printType, int printLevel, const std::wstring& targetPath, const Mox_File* block);
    // Where InitKAFLog reads the switches; empty restores the program's folder.
    void SetSwitchesFile(const std::string& iniPath) { m_iniPath = iniPath; }

    // The model log file name for a target path and a CAD file name; the CAD file name is
    // reduced to a safe base name first.
    static std::wstring ModelLogPath(const std::wstring& targetPath, const std::wstring& cadFileName);

private:
    KAFLog m_switches;
    Mox_LogFileEx m_log;
    std::string m_iniPath;
};
