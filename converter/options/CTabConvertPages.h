#pragma once

#include <vector>

#include "CTaskPropertyPage.h"

class QCheckBox;

// A check box of a conversion page and the task setting it stands for: a field of the task
// (possibly inverted) or an int32 user parameter (0 or 1) read with its default.
struct ConvertSwitch {
    int id;
    bool (*get)(const QUORIXSOFT::KA::TASK::ConvertConfig&);
    void (*set)(QUORIXSOFT::KA::TASK::ConvertConfig&, bool);
    const char* param;
    int fallback;
    bool inverted;
};

// A page of check boxes, read and stored in the order of its switch table.
class CConvertSwitchPage : public CTaskPropertyPage {
public:
    CConvertSwitchPage(int dialogId, const QString& caption, std::vector<ConvertSwitch> switches);

    QCheckBox* Box(int id) const;

protected:
    void ReadTask() override;
    void StoreControls() override;
    void AddBox(int id, const QString& text);

    std::vector<ConvertSwitch> m_switches;
    std::vector<QCheckBox*> m_boxes;  // by switch
};

// The eighteen conversion switches of the advanced mode.
class CTabConvertPage : public CConvertSwitchPage {
public:
    CTabConvertPage();

protected:
    void BuildControls() override;
};

// The seven contents of the general mode.
class CTabConvertGeneralPage : public CConvertSwitchPage {
public:
    CTabConvertGeneralPage();

protected:
    void BuildControls() override;
};
