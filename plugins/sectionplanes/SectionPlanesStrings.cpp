#include "SectionPlanesStrings.h"

#include "CStringTable.h"

namespace {

constexpr const char* kChinese = R"(16001 "剖切面"
16002 "剖切线"
16003 "自定义视图"
16004 "请拾取第一个点"
16005 "请拾取第二个点"
16006 "请拾取第三个点"
16007 "请拾取面"
16008 "三点在同一条直线上，请重新拾取。"
16009 "面中不存在属性信息，请重新转化。"
16010 "该模型没有节点树，无法保存剖切面，不能剖切。"
)";

constexpr const char* kEnglish = R"(16001 "ClipPlane"
16002 "ClipLine"
16003 "CustomView"
16004 "Please pick up the first point."
16005 "Please pick up the second point."
16006 "Please pick up the third point."
16007 "Please pick up Surface."
16008 "At three in the same line,please pick up again."
16009 "Surface does not exist in the arrtribute information,please to convert."
16010 "This model has no node tree to keep a section plane in, so it cannot be cut."
)";

}  // namespace

void AddSectionPlanesStrings() {
    static const bool added = CStringTable::AddSection(UiLanguage::Chinese, kChinese) &&
                              CStringTable::AddSection(UiLanguage::English, kEnglish);
    (void)added;
}

std::wstring SectionPlanesText(UINT id) {
    AddSectionPlanesStrings();
    return CStringTable::LoadString(id);
}
