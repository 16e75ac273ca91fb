#pragma once

// How the section commands read the parameters the frame sets before they run.

#include "CBaseCmdObj.h"
#include "Mox_Types.h"
#include "core/SoKAF_Value.h"

class SoKAF_ModelDisplay;

namespace sectionplanes {

// 0x00BBGGRR as 0..1 components, alpha 0.
inline MOX_RGBA32 RefColour(int ref) {
    return MOX_RGBA32{float(ref & 0xFF) / 255.0f, float((ref >> 8) & 0xFF) / 255.0f,
                      float((ref >> 16) & 0xFF) / 255.0f, 0.0f};
}

// The int parameter; fallback when it is missing or holds no int.
inline int IntParam(const CBaseCmdObj& cmd, const wchar_t* name, int fallback) {
    SoKAF_Value value;
    int out = fallback;
    if (cmd.GetParamValue(name, value) == 0 && value.getValue(out) != 0) out = fallback;
    return out;
}

// A colour parameter: the colour when present (-1, white, when it holds no int), else fallback.
inline MOX_RGBA32 ColourParam(const CBaseCmdObj& cmd, const wchar_t* name, const MOX_RGBA32& fallback) {
    SoKAF_Value value;
    return cmd.GetParamValue(name, value) == 0 ? RefColour(IntParam(cmd, name, -1)) : fallback;
}

// The main window, the command manager's parent; null when the command has no window.
HWND MainWindow(const CBaseCmdObj& cmd);

// The clip-plane display at the tail of the document's last selected path, or null.
SoKAF_ModelDisplay* SelectedClipPlane(const CBaseCmdObj& cmd);

}  // namespace sectionplanes
