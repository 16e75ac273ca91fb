#include "CRecVisibleCmd.h"

#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "RecTargets.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;

KOLTA_IMPLEMENT_DYNAMIC(CRecVisibleCmd, CBaseCmdObj)
KOLTA_IMPLEMENT_DYNCREATE(CRecVisibleONCmd, CRecVisibleCmd)
KOLTA_IMPLEMENT_DYNCREATE(CRecVisibleOFFCmd, CRecVisibleCmd)

class CRecVisibleCmdP {
public:
    CRecVisibleCmdP(CRecVisibleCmd* owner, bool fadeIn) : owner(owner), fadeIn(fadeIn) {}

    void Record();

    CRecVisibleCmd* owner;
    CAnimationAPI* api = nullptr;
    bool fadeIn;
};

void CRecVisibleCmdP::Record() {
    SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit;
    if (!owner->GetIVOViewer() || !doc || !api) return;
    RecTargetRules rules;
    rules.hide = !fadeIn;
    RecTargetList list;
    CollectRecTargets(doc, rules, list);
    if (list.Count() == 0) {
        assemblyops::ShowMessage(Text(L"请选择录制对象！", L"Select the parts to record!"));
        return;
    }
    if (!api->RecVisibleFade(list.targets.ToVector(), list.names.ToVector(), fadeIn ? 1 : 0, true, nullptr))
        assemblyops::ShowMessage(Text(L"与现有关键帧冲突，录制失败！",
                                      L"Recording failed: the key frames clash with existing ones!"));
}

CRecVisibleCmd::CRecVisibleCmd(bool fadeIn) : d(std::make_unique<CRecVisibleCmdP>(this, fadeIn)) {
    assemblyops::MapFinishCmd(*this);
}

CRecVisibleCmd::~CRecVisibleCmd() = default;

void CRecVisibleCmd::Init() {
    CBaseCmdObj::Init();
    d->api = CAnimationAPI::GetInstance(nullptr, nullptr);
}

int CRecVisibleCmd::Run() {
    CBaseCmdObj::Run();
    d->Record();
    SendMessage(assemblyops::kFinishCmd);
    return 0;
}
