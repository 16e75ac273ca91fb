#include "CSealsManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

#include "CStringTable.h"
#include "KoltaCodePage.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "Mox_SafeFile.h"
#include "Mox_XmlDepth.h"

namespace fs = std::filesystem;

std::wstring SealShownName(const CSeal& seal, bool english) {
    struct Shipped {
        const wchar_t* english;
        const wchar_t* chinese;
    };
    static const Shipped kShipped[] = {{L"Approved", L"批准"}, {L"Checked", L"审核"}, {L"Released", L"发布"}};
    if (seal.DefaultPicture == 0) return seal.Name;
    for (const Shipped& name : kShipped)
        if (seal.Name == name.english || seal.Name == name.chinese)
            return english ? name.english : name.chinese;
    return seal.Name;
}

namespace {
constexpr char kSealsFile[] = "SealsData.xml";
constexpr int kFirstUserSealID = 50;
constexpr std::size_t kMaxTextUnits = 259;           // per text read from the file
constexpr std::size_t kMaxTextBytes = 259;           // per text written to the file
constexpr std::uintmax_t kMaxFileBytes = 32u << 20;  // a seal list is a few kilobytes
constexpr int kMaxXmlDepth = 256;                    // the parser recurses per level

std::mutex g_messageMutex;
std::function<void(const std::wstring&)> g_messageHandler;

void ShowMessage(const std::wstring& text) {
    std::function<void(const std::wstring&)> handler;
    {
        std::lock_guard<std::mutex> lock(g_messageMutex);
        handler = g_messageHandler;
    }
    if (handler)
        handler(text);
    else
        std::cerr << Mox_Platform::WStringToString(text) << std::endl;
}

fs::path DocumentsFolder() {
    return fs::path(Mox_Platform::DocumentsFolder());
}

fs::path ProgramFolder() {
    return fs::path(Mox_Platform::ProgramFolder());
}

int ParseInt(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (*text == '+') ++text;
    std::int32_t value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() ? value : 0;
}

// A Path attribute must be a bare file name inside the seal folder.
bool IsBareFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return false;
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(path.native(), special)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// Whether the text is UTF-8 as its start declares it: a byte-order mark, or a leading declaration
// that names no encoding or UTF-8; a declaration naming another encoding (the GB2312 the list is
// written in) makes it that legacy encoding; without a declaration XML's default, UTF-8, holds.
bool DeclaresUtf8(const std::string& bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || bytes.compare(start, 5, "<?xml") != 0) return true;
    const std::size_t end = bytes.find("?>", start);
    const std::string declaration = bytes.substr(start, end == std::string::npos ? end : end - start);
    const std::size_t name = declaration.find("encoding");
    const std::size_t open = name == std::string::npos ? name : declaration.find_first_of("\"'", name);
    if (open == std::string::npos) return true;
    const std::size_t close = declaration.find(declaration[open], open + 1);
    std::string encoding =
        declaration.substr(open + 1, close == std::string::npos ? close : close - open - 1);
    for (char& c : encoding) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return encoding.empty() || encoding == "UTF-8" || encoding == "UTF8";
}

std::wstring AttributeText(const TiXmlElement& e, const char* name, bool utf8) {
    const char* value = e.Attribute(name);
    if (!value) return std::wstring();
    const std::wstring text =
        utf8 ? Mox_Platform::StringToWString(value) : KoltaCodePage::Gbk936ToWide(value);
    return KoltaCodePage::CutUtf16Units(text, kMaxTextUnits);
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal()) return true;
    return fs::equivalent(a, b, ec) && !ec;
}

bool SameContent(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::is_regular_file(a, ec) || !fs::is_regular_file(b, ec)) return false;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(a.native(), special) ||
        !Mox_FileCheck::IsRegularFile(b.native(), special))
        return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    char ba[1 << 14], bb[1 << 14];
    while (fa && fb) {
        fa.read(ba, sizeof ba);
        fb.read(bb, sizeof bb);
        if (fa.gcount() != fb.gcount() || std::char_traits<char>::compare(ba, bb, fa.gcount()) != 0)
            return false;
    }
    return fa.eof() && fb.eof();
}

// Copies a picture to a new file; a half-written copy is removed.
bool CopyPicture(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return false;
    if (fs::copy_file(source, target, fs::copy_options::none, ec) && !ec) return true;
    if (ec != std::errc::file_exists) fs::remove(target, ec);
    return false;
}

