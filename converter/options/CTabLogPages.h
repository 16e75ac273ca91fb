#pragma once

#include <string>

#include "CTaskPropertyPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The converter's log: output mode (none, buffered, real time), level and two extras.
class CTabLogPage : public CTaskPropertyPage {
public:
    CTabLogPage();

    // A click on the mode's radio button: it becomes the selected one, or none when it was.
    void OnModeClicked(int mode);
    int SelectedMode() const { return m_selected; }

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override;

private:
    void ShowMode();

    QRadioButton* m_modes[3] = {};
    int m_selected = -1;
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

// The default task file and whether OK rewrites it (advanced mode).
class CTabConfigFilePage : public CTaskPropertyPage {
public:
    CTabConfigFilePage();

    void SetTaskFile(const std::wstring& taskFile) { m_taskFile = taskFile; }
    // "浏览" (hidden in the dialog): a chosen file into the edit; nothing else reads it.
    void OnBrowse();

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override {}

private:
    std::wstring m_taskFile;
    QLineEdit* m_path = nullptr;
    QCheckBox* m_update = nullptr;
};

// The same for the general mode.
class CTabOtherGeneralPage : public CTaskPropertyPage {
public:
    CTabOtherGeneralPage();

    void SetTaskFile(const std::wstring& taskFile) { m_taskFile = taskFile; }

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override {}

private:
    std::wstring m_taskFile;
    QLineEdit* m_path = nullptr;
    QCheckBox* m_update = nullptr;
};
