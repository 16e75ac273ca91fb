#include "MarkupMessages.h"

#include <algorithm>
#include <iterator>

#include "CStringTable.h"

namespace {

struct MarkupText {
    UINT id;
    const wchar_t* chinese;
    const wchar_t* english;
};

// In id order. English texts the tables of the Windows viewer lacked are worded here; the others
// stand as that viewer showed them.
constexpr MarkupText kTexts[] = {
    {109, L"用户", L"User"},
    {110, L"角色", L"Role"},
    {111, L"部门", L"Department"},
    {24705, L"请选择基准对象", L"Please choose the datum object."},
    {24706, L"请指定尺寸位置", L"Position your dimension."},
    {24707, L"请选择基准对象1（直线）", L"Pick a datum object."},
    {24708, L"请选择基准对象2（直线）", L"Pick a second datum object."},
    {24709, L"尺寸创建失败", L"Failed to creat the dimension."},
    {24710, L"有未输入项目", L"Exist uninput."},
    {24711, L"基准在同一平面上没有对象", L"Base entities are not on the same plane."},
    {24712, L"半径值小于公差", L"Radius value is less than the tolerance."},
    {24713, L"内部错误发生", L"Error inside."},
    {24714, L"直径值小于公差", L"Diameter value is less than the tolerance."},
    {24715, L"基准在同一平面上没有对象", L"Base entities are not on the same plane."},
    {24716, L"无法在平行线上定义角度尺寸", L"Can't create angle dimension in parallel lines."},
    {24717, L"参考对象与基准对象没有相接", L"The reference entity is not tangent to the base entity."},
    {24718, L"比180度大的圆弧上，与弦垂直无法生成尺寸",
     L"For an arc with a central angle greater than 180 degrees, unable to create a dimension if [Normal to "
     L"chord] is selected."},
    {24719, L"由于与基准对象相接，偏置到同一位置", L"Offsetting is made to the same location."},
    {24720, L"尺寸线自我干涉", L"The dimension line causes a self intersection."},
    {24721, L"选择了同一个点", L"Pick the same point."},
    {24722, L"请输入点1", L"Pick a point."},
    {24723, L"请输入点2", L"Pick a second point."},
    {24724, L"两线异面", L"The two lines are not in the same plane."},
    {24725, L"退出角度尺寸命令", L"Exit the angle dimension command."},
    {24726, L"退出长度尺寸命令", L"Exit the length dimension command."},
    {24727, L"退出半径尺寸命令", L"Exit the radius dimension command."},
    {24728, L"退出直径尺寸命令", L"Exit the diameter dimension command."},
    {24729, L"退出线线测量命令", L"Exit the line to line measure command."},
    {24730, L"退出点线测量命令", L"Exit the point to line measure command."},
    {24731, L"退出点点测量命令", L"Exit the point to point measure command."},
    {24732, L"角度尺寸创建成功", L"Create angle dimension successfully."},
    {24733, L"角度尺寸创建失败", L"Failed to create angle dimension."},
    {24734, L"长度尺寸创建成功", L"Create length dimension successfully."},
    {24735, L"长度尺寸创建失败", L"Failed to create length dimension."},
    {24736, L"半径尺寸创建成功", L"Create radius dimension successfully."},
    {24737, L"半径尺寸创建失败", L"Failed to create radius dimension."},
    {24738, L"直径尺寸创建成功", L"Create diameter dimension successfully."},
    {24739, L"直径尺寸创建失败", L"Failed to create diameter dimension."},
    {24740, L"两点测量尺寸创建成功", L"Create distance between 2 points successfully."},
    {24741, L"两点测量尺寸创建失败", L"Failed to create distance between 2 points."},
    {24742, L"线线测量尺寸创建成功", L"Create distance between 2 lines successfully."},
    {24743, L"线线测量尺寸创建失败", L"Failed to create distance between 2 lines."},
    {24744, L"无法在异面线上定义角度尺寸", L"Can't create angle dimension in lines not in the same plane."},
    {24745, L"   ", L"   "},
    {24746, L"两线不平行,无法测量距离", L"The two lines are not parallel,not measuring distance."},
    {24747, L"请选择直线", L"Please select the line."},
    {24748, L"请选择圆、圆弧", L"Please select the circle/arc."},
    {24749, L"请选择目标点", L"Select the target pnt"},
    {24750, L"请选择目标线", L"Select the target line"},
    {24751, L"点线测量尺寸创建成功", L"Create distance between point and line successfully."},
    {24752, L"点线测量尺寸创建失败", L"Failed to create distance between point and line."},
    {24753, L"两线无法标注尺寸，请重新选择", L"The two lines cannot be dimensioned, please pick again."},
    {24754, L"拾取了同一个对象", L"The same object was picked."},
    {24755, L"就绪", L"Ready"},
    {24756, L"模型无边界线，无法测量。", L"Model without boundary line,Cannot be measured."},
    {24757, L"3D注释", L"3D Note"},
    {24758, L"引出线", L"Leader Line"},
    {24759, L"屏幕平齐", L"PARALLE"},
    {24760, L"固定屏幕", L"Fixed"},
    {24761, L"确定", L"OK"},
    {24762, L"取消", L"CANCEL"},
    {24763, L"焊点标注", L"JointsNote"},
    {24764, L"后缀为空，请设置后缀！", L"Suffix is empty,Please establish!"},
    {24765, L"您拾取的不为序号标注，请重新拾取！",
     L"What you pick up doesn't mark for the ordinal number, please re- pick up!"},
    {24766, L"请选择具有后缀的序号标注!", L"Please pick a serial-number note that has a suffix!"},
    {24767, L"磁力线属性设置", L"Magnetic Line Property Settings"},
    {24768, L"磁力线名称不能为空！", L"Please input Magetic Line name!"},
    {24769, L"磁力线长度请输入数字！", L"Please input Numbers!"},
    {24770, L"编辑后缀", L"Edit Suffix"},
    {24771, L"磁力线:", L"Magnetic Line:"},
    {24772, L"名称:", L"Name:"},
    {24773, L"磁力有效", L"Magnetic Effective"},
    {24774, L"显示/隐藏", L"Show/Hide"},
    {24775, L"长度:", L"Length:"},
    {24776, L"排列方式:", L"Arrangement:"},
    {24777, L"等间距", L"Equal"},
    {24778, L"自定义", L"Self Define"},
    {24779, L"磁力线长度不能为0！", L"The Length can not be 0!"},
    {24780, L"磁力线长度绝对值不能小于0.01！", L"The Length can not smaller than 0.01!"},
    {24781, L"平齐", L"Floating"},
    {24782, L"包络", L"Envelope"},
    {24783, L"引线折弯", L"Stub"},
    {24784, L"扭矩", L"Torque"},
    {24785, L"此件已存在扭矩！", L"This has already existed Torque!"},
    {24786, L"间隙", L"Gap"},
    {24787, L"此件已存在间隙 !", L"It has already existed Gap!"},
    {24788, L"磁力线长度绝对值必须小于10000！", L"The Length must smaller than 10000!"},
    {24789, L"圆的半径数据错误", L"The radius of the circle is wrong."},
    {24790, L"圆的法向矢量数据错误", L"The normal vector of the circle is wrong."},
    {24791, L"圆的半径和法线矢量数据错误", L"The radius and the normal vector of the circle are wrong."},
    {24792, L"两条直线共线", L"The two lines are collinear."},
    {24793, L"面面不平行，请重新输入！", L"The faces are not parallel, please pick again!"},
    {24794, L"两面共面！", L"The two faces are coplanar!"},
    {24795, L"请选择平面！", L"Please select a plane!"},
    {24796, L"输入平面与测量点在同一平面！", L"The point lies in the picked plane!"},
    {24797, L"请输入测量面：", L"Input Face:"},
    {24798, L"请输入测量点：", L"Input Point:"},
    {24799, L"请输入配置位置：", L"Input LocPoint:"},
    {24800, L"请输入测量面1：", L"Input Face 1:"},
    {24801, L"请输入测量面2：", L"Input Face 2:"},
    {24802, L"请输入圆柱面1：", L"Input Cylinder 1:"},
    {24803, L"请输入圆柱面2：", L"Input Cylinder 2:"},
    {24804, L"请输入圆弧1：", L"Input Arc 1:"},
    {24805, L"请输入圆弧2：", L"Input Arc 2:"},
    {24806, L"面上线，请重新选择目标直线", L"Line on Plane!"},
    {24807, L"线面不平行，请重新输入！", L"The line is not parallel to the face, please pick again!"},
    {24808, L"点在线上，不能创建点线距离！",
     L"The point lies on the line, cannot create a point to line distance!"},
    {24809, L"后缀过长（最多128个字符），请缩短！", L"The suffix is too long (at most 128 characters)!"},
    {24810, L"拾取的边不是圆或圆弧，请选择圆、圆弧",
     L"The picked edge is not a circle or an arc: pick a circle or an arc."},
};

}  // namespace

std::wstring MarkupString(UINT id, bool english) {
    const auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                                     [](const MarkupText& text, UINT key) { return text.id < key; });
    if (it == std::end(kTexts) || it->id != id) return {};
    return english ? it->english : it->chinese;
}

std::wstring MarkupString(UINT id) {
    return MarkupString(id, CStringTable::GetLanguage() == UiLanguage::English);
}