// Puts the seal's picture into the folder and gives its file name there. A different
// picture that already has the name is kept, and this one gets a numbered name.
bool PlacePicture(const CSeal& seal, const fs::path& folder, std::wstring& fileName) {
    const std::wstring name = Mox_Platform::PathName(seal.Path);
    if (name.empty()) return false;
    const fs::path source = Mox_Platform::WStringToPath(seal.Path);
    const fs::path place = folder / Mox_Platform::WStringToPath(name);
    if (SameFile(source, place)) {
        fileName = name;
        return true;
    }
    const std::string stem = place.stem().string(), ext = place.extension().string();
    for (int i = 1; i < 10000; ++i) {
        const fs::path candidate = i == 1 ? place : folder / (stem + " (" + std::to_string(i) + ")" + ext);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(candidate, ec))) {
            if (SameContent(source, candidate)) {
                fileName = Mox_Platform::PathToWString(candidate.filename());
                return true;
            }
            continue;
        }
        if (!CopyPicture(source, candidate)) return false;
        fileName = Mox_Platform::PathToWString(candidate.filename());
        return true;
    }
    return false;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, n);
}

struct SealTexts {
    const CSeal* seal;
    std::wstring fileName;
};

std::string EncodeText(const std::wstring& text, bool gb2312) {
    bool complete = true;
    return gb2312 ? KoltaCodePage::WideToGb2312(text, kMaxTextBytes, complete)
                  : KoltaCodePage::WideToUtf8(text, kMaxTextBytes);
}

bool FitsGb2312(const std::wstring& text) {
    bool complete = true;
    KoltaCodePage::WideToGb2312(text, std::string::npos, complete);
    return complete;
}
}  // namespace

CSealsManager::CSealsManager() : m_programFolder(Mox_Platform::PathToWString(ProgramFolder())) {
    SetUpSealFolder(Mox_Platform::PathToWString(DocumentsFolder()));
}

CSealsManager::CSealsManager(const std::wstring& documentsFolder, const std::wstring& programFolder)
    : m_programFolder(programFolder) {
    SetUpSealFolder(documentsFolder);
}

CSealsManager::~CSealsManager() {
    ClearData();
}

void CSealsManager::SetUpSealFolder(const std::wstring& documentsFolder) {
    m_nMaxSealID = 0;
    if (documentsFolder.empty()) return;
    std::error_code ec;
    fs::path folder = Mox_Platform::WStringToPath(documentsFolder);
    for (const char* part : {"QuorixSoft", "Kolta", "32"}) {
        folder /= part;
        fs::create_directory(folder, ec);
    }
    folder /= "Seals";
    const bool seed = !fs::exists(folder, ec);
    m_strSealFolder = Mox_Platform::PathToWString(folder) + L"/";
    if (seed) {
        fs::create_directory(folder, ec);
        CopyDirectory();
    }
}

CSeal* CSealsManager::AddSeal(int ID, std::wstring path, std::wstring name, std::wstring type, int width,
                              int height, int defaultPicture) {
    CSeal* seal = new CSeal;
    seal->ID = ID;
    seal->Path = path;
    seal->Name = name;
    seal->Type = std::move(type);
    seal->Width = width;
    seal->Height = height;
    seal->DefaultPicture = defaultPicture;
    m_SealArray.push_back(seal);
    m_PathList.push_back(std::move(path));
    m_NameList.push_back(std::move(name));
    return seal;
}

void CSealsManager::RenameSeal(int index, std::wstring name) {
    if (CSeal* seal = FindSealByIndex(index)) seal->Name = std::move(name);
}

void CSealsManager::RemoveSeal(int index) {
    if (!FindSealByIndex(index)) return;
    delete m_SealArray[static_cast<std::size_t>(index)];
    m_SealArray.erase(m_SealArray.begin() + index);
}

CSeal* CSealsManager::FindSealByIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_SealArray.size()) return nullptr;
    return m_SealArray[static_cast<std::size_t>(index)];
}

int CSealsManager::GetSealArrayCount() const {
    return static_cast<int>(m_SealArray.size());
}

int CSealsManager::GetMaxSealID() const {
    return m_nMaxSealID;
}

void CSealsManager::ClearData() {
    for (CSeal* seal : m_SealArray) delete seal;
    m_SealArray.clear();
    m_PathList.clear();
    m_NameList.clear();
}

void CSealsManager::CopyDirectory() {
    if (m_programFolder.empty() || m_strSealFolder.empty()) return;
    const fs::path source = Mox_Platform::WStringToPath(m_programFolder) / "DefaultSeals";
    const fs::path target = Mox_Platform::WStringToPath(m_strSealFolder);
    std::error_code ec;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code copyError;
        if (!it->is_regular_file(copyError)) continue;
        fs::copy_file(it->path(), target / it->path().filename(), fs::copy_options::skip_existing, copyError);
    }
}

