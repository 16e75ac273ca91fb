#include "MarkupModule.h"

#include <QImage>
#include <QString>

#include "CAccumulativeMeasure.h"
#include "CAddLeaderCmd.h"
#include "CAngleDimCreCmd.h"
#include "CArcLenDimCreCmd.h"
#include "CAreaMeasureCmd.h"
#include "CDiaDimCreCmd.h"
#include "CEditNote3DCmd.h"
#include "CInsertSealCmd.h"
#include "CLinLenDimCreCmd.h"
#include "CLinLinDistanceCmd.h"
#include "CLinPntDistanceCmd.h"
#include "CMagneticLineCmd.h"
#include "CMeasureAxToAxCmd.h"
#include "CMeasureCntToCntCmd.h"
#include "CMeasureDistanceCmd.h"
#include "CMeasureFacToFacCmd.h"
#include "CMeasureLinToFaceCmd.h"
#include "CMeasurePntToFacCmd.h"
#include "CNoteExchangeCmds.h"
#include "CNoteSuffixCmds.h"
#include "CRadDimCreCmd.h"
#include "MarkupMessages.h"
#include "NoteCmd.h"

namespace {

struct CommandEntry {
    UINT id;
    const CRuntimeClass* record;
};

struct NameEntry {
    UINT id;
    const wchar_t* name;
};

// The command ids of the plug-in and the classes behind them.
const CommandEntry kCommands[] = {
    {24705, KOLTA_RUNTIME_CLASS(CMeasureDistanceCmd)},
    {24707, KOLTA_RUNTIME_CLASS(CDiaDimCreCmd)},
    {24708, KOLTA_RUNTIME_CLASS(CRadDimCreCmd)},
    {24709, KOLTA_RUNTIME_CLASS(CAngleDimCreCmd)},
    {24710, KOLTA_RUNTIME_CLASS(CArcLenDimCreCmd)},
    {24712, KOLTA_RUNTIME_CLASS(CLinPntDistanceCmd)},
    {24713, KOLTA_RUNTIME_CLASS(CLinLinDistanceCmd)},
    {24725, KOLTA_RUNTIME_CLASS(CMeasurePntToFacCmd)},
    {24726, KOLTA_RUNTIME_CLASS(CMeasureFacToFacCmd)},
    {24727, KOLTA_RUNTIME_CLASS(CMeasureAxToAxCmd)},
    {24728, KOLTA_RUNTIME_CLASS(CMeasureCntToCntCmd)},
    {24730, KOLTA_RUNTIME_CLASS(CLinLenDimCreCmd)},
    {24731, KOLTA_RUNTIME_CLASS(CMeasureLinToFaceCmd)},
    {24732, KOLTA_RUNTIME_CLASS(CMeasureDistanceCmd)},
    {24733, KOLTA_RUNTIME_CLASS(CAccumulativeMeasure)},
    {24734, KOLTA_RUNTIME_CLASS(CAreaMeasureCmd)},
    {24722, KOLTA_RUNTIME_CLASS(CNoteSuffixAddCmd)},
    {24723, KOLTA_RUNTIME_CLASS(CNoteSuffixEditCmd)},
    {24724, KOLTA_RUNTIME_CLASS(CAddLeaderCmd)},
    {24714, KOLTA_RUNTIME_CLASS(CEditNote3DCmd)},
    {24711, KOLTA_RUNTIME_CLASS(NoteCmd)},
    {24715, KOLTA_RUNTIME_CLASS(NoteCmd)},
    {24720, KOLTA_RUNTIME_CLASS(NoteCmd)},
    {24729, KOLTA_RUNTIME_CLASS(NoteCmd)},
    {24719, KOLTA_RUNTIME_CLASS(CMagneticLineCmd)},
    {24721, KOLTA_RUNTIME_CLASS(CMagneticLinePropertySetCmd)},
    {24716, KOLTA_RUNTIME_CLASS(CInsertSealCmd)},
    {24735, KOLTA_RUNTIME_CLASS(CImportNoteCmd)},
    {24736, KOLTA_RUNTIME_CLASS(ExportUserNode)},
};

// In the order they are filed; 24717, 24718 and 24730 have none.
const NameEntry kNames[] = {
    {24705, L"点点距离"}, {24706, L"平行垂直"},   {24707, L"直径"},       {24708, L"半径"},
    {24709, L"角度"},     {24710, L"长度"},       {24711, L"3D注释"},     {24712, L"点线距离"},
    {24713, L"线线距离"}, {24714, L"编辑注释"},   {24715, L"零组件标注"}, {24716, L"图章"},
    {24719, L"磁力线"},   {24720, L"零组件序号"}, {24721, L"属性设置"},   {24722, L"后缀添加"},
    {24723, L"编辑后缀"}, {24724, L"添加引线"},   {24725, L"点面测量"},   {24726, L"面面测量"},
    {24727, L"轴距测量"}, {24728, L"中心测量"},   {24731, L"线面测量"},   {24729, L"批注"},
    {24732, L"多点测量"}, {24733, L"累积测量"},   {24734, L"面积测量"},   {24735, L"导入批注"},
    {24736, L"导出批注"},
};

constexpr UINT kFirstImageId = 24705;
constexpr UINT kLastImageId = 24736;

// The images of a strip of square images, white made transparent; none when the strip is missing.
void AddStrip(std::vector<QImage>& list, const char* resource, int size) {
    const QImage strip(QString::fromLatin1(resource));
    if (strip.isNull() || strip.height() != size) return;
    for (int x = 0; x + size <= strip.width(); x += size) {
        QImage image = strip.copy(x, 0, size, size).convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < size; ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < size; ++col)
                if ((line[col] & 0x00FFFFFF) == 0x00FFFFFF) line[col] = 0;
        }
        list.push_back(image);
    }
}

}  // namespace

extern "C" void GetCmdRuntimeClass(__CmdModInfo* info) {
    if (!info) return;
    for (const CommandEntry& entry : kCommands) info->commands[entry.id] = entry.record;
}

extern "C" void GetCmdModInfo(__CmdModInfo* info) {
    if (!info) return;
    info->moduleId = kMarkupModuleId;
    info->largeImages.clear();
    info->smallImages.clear();
    AddStrip(info->largeImages, ":/markupcmds/358.bmp", 32);
    AddStrip(info->largeImages, ":/markupcmds/372.bmp", 32);
    AddStrip(info->smallImages, ":/markupcmds/373.bmp", 16);
    AddStrip(info->smallImages, ":/markupcmds/374.bmp", 16);
    GetCmdRuntimeClass(info);
    for (UINT id = kMarkupFirstMessage; id <= kMarkupLastMessage; ++id) info->messages[id] = MarkupString(id);
    for (const NameEntry& entry : kNames) info->names[entry.id] = entry.name;
    for (UINT id = kFirstImageId; id <= kLastImageId; ++id) info->imageCmdIds.push_back(id);
}

void ActivateMeasureDistance(View3DInventorViewer*, SoSeparator*, SoSelection*) {}
