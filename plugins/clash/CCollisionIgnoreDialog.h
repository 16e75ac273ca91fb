#pragma once

// The exclusion page of the clash option dialog: the engine's ignore list (list 3008) with "添加选中
// 零件", "忽略相同实例" (the engine's ignore-same-instance flag, drawn crossed while on) and "删除".

#include <QWidget>

#include "ClashCmdsExport.h"
#include "PlatformTypes.h"

class CCollisionManager;
class QToolBar;
class QTreeWidget;
class SoKAF_MainDoc;

class CLASHCMDS_API CCollisionIgnoreDialog : public QWidget {
public:
    CCollisionIgnoreDialog(SoKAF_MainDoc* selectionDoc, SoKAF_MainDoc* doc, CCollisionManager* engine);

    void Initialise();
    // 32013, 32014, 32015.
    void OnCommand(UINT id);
    void ListIgnore();
    QTreeWidget* List() const { return m_list; }
    QToolBar* ToolBar() const { return m_bar; }
    // The picture 32014 shows follows the flag: true while it shows the "on" picture.
    bool ShowsSameInstanceOn() const { return m_sameShownOn; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateSameInstanceButton();
    void UpdateDeleteButton();

    SoKAF_MainDoc* m_selectionDoc;
    CCollisionManager* m_engine;
    QToolBar* m_bar = nullptr;
    QTreeWidget* m_list = nullptr;
    bool m_sameShownOn = false;
};
