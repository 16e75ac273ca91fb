#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <regex>

#include "CSealsManager.h"
#include "KoltaTestBytes.h"
#include "KoltaTestXml.h"
#include "Mox_Platform.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {
const fs::path kFixtures = fs::path(KOLTA_FIXTURES) / "seals";

std::wstring W(const fs::path& path) {
    return Mox_Platform::StringToWString(path.string());
}
fs::path P(const std::wstring& text) {
    return fs::path(Mox_Platform::WStringToString(text));
}

std::string Gb2312(const std::wstring& text) {
    iconv_t cd = iconv_open("GB2312", "UTF-8");
    std::string in = Mox_Platform::WStringToString(text), out(in.size() * 2 + 8, '\0');
    char* ip = &in[0];
    char* op = &out[0];
    size_t il = in.size(), ol = out.size();
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

// The Seal elements of a written file, each as its raw line.
std::vector<std::string> SealLines(const std::string& xml) {
    std::vector<std::string> lines;
    const std::regex seal("<Seal [^>]*/>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), seal); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

// An attribute's raw bytes; TinyXML quotes with ' when the value holds a ".
std::string AttributeBytes(const std::string& line, const std::string& name) {
    for (char quote : {'"', '\''}) {
        const std::string key = " " + name + "=" + quote;
        const std::size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const std::size_t from = at + key.size();
        return line.substr(from, line.find(quote, from) - from);
    }
    return "<missing>";
}

// A documents folder and a program folder with default seals, in one temporary folder.
class SealsTest : public ::testing::Test {
protected:
    void SetUp() override {
        docs = temp.path() / "Documents";
        program = temp.path() / "program";
        fs::create_directories(docs);
        WriteBytes(program / "DefaultSeals" / "approved.png", "PNG approved");
        WriteBytes(program / "DefaultSeals" / "rejected.jpg", "JPG rejected");
        fs::create_directories(program / "DefaultSeals" / "folder");
        sealFolder = docs / "QuorixSoft" / "Kolta" / "32" / "Seals";
        CSealsManager::SetMessageHandler([this](const std::wstring& text) { messages.push_back(text); });
    }
    void TearDown() override { CSealsManager::SetMessageHandler(nullptr); }

    std::unique_ptr<CSealsManager> Make() { return std::make_unique<CSealsManager>(W(docs), W(program)); }
    void UseFixture(const char* name) {
        fs::create_directories(sealFolder);
        fs::copy_file(kFixtures / name, sealFolder / "SealsData.xml", fs::copy_options::overwrite_existing);
    }

    TempFolder temp;
    fs::path docs, program, sealFolder;
    std::vector<std::wstring> messages;
};
}  // namespace

TEST_F(SealsTest, FirstStartCreatesAndSeedsTheSealFolderOnce) {
    auto first = Make();
    EXPECT_EQ(first->m_strSealFolder, W(sealFolder) + L"/");
    EXPECT_EQ(first->GetMaxSealID(), 0);
    EXPECT_EQ(ReadBytes(sealFolder / "approved.png"), "PNG approved");
    EXPECT_EQ(ReadBytes(sealFolder / "rejected.jpg"), "JPG rejected");
    EXPECT_FALSE(fs::exists(sealFolder / "folder"));

    // An existing seal folder is never seeded again.
    fs::remove(sealFolder / "approved.png");
    auto second = Make();
    EXPECT_FALSE(fs::exists(sealFolder / "approved.png"));

    // CopyDirectory never overwrites.
    WriteBytes(sealFolder / "rejected.jpg", "mine");
    second->CopyDirectory();
    EXPECT_EQ(ReadBytes(sealFolder / "rejected.jpg"), "mine");
    EXPECT_EQ(ReadBytes(sealFolder / "approved.png"), "PNG approved");
}

TEST_F(SealsTest, DocumentsFolderComesFromTheEnvironment) {
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldXdg = std::getenv("XDG_DOCUMENTS_DIR");
    const std::string savedXdg = oldXdg ? oldXdg : "";

    setenv("HOME", (temp.path() / "home").c_str(), 1);
    fs::create_directories(temp.path() / "home");
    unsetenv("XDG_DOCUMENTS_DIR");
    {
        CSealsManager manager;
        EXPECT_EQ(manager.m_strSealFolder,
                  W(temp.path() / "home" / "Documents" / "QuorixSoft" / "Kolta" / "32" / "Seals") + L"/");
        EXPECT_TRUE(fs::is_directory(P(manager.m_strSealFolder)));
    }
    setenv("XDG_DOCUMENTS_DIR", (temp.path() / "xdg docs").c_str(), 1);
    {
        CSealsManager manager;
        EXPECT_EQ(manager.m_strSealFolder,
                  W(temp.path() / "xdg docs" / "QuorixSoft" / "Kolta" / "32" / "Seals") + L"/");
    }

    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    if (oldXdg)
        setenv("XDG_DOCUMENTS_DIR", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
}

TEST_F(SealsTest, WithoutDocumentsFolderNothingIsReadOrWritten) {
    CSealsManager manager(L"", W(program));
    EXPECT_TRUE(manager.m_strSealFolder.empty());
    manager.AddSeal(60, L"/x.png", L"x", L"PNG", 1, 1, 0);
    manager.ReadFromXML();
    EXPECT_EQ(manager.GetSealArrayCount(), 1);  // left as it was
    EXPECT_EQ(manager.GetMaxSealID(), 50);
    EXPECT_EQ(manager.WriteToXML(), 0);
    EXPECT_FALSE(fs::exists(docs / "QuorixSoft"));
}

TEST_F(SealsTest, ReadsAGb2312File) {
    auto manager = Make();
    UseFixture("SealsData_gb2312.xml");
    manager->ReadFromXML();
    ASSERT_EQ(manager->GetSealArrayCount(), 3);
    EXPECT_EQ(manager->GetMaxSealID(), 57);
    struct Want {
        int id;
        const wchar_t *type, *name, *file;
        int width, height, defaultPicture;
    } want[] = {
        {3, L"PNG", L"审核章", L"approved.png", 120, 80, 1},
        {51, L"JPG", L"公司印章", L"公司印章.jpg", 200, 200, 0},
        {57, L"JPG", L"Mark & \"B\"", L"mark.jpg", 64, 32, 0},
    };
    for (int i = 0; i < 3; ++i) {
        const CSeal* seal = manager->FindSealByIndex(i);
        ASSERT_TRUE(seal);
        EXPECT_EQ(seal->ID, want[i].id);
        EXPECT_EQ(seal->Type, want[i].type);
        EXPECT_EQ(seal->Name, want[i].name);
        EXPECT_EQ(seal->Path, manager->m_strSealFolder + want[i].file);
        EXPECT_EQ(seal->Width, want[i].width);
        EXPECT_EQ(seal->Height, want[i].height);
        EXPECT_EQ(seal->DefaultPicture, want[i].defaultPicture);
    }
    EXPECT_EQ(manager->m_NameList.size(), 3u);
    EXPECT_EQ(manager->m_PathList[1], manager->m_strSealFolder + L"公司印章.jpg");

    // Default seals alone leave the highest user ID at 50, whatever their IDs; any root name.
    UseFixture("SealsData_defaults.xml");
    manager->ReadFromXML();
    EXPECT_EQ(manager->GetSealArrayCount(), 2);
    EXPECT_EQ(manager->GetMaxSealID(), 50);
    EXPECT_EQ(manager->FindSealByIndex(0)->Width, 0);  // missing numbers read as 0
}

// Files written on Windows have CR LF line ends and code page 936 texts that may go
// beyond GB2312 (traditional characters), declared GB2312 all the same.
TEST_F(SealsTest, ReadsWindowsWrittenFiles) {
    auto manager = Make();
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"no\" ?>\r\n"
        "<SealsData Version=\"1.0\" Date=\"2015-06-30 14:05:09\">\r\n"
        "    <SealsList>\r\n"
        "        <Seal ID=\"51\" Type=\"JPG\" Name=\"\x82\x83\xD5\xC2\" Path=\"\xD5\xC2.jpg\"\r\n"
        "              Width=\"7\" Height=\"8\" DefaultPicture=\"0\" />\r\n"
        "        <Seal ID=\"52\" Name=\"bad \xFF end\" Path=\"b.jpg\" />\r\n"
        "    </SealsList>\r\n"
        "</SealsData>\r\n";
    WriteBytes(sealFolder / "SealsData.xml", file);
    manager->ReadFromXML();
    ASSERT_EQ(manager->GetSealArrayCount(), 2);
    EXPECT_EQ(manager->FindSealByIndex(0)->Name, L"們章");
    EXPECT_EQ(manager->FindSealByIndex(0)->Path, manager->m_strSealFolder + L"章.jpg");
    EXPECT_EQ(manager->FindSealByIndex(0)->Height, 8);
    EXPECT_EQ(manager->FindSealByIndex(1)->Name, L"bad \uFFFD end");
    EXPECT_EQ(manager->FindSealByIndex(1)->Type, L"");  // missing texts read as empty
}

// A list cut inside a character, UTF-8 or GB2312 as its declaration says: the reader stays within
// the bytes (they end right before a page that cannot be read) and within the file.
TEST_F(SealsTest, ListsCutInsideACharacterStayWithinTheirBytes) {
    const std::string head = "<SealsData><SealsList><Seal ID=\"51\" Path=\"a.png\" Name=\"";
    const std::string cuts[] = {
        "<a>\xc3",
        "<a>\xee",
        "<a b=\"\xee",
        "<a>&\xee",
        "<a>b\xee",
        "<a>\xe9\x80",
        head + "\xe9\x80",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + head + "\xe9",
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + head + "\xd5",
    };
    auto manager = Make();
    for (const std::string& cut : cuts) {
        for (bool terminated : {false, true}) {
            koltatest::GuardedBytes bytes(cut, terminated);
            ASSERT_NE(bytes.data(), nullptr);
            manager->ReadFromXmlText(bytes.data(), bytes.size());
            EXPECT_EQ(manager->GetSealArrayCount(), 0) << cut;
        }
        WriteBytes(sealFolder / "SealsData.xml", cut);
        manager->ReadFromXML();
        EXPECT_EQ(manager->GetSealArrayCount(), 0) << cut;
    }
    // Whole lists with a cut character in a name read, each in its encoding.
    const struct {
        std::string declaration, name;
        std::wstring read;
    } whole[] = {
        {"", "a\xe9\x80", L"a\uFFFD\uFFFD"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "\xe7\xab\xa0\xe9", L"\u7AE0\uFFFD"},
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?>", "\xD5\xC2", L"\u7AE0"},
    };
    for (const auto& c : whole) {
        const std::string list = c.declaration + head + c.name + "\"/></SealsList></SealsData>";
        koltatest::GuardedBytes bytes(list, false);
        manager->ReadFromXmlText(bytes.data(), bytes.size());
        ASSERT_EQ(manager->GetSealArrayCount(), 1) << list;
        EXPECT_EQ(manager->FindSealByIndex(0)->Name, c.read) << list;
    }
}

TEST_F(SealsTest, RefusesPathsThatLeaveTheSealFolder) {
    auto manager = Make();
    UseFixture("SealsData_paths.xml");
    manager->ReadFromXML();
    ASSERT_EQ(manager->GetSealArrayCount(), 1);
    EXPECT_EQ(manager->FindSealByIndex(0)->Name, L"ok");
    EXPECT_EQ(manager->FindSealByIndex(0)->Path, manager->m_strSealFolder + L"good..png");
    EXPECT_EQ(manager->GetMaxSealID(), 58);
}

TEST_F(SealsTest, BadFilesGiveAnEmptyList) {
    auto manager = Make();
    std::string deep = "<?xml version=\"1.0\"?>";
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    const std::string cases[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><SealsData><SealsList><Seal ID=\"51\" Path=\"a.png\"",  // truncated
        "<?xml version=\"1.0\"?><SealsData><Other><Seal ID=\"51\" Path=\"a.png\"/></Other></SealsData>",
        deep,
        std::string("<SealsData><SealsList><Seal ID=\"5\0\" Path=\"a.png\"/></SealsList></SealsData>", 72),
    };
    for (const std::string& bytes : cases) {
        manager->AddSeal(1, L"/a", L"a", L"PNG", 0, 0, 0);
        WriteBytes(sealFolder / "SealsData.xml", bytes);
        manager->ReadFromXML();
        EXPECT_EQ(manager->GetSealArrayCount(), 0) << bytes.substr(0, 60);
        EXPECT_EQ(manager->GetMaxSealID(), 50);
    }
    fs::remove(sealFolder / "SealsData.xml");
    manager->AddSeal(1, L"/a", L"a", L"PNG", 0, 0, 0);
    manager->ReadFromXML();
    EXPECT_EQ(manager->GetSealArrayCount(), 0);
}

// Nesting hidden behind quoted values, comments, CDATA, declarations and references, deep enough
// to exhaust the parser's stack, gives an empty list, in UTF-8 and in GB2312 files alike.
TEST_F(SealsTest, HiddenDeepNestingGivesAnEmptyList) {
    auto manager = Make();
    const std::string seal = "<Seal ID=\"51\" Path=\"a.png\"/>";
    for (const char* declaration : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"})
        for (const koltatest::NestedXml& c :
             koltatest::HostileNesting(100000, std::string(declaration) + "<SealsData><SealsList>" + seal,
                                       "</SealsList></SealsData>")) {
            manager->AddSeal(1, L"/a", L"a", L"PNG", 0, 0, 0);
            manager->ReadFromXmlText(c.text.data(), c.text.size());
            EXPECT_EQ(manager->GetSealArrayCount(), 0) << c.name;
            EXPECT_EQ(manager->GetMaxSealID(), 50) << c.name;
        }
    // The same list without the nesting reads its seal.
    const std::string plain =
        "<SealsData><SealsList><!-- </SealsList> -->" + seal + "</SealsList></SealsData>";
    manager->ReadFromXmlText(plain.data(), plain.size());
    EXPECT_EQ(manager->GetSealArrayCount(), 1);
}

TEST_F(SealsTest, RoundTripWithChineseNames) {
    auto writer = Make();
    const fs::path outside = temp.path() / "pictures";
    WriteBytes(outside / "公司印章.jpg", "JPEG one");
    WriteBytes(outside / "财务专用章.png", "PNG two");
    writer->AddSeal(51, W(outside / "公司印章.jpg"), L"公司印章", L"JPG", 200, 180, 0);
    writer->AddSeal(3, writer->m_strSealFolder + L"approved.png", L"审核 <章> & \"x\"", L"PNG", 10, 20, 1);
    writer->AddSeal(52, W(outside / "财务专用章.png"), L"财务专用章 &#x41; &amp;", L"PNG", -5, 0, 0);
    ASSERT_EQ(writer->WriteToXML(), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadBytes(sealFolder / "公司印章.jpg"), "JPEG one");
    EXPECT_EQ(ReadBytes(sealFolder / "财务专用章.png"), "PNG two");
    EXPECT_EQ(writer->FindSealByIndex(0)->Path,
              W(outside / "公司印章.jpg"));  // Path members keep their values

    const std::string xml = ReadBytes(sealFolder / "SealsData.xml");
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"no\" ?>", 0), 0u);
    EXPECT_TRUE(std::regex_search(
        xml, std::regex("<SealsData Version=\"1\\.0\" Date=\"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\">")));
    const std::vector<std::string> lines = SealLines(xml);
    ASSERT_EQ(lines.size(), 3u);
    // Attributes in their order, texts in GB2312, Path a bare file name.
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex("<Seal ID=\"51\" Type=\"JPG\" Name=\"[^\"]*\" Path=\"[^\"]*\" "
                                              "Width=\"200\" Height=\"180\" DefaultPicture=\"0\" />")))
        << lines[0];
    EXPECT_EQ(AttributeBytes(lines[0], "Name"), Gb2312(L"公司印章"));
    EXPECT_EQ(AttributeBytes(lines[0], "Path"), Gb2312(L"公司印章.jpg"));
    EXPECT_EQ(AttributeBytes(lines[1], "Name"), Gb2312(L"审核 &lt;章&gt; &amp; &quot;x&quot;"));
    EXPECT_EQ(AttributeBytes(lines[1], "Path"), "approved.png");
    EXPECT_EQ(AttributeBytes(lines[2], "Width"), "-5");

    auto reader = Make();
    reader->ReadFromXML();
    ASSERT_EQ(reader->GetSealArrayCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const CSeal* a = writer->FindSealByIndex(i);
        const CSeal* b = reader->FindSealByIndex(i);
        EXPECT_EQ(b->ID, a->ID);
        EXPECT_EQ(b->Type, a->Type);
        EXPECT_EQ(b->Name, a->Name);
        EXPECT_EQ(b->Width, a->Width);
        EXPECT_EQ(b->Height, a->Height);
        EXPECT_EQ(b->DefaultPicture, a->DefaultPicture);
        EXPECT_EQ(b->Path, reader->m_strSealFolder + W(P(a->Path).filename()));
    }
    EXPECT_EQ(reader->GetMaxSealID(), 52);

    // Writing what was read changes no picture and gives the same seals.
    ASSERT_EQ(reader->WriteToXML(), 1);
    EXPECT_EQ(SealLines(ReadBytes(sealFolder / "SealsData.xml")), lines);
}

