#include "KoltaMembers.h"

#include <map>

namespace kolta::automation {

namespace {

struct Row {
    DISPID id;
    const char* name;
    char kind;  // 'p' property, 'm' method
    bool declared;
    char result;  // type code, 0 for none
    const char* params;
};

// The members in dispatch-id order.
const Row kRows[] = {
    {2, "ShowToolBar", 'p', true, 'b', ""},
    {3, "ShowAssemblyPanel", 'p', true, 'b', ""},
    {4, "BackgroundColor", 'p', true, 'l', ""},
    {5, "HighlightColor", 'p', true, 'l', ""},
    {6, "AboutBox", 'm', true, 0, ""},
    {7, "SetModelColor", 'm', true, 0, "l objColor, s plvPath"},
    {8, "GetSelectedModels", 'm', true, 's', ""},
    {9, "ExportBOM", 'm', true, 'b', "s fileName"},
    {10, "SelectModels", 'm', true, 0, "s objid"},
    {11, "AddExtendNodeColor", 'm', false, 0, "s, l"},
    {12, "RemoveAllExtendColor", 'm', false, 0, ""},
    {13, "SetModelVisibility", 'm', true, 0, "s objid, b bshow"},
    {14, "GetParentObject", 'm', true, 's', "s objid"},
    {15, "Play", 'm', true, 0, "n mode"},
    {16, "ExportNote", 'm', true, 0, "s fileName, s username"},
    {17, "CreateNote", 'm', true, 0, "n noteType"},
    {18, "ShowNote", 'm', false, 'b', "l, b"},
    {19, "ShowAllNotes", 'm', false, 'b', "b"},
    {20, "DeleteNote", 'm', true, 'b', "s noteid"},
    {21, "DeleteNoteFromUser", 'm', true, 'b', "s username"},
    {22, "Open", 'm', true, 'b', "s fileName"},
    {23, "ChangeAllItemState", 'm', true, 0, "b bshow"},
    {24, "OpenShow", 'm', true, 'b', "s fileName"},
    {25, "Show", 'm', false, 'b', ""},
    {26, "ShowFromName", 'm', true, 'b', "s itemName, b bshow, b isOnly"},
    {27, "ShowOnlyFromIDs", 'm', true, 'b', "s ids, b bshow"},
    {28, "OpenNodes", 'm', false, 0, "s, b"},
    {29, "ShowNotesFromUser", 'm', false, 0, "s, b"},
    {30, "SetModelColorByName", 'm', true, 0, "l objColor, s objName"},
    {31, "SetInforDescription", 'm', false, 0, "s"},
    {32, "CreateSnap", 'm', true, 'b', "s fileName, s fileType, b bFileConver, l width, l height"},
    {33, "SelectionColor", 'p', false, 'l', ""},
    {34, "UserName", 'p', false, 's', ""},
    {35, "DisplayMode", 'p', true, 'n', ""},
    {36, "IsShowContextMenu", 'p', true, 'b', ""},
    {37, "IsNoteModel", 'p', false, 'b', ""},
    {38, "IsEnableNoteToolBar", 'p', false, 'b', ""},
    {39, "DisplayInforDescription", 'p', false, 'b', ""},
    {40, "Src", 'p', true, 's', ""},
    {41, "ExportNoteByFilePath", 'm', true, 0, "s fileName"},
    {42, "SetEditableNoteFile", 'm', true, 0, "s fileName"},
    {44, "OpenNoteFile", 'm', true, 0, "s fileName, s showname"},
    {45, "DeleteNoteByFile", 'm', true, 'b', "s fileName"},
    {46, "DeleteSelectedNote", 'm', true, 'b', ""},
    {47, "EditNote", 'm', true, 'b', ""},
    {48, "ShowNoteFromFile", 'm', true, 0, "s fileName, b bshow"},
    {49, "ClearEditNoteFile", 'm', true, 0, ""},
    {50, "ModelView", 'p', true, 's', ""},
    {51, "SetToolBarItemEnable", 'm', true, 0, "s itemName, b state"},
    {53, "GetUserInfo", 'm', true, 's', ""},
    {54, "SetUserInfo", 'm', true, 0, "s username, s departmentName, s roleName"},
    {55, "SetNoteEditModel", 'm', true, 0, "n editModel"},
    {56, "GetNoteEditModel", 'm', true, 'n', ""},
    {57, "GetActiveNoteFilePath", 'm', true, 's', ""},
    {58, "ShowBox", 'm', true, 0, "b bshow"},
    {59, "GetVolume", 'm', true, 'd', ""},
    {60, "GetBox", 'm', true, 's', ""},
    {61, "LoadMode", 'p', true, 'n', ""},
    {62, "Save", 'm', true, 'b', "s filePath, b bDistribution"},
    {63, "GetModelViewList", 'm', true, 's', ""},
    {64, "SetModelViewByID", 'm', true, 0, "l viewID"},
    {65, "GetModelViewID", 'm', true, 'l', ""},
    {66, "ExportModes", 'm', true, 's', "b onlyVisibled, b conditionedChildren, b flag1, b flag2"},
    {67, "ShowDefaultView", 'm', true, 0, ""},
    {68, "GetInstanceIDByName", 'm', true, 's', "s objName"},
    {70, "GetSelectPMI", 'm', true, 's', ""},
    {71, "SelectPMI", 'm', true, 0, "s pmiID"},
    {72, "GetSelectedWeld", 'm', true, 's', ""},
    {73, "SelectWeld", 'm', true, 0, "s weldID"},
    {74, "ShowUserNotePanel", 'p', true, 'b', ""},
    {75, "ShowViewPanel", 'p', true, 'b', ""},
    {76, "ShowHanOrdersPanel", 'p', true, 'b', ""},
    {77, "GetSelectedUserNotes", 'm', true, 's', ""},
    {78, "SelectUserNotes", 'm', true, 0, "s userNoteIds"},
    {79, "SetPMIVisibity", 'm', true, 0, "s ids, b bshow"},
    {80, "SetUserNoteVisibity", 'm', true, 0, "s ids, b bshow"},
    {81, "SetWeldsVisibity", 'm', true, 0, "s ids, b bshow"},
    {82, "FileClose", 'm', true, 0, ""},
    {83, "GetNamesByInstanceId", 'm', true, 's', "s objid"},
    {84, "AddModel", 'm', true, 'b', "s strFilePath, s strParentPlcID, S strNewPlcPath"},
    {85, "DeleteModelbyId", 'm', true, 0, "s ids"},
    {86, "SetObjLinkVisible", 'm', true, 0, "s PLCID, b vCheck"},
    {87, "DelTagMethod", 'm', true, 'b', "s bstrID"},
    {88, "EditTagMethod", 'm', true, 'b', ""},
    {98, "CreateComponentNoteMethod", 'm', true, 'b', ""},
    {102, "GetComponentNote", 'm', true, 'b', "s plcPath, S noteIDs, S noteNames"},
    {104, "RefreshViewWindow", 'm', true, 'b', ""},
    {105, "CreateComponentSNNote", 'm', true, 'b', ""},
    {107, "CreateMegneticLine", 'm', true, 'b', ""},
    {108, "DelMegneticLine", 'm', true, 'b', "s bstrID"},
    {109, "MegneticLinePropertySet", 'm', true, 'b', ""},
    {110, "AddNoteSuffix", 'm', true, 'b', ""},
    {111, "EditNoteSuffix", 'm', true, 'b', ""},
    {112, "SetMegneticLineVisible", 'm', true, 'b', "s bstrID, b bVisible"},
    {113, "SetMegneticLineEffective", 'm', true, 'b', "s bstrID, b bEffective"},
    {114, "GetModelChildren", 'm', true, 's', "s parentModelId"},
    {115, "SetInstanceVisible", 'm', true, 'b', "s PLCID, b bFreshment, b bTimelyShow"},
    {116, "GetPMIInfo", 'm', true, 's', "s propertyName"},
    {119, "GetInstanceIDByPropertyName", 'm', true, 's', "s propertyName, s objProperty"},
    {120, "EditProperty", 'm', true, 'b', "s plcPath, s propertyName, s PropertyValue"},
    {121, "AddProperty", 'm', true, 'b', "s plcPath, s propertyName, s PropertyValue"},
    {122, "DeleteProperty", 'm', true, 'b', "s plcPath, s propertyName"},
    {123, "GetPropertyValueByPropertyName", 'm', true, 's', "s plcPath, s propertyName"},
    {124, "ShowHideToolBarByName", 'm', true, 'b', "s ToolBarName, b bShowFlag"},
    {125, "GetPropertyNameByInstanceId", 'm', true, 's', "s objid, s propertyName"},
    {126, "ShowHideAllPMI", 'm', true, 'b', "b bVisible"},
    {128, "GetPMIStateById", 'm', true, 's', "s pmiID"},
    {129, "CustomScreenShot", 'm', true, 'b', ""},
    {130, "SetDimensionPoint", 'm', false, 'b', ""},
    {131, "IsActivateEvent", 'p', true, 'b', ""},
};

// Help strings other than "方法<name>" and "属性 <name>".
const std::map<std::string, const char*>& HelpStrings() {
    static const std::map<std::string, const char*> help = {
        {"AboutBox", "AboutBox"},
        {"SetModelColor", "设置模型颜色"},
        {"GetSelectedModels", "获取选择的模型"},
        {"ExportBOM", "导出BOM"},
        {"SelectModels", "选择模型"},
        {"SetModelVisibility", "显隐BOM节点"},
        {"GetParentObject", "获取父级节点"},
        {"Play", "播放动画"},
        {"ExportNote", "导出批注"},
        {"ExportNoteByFilePath", "导出批注"},
        {"CreateNote", "添加3D批注"},
        {"DeleteNote", "删除指定的批注"},
        {"DeleteNoteFromUser", "根据用户名称删除批注"},
        {"Open", "打开模型"},
        {"ChangeAllItemState", "显示或者隐藏所有的模型"},
        {"OpenShow", "打开模型，不显示"},
        {"ShowFromName", "显隐零件根据名称"},
        {"ShowOnlyFromIDs", "只显隐指定id的零件"},
        {"SetModelColorByName", "根据名称设置模型颜色"},
        {"SetEditableNoteFile", "设置可编辑的批注文件"},
        {"OpenNoteFile", "打开批注文件"},
        {"DeleteNoteByFile", "删除某文件的批注"},
        {"DeleteSelectedNote", "删除选择的批注"},
        {"EditNote", "编辑"},
        {"ShowNoteFromFile", "显隐批注"},
        {"SetToolBarItemEnable", "设置工具条项的状态"},
        {"GetUserInfo", "获取用户信息"},
        {"SetUserInfo", "设置用户信息"},
        {"SetNoteEditModel", "设置批注的编辑模式"},
        {"GetNoteEditModel", "获取批注的编辑模式"},
        {"GetSelectPMI", "获取选择的PMI"},
        {"ShowToolBar", "是否显示工具栏"},
        {"ShowAssemblyPanel", "是否显示装配面板"},
        {"HighlightColor", "高亮颜色"},
        {"DisplayMode", "显示模式"},
        {"IsShowContextMenu", "是否显示右键菜单"},
        {"ModelView", "视图方向"},
        {"LoadMode", "加载模式"},
    };
    return help;
}

}  // namespace

void AddKoltaMembers(CDispatchTable& table) {
    for (const Row& row : kRows) {
        AutoMemberInfo info;
        info.id = row.id;
        info.name = row.name;
        info.kind = row.kind == 'p' ? AutoMemberInfo::Kind::Property : AutoMemberInfo::Kind::Method;
        info.declared = row.declared;
        info.result = ParseType(row.result);
        info.params = ParseParams(row.params);
        if (row.declared) {
            const auto found = HelpStrings().find(row.name);
            if (found != HelpStrings().end())
                info.help = found->second;
            else
                info.help = std::string(row.kind == 'p' ? "属性 " : "方法") + row.name;
        }
        table.Add(std::move(info));
    }
}

}  // namespace kolta::automation
