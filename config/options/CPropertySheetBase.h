#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "KoltaConfigExport.h"
#include "PlatformTypes.h"

class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// A page of a property sheet. Its controls are made by the constructor (the template);
// the sheet initialises the page the first time it shows it and applies it on OK and
// Apply from then on.
class KOLTACONFIG_API CPropertyPageBase : public QWidget {
public:
    CPropertyPageBase(UINT templateId, const QString& caption);

    UINT GetTemplateId() const { return m_templateId; }
    const QString& GetCaption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }

    // Fills the controls; the result is the page's own.
    virtual bool OnInitDialog() { return true; }
    // Completes an apply: the page is no longer modified. False keeps the sheet on the page.
    virtual bool OnApply();

    // Runs OnInitDialog once; later calls do nothing.
    void Initialise();
    bool IsInitialised() const { return m_initialised; }

    // A change the user made: the sheet offers Apply.
    void SetModified(bool modified = true);
    bool IsModified() const { return m_modified; }
    void SetModifiedHandler(std::function<void()> handler) { m_onModified = std::move(handler); }

    // The control made with that id; null when there is none of that type.
    template <class T>
    T* Control(UINT id) const {
        return findChild<T*>(ControlName(id));
    }
    static QString ControlName(UINT id) { return QString::number(id); }

private:
    UINT m_templateId;
    QString m_caption;
    bool m_initialised = false;
    bool m_modified = false;
    std::function<void()> m_onModified;
};

// A modeless property sheet with a navigation tree of categories and pages beside the
// page area, and the buttons OK (1), Cancel (2) and Apply (12321).
class KOLTACONFIG_API CPropertySheetBase : public QDialog {
public:
    static constexpr int kOk = 1, kCancel = 2, kApply = 12321;

    explicit CPropertySheetBase(QWidget* parent = nullptr);
    ~CPropertySheetBase() override;

    // Tree entries, in the order given. A category holds the pages added to it.
    QTreeWidgetItem* AddTreeCategory(const QString& caption);
    void AddTreePage(CPropertyPageBase* page, QTreeWidgetItem* category = nullptr);
    // A page built with the sheet but never shown.
    void AddHiddenPage(CPropertyPageBase* page);

    // The pages of the tree, in the order added.
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPageBase* GetPage(int index) const;
    CPropertyPageBase* GetActivePage() const;
    bool SetActivePage(CPropertyPageBase* page);
    QTreeWidget* GetNavigationTree() const { return m_tree; }
    QPushButton* GetButton(int id) const;
    void SetNavigationWidth(int width);

    // Builds the tree (through InitNavigationControl) and shows the sheet with its first
    // page. True when the window is shown.
    bool Create();

    // Applies every page that has been shown; stops at a page that fails, which is then
    // shown. True when all succeeded.
    bool ApplyAll();

protected:
    // Builds the navigation tree from the pages' captions.
    virtual QTreeWidget* InitNavigationControl();

    void accept() override;
    // The sheet can be dragged by its client area as well as by its caption.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Entry {
        CPropertyPageBase* page;
        QTreeWidgetItem* category;
    };
    void OnItemChosen(QTreeWidgetItem* item);
    void OnPageModified();

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    struct TopEntry {
        QTreeWidgetItem* category;  // or null for a top-level page
        CPropertyPageBase* page;
    };
    std::vector<Entry> m_pages;
    std::vector<TopEntry> m_top;  // top-level entries in the order added
    std::vector<CPropertyPageBase*> m_hidden;
    std::vector<std::pair<QTreeWidgetItem*, CPropertyPageBase*>> m_items;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
