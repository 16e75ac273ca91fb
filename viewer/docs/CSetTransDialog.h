#pragma once

// The modal transparency dialog: a slider and a spin button from 0 to 100 that move together
// and report every change made by the user to the window given at construction.

#include <QDialog>

#include "CMessageTarget.h"

class QLineEdit;
class QSlider;
class QSpinBox;

class CSetTransDialog : public QDialog {
public:
    enum {
        IDD = 301,
        IDC_GROUP = 32963,
        IDC_LABEL = 32965,
        IDC_SLIDER = 32964,
        IDC_EDIT = 32962,
        IDC_SPIN = 32966
    };
    // Scroll codes of the slider and spin button messages.
    enum ScrollCode {
        SB_LINEUP = 0,
        SB_LINEDOWN = 1,
        SB_PAGEUP = 2,
        SB_PAGEDOWN = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_BOTTOM = 7,
        SB_ENDSCROLL = 8,
    };

    // transparency from 0 to 1; the notified window also parents the dialog when it is a widget.
    CSetTransDialog(HWND notify, float transparency, QWidget* parent = nullptr);

    // The slider's (horizontal) or the spin button's (vertical) scroll message.
    void OnHScroll(int code, int position);
    void OnVScroll(int code, int position);

    QSlider* GetSlider() const { return m_pSlider; }
    QSpinBox* GetSpin() const { return m_pSpin; }
    QLineEdit* GetEdit() const { return m_pEdit; }

private:
    void Apply(int position);

    QSlider* m_pSlider = nullptr;
    QSpinBox* m_pSpin = nullptr;
    QLineEdit* m_pEdit = nullptr;
    HWND m_hNotify;
    float m_fTransparency;
    bool m_bApplying = false;
};
