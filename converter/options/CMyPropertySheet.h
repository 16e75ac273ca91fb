#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <string>

#include "CTaskDialog.h"
#include "KAFconvert.pb.h"
#include "TaskOptionsDlgExport.h"

class CTaskPropertyPage;
class CTabConvertPage;
class CTabLogPage;
class CTabColorPage;
class CTabFilePage;
class CTabLODPage;
class CTabTolSetPage;
class CTabSpecialPartSetPage;
class CTabConfigFilePage;
class CTabConvertGeneralPage;
class CTabPrecisionGeneralPage;
class CTabOtherGeneralPage;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Asks the user for existing files (several allowed); the paths chosen, none after Cancel.
using TaskFileChooser =
    std::function<QStringList(QWidget* parent, const QString& title, const QStringList& nameFilters)>;

// The settings sheet: a tree of categories on the left, the shown page on the right, OK, Cancel
// and the mode button, which switches between the general mode (three pages) and the advanced
// mode (eight pages). All pages edit one working task; OK applies every page of the shown mode
// that has been shown, and each page's apply rewrites the task files with the whole task.
// Leaving a mode stores its pages' controls in the working task, so that no edit is lost.
class TASKOPTIONSDLG_API CMyPropertySheet : public QDialog {
public:
    using ConvertConfig = QUORIXSOFT::KA::TASK::ConvertConfig;

    enum PageIndex {
        kConvert,
        kLog,
        kColor,
        kFile,
        kLOD,
        kTolSet,
        kSpecialPartSet,
        kConfigFile,
        kConvertGeneral,
        kPrecisionGeneral,
        kOtherGeneral,
        kPageCount
    };
    enum { kModeButtonId = 1291 };

    // Reads the caller's task file, else the default task file, into the working task and
    // shows the general mode.
    explicit CMyPropertySheet(const std::wstring& taskFile, QWidget* parent = nullptr);
    ~CMyPropertySheet() override;

    CTaskPropertyPage* GetPage(int index) const { return m_pages[index]; }
    template <class Page>
    Page* GetPageOf(int index) const {
        return static_cast<Page*>(m_pages[index]);
    }
    // Shows a page of the current mode (creating it when first shown); false when the page
    // is not in the current mode or the shown page refuses its data.
    bool SetActivePage(int index);
    int GetActiveIndex() const { return m_active; }
    bool IsAdvancedMode() const { return m_advanced; }
    // The mode button's click; false when the shown page refuses its data.
    bool ToggleMode();
    QPushButton* ModeButton() const { return m_modeButton; }
    QTreeWidget* Tree() const { return m_tree; }

    // The write step of a page's apply: the default task file when it exists and its update is
    // on, then the caller's task file. Failures are gathered for OK to report.
    void WriteTaskFiles();
    void SetUpdateDefault(bool update) { m_bUpdateDefault = update; }
    bool GetUpdateDefault() const { return m_bUpdateDefault; }

    ConvertConfig& Task() { return m_task; }
    const std::wstring& DefaultFile() const { return m_strDefaultFile; }
    const std::wstring& TaskFile() const { return m_strTaskFile; }

    // The file chooser of the pages' browse and add buttons (a file dialog unless replaced).
    void SetFileChooser(TaskFileChooser chooser);
    QStringList ChooseFiles(const QString& title, const QStringList& nameFilters);

    // OK: checks and applies the pages; a write that failed is reported and the sheet stays
    // open.
    void accept() override;

private:
    void ShowMode(bool advanced);
    void AddCategory(const QString& title, std::initializer_list<int> pages);
    void OnTreeItem(QTreeWidgetItem* item);
    bool InMode(int index) const;

    std::array<CTaskPropertyPage*, kPageCount> m_pages{};
    QPushButton* m_modeButton = nullptr;
    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::wstring m_strDefaultFile;
    std::wstring m_strTaskFile;
    ConvertConfig m_task;
    ConvertConfig m_taskFromFile;
    bool m_bUpdateDefault = true;
    bool m_advanced = false;
    int m_active = -1;
    bool m_syncingTree = false;
    taskoptions::TaskFileWrites m_writes;
    TaskFileChooser m_chooser;
};
