#include "KafPropertyTexts.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

struct TextPair {
    KafText id;
    const char* chinese;
    const char* english;
};

// In the order of the enumeration.
const TextPair kTexts[] = {
    {KafText::PageTitle, "KAF属性信息", "KAF Properties"},
    {KafText::WindowTitle, "%1 属性", "%1 Properties"},
    {KafText::NameLabel, "名称(&N)：", "&Name:"},
    {KafText::TypeLabel, "类型(&T)：", "&Type:"},
    {KafText::ValueLabel, "值(&V)：", "&Value:"},
    {KafText::UnitsLabel, "单位(&U):", "&Units:"},
    {KafText::ListLabel, "属性(&P)：", "&Properties:"},
    {KafText::Add, "添加(&D)", "A&dd"},
    {KafText::Modify, "修改(&M)", "&Modify"},
    {KafText::Delete, "删除(&R)", "&Remove"},
    {KafText::TypeYesNo, "是/否", "Yes/No"},
    {KafText::TypeInteger, "整数", "Integer"},
    {KafText::TypeReal, "实数", "Real"},
    {KafText::TypeText, "文本", "Text"},
    {KafText::ColumnName, "名称", "Name"},
    {KafText::ColumnType, "类型", "Type"},
    {KafText::ColumnValue, "值", "Value"},
    {KafText::ColumnUnits, "单位", "Units"},
    {KafText::Ok, "确定", "OK"},
    {KafText::Cancel, "取消", "Cancel"},
    {KafText::Apply, "应用(&A)", "&Apply"},
    {KafText::FileMissing, "文件不存在或无法读取。", "The file does not exist or cannot be read."},
    {KafText::NotKaf, "未知的KAF文件", "Unknown KAF file"},
    {KafText::NeedPassword, "该KAF文件受密码保护，需要密码才能打开。",
     "This KAF file is protected by a password."},
    {KafText::NewerVersion, "该KAF文件由更新版本的程序保存，无法打开。",
     "The KAF file was written by a newer version and cannot be opened."},
    {KafText::LoadFailed, "KAF文件打开失败", "Failed to open the KAF file"},
    {KafText::NoPrototype, "该KAF文件中没有可显示属性的模型。",
     "The KAF file holds no model whose properties could be shown."},
    {KafText::ReadOnly, "文件为只读，修改无法保存。", "The file is read-only: changes cannot be saved."},
    {KafText::SaveFailed, "文件写入失败\n请检查文件或所属目录是否有写入权限!",
     "Writing the file failed.\nPlease check that the file and its folder can be written!"},
    {KafText::NotInteger, "“整数”类型的值必须是整数，例如 12 或 -3。",
     "A value of the type \"Integer\" must be a whole number, such as 12 or -3."},
    {KafText::NotReal, "“实数”类型的值必须是数字，例如 2.5 或 -1e3。",
     "A value of the type \"Real\" must be a number, such as 2.5 or -1e3."},
    {KafText::NotYesNo, "“是/否”类型的值必须是 YES 或 NO。",
     "A value of the type \"Yes/No\" must be YES or NO."},
};

KafTextLanguage g_language = KafTextLanguage::Chinese;

}  // namespace

KafTextLanguage KafLanguageFromLocale() {
    // The locale of messages as the C library settles it, as the viewer reads it: the first of
    // these that is set; zh is Chinese, anything else (C included) English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::strncmp(value, "zh", 2) == 0 ? KafTextLanguage::Chinese : KafTextLanguage::English;
    }
    return KafTextLanguage::English;
}

void SetKafTextLanguage(KafTextLanguage language) {
    g_language = language;
}

KafTextLanguage GetKafTextLanguage() {
    return g_language;
}

QString KafString(KafText text) {
    const auto index = static_cast<std::size_t>(text);
    if (index >= std::size(kTexts) || kTexts[index].id != text) return QString();
    const TextPair& pair = kTexts[index];
    return QString::fromUtf8(g_language == KafTextLanguage::Chinese ? pair.chinese : pair.english);
}
