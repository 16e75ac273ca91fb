#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KoltaCommonExport.h"

// One seal: a stamp picture of the user's seal library.
class KOLTACOMMON_API CSeal {
public:
    CSeal() = default;
    CSeal(const CSeal&) = default;
    CSeal& operator=(const CSeal&) = default;
    ~CSeal() = default;

    std::int32_t ID = 0;
    std::wstring Type = L"JPG";  // the extension of the picture file
    std::wstring Name;
    std::wstring Path;  // full path of the picture file
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t DefaultPicture = 0;  // non-zero for a seal from the default seals
};

// The name a seal shows: a default seal that keeps its shipped name shows it in the interface's
// language, English or Chinese (the stored name stays as it is); any other name shows as stored.
KOLTACOMMON_API std::wstring SealShownName(const CSeal& seal, bool english);

// The user's seal list, kept with its pictures in the seal folder in "SealsData.xml".
class KOLTACOMMON_API CSealsManager {
public:
    // Sets up the seal folder under the user's documents folder, seeding it from the
    // program's "DefaultSeals" folder when it is created.
    CSealsManager();
    // The same with the documents and program folders given (empty documents folder:
    // unknown, nothing is created).
    CSealsManager(const std::wstring& documentsFolder, const std::wstring& programFolder);
    ~CSealsManager();
    CSealsManager(const CSealsManager&) = delete;
    CSealsManager& operator=(const CSealsManager&) = delete;

    std::vector<CSeal*> m_SealArray;       // owned, in list order
    std::wstring m_strSealFolder;          // ends with a separator; empty when unknown
    std::int32_t m_nMaxSealID = 0;         // highest ID of the user's own seals
    std::vector<std::wstring> m_PathList;  // Path of every seal added, in order
    std::vector<std::wstring> m_NameList;  // Name of every seal added, in order

    CSeal* AddSeal(int ID, std::wstring path, std::wstring name, std::wstring type, int width, int height,
                   int defaultPicture);
    void RenameSeal(int index, std::wstring name);
    void RemoveSeal(int index);
    CSeal* FindSealByIndex(int index);
    int GetSealArrayCount() const;
    int GetMaxSealID() const;
    void ClearData();
    // Copies the program's default seals into the seal folder, never over a file.
    void CopyDirectory();
    // Replaces the list by the content of "SealsData.xml".
    void ReadFromXML();
    // The same from the bytes of such a file (no terminating zero needed).
    void ReadFromXmlText(const char* bytes, std::size_t size);
    // Copies the pictures into the seal folder and writes "SealsData.xml"; 1 on success, 0 on failure.
    int WriteToXML();

    // Shows a message to the user (the viewer installs its message box); null restores
    // the default, which writes to the standard error.
    static void SetMessageHandler(std::function<void(const std::wstring& text)> handler);

private:
    void SetUpSealFolder(const std::wstring& documentsFolder);

    std::wstring m_programFolder;
};