void CSealsManager::ReadFromXML() {
    m_nMaxSealID = kFirstUserSealID;
    if (m_strSealFolder.empty()) return;
    ClearData();
    const fs::path file = Mox_Platform::WStringToPath(m_strSealFolder) / kSealsFile;
    std::string bytes;
    std::error_code ec;
    if (!fs::exists(file, ec) || !ReadWholeFile(file, bytes)) return;
    ReadFromXmlText(bytes.data(), bytes.size());
}

void CSealsManager::ReadFromXmlText(const char* data, std::size_t size) {
    m_nMaxSealID = kFirstUserSealID;
    ClearData();
    if (!data || size == 0 || size > kMaxFileBytes) return;
    const std::string bytes(data, size);

    // A legacy (GB2312) text is parsed byte by byte; a UTF-8 one is checked first. Either is
    // refused when nested deeper than the list can be, before the recursive parser sees it.
    const bool utf8 = DeclaresUtf8(bytes);
    const std::string text = utf8 ? Mox_Platform::ValidUtf8(data, size) : bytes;
    if (!Mox_XmlDepth::Within(text, kMaxXmlDepth, utf8)) return;
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
    if (doc.Error()) return;
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* list = root ? root->FirstChildElement("SealsList") : nullptr;
    if (!list) return;

    for (const TiXmlElement* e = list->FirstChildElement("Seal"); e; e = e->NextSiblingElement("Seal")) {
        const int id = ParseInt(e->Attribute("ID"));
        const int width = ParseInt(e->Attribute("Width"));
        const int height = ParseInt(e->Attribute("Height"));
        const int defaultPicture = ParseInt(e->Attribute("DefaultPicture"));
        const std::wstring name = AttributeText(*e, "Name", utf8);
        const std::wstring path = AttributeText(*e, "Path", utf8);
        const std::wstring type = AttributeText(*e, "Type", utf8);
        // The writer stores bare file names; anything else would point outside the folder.
        if (!IsBareFileName(path)) continue;
        AddSeal(id, m_strSealFolder + path, name, type, width, height, defaultPicture);
        if (defaultPicture == 0 && id > m_nMaxSealID) m_nMaxSealID = id;
    }
}

int CSealsManager::WriteToXML() {
    if (m_strSealFolder.empty()) return 0;
    const fs::path folder = Mox_Platform::WStringToPath(m_strSealFolder);

    std::vector<SealTexts> seals;
    for (const CSeal* seal : m_SealArray) {
        if (!seal) continue;
        SealTexts entry{seal, std::wstring()};
        if (!PlacePicture(*seal, folder, entry.fileName)) {
            ShowMessage(kolta::platform::Text(L"复制图片失败!", L"The picture could not be copied!"));
            return 0;
        }
        seals.push_back(std::move(entry));
    }

    // GB2312 as the format declares; a text outside it makes the whole file UTF-8,
    // declared so, rather than losing characters.
    bool gb2312 = true;
    for (const SealTexts& s : seals)
        gb2312 = gb2312 && FitsGb2312(s.seal->Type) && FitsGb2312(s.seal->Name) && FitsGb2312(s.fileName);

    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", gb2312 ? "GB2312" : "UTF-8", "no"));
    TiXmlElement* root = new TiXmlElement("SealsData");
    doc.LinkEndChild(root);
    root->SetAttribute("Version", "1.0");
    root->SetAttribute("Date", LocalTimeText());
    TiXmlElement* list = new TiXmlElement("SealsList");
    root->LinkEndChild(list);
    for (const SealTexts& s : seals) {
        TiXmlElement* e = new TiXmlElement("Seal");
        list->LinkEndChild(e);
        e->SetAttribute("ID", s.seal->ID);
        e->SetAttribute("Type", EncodeText(s.seal->Type, gb2312));
        e->SetAttribute("Name", EncodeText(s.seal->Name, gb2312));
        e->SetAttribute("Path", EncodeText(s.fileName, gb2312));
        e->SetAttribute("Width", s.seal->Width);
        e->SetAttribute("Height", s.seal->Height);
        e->SetAttribute("DefaultPicture", s.seal->DefaultPicture);
    }

    TiXmlPrinter printer;
    doc.Accept(&printer);
    const std::string text = printer.Str();
    return Mox_SafeFile::WriteReplacing((folder / kSealsFile).string(), text.data(), text.size()) ? 1 : 0;
}

void CSealsManager::SetMessageHandler(std::function<void(const std::wstring& text)> handler) {
    std::lock_guard<std::mutex> lock(g_messageMutex);
    g_messageHandler = std::move(handler);
}
