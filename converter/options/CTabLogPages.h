#pragma once

#include <string>

#include "CTaskPropertyPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The three radio buttons of the log's output mode (none, buffered, real time): a click on the
// selected one clears the choice, and no choice is stored as buffered.
class LogModeChoice {
public:
    // Makes the buttons, ids firstId to firstId + 2, as children of parent.
    void Create(QWidget* parent, int firstId, const QString (&texts)[3]);
    QRadioButton* Button(int mode) const { return m_modes[mode]; }
    // A click on the mode's radio button: it becomes the selected one, or none when it was.
    void OnModeClicked(int mode);
    // The task's iLogType_Default: 0, 1 or 2 selects its button, another value none.
    void Show(int logType);
    int Selected() const { return m_selected; }
    int Stored() const { return m_selected >= 0 ? m_selected : 1; }

private:
    void ShowSelected();

    QRadioButton* m_modes[3] = {};
    int m_selected = -1;
};

// The converter's log: output mode, level and two extras.
class CTabLogPage : public CTaskPropertyPage {
public:
    CTabLogPage();

    int SelectedMode() const { return m_mode.Selected(); }

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override;

private:
    LogModeChoice m_mode;
    QComboBox* m_level = nullptr;
    QCheckBox* m_debugInfo = nullptr;
    QCheckBox* m_modelCompare = nullptr;
};

// The compression of the written model file.
class CTabFilePage : public CTaskPropertyPage {
public:
    CTabFilePage();

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override;

private:
    QComboBox* m_compress = nullptr;
};

// A page that shows the default task file and switches its rewrite on OK (the sheet's
// update flag); without a caller's task file the switch is on and cannot be changed.
class CDefaultFilePage : public CTaskPropertyPage {
public:
    using CTaskPropertyPage::CTaskPropertyPage;

    void SetTaskFile(const std::wstring& taskFile) { m_taskFile = taskFile; }

protected:
    void ReadTask() override;
    void StoreControls() override {}
    // The controls, made by the page's BuildControls.
    void SetControls(QLineEdit* path, QCheckBox* update);

    std::wstring m_taskFile;
    QLineEdit* m_path = nullptr;
    QCheckBox* m_update = nullptr;
};

// The default task file and its update (advanced mode).
class CTabConfigFilePage : public CDefaultFilePage {
public:
    CTabConfigFilePage();

    // "浏览" (hidden in the dialog): a chosen file into the edit; nothing else reads it.
    void OnBrowse();

protected:
    void BuildControls() override;
};

// The same for the general mode.
class CTabOtherGeneralPage : public CDefaultFilePage {
public:
    CTabOtherGeneralPage();

protected:
    void BuildControls() override;
};
