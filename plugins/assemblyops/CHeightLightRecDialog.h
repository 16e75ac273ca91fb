#pragma once

// The flash settings of CHeightLightRecCmd: colour, flash count and duration in seconds. OK
// records through the command and ends it; Cancel ends it.

#include <QDialog>

#include "AssemblyOpsExport.h"

class CColorButton;
class CHeightLightRecCmd;
class QLineEdit;

class ASSEMBLYOPS_API CHeightLightRecDialog : public QDialog {
public:
    CHeightLightRecDialog(QWidget* parent, CHeightLightRecCmd* owner);

    // The arrows beside the count and the duration: a delta of 0 or less steps up, a positive
    // one down (the count not below 1, the duration not below 0.5).
    void OnCountArrows(int delta);
    void OnDurationArrows(int delta);

    CColorButton* ColorButton() const { return m_color; }
    QLineEdit* CountEdit() const { return m_count; }
    QLineEdit* DurationEdit() const { return m_duration; }

    void accept() override;
    void reject() override;

private:
    CHeightLightRecCmd* m_owner;
    CColorButton* m_color = nullptr;
    QLineEdit* m_count = nullptr;
    QLineEdit* m_duration = nullptr;
};
