#include "CMyPropertySheet.h"

#include "KoltaConfigText.h"

namespace {

QString Text(unsigned id) {
    return QString::fromStdWString(kolta::config::GetCachedText(id));
}

// The captions of the tree's pages, in the order they were added.
const unsigned kCaptionTexts[] = {5200, 5073, 4828, 5600, 5050, 5454, 4803,
                                  4823, 5030, 5300, 4806, 4824, 4807};

}  // namespace

CMyPropertySheet::CMyPropertySheet(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config, HWND view, QWidget* parent)
    : CPropertySheetBase(parent), m_pConfig(config) {
    setObjectName(QStringLiteral("KoltaOptions"));
    setWindowTitle(Text(4800));
    SetNavigationWidth(200);

    for (COptionPage* page : std::initializer_list<COptionPage*>{
             &m_DisplayPage, &m_RecPage, &m_PlayPage, &m_PMIPage, &m_MagneticLinePage, &m_ClipPlanePage,
             &m_FilePage, &m_LanguagePage, &m_UpdatePage, &m_MouseNavigation})
        page->Bind(config, view);
    if (config && config->bexisthpmode()) m_HPSettingPage.Bind(config, view);
    m_LogPage.Bind(config, nullptr);
    m_UserNotePage.Bind(config, nullptr);
    m_SealPage.Bind(nullptr, view);

    QTreeWidgetItem* general = AddTreeCategory(Text(4801));
    AddTreePage(&m_FilePage, general);
    AddTreePage(&m_DisplayPage, general);
    AddTreePage(&m_MouseNavigation, general);
    AddTreePage(&m_LogPage, general);
    QTreeWidgetItem* animation = AddTreeCategory(Text(4804));
    AddTreePage(&m_PlayPage, animation);
    AddTreePage(&m_ClipPlanePage);
    AddTreePage(&m_HPSettingPage);
    AddTreePage(&m_UpdatePage);
    AddTreePage(&m_RecPage, animation);
    QTreeWidgetItem* markup = AddTreeCategory(Text(4820));
    AddTreePage(&m_SealPage, markup);
    AddTreePage(&m_PMIPage, markup);
    AddTreePage(&m_MagneticLinePage, markup);
    AddTreePage(&m_UserNotePage);
    AddHiddenPage(&m_LanguagePage);
    AddHiddenPage(&m_ConvertPage);
}

CMyPropertySheet::~CMyPropertySheet() = default;

QTreeWidget* CMyPropertySheet::InitNavigationControl() {
    const int count = std::min(GetPageCount(), static_cast<int>(std::size(kCaptionTexts)));
    for (int i = 0; i < count; ++i) GetPage(i)->SetCaption(Text(kCaptionTexts[i]));
    return CPropertySheetBase::InitNavigationControl();
}
