// Task files: the bytes written are the generated message's encoding and read back whole; the
// default task file is found, seeded once and never replaced.

#include <gtest/gtest.h>

#include <fstream>

#include "TaskFile.h"
#include "support/TaskTestSupport.h"

namespace fs = std::filesystem;
using namespace QUORIXSOFT::KA::TASK;

namespace {

ConvertConfig SampleTask() {
    ConvertConfig task;
    task.set_strinputfilename("/models/装配.asm");
    task.set_ilogtype_default(2);
    task.set_bconvert_pmi(false);
    ToleranceParam* entity = task.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity();
    entity->set_dlinertol(0.25);
    ColorMap* map = task.add_specialcolormap();
    map->mutable_rgb_mapping()->set_ir(255);
    UserConfig* param = task.add_userconfig();
    param->set_configname("File_CompressType");
    param->set_valuetype(UserConfig::emInt32);
    param->set_int32value(2);
    return task;
}

TEST(TaskFile, WrittenBytesAreTheTaskEncodingAndReadBack) {
    TaskHome home;
    const fs::path file = home.File("task.cfg");
    const ConvertConfig task = SampleTask();
    ASSERT_TRUE(SerializeConfigFile(file.wstring(), task));
    EXPECT_EQ(FileBytes(file), task.SerializeAsString());

    ConvertConfig back;
    ASSERT_TRUE(ParseConfigFile(file.wstring(), back));
    EXPECT_EQ(back.strinputfilename(), "/models/装配.asm");
    EXPECT_EQ(back.ilogtype_default(), 2);
    EXPECT_TRUE(back.has_bconvert_pmi());
    EXPECT_FALSE(back.bconvert_pmi());
    EXPECT_DOUBLE_EQ(back.lodtolsetting(0).generaltolcfg().tol_entity().dlinertol(), 0.25);
    EXPECT_EQ(back.specialcolormap(0).rgb_mapping().ir(), 255);
    EXPECT_FALSE(back.specialcolormap(0).rgb_mapping().has_ia());
    EXPECT_EQ(IntParam(back, "File_CompressType"), 2);
}

TEST(TaskFile, FieldBytesFollowTheSchema) {
    // Field 3 (varint) 2, field 24 (varint) false, field 1 (bytes) "a": written in field order.
    ConvertConfig task;
    task.set_ilogtype_default(2);
    task.set_bconvert_pmi(false);
    task.set_strinputfilename("a");
    TaskHome home;
    ASSERT_TRUE(SerializeConfigFile(home.File("t.cfg").wstring(), task));
    const unsigned char expected[] = {0x0a, 0x01, 'a', 0x18, 0x02, 0xc0, 0x01, 0x00};
    EXPECT_EQ(FileBytes(home.File("t.cfg")), std::string(expected, expected + sizeof expected));
}

TEST(TaskFile, BadFilesAreRefused) {
    TaskHome home;
    const std::string whole = SampleTask().SerializeAsString();
    { std::ofstream(home.File("cut.cfg"), std::ios::binary) << whole.substr(0, whole.size() - 3); }
    fs::create_directory(home.File("folder.cfg"));
    struct Case {
        const char* what;
        std::wstring path;
    } cases[] = {
        {"empty path", L""},
        {"missing file", home.File("missing.cfg").wstring()},
        {"ends inside a field", home.File("cut.cfg").wstring()},
        {"a folder", home.File("folder.cfg").wstring()},
    };
    for (const Case& c : cases) {
        ConvertConfig task = SampleTask();
        EXPECT_FALSE(ParseConfigFile(c.path, task)) << c.what;
    }
    EXPECT_FALSE(SerializeConfigFile(L"", SampleTask()));
}

TEST(TaskFile, FailedWriteKeepsTheOldFile) {
    TaskHome home;
    const fs::path file = home.File("task.cfg");
    WriteTask(file, SampleTask());
    const std::string before = FileBytes(file);
    // A file where the folder should be: nothing can be written below it.
    EXPECT_FALSE(SerializeConfigFile((file / "inner.cfg").wstring(), ConvertConfig()));
    EXPECT_EQ(FileBytes(file), before);
}

TEST(TaskFile, DefaultTaskFileIsSeededOnceFromTheTemplate) {
    TaskHome home;
    ConvertConfig seed;
    seed.set_ilogtype_default(0);
    home.WriteTemplate(seed);
    EXPECT_EQ(GetDefaultTaskFile(), home.DefaultFileW());
    EXPECT_EQ(FileBytes(home.DefaultFile()), seed.SerializeAsString());

    // An existing default file is never replaced by the template.
    WriteTask(home.DefaultFile(), SampleTask());
    EXPECT_EQ(GetDefaultTaskFile(), home.DefaultFileW());
    EXPECT_EQ(FileBytes(home.DefaultFile()), SampleTask().SerializeAsString());
}

TEST(TaskFile, DefaultTaskFileWithoutTemplateOrDocuments) {
    TaskHome home;
    // No template: the folders are made, the file is not.
    EXPECT_EQ(GetDefaultTaskFile(), home.DefaultFileW());
    EXPECT_TRUE(fs::is_directory(home.DefaultFile().parent_path()));
    EXPECT_FALSE(fs::exists(home.DefaultFile()));

    // A documents folder that is no folder: no path at all.
    { std::ofstream(home.File("plain")) << "x"; }
    setenv("XDG_DOCUMENTS_DIR", home.File("plain").c_str(), 1);
    EXPECT_EQ(GetDefaultTaskFile(), L"");
}

}  // namespace
