#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "COptionPage.h"
#include "KAFconvert.pb.h"

class CSeal;
class CSealsManager;
class CMessageTarget;
class QListWidget;
class QListWidgetItem;

// The option pages of the options sheet. Each fills its controls from the configuration
// when the sheet first shows it and writes them back on apply: into the message, then
// to the user's file, and (where the view shows the settings) the command 321 to the view.

// General: the file page.
class KOLTACONFIG_API CTabFilePage : public COptionPage {
public:
    CTabFilePage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// General: highlight, coordinate system, frame rate, bounding box, render mode,
// anti-aliasing, search highlight and background.
class KOLTACONFIG_API CTabDisplayPage : public COptionPage {
public:
    CTabDisplayPage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// General: the mouse style of the 3-D view.
class KOLTACONFIG_API CTabMouseNavigation : public COptionPage {
public:
    CTabMouseNavigation();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// General: the program log's output mode and level.
class KOLTACONFIG_API CTabLogPage : public COptionPage {
public:
    CTabLogPage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// The interface language (built with the sheet, not shown).
class KOLTACONFIG_API CTabLanguagePage : public COptionPage {
public:
    CTabLanguagePage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// The conversion-task file's tolerances and switches (built with the sheet, not shown).
// It edits its own conversion-task message, not the viewer configuration.
class KOLTACONFIG_API CTabConvertPage : public COptionPage {
public:
    CTabConvertPage();
    bool OnInitDialog() override;
    bool OnApply() override;

private:
    std::filesystem::path m_path;
    QUORIXSOFT::KA::TASK::ConvertConfig m_task;
};

// Animation: playback speed, what playback shows and the interference checks.
class KOLTACONFIG_API CTabPlayPage : public COptionPage {
public:
    static constexpr int kMinDelay = 10, kMaxDelay = 5000;
    CTabPlayPage();
    bool OnInitDialog() override;
    bool OnApply() override;
    // The interval check run when the interval edit loses the focus.
    void CheckDelay();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Animation: the recorder's key-frame lengths and automatic save.
class KOLTACONFIG_API CTabRecPage : public COptionPage {
public:
    CTabRecPage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// The clip-plane and clip-line colours.
class KOLTACONFIG_API CTabClipPlanePage : public COptionPage {
public:
    CTabClipPlanePage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// Scene settings for the next model opened. Unbound (no high-performance modes in the
// configuration) it shows its controls disabled and applies nothing.
class KOLTACONFIG_API CTabHPSettingPage : public COptionPage {
public:
    CTabHPSettingPage();
    bool OnInitDialog() override;
    bool OnApply() override;

private:
    void ModeRule();
};

// The automatic update check at start-up.
class KOLTACONFIG_API CTabUpdatePage : public COptionPage {
public:
    CTabUpdatePage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// Measurements markup: PMI colours, envelope colours and topmost display.
class KOLTACONFIG_API CTabPMIPage : public COptionPage {
public:
    CTabPMIPage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// Measurements markup: magnetic-line colours.
class KOLTACONFIG_API CTabMagneticLinePage : public COptionPage {
public:
    CTabMagneticLinePage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// The author of user notes, their colours and where they are saved.
class KOLTACONFIG_API CTabUserNotePage : public COptionPage {
public:
    CTabUserNotePage();
    bool OnInitDialog() override;
    bool OnApply() override;
};

// Measurements markup: the user's seal library, edited on a copy of the seal list that
// only Apply writes.
class KOLTACONFIG_API CTabSealPage : public COptionPage {
public:
    static constexpr int kThumbSize = 64;
    static constexpr UINT kRenameMessage = 0x0400 + 600;

    CTabSealPage();
    ~CTabSealPage() override;
    bool OnInitDialog() override;
    bool OnApply() override;

    CSealsManager* GetSeals() const { return m_pSeals.get(); }
    QListWidget* GetList() const { return m_pList; }
    HWND GetSafeHwnd() const;
    // Adds the picture as a new user seal, as a confirmed Add does.
    void AddSealFile(const std::wstring& path);
    void OnAdd();
    void OnRename();
    void OnDelete();

private:
    void AddToList(CSeal& seal);
    void UpdateButtons();

    QListWidget* m_pList = nullptr;
    int m_nPosition = 0;
    int m_nImage = 0;
    int m_nFirstUserID = 0;
    std::unique_ptr<CSealsManager> m_pSeals;
    std::unique_ptr<CMessageTarget> m_pTarget;
};