TEST_F(SealsTest, TextOutsideGb2312IsWrittenAsDeclaredUtf8) {
    auto writer = Make();
    writer->AddSeal(51, writer->m_strSealFolder + L"approved.png", L"Grüße €5 𝄞 們", L"PNG", 1, 2, 0);
    ASSERT_EQ(writer->WriteToXML(), 1);
    const std::string xml = ReadBytes(sealFolder / "SealsData.xml");
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>", 0), 0u);
    EXPECT_EQ(AttributeBytes(SealLines(xml)[0], "Name"), Mox_Platform::WStringToString(L"Grüße €5 𝄞 們"));
    auto reader = Make();
    reader->ReadFromXML();
    ASSERT_EQ(reader->GetSealArrayCount(), 1);
    EXPECT_EQ(reader->FindSealByIndex(0)->Name, L"Grüße €5 𝄞 們");
}

TEST_F(SealsTest, LongTextsAreCutOnCharacterBoundaries) {
    auto writer = Make();
    const std::wstring picture = writer->m_strSealFolder + L"approved.png";
    writer->AddSeal(51, picture, std::wstring(200, L'章'), L"PNG", 0, 0, 0);
    writer->AddSeal(52, picture, L"a" + std::wstring(200, L'章'), L"PNG", 0, 0, 0);
    struct Want {
        std::size_t bytes[3];
        std::wstring names[3];
    };
    const Want gb2312 = {{258, 259}, {std::wstring(129, L'章'), L"a" + std::wstring(129, L'章')}};
    const Want utf8 = {
        {258, 259, 256},
        {std::wstring(86, L'章'), L"a" + std::wstring(86, L'章'), std::wstring(64, L'\U0001D11E')}};
    for (const Want* want : {&gb2312, &utf8}) {
        // A character outside GB2312 turns the file into UTF-8, three bytes a character here.
        if (want == &utf8) writer->AddSeal(53, picture, std::wstring(100, L'\U0001D11E'), L"PNG", 0, 0, 0);
        ASSERT_EQ(writer->WriteToXML(), 1);
        const std::vector<std::string> lines = SealLines(ReadBytes(sealFolder / "SealsData.xml"));
        auto reader = Make();
        reader->ReadFromXML();
        ASSERT_EQ(reader->GetSealArrayCount(), static_cast<int>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(AttributeBytes(lines[i], "Name").size(), want->bytes[i]) << i;
            EXPECT_EQ(reader->FindSealByIndex(static_cast<int>(i))->Name, want->names[i]) << i;
        }
    }

    auto reader = Make();
    // Reading keeps at most 259 UTF-16 units and never splits a pair.
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SealsData><SealsList>";
    file += "<Seal ID=\"51\" Path=\"approved.png\" Name=\"" + std::string(300, 'n') + "\"/>";
    file += "<Seal ID=\"52\" Path=\"approved.png\" Name=\"a" +
            Mox_Platform::WStringToString(std::wstring(200, L'\U0001D11E')) + "\"/>";
    file += "</SealsList></SealsData>";
    WriteBytes(sealFolder / "SealsData.xml", file);
    reader->ReadFromXML();
    ASSERT_EQ(reader->GetSealArrayCount(), 2);
    EXPECT_EQ(reader->FindSealByIndex(0)->Name, std::wstring(259, L'n'));
    EXPECT_EQ(reader->FindSealByIndex(1)->Name, L"a" + std::wstring(129, L'\U0001D11E'));
}

