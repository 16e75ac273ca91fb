// A command plug-in that records the parameters each command starts with, as
// "param:<id>:<key>=<type>:<value>" in the test log, before the base class's init.
#include <Inventor/SbColor4f.h>

#include <QString>
#include <cstdio>

#include "CmdModInfo.h"
#include "TestCommand.h"

namespace {

// Colours as "r,g,b,a", pointers and nodes as their address, narrow strings as they are, the
// rest as the value's own text.
std::string Text(const SoKAF_Value& value) {
    char buffer[128];
    switch (value.getValType()) {
        case KAF_VALUE_COLOR: {
            SbColor4f c;
            value.getValue(c);
            std::snprintf(buffer, sizeof buffer, "%g,%g,%g,%g", c[0], c[1], c[2], c[3]);
            return buffer;
        }
        case KAF_VALUE_BOOL: {
            bool on = false;
            value.getValue(on);
            return on ? "true" : "false";
        }
        case KAF_VALUE_POINTER: {
            void* p = nullptr;
            value.getValue(&p);
            std::snprintf(buffer, sizeof buffer, "%p", p);
            return buffer;
        }
        case KAF_VALUE_NODE: {
            SoNode* node = nullptr;
            value.getValue(&node);
            std::snprintf(buffer, sizeof buffer, "%p", static_cast<void*>(node));
            return buffer;
        }
        case KAF_VALUE_STRING: {
            std::string text;
            value.getValue(text);
            return text;
        }
        default:
            return QString::fromStdWString(value.valueToString()).toStdString();
    }
}

}  // namespace

class CParamRecordingCmd : public TestCommand {
    KOLTA_DECLARE_DYNCREATE(CParamRecordingCmd)
public:
    void Init() override {
        for (const auto& [key, value] : m_ParamMap)
            CmdTestLog().push_back("param:" + std::to_string(GetID()) + ":" +
                                   QString::fromStdWString(key).toStdString() + "=" +
                                   std::to_string(int(value.getValType())) + ":" + Text(value));
        TestCommand::Init();
    }
};
KOLTA_IMPLEMENT_DYNCREATE(CParamRecordingCmd, TestCommand)

// The frame starts it by this class name (the view scale of a model view).
class CChangeViewScaleCmd : public CParamRecordingCmd {
    KOLTA_DECLARE_DYNCREATE(CChangeViewScaleCmd)
};
KOLTA_IMPLEMENT_DYNCREATE(CChangeViewScaleCmd, CParamRecordingCmd)

extern "C" __attribute__((visibility("default"))) void GetCmdModInfo(__CmdModInfo* info) {
    if (!info) return;
    info->moduleId = 24704;
    for (UINT id : {24705u, 24716u, 24722u, 24729u, 24736u, 24961u, 24966u, 24969u, 24972u, 25473u})
        info->commands[id] = KOLTA_RUNTIME_CLASS(CParamRecordingCmd);
    info->commands[24790] = KOLTA_RUNTIME_CLASS(CChangeViewScaleCmd);
    // A second sub-command of the distance split button.
    info->commands[24712] = KOLTA_RUNTIME_CLASS(CParamRecordingCmd);
    // The zoom-box effect of the recording panel.
    info->commands[24844] = KOLTA_RUNTIME_CLASS(CParamRecordingCmd);
}
