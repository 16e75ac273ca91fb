// The module record of the assembly plug-in: fifteen commands in the block 0x6100, their names,
// priorities (the key-frame editor is a background command) and two image lists of 45 icons.
#include <QImage>
#include <QString>

#include "AssemblyOpsExport.h"
#include "CAssyDragCmd.h"
#include "CAssyTrackCmd.h"
#include "CCaptureRecCmd.h"
#include "CChangeViewScaleCmd.h"
#include "CExportCmd.h"
#include "CHeightLightRecCmd.h"
#include "CLightAssemblyOps.h"
#include "CProcessEmluatorKeyEditorCmd.h"
#include "CRecCameraCmd.h"
#include "CRecColorCmd.h"
#include "CRecImageCmd.h"
#include "CRecSoundCmd.h"
#include "CRecVisibleCmd.h"
#include "CXcrewCmd.h"
#include "CmdModInfo.h"

namespace {

constexpr UINT kModuleId = 0x6100;

struct CommandEntry {
    UINT id;
    const wchar_t* name;
    const CRuntimeClass* record;  // null while the command is not part of this build
};

// Built here: the fade, colour and flash recordings and the key-frame editor.
const CommandEntry kCommands[] = {
    {0x6101, L"装配", KOLTA_RUNTIME_CLASS(CLightAssemblyOps)},
    {0x6102, L"拖拽", KOLTA_RUNTIME_CLASS(CAssyDragCmd)},
    {0x6103, L"录制", KOLTA_RUNTIME_CLASS(CProcessEmluatorKeyEditorCmd)},
    {0x6104, L"捕获", KOLTA_RUNTIME_CLASS(CCaptureRecCmd)},
    {0x6105, L"淡入", KOLTA_RUNTIME_CLASS(CRecVisibleONCmd)},
    {0x6106, L"淡出", KOLTA_RUNTIME_CLASS(CRecVisibleOFFCmd)},
    {0x6107, L"颜色", KOLTA_RUNTIME_CLASS(CRecColorCmd)},
    {0x6108, L"记录摄像机", KOLTA_RUNTIME_CLASS(CRecCameraCmd)},
    {0x6109, L"声音", KOLTA_RUNTIME_CLASS(CRecSoundCmd)},
    {0x610A, L"旋开", KOLTA_RUNTIME_CLASS(CXcrewCmd)},
    {0x610B, L"闪烁", KOLTA_RUNTIME_CLASS(CHeightLightRecCmd)},
    {0x610C, L"插入图片", KOLTA_RUNTIME_CLASS(CRecImageCmd)},
    {0x610D, L"沿轨迹线移动", KOLTA_RUNTIME_CLASS(CAssyTrackCmd)},
    {0x610E, L"导出视频", KOLTA_RUNTIME_CLASS(CExportCmd)},
    {0x610F, L"视图缩放比例", KOLTA_RUNTIME_CLASS(CChangeViewScaleCmd)},
};
constexpr UINT kKeyEditorCmd = 0x6103;

// The square images of a horizontal strip, white made transparent.
void AppendStrip(std::vector<QImage>& list, const char* resource, int size) {
    const QImage strip = QImage(QString::fromLatin1(resource)).convertToFormat(QImage::Format_ARGB32);
    if (strip.height() < size) return;
    for (int x = 0; x + size <= strip.width(); x += size) {
        QImage image = strip.copy(x, 0, size, size);
        for (int y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int i = 0; i < size; ++i)
                if ((row[i] & 0xFFFFFF) == 0xFFFFFF) row[i] = 0;
        }
        list.push_back(std::move(image));
    }
}

}  // namespace

extern "C" ASSEMBLYOPS_API void GetCmdModInfo(__CmdModInfo* info) {
    if (!info) return;
    info->moduleId = kModuleId;
    AppendStrip(info->largeImages, ":/assemblyops/328.png", 32);
    AppendStrip(info->largeImages, ":/assemblyops/330.png", 32);
    AppendStrip(info->smallImages, ":/assemblyops/329.png", 16);
    AppendStrip(info->smallImages, ":/assemblyops/331.png", 16);
    for (const CommandEntry& entry : kCommands) info->names[entry.id] = entry.name;
    for (const CommandEntry& entry : kCommands)
        if (entry.record) info->commands[entry.id] = entry.record;
    for (const CommandEntry& entry : kCommands)
        info->priorities[entry.id] = entry.id == kKeyEditorCmd ? 0 : 3;
    for (const CommandEntry& entry : kCommands) info->imageCmdIds.push_back(entry.id);
}
