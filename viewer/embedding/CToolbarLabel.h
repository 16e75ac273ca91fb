#pragma once

#include <QLabel>

#include "PlatformTypes.h"

// A toolbar item that shows only its text and never looks greyed, whatever the bar's state.
class CToolbarLabel : public QLabel {
public:
    CToolbarLabel(const QString& text, UINT id, QWidget* parent = nullptr);
    UINT GetID() const { return m_nID; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void KeepEnabledLook();
    UINT m_nID;
};
