#include "CRecColorCmd.h"

#include <Inventor/SbVec3f.h>

#include <QColor>
#include <QColorDialog>

#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "RecTargets.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HPoint;

KOLTA_IMPLEMENT_DYNCREATE(CRecColorCmd, CBaseCmdObj)

namespace {

CRecColorCmd::ColorChooser& Chooser() {
    static CRecColorCmd::ColorChooser chooser;
    return chooser;
}

bool ChooseColor(QWidget* parent, QColor& colour) {
    if (Chooser()) return Chooser()(parent, colour);
    const QColor chosen = QColorDialog::getColor(colour, parent);
    if (!chosen.isValid()) return false;
    colour = chosen;
    return true;
}

}  // namespace

class CRecColorCmdP {
public:
    explicit CRecColorCmdP(CRecColorCmd* owner) : owner(owner) {}

    void Record();

    CRecColorCmd* owner;
    CAnimationAPI* api = nullptr;
};

void CRecColorCmdP::Record() {
    SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit;
    if (!owner->GetIVOViewer() || !doc || !api) return;
    RecTargetRules rules;
    rules.countImages = true;
    RecTargetList list;
    CollectRecTargets(doc, rules, list);
    if (list.images > 0) {
        assemblyops::ShowMessage(Text(L"图片/图章不能录制颜色动画效果！",
                                      L"Pictures and seals cannot be recorded changing colour!"));
        if (list.OnlyImages()) return;
    }
    if (list.Count() == 0) {
        assemblyops::ShowMessage(Text(L"请选择录制对象！", L"Select the parts to record!"));
        return;
    }
    QColor colour(Qt::white);
    if (!ChooseColor(assemblyops::MainWindowOf(*owner), colour)) return;
    const HPoint end(float(colour.red()) / 255.0f, float(colour.green()) / 255.0f,
                     float(colour.blue()) / 255.0f);
    if (!CAnimationAPI::GetInstance()->RecColor(list.targets.ToVector(), list.names.ToVector(),
                                                list.starts.ToVector(), end)) {
        assemblyops::ShowMessage(Text(L"起止颜色一致或与现有关键帧冲突，录制失败！",
                                      L"Recording failed: the start and end colours are the same, or the key "
                                      L"frames clash with existing ones!"));
        return;
    }
    const SbVec3f rgb(end.x, end.y, end.z);
    for (std::size_t i = 0; i < list.Count(); ++i) {
        std::string shortPath;
        CGraphOperation::PlcPathConvert(list.plcPaths[i], shortPath);
        CGraphOperation::SetColorByPlcPath(doc, shortPath, list.pmiKeys[i], rgb);
    }
}

CRecColorCmd::CRecColorCmd() : d(std::make_unique<CRecColorCmdP>(this)) {
    assemblyops::MapFinishCmd(*this);
}

CRecColorCmd::~CRecColorCmd() = default;

CRecColorCmd::ColorChooser CRecColorCmd::SetColorChooser(ColorChooser chooser) {
    ColorChooser old = std::move(Chooser());
    Chooser() = std::move(chooser);
    return old;
}

void CRecColorCmd::Init() {
    CBaseCmdObj::Init();
    d->api = CAnimationAPI::GetInstance(nullptr, nullptr);
}

int CRecColorCmd::Run() {
    CBaseCmdObj::Run();
    d->Record();
    SendMessage(assemblyops::kFinishCmd);
    return 0;
}
