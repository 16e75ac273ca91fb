#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "CStringTable.h"
#include "KoltaWriteReason.h"
#include "QtTestApp.h"

namespace {

class WriteReasonTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    void TearDown() override { CStringTable::SetLanguage(UiLanguage::Chinese); }
};

// Each refused write is named in both languages; errnos of one meaning share their words.
TEST_F(WriteReasonTest, NamesTheSystemsReasonInBothLanguages) {
    const struct {
        int error;
        const wchar_t* chinese;
        const wchar_t* english;
    } cases[] = {
        {ENOSPC, L"磁盘已满。", L"The disk is full."},
        {EDQUOT, L"磁盘已满。", L"The disk is full."},
        {EACCES, L"没有写入该位置的权限。", L"You have no permission to write there."},
        {EPERM, L"没有写入该位置的权限。", L"You have no permission to write there."},
        {EROFS, L"文件系统为只读。", L"The file system is read-only."},
        {ENOENT, L"文件夹不存在。", L"The folder does not exist."},
        {ENOTDIR, L"文件夹不存在。", L"The folder does not exist."},
        {EFBIG, L"文件超出系统允许的大小。", L"The file is larger than this system allows."},
        {EISDIR, L"该路径是文件夹，不是文件。", L"The path is a folder, not a file."},
        {ESPIPE, L"该路径不是普通文件（命名管道、设备或套接字）。",
         L"The path is no regular file (a named pipe, a device or a socket)."},
    };
    for (const auto& c : cases) {
        CStringTable::SetLanguage(UiLanguage::Chinese);
        EXPECT_EQ(kolta::platform::WriteFailureReason(c.error), c.chinese) << c.error;
        CStringTable::SetLanguage(UiLanguage::English);
        EXPECT_EQ(kolta::platform::WriteFailureReason(c.error), c.english) << c.error;
    }
    // Any other errno: the system's own text.
    const std::string io = std::strerror(EIO);
    EXPECT_EQ(kolta::platform::WriteFailureReason(EIO), std::wstring(io.begin(), io.end()));
}

}  // namespace
