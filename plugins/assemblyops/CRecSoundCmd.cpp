#include "CRecSoundCmd.h"

#include <QFileDialog>

#include "AnimResources.h"
#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CStringTable.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;

KOLTA_IMPLEMENT_DYNCREATE(CRecSoundCmd, CBaseCmdObj)

class CRecSoundCmdP {
public:
    explicit CRecSoundCmdP(CRecSoundCmd* owner) : owner(owner) {}
    void Record();

    CRecSoundCmd* owner;
    CAnimationAPI* api = nullptr;
};

void CRecSoundCmdP::Record() {
    SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit;
    if (!doc || !api) return;
    const QString chosen = QFileDialog::getOpenFileName(
        assemblyops::MainWindowOf(*owner), Text("打开声音文件", "Open Sound File"), QString(),
        Text("音频文件 (*.wav *.wma *.mp3);;WAV文件 (*.wav);;WMA文件 (*.wma);;MP3文件 (*.mp3)",
             "Sound files (*.wav *.wma *.mp3);;WAV files (*.wav);;WMA files (*.wma);;MP3 files (*.mp3)"),
        nullptr, QFileDialog::DontResolveSymlinks);
    if (chosen.isEmpty()) return;
    AnimResource resource;
    if (!PlanAnimResource(doc, chosen.toStdWString(), resource) || !PlaceAnimResource(resource)) {
        assemblyops::ShowMessage(Text(L"复制声音失败!", L"The sound could not be copied!"));
        return;
    }
    if (!api->RecSound("SOUND:" + resource.FolderAndName(), resource.name, resource.source.string()))
        assemblyops::ShowMessage(Text(L"插入声音失败! ", L"The sound could not be inserted!"));
}

CRecSoundCmd::CRecSoundCmd() : d(std::make_unique<CRecSoundCmdP>(this)) {
    assemblyops::MapFinishCmd(*this);
}

CRecSoundCmd::~CRecSoundCmd() = default;

void CRecSoundCmd::Init() {
    CBaseCmdObj::Init();
    d->api = CAnimationAPI::GetInstance(nullptr, nullptr);
}

int CRecSoundCmd::Run() {
    CBaseCmdObj::Run();
    if (GetIVOViewer()) d->Record();
    SendMessage(assemblyops::kFinishCmd);
    return 0;
}
