#pragma once

#include "CPropertySheetBase.h"
#include "KoltaConfig.pb.h"
#include "OptionPages.h"

// The options dialog: fifteen option pages over the shared configuration, thirteen of
// them in a tree of categories (General, Animation, Measurements Markup) and top-level
// pages; the language and conversion pages are built but never shown. Modeless.
class KOLTACONFIG_API CMyPropertySheet : public CPropertySheetBase {
public:
    CMyPropertySheet(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config, HWND view, QWidget* parent = nullptr);
    ~CMyPropertySheet() override;

    CTabDisplayPage m_DisplayPage;
    CTabRecPage m_RecPage;
    CTabPlayPage m_PlayPage;
    CTabHPSettingPage m_HPSettingPage;
    CTabConvertPage m_ConvertPage;
    CTabPMIPage m_PMIPage;
    CTabMagneticLinePage m_MagneticLinePage;
    CTabUserNotePage m_UserNotePage;
    CTabClipPlanePage m_ClipPlanePage;
    CTabFilePage m_FilePage;
    CTabLanguagePage m_LanguagePage;
    CTabUpdatePage m_UpdatePage;
    CTabSealPage m_SealPage;
    CTabMouseNavigation m_MouseNavigation;
    CTabLogPage m_LogPage;

protected:
    // Gives the tree the captions of the interface language.
    QTreeWidget* InitNavigationControl() override;

private:
    // Kept for the pages that will edit it; clang warns of a field nothing reads yet.
    [[maybe_unused]] QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig;
};
