#include "AssemblyCmdHelpers.h"

#include <Inventor/SoPath.h>

#include <QGuiApplication>

#include "AssemblyOpsCmd.h"
#include "CGraphOperation.h"
#include "Mox_Instance.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

namespace assemblyops {

bool CtrlDown() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

bool IsInstanceKit(SoNode* node) {
    return node && node->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
           static_cast<SoKAF_ComponentKit*>(node)->typeEnum.getValue() ==
               SoKAF_ComponentKit::InstanceComponentType;
}

std::string PlcPath(const SoPath* path) {
    std::string text;
    CGraphOperation::GetNodePlcPath(path, text, true);
    return text;
}

NS_AnimEngine::HQuat ToQuat(const SbRotation& rotation) {
    const float* q = rotation.getValue();
    return NS_AnimEngine::HQuat(q[0], q[1], q[2], q[3]);
}

KAF_FULL_PATH_ACCESS void CutToInstance(SoFullPath* path, bool outermost) {
    while (path->getLength() >= 2 && !IsInstanceKit(path->getTail())) path->truncate(path->getLength() - 1);
    if (!outermost) return;
    for (int i = 1; i < path->getLength(); ++i)
        if (IsInstanceKit(path->getNode(i))) {
            path->truncate(i + 1);
            return;
        }
}

KAF_FULL_PATH_ACCESS bool IsHiddenInstance(const SoFullPath* path) {
    SoNode* tail = path->getTail();
    if (!IsInstanceKit(tail)) return false;
    Mox_Instance* instance = static_cast<SoKAF_ComponentKit*>(tail)->getMoxInstance();
    return instance && instance->GetDisplayState() == MoxDisplayHide;
}

bool EndIfSinglePart(CBaseCmdObj& cmd, SoKAF_MainDoc* doc, const wchar_t* message) {
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    if (active && active->getNumEleChildren() > 0) return false;
    ShowMessage(message);
    cmd.PostMessage(kFinishCmd);
    return true;
}

PostedTexts::PostedTexts(CBaseCmdObj& cmd) : m_cmd(cmd) {
    cmd.OnMessage(WM_USER + 102, [this](WPARAM, LPARAM) -> LRESULT {
        if (m_texts.empty()) return 0;
        const std::wstring text = m_texts.front();
        m_texts.pop_front();
        ShowMessage(text.c_str());
        return 0;
    });
}

void PostedTexts::Post(const wchar_t* text) {
    m_texts.emplace_back(text);
    m_cmd.PostMessage(WM_USER + 102);
}

}  // namespace assemblyops
