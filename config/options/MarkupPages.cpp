// The PMI, magnetic-line and user-note pages.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "KoltaUserParams.h"
#include "OptionPages.h"

using namespace kolta::config;

namespace {
constexpr ColorRef kEnvelopeFillDefault = 12632256;  // RGB 192, 192, 192
constexpr ColorRef kMagneticHighlightDefault = 255;  // red
constexpr ColorRef kMagneticDisplayDefault = 15395562;
}  // namespace

// ---- PMI ----

CTabPMIPage::CTabPMIPage() : COptionPage(370, "PMI") {
    AddHeading(MakeLabel(1800, "颜色及包络框设置"));
    AddRow(MakeLabel(1801, "预显："), MakeColor(1850));
    AddRow(MakeLabel(1802, "显示："), MakeColor(1851));
    AddRow(MakeLabel(1804, TemplateText("包络填充：", "Envelope fill:")), MakeColor(1852));
    AddRow(MakeLabel(1805, TemplateText("包络线框：", "Envelope frame:")), MakeColor(1853));
    AddWide(MakeCheck(1803, "最前端"));
    Control<QWidget>(1803)->hide();
    for (UINT id : {1850u, 1851u, 1852u, 1853u}) NotifyOn(Control<CColorButton>(id));
    NotifyOn(Control<QCheckBox>(1803));
}

bool CTabPMIPage::OnInitDialog() {
    const std::pair<UINT, UINT> texts[] = {{1800, 5160}, {1801, 5161}, {1802, 5162}, {1803, 5163}};
    for (const auto& [control, text] : texts) Relabel(control, text);
    if (!m_pConfig) return true;
    KoltaConfig& c = *m_pConfig;
    auto* pmi = c.mutable_pmi();
    TouchColor(*pmi->mutable_rgb_pmihighlightcolor());
    TouchColor(*pmi->mutable_rgb_pmidispcolor());
    Control<CColorButton>(1850)->SetColor(ColorOf(pmi->rgb_pmihighlightcolor()));
    Control<CColorButton>(1851)->SetColor(ColorOf(pmi->rgb_pmidispcolor()));
    Control<CColorButton>(1852)->SetColor(ColorParam(c, "PMIEnvelopeBackColor", kEnvelopeFillDefault));
    // No frame colour stays no colour (-1).
    Control<CColorButton>(1853)->SetColor(ColorParam(c, "PMIEnvelopeFrameColor", kNoColour));
    Control<QCheckBox>(1803)->setChecked(BoolParam(c, "DispTopmost", false));
    return true;
}

bool CTabPMIPage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    KoltaConfig& c = *m_pConfig;
    auto* pmi = c.mutable_pmi();
    SetColor(*pmi->mutable_rgb_pmihighlightcolor(), Control<CColorButton>(1850)->GetColor());
    SetColor(*pmi->mutable_rgb_pmidispcolor(), Control<CColorButton>(1851)->GetColor());
    c.setUserConfigParam("DispTopmost", Control<QCheckBox>(1803)->isChecked());
    SetColorParam(c, "PMIEnvelopeBackColor", Control<CColorButton>(1852)->GetColor());
    SetColorParam(c, "PMIEnvelopeFrameColor", Control<CColorButton>(1853)->GetColor());
    return CompleteApply(kReapplyBefore);
}

// ---- magnetic line ----

CTabMagneticLinePage::CTabMagneticLinePage() : COptionPage(378, "磁力线") {
    AddHeading(MakeLabel(1800, "颜色"));
    AddRow(MakeLabel(7004, "预显："), MakeColor(7006));
    AddRow(MakeLabel(7005, "显示："), MakeColor(7007));
    for (UINT id : {7006u, 7007u}) NotifyOn(Control<CColorButton>(id));
}

bool CTabMagneticLinePage::OnInitDialog() {
    const std::pair<UINT, UINT> texts[] = {{1800, 4825}, {7004, 4826}, {7005, 4827}};
    for (const auto& [control, text] : texts) Relabel(control, text);
    if (!m_pConfig) return true;
    Control<CColorButton>(7006)->SetColor(
        ColorParam(*m_pConfig, "MagneticlineHighLight", kMagneticHighlightDefault));
    Control<CColorButton>(7007)->SetColor(
        ColorParam(*m_pConfig, "MagneticlineDisplay", kMagneticDisplayDefault));
    return true;
}

bool CTabMagneticLinePage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    SetColorParam(*m_pConfig, "MagneticlineHighLight", Control<CColorButton>(7006)->GetColor());
    SetColorParam(*m_pConfig, "MagneticlineDisplay", Control<CColorButton>(7007)->GetColor());
    return CompleteApply(kReapplyNone);
}

// ---- user note ----

CTabUserNotePage::CTabUserNotePage() : COptionPage(371, "批注") {
    AddHeading(MakeLabel(1900, "批注信息"));
    AddRow(MakeLabel(1901, "用户："), MakeEdit(1950));
    AddRow(MakeLabel(1902, "部门："), MakeEdit(1951));
    AddRow(MakeLabel(1903, "角色："), MakeEdit(1952));
    AddHeading(MakeLabel(1904, "批注颜色"));
    AddRow(MakeLabel(1905, "预显："), MakeColor(1953));
    AddRow(MakeLabel(1906, "显示："), MakeColor(1954));
    AddHeading(MakeLabel(1907, "保存"));
    AddWide(MakeCheck(1908, "保存到KAF中"));
    for (UINT id : {1950u, 1951u, 1952u}) {
        Control<QLineEdit>(id)->setMinimumWidth(200);
        NotifyOn(Control<QLineEdit>(id));
    }
    for (UINT id : {1953u, 1954u}) NotifyOn(Control<CColorButton>(id));
    NotifyOn(Control<QCheckBox>(1908));
}

bool CTabUserNotePage::OnInitDialog() {
    for (UINT i = 0; i <= 8; ++i) Relabel(1900 + i, 5180 + i);
    if (!m_pConfig) return true;
    KoltaConfig& c = *m_pConfig;
    auto* pmi = c.mutable_pmi();
    TouchColor(*pmi->mutable_rgb_notehighlightcolor());
    TouchColor(*pmi->mutable_rgb_notedispcolor());
    Control<QLineEdit>(1950)->setText(QString::fromStdString(pmi->susername()));
    Control<QLineEdit>(1951)->setText(QString::fromStdString(pmi->sdepartment()));
    Control<QLineEdit>(1952)->setText(QString::fromStdString(pmi->srole()));
    Control<CColorButton>(1953)->SetColor(ColorOf(pmi->rgb_notehighlightcolor()));
    Control<CColorButton>(1954)->SetColor(ColorOf(pmi->rgb_notedispcolor()));
    Control<QCheckBox>(1908)->setChecked(c.bsaveusernotetokaf());
    return true;
}

bool CTabUserNotePage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    KoltaConfig& c = *m_pConfig;
    auto* pmi = c.mutable_pmi();
    pmi->set_susername(Control<QLineEdit>(1950)->text().toStdString());
    pmi->set_sdepartment(Control<QLineEdit>(1951)->text().toStdString());
    pmi->set_srole(Control<QLineEdit>(1952)->text().toStdString());
    SetColor(*pmi->mutable_rgb_notehighlightcolor(), Control<CColorButton>(1953)->GetColor());
    SetColor(*pmi->mutable_rgb_notedispcolor(), Control<CColorButton>(1954)->GetColor());
    c.set_bsaveusernotetokaf(Control<QCheckBox>(1908)->isChecked());
    return CompleteApply(kReapplyNone);
}
