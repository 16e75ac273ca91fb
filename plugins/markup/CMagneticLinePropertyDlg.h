#pragma once

// The magnetic line's property dialog: name, in effect, length in millimetres and arrangement.
// OK checks the input and sends the apply update to its command; Cancel posts the end update.

#include <QDialog>
#include <QString>

#include "PlatformTypes.h"

class CBaseCmdObj;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CMagneticLinePropertyDlg : public QDialog {
public:
    enum : int { UPDATE_APPLY = 3, UPDATE_CANCEL = 4 };

    CMagneticLinePropertyDlg(QWidget* parent, CBaseCmdObj* owner);
    ~CMagneticLinePropertyDlg() override;

    // Puts the values into the controls.
    void InitControls();
    // Checks the controls; an error's message id (24768, 24769, 24788, 24780) or 0 when valid.
    // Out-of-range lengths show the starting length again.
    UINT CheckInput();

    QString m_strName;
    bool m_bEffective = false;
    float m_fLength = 0;
    float m_fStartLength = 0;
    bool m_bCustom = false;

protected:
    void accept() override;
    void reject() override;

private:
    CBaseCmdObj* m_pOwner;
    QLineEdit* m_pName;
    QCheckBox* m_pEffective;
    QLineEdit* m_pLength;
    QRadioButton* m_pEqual;
    QRadioButton* m_pCustom;
};
