#pragma once

#include <QDialog>

// The About box: program and model-format versions, the update check and the support
// lines. Modeless; every request opens a new one, which deletes itself when closed.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
