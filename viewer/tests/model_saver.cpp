// Saving the open model: Save and Save As in each save type and compression read back, the STL
// export read back by the project's reader and by assimp, the animation data and resources, the
// path rules, and the failures that must keep the document as it was.

#include <Inventor/SoDB.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <assimp/Importer.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "CAnimEngineManager.h"
#include "CModelSaver.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Instance.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "ShellFolders.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The triangles of the mesh levels 0 below the top prototype, counted per placed part.
std::uint64_t KafTriangles(Mox_ProtoType* proto) {
    std::uint64_t count = 0;
    for (std::uint64_t b = 0; b < proto->GetBodyNum(); ++b)
        for (std::uint32_t c = 0; c < proto->GetBody(b)->GetMeshComNum(); ++c)
            if (const MeshLODInfo* lod = proto->GetBody(b)->GetMeshCom(c)->GetMeshLODInfo(0))
                count += lod->triangleNum;
    for (std::uint64_t i = 0; i < proto->GetChildInsNum(); ++i)
        if (Mox_ProtoType* child = proto->GetChildIns(i)->GetProtoType()) count += KafTriangles(child);
    return count;
}

// A host with a scripted dialog answer; what the saver did to the document is recorded.
struct Host : IModelSaveHost {
    SoKAF_MainDoc* scene = nullptr;
    std::unique_ptr<NS_AnimEngine::CAnimEngineManager> animations;
    bool converted = false;
    bool answer = true;
    SaveAsChoice choice;
    int asked = 0;
    std::wstring askedName;
    std::wstring askedFolder;
    std::vector<std::wstring> savedAs;
    std::vector<std::wstring> exported;

    SoKAF_MainDoc* GetSceneDocument() const override { return scene; }
    NS_AnimEngine::CAnimEngineManager* GetAnimationManager() const override { return animations.get(); }
    bool IsConverted() const override { return converted; }
    void SetConverted(bool c) override { converted = c; }
    void OnSavedAs(const std::wstring& path) override { savedAs.push_back(path); }
    void OnExported(const std::wstring& path) override { exported.push_back(path); }
    Mox_Preview* MakePreview() override { return nullptr; }
    bool AskSaveAs(const std::wstring& name, const std::wstring& folder, SaveAsChoice& out) override {
        ++asked;
        askedName = name;
        askedFolder = folder;
        out = choice;
        return answer;
    }
};

// The sample model copied into a folder of its own, opened and built.
struct OpenModel {
    koltatest::TempFolder folder;
    fs::path file;
    SoKAF_MainDoc* scene = nullptr;

    explicit OpenModel(const fs::path& where = {}, const std::string& name = "bracket.kaf") {
        viewer_test::OffscreenApp();
        if (!SoDB::isInitialized()) SoDB::init();
        initSceneStoreClass();
        file = (where.empty() ? folder.path() : where) / name;
        fs::create_directories(file.parent_path());
        fs::copy_file(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", file,
                      fs::copy_options::overwrite_existing);
        scene = new SoKAF_MainDoc;
        scene->ref();
        if (scene->openDocument(file.wstring()) != 0) return;
        if (Mox_ProtoType* first = scene->getMoxProtoByIndex(0)) scene->setDefaultMoxProto(first->GetID());
        EXPECT_EQ(scene->serializeFromMox_DocMgr(nullptr, false), 0);
    }
    ~OpenModel() {
        scene->clearData();
        scene->unref();
    }
    Mox_DocumentManager* manager() const { return scene->getMoxDocManager(); }
};

// Records the prompts instead of showing them.
struct Prompts {
    std::vector<std::wstring> texts;
    ScopedPromptHandler handler{[this](const PromptRequest& r) {
        texts.push_back(r.text);
        return IDOK;
    }};
};

