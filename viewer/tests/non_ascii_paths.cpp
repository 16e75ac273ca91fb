// Folders and files named in Chinese with accents, under the C locale and under a UTF-8 one: the
// running viewer opens a model given on its command line, unpacks the model's user notes beside
// it, saves it in place, saves it as another file, exports STL there and opens a package, all
// through the application's own objects.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CMainFrame.h"
#include "KoltaTestBytes.h"
#include "KoltaViewerIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "support/PackageFixture.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The C library's locale for the scope; the C++ one stays "C", as in the program.
class CLocaleScope {
public:
    explicit CLocaleScope(const char* name) : m_kept(std::setlocale(LC_ALL, nullptr)) {
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~CLocaleScope() { std::setlocale(LC_ALL, m_kept.c_str()); }
    bool Set() const { return m_set; }

private:
    std::string m_kept;
    bool m_set = false;
};

// The sample model with a user-note file kept in it, saved at path.
void WriteModelWithNote(const fs::path& path, const std::wstring& noteName, const std::string& note) {
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(Mox_Platform::PathToWString(KOLTA_SAMPLES "/bracket-assembly.kaf")),
              MOX_SUCCESS);
    Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
    ASSERT_NE(top, nullptr);
    auto* data = new Mox_UserData(top);
    ASSERT_EQ(data->SetUserData(L"UserNote", 1, note.data(), note.size(), noteName), MOX_SUCCESS);
    ASSERT_EQ(top->AddUserData(data), MOX_SUCCESS);
    doc.SetDefaultTopProto(top);
    ASSERT_EQ(doc.SaveDocumentAs(Mox_Platform::PathToWString(path), MoxFileSaveOneFile), MOX_SUCCESS);
}

bool LoadsBack(const fs::path& path) {
    Mox_DocumentManager doc;
    return doc.LoadDocument(Mox_Platform::PathToWString(path)) == MOX_SUCCESS && doc.GetTopProtoTypeNum() > 0;
}

// One viewer a process: the scene libraries go down with it.
void OpenSaveAndExportInAChineseFolder(const char* locale) {
    const std::string note = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UserNotes/>\n";
    CLocaleScope scope(locale);
    if (!scope.Set()) GTEST_SKIP() << "no locale " << locale;
    koltatest::TempFolder base;
    const fs::path folder = base.path() / "Kolta 模型 é";
    fs::create_directory(folder);
    const fs::path model = folder / "装配体 é.kaf";
    WriteModelWithNote(model, L"批注 ö.xml", note);

    RunningViewer running("non_ascii_paths", {"Kolta", QString::fromStdString(model.string())});
    ASSERT_EQ(running.status, 0);
    CKoltaDoc* doc = running.doc();
    CMainFrame* frame = running.frame();
    ASSERT_TRUE(doc->HasModel());
    EXPECT_TRUE(running.process.prompts.empty());
    EXPECT_EQ(doc->GetPathName(), model);
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("装配体 é.kaf - Kolta"));
    EXPECT_EQ(ReadAll(folder / "批注 ö.xml"), note);  // the note file, unpacked beside the model

    ASSERT_TRUE(frame->OnCommand(kolta::viewer::ID_FILE_SAVE));
    EXPECT_TRUE(LoadsBack(model));
    const fs::path copy = folder / "副本 è.kaf", mesh = folder / "网格 ü.stl";
    {
        FileDialogAnswer answer(copy);
        ASSERT_TRUE(frame->OnCommand(kolta::viewer::ID_FILE_SAVE_AS));
        EXPECT_EQ(answer.answers, 1);
    }
    EXPECT_TRUE(LoadsBack(copy));
    EXPECT_EQ(doc->GetPathName(), copy);
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("副本 è.kaf - Kolta"));
    {
        FileDialogAnswer answer(mesh);
        frame->OnCommand(kolta::viewer::ID_FILE_SAVE_AS);
        EXPECT_EQ(answer.answers, 1);
    }
    ASSERT_TRUE(fs::exists(mesh));
    EXPECT_GT(fs::file_size(mesh), 84u);  // a binary STL with triangles
    EXPECT_TRUE(running.process.prompts.empty());
    for (const auto& entry : fs::directory_iterator(folder))  // no temporary file stays
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();

    // A package named so opens its model.
    const fs::path package = folder / "零件 é.tprt";
    packagefixture::Info info;
    info.name = "零件 é";
    ASSERT_TRUE(packagefixture::WritePackage(package, info, ReadAll(model)));
    EXPECT_TRUE(doc->OnOpenDocument(package));
    EXPECT_TRUE(doc->HasModel());
    EXPECT_EQ(doc->GetLastOpenResult(), 0);
    EXPECT_TRUE(running.process.prompts.empty());
    doc->SetModifiedFlag(false);
}

}  // namespace

TEST(NonAsciiPaths, TheRunningViewerWorksInFoldersNamedInChineseUnderTheCLocale) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    OpenSaveAndExportInAChineseFolder("C");
}

TEST(NonAsciiPaths, TheRunningViewerWorksInFoldersNamedInChineseUnderAUtf8Locale) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    OpenSaveAndExportInAChineseFolder("C.UTF-8");
}
