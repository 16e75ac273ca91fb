#pragma once

#include "CTaskPropertyPage.h"

class CColorMapEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

// The general tolerances of a LOD level (0 or 1) per body kind.
class CTabTolSetPage : public CTaskPropertyPage {
public:
    CTabTolSetPage();

    // "应用": the edits go into the shown kind of the shown level.
    void OnApplyButton();

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override;
    bool CheckControls() override;

private:
    bool ReadControls();
    void ShowKind();
    void OnKindChanged();
    void OnLevelChanged();

    QComboBox* m_level = nullptr;
    QComboBox* m_kindList = nullptr;
    QLineEdit* m_linearEdit = nullptr;
    QLineEdit* m_angularEdit = nullptr;
    QLineEdit* m_eliminationEdit = nullptr;
    int m_kind = -1;
    double m_linear = 0.5;
    double m_angular = 30.0;
    double m_elimination = 5.0;
};

// The LOD levels output and the elimination of large parts.
class CTabLODPage : public CTaskPropertyPage {
public:
    CTabLODPage();

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override;
    bool CheckControls() override;

private:
    void EnableLength();

    QComboBox* m_lodList = nullptr;
    QLineEdit* m_timeoutEdit = nullptr;
    QCheckBox* m_fill = nullptr;
    QCheckBox* m_eliminate = nullptr;
    QLineEdit* m_lengthEdit = nullptr;
    QLabel* m_lengthUnit = nullptr;
};

// The colour mappings of the advanced mode.
class CTabColorPage : public CTaskPropertyPage {
public:
    CTabColorPage();

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override;
    bool CheckControls() override;

private:
    CColorMapEditor* m_editor = nullptr;
};

// The tolerances of the general mode: one quality slider, or absolute values.
class CTabPrecisionGeneralPage : public CTaskPropertyPage {
public:
    CTabPrecisionGeneralPage();

    QSlider* Slider() const { return m_slider; }

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override;
    bool CheckControls() override;

private:
    void EnableGroups(bool relative);
    void EnableValues();
    void OnSliderMoved(int position);
    void ShowMembers();

    QRadioButton* m_relative = nullptr;
    QRadioButton* m_absolute = nullptr;
    QSlider* m_slider = nullptr;
    QComboBox* m_hiddenList = nullptr;
    QLabel* m_scale[3] = {};
    QCheckBox* m_useLinear = nullptr;
    QCheckBox* m_useAngular = nullptr;
    QLineEdit* m_linearEdit = nullptr;
    QLineEdit* m_angularEdit = nullptr;
    QLabel* m_linearUnit = nullptr;
    QLabel* m_angularUnit = nullptr;
    double m_linear = 5.0;
    double m_angular = 30.0;
};
