#include "TaskOptionsText.h"

#include <algorithm>
#include <iterator>

#include "KoltaConfigText.h"

namespace {

struct TextEntry {
    unsigned id;
    const char* chinese;
    const char* english;
};

// Sorted by id.
const TextEntry kTexts[] = {
    {2000, "转换设置", "Convert setting"},
    {2001, "只转可见实体", "Convert visible node"},
    {2002, "只转可见实例", "Convert visible instance"},
    {2003, "强制分元", "Force Tes"},
    {2004, "转换模型属性", "Convert Property"},
    {2005, "转换自定义视图", "Convert View"},
    {2006, "转换PMI", "Convert PMI"},
    {2007, "转换边界线", "Convert Edge"},
    {2008, "转换面属性", "Convert GeoAttri"},
    {2009, "分散存储", "Distribute Store"},
    {2010, "只转当前实例", "Convert current Ins"},
    {2011, "转换线集", "Convert Wireset"},
    {2012, "转换装配PMI", "Convert Assembly PMI"},
    {2013, "线缆分元", "Cable Tel"},
    {2014, "转换特征", "Convert Feature"},
    {2015, "特殊零件公差设置", "Special Model Tol Setting"},
    {2016, "当前LOD级别", "Current Lod"},
    {2017, "公差类型", "Tolerance Type"},
    {2018, "折线公差", "Lineat Tolerance"},
    {2019, "毫米", "mm"},
    {2020, "零件剔除", "Body Elimate"},
    {2021, "毫米", "mm"},
    {2022, "角度公差", "Angular Tolerance"},
    {2023, "度", "Degree"},
    {2024, "添加", "Add"},
    {2025, "删除", "Delete"},
    {2026, "应用", "Apply"},
    {2029, "颜色匹配", "Color Map"},
    {2030, "添加", "Add"},
    {2031, "删除", "Delete"},
    {2032, "应用", "Apply"},
    {2033, "配置文件", "Configure File"},
    {2034, "默认配置文件", "Default Configure File"},
    {2035, "浏览", "Browse"},
    {2036, "更新配置文件", "Update Configure File"},
    {2037, "LOD设置", "LOD Setting"},
    {2038, "分元超时", "Tessle Timeout"},
    {2039, "最大零件剔除", "Elimate Max Length"},
    {2040, "毫米", "mm"},
    {2041, "分钟", "min"},
    {2042, "分元超时时强制填充LOD2数据", "Fill Lod2 Data"},
    {2043, "日志", "Log"},
    {2044, "输出模式:", "Output Mode"},
    {2045, "日志模式:", "Log Mode"},
    {2046, "输出PMI调试信息", "Output Debug information"},
    {2047, "模型比较（配合Pro/E二次开发使用）", "Model Compare"},
    {2048, "不输出", "Not Output"},
    {2049, "缓存模式", "Buffer Mode"},
    {2050, "实时模式", "Realtime Mode"},
    {2051, "公差值设置", "Tolerance Setting"},
    {2052, "当前级别", "Current Level"},
    {2053, "公差类型", "Tolerance Type"},
    {2054, "折线公差", "Linear Tolerance"},
    {2055, "毫米", "mm"},
    {2056, "零件剔除", "Elimate Model"},
    {2057, "角度公差", "Angular Tolerance"},
    {2058, "度", "Degree"},
    {2059, "应用", "Apply"},
    {2060, "0级精度", "Lod0"},
    {2061, "1级精度", "Lod1"},
    {2062, "全部", "All"},
    {2063, "实体", "Entity"},
    {2064, "平面", "Quilt"},
    {2065, "线缆", "Cable"},
    {2066, "特殊零件的名称", "Name"},
    {2067, "折线公差", "Linear Tolerance"},
    {2068, "角度公差", "Angular Tolerance"},
    {2069, "小件剔除", "Elimate Model"},
    {2070, "匹配", "Map"},
    {2071, "所有文件(*.*)|*.cfg|", "All Files(*.*)|*.cfg|"},
    {2072, "选择配置文件", "Select Configure File"},
    {2073, "输出LOD级别", "Lod Level"},
    {2074, "全部输出", "ALL"},
    {2075, "0级精度", "Lod0"},
    {2076, "1级精度", "Lod1"},
    {2077, "普通用户", "Level0"},
    {2078, "高级用户", "Level1"},
    {2079, "开发人员", "Level2"},
    {2080,
     "所有支持文件(*.asm *.prt *.stp *.step *.sldasm *.sldprt *.CATProduct *.CATPart *.jt)|*.asm;*.prt;*.stp;"
     "*.step;*.sldasm;*.sldprt;*.CATProduct;*.CATPart;*.jt;*.asm.1;*.asm.2;*.asm.3;*.asm.4;*.asm.5;*.asm.6;"
     "*.asm.7;*.asm.8;*.asm.9;*.asm.10;*.prt.1;*.prt.2;*.prt.3;*.prt.4;*.prt.5;*.prt.6;*.prt.7;*.prt.8;*.prt."
     "9;"
     "*.prt.10|Pro/E装配(*.asm)|*.asm;*.asm.*|Pro/E NX零件(*.prt)|*.prt;*.prt.*|Step文件(*.stp *.step)|*.stp;"
     "*.step|SoildWork文件(*.sldasm *.sldprt)|*.sldasm;*sldprt|Jt(*.jt)|*.jt|All Files (*.*)|*.*||",
     "All Surpport File(*.asm *.prt *.stp *.step *.sldasm *.sldprt *.CATProduct *.CATPart *.jt)|*.asm;*.prt;"
     "*.stp;*.step;*.sldasm;*.sldprt;*.CATProduct;*.CATPart;*.jt;*.asm.1;*.asm.2;*.asm.3;*.asm.4;*.asm.5;"
     "*.asm.6;*.asm.7;*.asm.8;*.asm.9;*.asm.10;*.prt.1;*.prt.2;*.prt.3;*.prt.4;*.prt.5;*.prt.6;*.prt.7;*.prt."
     "8;"
     "*.prt.9;*.prt.10|Pro/E Assembly(*.asm)|*.asm;*.asm.*|Pro/E NX Part(*.prt)|*.prt;*.prt.*|Step文件(*.stp "
     "*.step)|*.stp;*.step|SoildWork File(*.sldasm *.sldprt)|*.sldasm;*sldprt|Jt(*.jt)|*.jt|All Files "
     "(*.*)|*.*||"},
    {2081, "0级精度", "Lod0"},
    {2082, "1级精度", "Lod1"},
    {2083, "全部", "ALL"},
    {2084, "实体", "Entity"},
    {2085, "平面", "Quilt"},
    {2086, "线缆", "Cable"},
    {2087, "通用", "Comman"},
    {2088, "精度", "Tolerance"},
    {2089, "其它", "Other"},
    {2090, "转换图层", "ConvertLayer"},
    {2091, "保存缩略图", "SavePreview"},
    {2092, "输出快照", "OutputSnapshot"},
    {2093, "文件", "File"},
    {2094, "文件压缩方式", "Compress Type"},
    {2095, "不压缩", "UnCompress"},
    {2096, "高质量压缩", "7Zip"},
    {2097, "快速压缩", "LZ4"},
    {2098, "转换点集", "ConvertPointSet"},
    {2099, "最大零件剔除", "Eliminating Part"},
    {2100, "请输入一个数字。", "Please enter a number."},
    {2101, "请输入一个介于 %1 和 %2 之间的整数。", "Please enter an integer between %1 and %2."},
    {2102, "请输入一个介于 %1 和 %2 之间的数字。", "Please enter a number between %1 and %2."},
    {2103, "无法写入配置文件：\n%1", "The task file could not be written:\n%1"},
    {2104, "确定", "OK"},
    {2105, "取消", "Cancel"},
};

}  // namespace

namespace taskoptions {

namespace {

QString Lookup(unsigned id, bool chinese) {
    const auto* end = std::end(kTexts);
    const auto* e = std::lower_bound(std::begin(kTexts), end, id,
                                     [](const TextEntry& entry, unsigned value) { return entry.id < value; });
    if (e == end || e->id != id) return QString();
    return QString::fromUtf8(chinese ? e->chinese : e->english);
}

}  // namespace

QString Text(unsigned id) {
    return Lookup(id, kolta::config::GetTextLanguage() == kolta::config::TextLanguage::Chinese);
}

QString Text(const char* chinese, const char* english) {
    return QString::fromUtf8(
        kolta::config::GetTextLanguage() == kolta::config::TextLanguage::Chinese ? chinese : english);
}

QString ChineseText(unsigned id) {
    return Lookup(id, true);
}

}  // namespace taskoptions
