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

// A field of the task by its generated accessors.
#define KOLTA_TASK_FIELD(id, name, inverted)                                                              \
    ConvertSwitch {                                                                                       \
        id, [](const QUORIXSOFT::KA::TASK::ConvertConfig& t) { return t.name(); },                        \
            [](QUORIXSOFT::KA::TASK::ConvertConfig& t, bool v) { t.set_##name(v); }, nullptr, 0, inverted \
    }

namespace taskoptions {

// An on/off user parameter: the editors write an int32 0 or 1, and older files may hold a bool.
// Read as the entry's own type (the other one when only that is there); a missing value is added
// as an int32 fallback (get or seed).
bool ReadTaskFlag(QUORIXSOFT::KA::TASK::ConvertConfig& task, const char* name, int fallback);
// Stored as the entry's own type, and as any value of the other type it holds too, so that no
// reader finds an old value; a new entry is an int32.
void StoreTaskFlag(QUORIXSOFT::KA::TASK::ConvertConfig& task, const char* name, bool on);

// An on/off user parameter with its default.
ConvertSwitch ParamSwitch(int id, const char* name, int fallback);
// Whether the setting is on; a missing parameter is added with its default (get or seed).
bool ReadSwitch(const ConvertSwitch& s, QUORIXSOFT::KA::TASK::ConvertConfig& task);
void StoreSwitch(const ConvertSwitch& s, QUORIXSOFT::KA::TASK::ConvertConfig& task, bool on);

}  // namespace taskoptions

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
