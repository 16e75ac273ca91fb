#include "CHeightLightRecCmd.h"

#include <QPointer>
#include <QString>
#include <cmath>

#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CHeightLightRecDialog.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "RecTargets.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::CAnimEngineManager;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HPoint;

KOLTA_IMPLEMENT_DYNCREATE(CHeightLightRecCmd, CBaseCmdObj)

class CHeightLightRecCmdP {
public:
    explicit CHeightLightRecCmdP(CHeightLightRecCmd* owner) : owner(owner) {}
    ~CHeightLightRecCmdP() { delete dialog.data(); }

    // The current animation when one can be recorded into.
    HBhvBehaviorManager* Recordable() const {
        HBhvBehaviorManager* manager = api ? api->GetCurBehaviorManager() : nullptr;
        return manager && !manager->m_bPlaying ? manager : nullptr;
    }

    CHeightLightRecCmd* owner;
    SoKAF_MainDoc* doc = nullptr;
    CAnimationAPI* api = nullptr;
    CAnimEngineManager* manager = nullptr;
    QPointer<CHeightLightRecDialog> dialog;
};

CHeightLightRecCmd::CHeightLightRecCmd() : d(std::make_unique<CHeightLightRecCmdP>(this)) {
    assemblyops::MapFinishCmd(*this);
}

CHeightLightRecCmd::~CHeightLightRecCmd() = default;

CHeightLightRecDialog* CHeightLightRecCmd::GetDialog() const {
    return d->dialog.data();
}

void CHeightLightRecCmd::Init() {
    CBaseCmdObj::Init();
    d->manager = assemblyops::AnimationManagerOf(*this);
}

int CHeightLightRecCmd::Run() {
    CBaseCmdObj::Run();
    d->doc = GetMainDocKit();
    d->api = CAnimationAPI::GetInstance(nullptr, nullptr);
    d->api->SetAEManager(d->manager);
    if (!d->doc || !d->Recordable()) return 0;
    if (d->doc->getNumSelected() <= 0) {
        assemblyops::ShowMessage(Text(L"请选择录制对象！", L"Select the parts to record!"));
        SendMessage(assemblyops::kFinishCmd);
        return 0;
    }
    if (!d->dialog) d->dialog = new CHeightLightRecDialog(assemblyops::MainWindowOf(*this), this);
    d->dialog->showNormal();
    return 0;
}

void CHeightLightRecCmd::Finish() {
    delete d->dialog.data();
    CBaseCmdObj::Finish();
}

bool CHeightLightRecCmd::Rec(SbVec3f colour, int count, float duration) {
    HBhvBehaviorManager* manager = d->Recordable();
    if (!d->doc || !manager) return false;
    // The recorder counts in ticks of the animation.
    const double ticks = std::round(double(duration) * manager->m_iTicksPerSecond);
    const int length = ticks > 0 && ticks < 1e9 ? int(ticks) : 0;
    const int most = d->api->RecColorWinkMaxTimes(length);
    if (count > most) {
        assemblyops::ShowMessage(Text("闪烁次数不能大于%1", "The flash count cannot be greater than %1.")
                                     .arg(most)
                                     .toStdWString()
                                     .c_str());
        return false;
    }
    RecTargetRules rules;
    rules.anyComponent = true;
    rules.countImages = true;
    RecTargetList list;
    CollectRecTargets(d->doc, rules, list);
    if (list.images > 0) {
        assemblyops::ShowMessage(
            Text(L"图片/图章不能录制闪烁动画效果！", L"Pictures and seals cannot be recorded flashing!"));
        if (list.OnlyImages()) return false;
    }
    return d->api->RecColorWink(list.targets.ToVector(), list.names.ToVector(), list.starts.ToVector(),
                                HPoint(colour[0], colour[1], colour[2]), count, length);
}
