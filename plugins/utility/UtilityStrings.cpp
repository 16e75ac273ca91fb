#include "UtilityStrings.h"

#include "CStringTable.h"

namespace {

struct Entry {
    UINT id;
    const wchar_t* zh;
    const wchar_t* en;
};

const Entry kTexts[] = {
    {IDS_STL_NOT_SAVABLE, L"不支持STL文件的保存！", L"Saving STL files is not supported!"},
    {IDS_SAVE_AS_TITLE, L"另存为...", L"Save As..."},
    {IDS_PART_FILTER, L"所有支持文件(*.kaf)|*.kaf|KAF文件(*.kaf)|*.kaf|All Files (*.*)|*.*||",
     L"All supported files(*.kaf)|*.kaf|KAF files(*.kaf)|*.kaf|All Files (*.*)|*.*||"},
    {IDS_SPLIT_STORAGE, L"分散存储", L"Distributed storage"},
    {IDS_COMPRESSION, L"文件压缩方式：", L"File compression:"},
    {IDS_COMPRESSION_DEFAULT, L"默认", L"Default"},
    {IDS_COMPRESSION_DEFAULT + 1, L"不压缩", L"None"},
    {IDS_COMPRESSION_DEFAULT + 2, L"快速压缩", L"Fast"},
    {IDS_COMPRESSION_DEFAULT + 3, L"高质量压缩", L"High quality"},
    {IDS_STL_BINARY, L"二进制(BINARY)", L"Binary(BINARY)"},
    {IDS_STL_ASCII, L"文本文件(ASCII)", L"Text file(ASCII)"},
    {IDS_DOCUMENT_FILTER,
     L"所有支持文件(*.kaf)|*.kaf|KAF文件(*.kaf)|*.kaf|STL文件(*.stl)|*.stl|All Files (*.*)|*.*||",
     L"All supported files(*.kaf)|*.kaf|KAF files(*.kaf)|*.kaf|STL files(*.stl)|*.stl|All Files (*.*)|*.*||"},
    {IDS_WRITE_FAILED, L"文件写入失败\n请检查文件或所属目录是否有写入权限!",
     L"The file could not be written.\nPlease check that the file or its folder is writable!"},
    {IDS_STL_FORMAT, L"STL文件格式：", L"STL format:"},
    {IDS_AE_WRITE_FAILED, L"文件写入失败\n请检查（%1）文件或所属目录是否有写入权限! ",
     L"The file could not be written.\nPlease check that (%1) or its folder is writable!"},
    {IDS_AE_COPY_FAILED, L"动画资源复制失败：%1", L"The animation resources could not be copied: %1"},
    {IDS_SAVE_FAILED, L"文件保存失败！（错误代码:%1）", L"The file could not be saved! (status %1)"},
    {IDS_REPLACE_FILE, L"%1 已存在。\n要替换它吗？", L"%1 already exists.\nDo you want to replace it?"},
    {IDS_CLIPBOARD_DONE, L"已保存到剪切板", L"Copied to the clipboard"},
    {IDS_CLIPBOARD_FAILED, L"无法打开剪切板，截图未复制。",
     L"The clipboard is not available; nothing was copied."},
    {IDS_SHOT_NAME, L"Kolta截图", L"Kolta screenshot "},
    {IDS_SHOT_FILTER, L"JPG文件(*.jpg)|*.jpg|", L"JPG files(*.jpg)|*.jpg|"},
    {IDS_SHOT_SAVE_FAILED, L"截图保存失败：%1", L"The screenshot could not be saved: %1"},
    {IDS_SHOT_SAVE, L"保存", L"Save"},
    {IDS_SHOT_CANCEL, L"取消", L"Cancel"},
    {IDS_SHOT_DONE, L"完成", L"Done"},
    {IDS_SHOT_READOUT, L"选中区域大小：宽：%1，高：%2 光标点颜色：R:%3 G:%4 B:%5",
     L"Selection size: width: %1, height: %2  cursor colour: R:%3 G:%4 B:%5"},
};

}  // namespace

std::wstring UtilityText(UINT id) {
    const bool english = CStringTable::GetLanguage() == UiLanguage::English;
    for (const Entry& entry : kTexts)
        if (entry.id == id) return english ? entry.en : entry.zh;
    return std::wstring();
}