TEST_F(SealsTest, PicturesWithTheSameNameAreBothKept) {
    auto manager = Make();
    WriteBytes(temp.path() / "a" / "stamp.png", "first picture");
    WriteBytes(temp.path() / "b" / "stamp.png", "second picture");
    WriteBytes(sealFolder / "approved.png", "already here, different");
    WriteBytes(temp.path() / "c" / "approved.png", "new approved");
    manager->AddSeal(51, W(temp.path() / "a" / "stamp.png"), L"one", L"PNG", 0, 0, 0);
    manager->AddSeal(52, W(temp.path() / "b" / "stamp.png"), L"two", L"PNG", 0, 0, 0);
    manager->AddSeal(53, W(temp.path() / "c" / "approved.png"), L"three", L"PNG", 0, 0, 0);
    ASSERT_EQ(manager->WriteToXML(), 1);
    ASSERT_EQ(manager->WriteToXML(), 1);  // a second save makes no further copies

    EXPECT_EQ(ReadBytes(sealFolder / "stamp.png"), "first picture");
    EXPECT_EQ(ReadBytes(sealFolder / "stamp (2).png"), "second picture");
    EXPECT_EQ(ReadBytes(sealFolder / "approved.png"), "already here, different");
    EXPECT_EQ(ReadBytes(sealFolder / "approved (2).png"), "new approved");
    EXPECT_FALSE(fs::exists(sealFolder / "stamp (3).png"));

    auto reader = Make();
    reader->ReadFromXML();
    ASSERT_EQ(reader->GetSealArrayCount(), 3);
    EXPECT_EQ(ReadBytes(P(reader->FindSealByIndex(0)->Path)), "first picture");
    EXPECT_EQ(ReadBytes(P(reader->FindSealByIndex(1)->Path)), "second picture");
    EXPECT_EQ(ReadBytes(P(reader->FindSealByIndex(2)->Path)), "new approved");
}

