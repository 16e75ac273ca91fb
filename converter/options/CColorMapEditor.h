#pragma once

#include <QString>
#include <QWidget>

#include "KAFconvert.pb.h"

class QComboBox;
class QLineEdit;

// The controls of a colour-mapping editor: ids of the two row labels, the six edits (CAD R, G, B,
// then model R, G, B), the list with its optional label (0 for none) and the three buttons; the
// entry text before the position; and whether the button texts are the fixed Chinese ones.
struct ColorMapLayout {
    int labels[2];
    int edits[6];
    int listLabel, list, addButton, deleteButton, applyButton;
    QString entryPrefix;
    bool fixedTexts;
};

// The colour mappings of a task: a colour found in the CAD file and the colour written instead,
// one list entry per mapping; add, delete and apply change the task at once.
class CColorMapEditor : public QWidget {
public:
    CColorMapEditor(const ColorMapLayout& layout, QWidget* parent);

    void SetTask(QUORIXSOFT::KA::TASK::ConvertConfig* task) { m_task = task; }
    // Lists the mappings and shows the first.
    void Init();
    // The six components (-2 to 255); false after the range message.
    bool ReadEdits();
    // The edits' numbers into the members, without a message (the mappings are not changed).
    void KeepEdits();
    void OnAdd();
    void OnDelete();
    void OnApplyButton();

private:
    void ShowMapping(int index);
    void FillList();
    QString Entry(int position) const;

    ColorMapLayout m_layout;
    QUORIXSOFT::KA::TASK::ConvertConfig* m_task = nullptr;
    QLineEdit* m_edits[6] = {};
    int m_values[6] = {};
    QComboBox* m_list = nullptr;
};