// Sets or clears the immutable flag of a folder: nothing can be created in it, even by root.
bool SetImmutable(const fs::path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST(ModelSaverPaths, TheSaveAsDialogOpensInTheModelsFolder) {
    koltatest::TempFolder folder;
    const fs::path model = fs::path(folder.File("models")) / "edited1.kaf";
    fs::create_directories(model.parent_path());
    struct {
        std::wstring load;
        std::wstring folder;
    } cases[] = {{model.wstring(), model.parent_path().wstring()},
                 {(model.parent_path() / "gone" / "a.kaf").wstring(), L""},
                 {L"", L""},
                 {L"plain.kaf", L""}};
    for (const auto& c : cases) EXPECT_EQ(CModelSaver::DefaultSaveFolder(c.load), c.folder) << c.load;
}

// Saved under a new name in another folder, the next Save As starts in that folder.
TEST(ModelSaver, SaveAsStartsWhereTheModelWasSavedLast) {
    OpenModel model;
    Host host;
    host.scene = model.scene;
    host.converted = true;
    const fs::path elsewhere = model.folder.path() / "elsewhere";
    fs::create_directories(elsewhere);
    host.choice.path = (elsewhere / "edited1").wstring();
    CModelSaver saver(host);
    ASSERT_TRUE(saver.SaveConvertedModel());
    EXPECT_EQ(fs::path(host.askedFolder), fs::absolute(model.file.parent_path()));
    ASSERT_TRUE(fs::exists(elsewhere / "edited1.kaf"));
    host.converted = true;
    host.choice.path = (elsewhere / "edited2").wstring();
    ASSERT_TRUE(saver.SaveConvertedModel());
    EXPECT_EQ(fs::path(host.askedFolder), fs::absolute(elsewhere));
}

TEST(ModelSaverPaths, NameAndExtensionRules) {
    struct {
        const wchar_t* load;
        const wchar_t* name;
    } names[] = {
        {L"/m/a.b.kaf", L"a_b"},         {L"/m/Part.KAF", L"Part"}, {L"/m/x.kaf.KAF", L"x"},
        {L"/m/q\"uo\"te.kaf", L"quote"}, {L"/m.d/plain", L"plain"}, {L"", L""},
    };
    for (const auto& c : names) EXPECT_EQ(CModelSaver::DefaultSaveName(c.load), c.name) << c.load;

    struct {
        const wchar_t* typed;
        const wchar_t* kaf;
    } targets[] = {
        {L"/m/part", L"/m/part.kaf"}, {L"/m/Model.KAF", L"/m/Model.KAF"},
        {L"/m/a.b", L"/m/a.b.kaf"},   {L"/m/a.Kaf", L"/m/a.Kaf"},
        {L".kaf", L".kaf.kaf"},       {L"/m.d/x", L"/m.d/x.kaf"},
    };
    for (const auto& c : targets) EXPECT_EQ(CModelSaver::KafTargetPath(c.typed), c.kaf) << c.typed;

    EXPECT_EQ(CModelSaver::ReplaceExtension(L"/m/Model.KAF", L"AE.xml"), L"/m/ModelAE.xml");
    EXPECT_EQ(CModelSaver::ReplaceExtension(L"/m/Model.KAF", L"_aeres"), L"/m/Model_aeres");
    EXPECT_EQ(CModelSaver::ReplaceExtension(L"/m.d/model", L"AE.xml"), L"/m.d/modelAE.xml");
}

TEST(ModelSaver, SaveAsInEachTypeAndCompressionReadsBack) {
    OpenModel model;
    const std::uint64_t triangles = KafTriangles(model.manager()->GetDefaultTopProtoType());
    ASSERT_GT(triangles, 0u);
    const MoxCompressTypeEnum expected[] = {MoxCompressNone, MoxCompressNone, MoxCompressLZ4,
                                            MoxCompressLZMA};
    for (bool distributed : {false, true})
        for (int compression = 0; compression < 4; ++compression) {
            Host host;
            host.scene = model.scene;
            host.converted = true;
            const std::string stem = "out-" + std::to_string(distributed) + std::to_string(compression);
            host.choice.path = (model.folder.path() / stem).wstring();
            host.choice.distributed = distributed;
            host.choice.compressionIndex = compression;
            CModelSaver saver(host);
            ASSERT_TRUE(saver.SaveConvertedModel()) << stem;
            EXPECT_EQ(host.askedName, L"bracket");
            EXPECT_EQ(fs::path(host.askedFolder), fs::absolute(model.folder.path())) << "the model's folder";
            const fs::path saved = model.folder.path() / (stem + ".kaf");
            ASSERT_EQ(host.savedAs, std::vector<std::wstring>{saved.wstring()});
            EXPECT_FALSE(host.converted);

            Mox_DocumentManager back;
            ASSERT_EQ(back.LoadDocument(saved.wstring()), MOX_SUCCESS) << stem;
            ASSERT_EQ(back.GetTopProtoTypeNum(), 1u);
            EXPECT_EQ(KafTriangles(back.GetTopProtoTypeByIndex(0)), triangles) << stem;
            ASSERT_GT(back.GetFileNum(), 0u);
            for (std::uint32_t f = 0; f < back.GetFileNum(); ++f)
                EXPECT_EQ(back.GetFileByIndex(f)->GetCompressType(), expected[compression]) << stem;
        }
}

TEST(ModelSaver, StlExportInBothKindsReadsBackWithEqualTriangles) {
    OpenModel model;
    const std::vector<_triVtx> world = CModelSaver::CollectWorldTriangles(model.scene->getTopPrototype());
    // The four boxes of the sample, twelve triangles each; the note's glyphs are no part of it.
    ASSERT_EQ(world.size(), 48u);
    for (int kind : {0, 1}) {
        Host host;
        host.scene = model.scene;
        host.converted = true;
        host.choice.path = (model.folder.path() / ("part" + std::to_string(kind))).wstring();
        host.choice.kafMode = false;  // the STL filter
        host.choice.stlFormatIndex = kind;
        CModelSaver saver(host);
        ASSERT_TRUE(saver.SaveConvertedModel());
        const fs::path stl = model.folder.path() / ("part" + std::to_string(kind) + ".stl");
        // An export: the document keeps its path, title and state; the file is a recent one.
        EXPECT_TRUE(host.savedAs.empty());
        EXPECT_EQ(host.exported, std::vector<std::wstring>{stl.wstring()});
        EXPECT_TRUE(host.converted);
        EXPECT_EQ(ReadAll(stl).compare(0, 5, "solid") == 0, kind == 1);

        std::vector<_vtx> vertices;
        std::vector<int> indices;
        ASSERT_EQ(MeshTools::ReadSTL(stl.c_str(), vertices, indices), MeshTools::STL_OK);
        ASSERT_EQ(indices.size(), world.size() * 3);
        for (std::size_t t = 0; t < world.size(); ++t) {
            const _vtx& v = vertices[indices[3 * t + 2]];
            EXPECT_NEAR(v.x, world[t].p3.x, 1e-4);
            EXPECT_NEAR(v.y, world[t].p3.y, 1e-4);
            EXPECT_NEAR(v.z, world[t].p3.z, 1e-4);
        }

        Assimp::Importer importer;
        const aiScene* read = importer.ReadFile(stl.string(), 0);
        ASSERT_NE(read, nullptr) << importer.GetErrorString();
        std::size_t faces = 0;
        for (unsigned m = 0; m < read->mNumMeshes; ++m) {
            const aiMesh* mesh = read->mMeshes[m];
            faces += mesh->mNumFaces;
            for (unsigned f = 0; f < mesh->mNumFaces && faces == mesh->mNumFaces; ++f) {
                const aiVector3D& p = mesh->mVertices[mesh->mFaces[f].mIndices[0]];
                EXPECT_NEAR(p.x, world[f].p1.x, 1e-4);
                EXPECT_NEAR(p.y, world[f].p1.y, 1e-4);
                EXPECT_NEAR(p.z, world[f].p1.z, 1e-4);
            }
        }
        EXPECT_EQ(faces, world.size());
    }
}

TEST(ModelSaver, FailedWritesAreReportedAndKeepTheDocument) {
    Prompts prompts;
    OpenModel model;
    const fs::path locked = model.folder.path() / "locked";
    fs::create_directory(locked);
    const fs::path existing = locked / "keep.kaf";
    { std::ofstream(existing) << "old model"; }
    if (!SetImmutable(locked, true)) GTEST_SKIP() << "the file system keeps no immutable flag";

    Host host;
    host.scene = model.scene;
    host.converted = true;
    host.choice.path = existing.wstring();
    CModelSaver saver(host);
    const bool saved = saver.SaveConvertedModel();
    host.choice.path = (locked / "part.stl").wstring();
    host.choice.kafMode = false;
    const bool exported = saver.SaveConvertedModel();
    SetImmutable(locked, false);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(exported);
    EXPECT_TRUE(host.converted);
    EXPECT_TRUE(host.savedAs.empty());
    EXPECT_TRUE(host.exported.empty()) << "nothing written, nothing listed";
    EXPECT_EQ(ReadAll(existing), "old model");
    EXPECT_FALSE(fs::exists(locked / "part.stl"));
    ASSERT_EQ(prompts.texts.size(), 2u);
    for (const std::wstring& text : prompts.texts) EXPECT_NE(text.find(L"\n"), std::wstring::npos);
}

TEST(ModelSaver, SaveWritesInPlaceUnlessConvertedOrTemporary) {
    {
        OpenModel model;
        Host host;
        host.scene = model.scene;
        CModelSaver saver(host);
        const std::string before = ReadAll(model.file);
        EXPECT_TRUE(saver.SaveModel());
        EXPECT_EQ(host.asked, 0);
        EXPECT_TRUE(host.savedAs.empty());  // Save keeps the path
        Mox_DocumentManager back;
        EXPECT_EQ(back.LoadDocument(model.file.wstring()), MOX_SUCCESS);
        EXPECT_FALSE(before.empty());
    }
    {
        OpenModel model;
        Host host;
        host.scene = model.scene;
        host.converted = true;
        host.answer = false;  // the dialog is cancelled
        CModelSaver saver(host);
        EXPECT_FALSE(saver.SaveModel());
        EXPECT_EQ(host.asked, 1);
        EXPECT_TRUE(host.converted);
    }
    {
        // an unpacked package in the work folder goes through Save As, never into that folder
        OpenModel model(kolta::shell::GetTempWorkDir() / "package-1");
        const std::string before = ReadAll(model.file);
        Host host;
        host.scene = model.scene;
        host.choice.path = (model.folder.path() / "kept").wstring();
        CModelSaver saver(host);
        EXPECT_TRUE(saver.SaveModel());
        EXPECT_EQ(host.asked, 1);
        EXPECT_EQ(ReadAll(model.file), before);
        EXPECT_TRUE(fs::exists(model.folder.path() / "kept.kaf"));
        fs::remove_all(kolta::shell::GetTempWorkDir() / "package-1");
    }
}

TEST(ModelSaver, AnimationDataFileAndResources) {
    Prompts prompts;
    OpenModel model;
    const fs::path resources = model.folder.path() / "bracket_aeres";
    fs::create_directories(resources / "Sub");
    { std::ofstream(resources / "Sub" / "Clip.TXT") << "frames"; }

    Host host;
    host.scene = model.scene;
    host.animations = std::make_unique<NS_AnimEngine::CAnimEngineManager>();
    host.animations->AddAniq(0, 10, 0, "Opening", nullptr, nullptr);
    host.choice.path = (model.folder.path() / "Model.KAF").wstring();
    CModelSaver saver(host);
    ASSERT_TRUE(saver.SaveModelAs(model.manager()));
    EXPECT_TRUE(prompts.texts.empty());
    EXPECT_TRUE(fs::exists(model.folder.path() / "Model.KAF"));
    EXPECT_FALSE(fs::exists(model.folder.path() / "Model.KAF.kaf"));
    EXPECT_NE(ReadAll(model.folder.path() / "ModelAE.xml").find("Opening"), std::string::npos);
    EXPECT_EQ(ReadAll(model.folder.path() / "Model_aeres" / "Sub" / "Clip.TXT"), "frames");

    Mox_DocumentManager back;
    ASSERT_EQ(back.LoadDocument((model.folder.path() / "Model.KAF").wstring()), MOX_SUCCESS);
    Mox_ProtoType::UserDataGroup* group = back.GetTopProtoTypeByIndex(0)->GetUserDataByName(L"Animation");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count(1), 1u);
    const Mox_UserData* data = group->at(1);
    const std::string xml(reinterpret_cast<const char*>(data->GetBytes()), data->GetSize());
    EXPECT_NE(xml.find("Opening"), std::string::npos);

    // saving again replaces the one entry; a resource target that is a file is reported
    { std::ofstream(model.folder.path() / "Again_aeres") << "in the way"; }
    host.choice.path = (model.folder.path() / "Again").wstring();
    ASSERT_TRUE(saver.SaveModelAs(model.manager()));
    EXPECT_EQ(model.manager()->GetDefaultTopProtoType()->GetUserDataByName(L"Animation")->size(), 1u);
    ASSERT_EQ(prompts.texts.size(), 1u);
    EXPECT_NE(prompts.texts[0].find(L"Again_aeres"), std::wstring::npos);
}

TEST(ModelSaver, StlSceneCannotBeSaved) {
    Prompts prompts;
    viewer_test::OffscreenApp();
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    koltatest::TempFolder folder;
    const std::vector<_triVtx> facet = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    ASSERT_EQ(MeshTools::WriteSTL(folder.File("tri.stl").c_str(), facet, false), MeshTools::STL_OK);
    auto* scene = new SoKAF_MainDoc;
    scene->ref();
    ASSERT_EQ(scene->openDocument(folder.WFile("tri.stl")), 1);
    Host host;
    host.scene = scene;
    CModelSaver saver(host);
    EXPECT_FALSE(saver.SaveModel());
    EXPECT_FALSE(saver.SaveConvertedModel());
    EXPECT_EQ(host.asked, 0);
    EXPECT_EQ(prompts.texts.size(), 2u);
    scene->clearData();
    scene->unref();
}

}  // namespace
