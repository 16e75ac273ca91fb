#pragma once

#include <string>

#include "PlatformTypes.h"

// The enabled state, tick and text of one command's button or menu item, as its update
// handler leaves them. The ribbon applies the result to its element; a handler that
// leaves a field alone keeps the element's own value.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}

    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_check = check; }
    void SetText(const std::wstring& text) { m_text = text; }

    UINT m_nID;
    bool m_enabled = true;
    int m_check = 0;
    std::wstring m_text;
};
