#pragma once

// The value types that messages, notifications and commands carry between the viewer, the command
// framework and the plug-ins. Message parameters are pointer-sized, so a parameter can always carry
// an address.

#include <cstdint>

using UINT = std::uint32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A message target's handle: an opaque number that is never dereferenced and never reused, so a
// stale handle simply names no target. Null names none.
struct KoltaTargetHandle;
using HWND = KoltaTargetHandle*;

static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*),
              "message parameters must be able to carry a pointer");

// Header of every notification record (the lParam of WM_NOTIFY). Records of a given notification
// extend it; idFrom is pointer-sized because some notifications carry an address in it.
struct NMHDR {
    HWND hwndFrom = nullptr;  // the sending target
    std::uintptr_t idFrom = 0;
    int code = 0;  // notification code, negative for the command notifications
};

// Command messages keep the command id in the low and the notification code in the high 16 bits
// of wParam.
constexpr UINT LoWord(WPARAM value) {
    return static_cast<UINT>(value & 0xFFFFu);
}
constexpr UINT HiWord(WPARAM value) {
    return static_cast<UINT>((value >> 16) & 0xFFFFu);
}
constexpr WPARAM MakeWParam(UINT low, UINT high) {
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
// Mouse messages keep the client position so: x in the low, y in the high 16 bits of lParam.
constexpr LPARAM MakeLParam(UINT low, UINT high) {
    return static_cast<LPARAM>(MakeWParam(low, high));
}