TEST_F(SealsTest, FailedPictureCopyKeepsTheOldFile) {
    auto manager = Make();
    manager->AddSeal(51, manager->m_strSealFolder + L"approved.png", L"ok", L"PNG", 0, 0, 0);
    ASSERT_EQ(manager->WriteToXML(), 1);
    const std::string before = ReadBytes(sealFolder / "SealsData.xml");

    manager->AddSeal(52, W(temp.path() / "gone.png"), L"missing", L"PNG", 0, 0, 0);
    EXPECT_EQ(manager->WriteToXML(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"复制图片失败!");
    EXPECT_EQ(ReadBytes(sealFolder / "SealsData.xml"), before);
}

TEST_F(SealsTest, FailedSaveReportsFailure) {
    auto manager = Make();
    manager->AddSeal(51, manager->m_strSealFolder + L"approved.png", L"ok", L"PNG", 0, 0, 0);
    // A folder in the way of the file: the rename over it fails.
    WriteBytes(sealFolder / "SealsData.xml" / "blocker", "x");
    EXPECT_EQ(manager->WriteToXML(), 0);
    for (const auto& entry : fs::directory_iterator(sealFolder))
        EXPECT_EQ(entry.path().filename().string().find(".SealsData.xml."), std::string::npos)
            << "temporary file left behind";
}

TEST_F(SealsTest, EmptyListWritesAnEmptySealsList) {
    auto manager = Make();
    ASSERT_EQ(manager->WriteToXML(), 1);
    const std::string xml = ReadBytes(sealFolder / "SealsData.xml");
    EXPECT_NE(xml.find("<SealsList />"), std::string::npos) << xml;
    EXPECT_TRUE(SealLines(xml).empty());
}

TEST_F(SealsTest, EditingTheList) {
    auto manager = Make();
    CSeal* a = manager->AddSeal(51, L"/p/a.png", L"a", L"PNG", 1, 2, 0);
    manager->AddSeal(52, L"/p/b.png", L"b", L"JPG", 3, 4, 0);
    EXPECT_EQ(manager->FindSealByIndex(0), a);
    EXPECT_EQ(a->Type, L"PNG");

    manager->RenameSeal(2, L"nobody");  // at the count: nothing
    manager->RemoveSeal(2);
    EXPECT_EQ(manager->FindSealByIndex(2), nullptr);
    EXPECT_EQ(manager->GetSealArrayCount(), 2);

    manager->RenameSeal(1, L"B");
    EXPECT_EQ(manager->FindSealByIndex(1)->Name, L"B");
    manager->RemoveSeal(0);
    ASSERT_EQ(manager->GetSealArrayCount(), 1);
    EXPECT_EQ(manager->FindSealByIndex(0)->ID, 52);
    // The gallery lists keep what was added.
    EXPECT_EQ(manager->m_PathList, (std::vector<std::wstring>{L"/p/a.png", L"/p/b.png"}));
    EXPECT_EQ(manager->m_NameList, (std::vector<std::wstring>{L"a", L"b"}));

    manager->ClearData();
    EXPECT_EQ(manager->GetSealArrayCount(), 0);
    EXPECT_TRUE(manager->m_PathList.empty());

    const CSeal defaults;
    EXPECT_EQ(defaults.Type, L"JPG");
    EXPECT_EQ(defaults.ID, 0);
}
