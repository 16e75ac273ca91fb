#include "AssemblyOpsCmd.h"

#include <QWidget>

#include "SoKAF_ComponentKit.h"
#include "SoKAF_MainDoc.h"
#include "SoKAF_Value.h"

namespace assemblyops {

void* PointerParam(const CBaseCmdObj& cmd, const wchar_t* name) {
    SoKAF_Value value;
    void* pointer = nullptr;
    if (cmd.GetParamValue(name, value) != 0 || value.getValue(&pointer) != 0) return nullptr;
    return pointer;
}

NS_AnimEngine::CAnimEngineManager* AnimationManagerOf(const CBaseCmdObj& cmd) {
    return static_cast<NS_AnimEngine::CAnimEngineManager*>(PointerParam(cmd, L"AEManager"));
}

void PlaceInMainCorner(QWidget* dialog) {
    QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!main) return;
    const QRect frame = main->frameGeometry();
    const QSize size = dialog->frameGeometry().size();
    dialog->move(frame.right() - 10 - size.width() + 1, frame.bottom() - 35 - size.height() + 1);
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
