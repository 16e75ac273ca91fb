#pragma once

// The input page of the clash option dialog: group A (list 3005) and, in two-group mode, group B
// (list 3004), each with its toolbar: add the selected parts, the assembly structure or the visible
// parts, delete; "检查两组实例之间的干涉" switches the two-group layout. Column "自交" of group A
// shows and toggles the self-check flag of assembly rows.

#include <QWidget>

#include "ClashCmdsExport.h"
#include "PlatformTypes.h"

class CCollisionManager;
class CCollisionOptionDialog;
class QToolBar;
class QTreeWidget;
class SoKAF_MainDoc;

class CLASHCMDS_API CCollisionInputDialog : public QWidget {
public:
    CCollisionInputDialog(SoKAF_MainDoc* selectionDoc, SoKAF_MainDoc* doc, CCollisionManager* engine,
                          CCollisionOptionDialog* owner);

    // Lists the engine's groups; an empty group 1 takes the current selection.
    void Initialise();
    // A toolbar command (32003 to 32010, 32012).
    void OnCommand(UINT id);
    // A click in a row of list A (column 3 toggles the self-check flag) and on its header.
    void OnClickListA(int row, int column);
    void OnClickHeaderA(int column);
    // Rebuilds the rows of group 1 or 2 from the engine.
    void ListGroup(int group);
    bool IsTwoGroupLayout() const { return m_twoGroup; }

    QTreeWidget* ListA() const { return m_listA; }
    QTreeWidget* ListB() const { return m_listB; }
    QToolBar* ToolBarA() const { return m_barA; }
    QToolBar* ToolBarB() const { return m_barB; }
    // Enabled state of a toolbar button.
    bool IsEnabled(UINT id) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddSelection(int group, int source);
    void AddActive(int group, int source, UINT button);
    void DeleteRows(int group);
    void SetTwoGroupLayout(bool on);
    void UpdateDeleteButtons();
    void UpdateOK();
    bool ShowsSelfIcon(int row) const;

    SoKAF_MainDoc* m_selectionDoc;
    SoKAF_MainDoc* m_doc;
    CCollisionManager* m_engine;
    CCollisionOptionDialog* m_owner;
    QToolBar* m_barA = nullptr;
    QToolBar* m_barB = nullptr;
    QTreeWidget* m_listA = nullptr;
    QTreeWidget* m_listB = nullptr;
    bool m_twoGroup = false;
};
