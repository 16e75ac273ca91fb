// The top-level pages for the scene: clip plane, scene settings and update.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <charconv>

#include "KoltaUserParams.h"
#include "OptionPages.h"

using namespace kolta::config;

namespace {
constexpr ColorRef kClipPlaneDefault = 15395562;  // RGB 234, 234, 234
}

// ---- clip plane ----

CTabClipPlanePage::CTabClipPlanePage() : COptionPage(379, "剖面") {
    AddHeading(MakeLabel(1800, "颜色"));
    AddRow(MakeLabel(7009, "剖面颜色："), MakeColor(7008));
    AddRow(MakeLabel(7010, "剖切线颜色："), MakeColor(7011));
    for (UINT id : {7008u, 7011u}) NotifyOn(Control<CColorButton>(id));
}

bool CTabClipPlanePage::OnInitDialog() {
    const std::pair<UINT, UINT> texts[] = {{1800, 5451}, {7009, 5452}, {7010, 5453}};
    for (const auto& [control, text] : texts) Relabel(control, text);
    if (!m_pConfig) return true;
    const KoltaConfig& c = *m_pConfig;
    Control<CColorButton>(7008)->SetColor(ColorParam(c, "ClipPlaneColor", kClipPlaneDefault));
    // The clip line takes the plane's stored colour until it has one of its own.
    std::int32_t line = 0;
    ColorRef lineColour = 0;
    if (c.getUserConfigParamValue("ClipLineColor", line))
        lineColour = line == -1 ? 0 : static_cast<ColorRef>(line);
    else
        lineColour = ColorParam(c, "ClipPlaneColor", 0);
    Control<CColorButton>(7011)->SetColor(lineColour);
    return true;
}

bool CTabClipPlanePage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    SetColorParam(*m_pConfig, "ClipPlaneColor", Control<CColorButton>(7008)->GetColor());
    SetColorParam(*m_pConfig, "ClipLineColor", Control<CColorButton>(7011)->GetColor());
    return CompleteApply(kReapplyNone);
}

// ---- scene settings ----

namespace {

// Check boxes and radio buttons of the page with their fields, in the order applied.
struct SceneFlag {
    UINT control;
    bool (QUORIXSOFT::KOLTA::CONFIG::KoltaConfig::*get)() const;
    void (QUORIXSOFT::KOLTA::CONFIG::KoltaConfig::*set)(bool);
};
using KC = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;
const SceneFlag kSceneFlags[] = {
    {1601, &KC::buselod, &KC::set_buselod},
    {1602, &KC::busevbo, &KC::set_busevbo},
    {1603, &KC::busedisplaylist, &KC::set_busedisplaylist},
    {1604, &KC::busevolumecull, &KC::set_busevolumecull},
    {1605, &KC::busehide, &KC::set_busehide},
    {1613, &KC::busetsl, &KC::set_busetsl},
    {1606, &KC::buseautonorm, &KC::set_buseautonorm},
    {1608, &KC::bnormalmodel, &KC::set_bnormalmodel},
    {1609, &KC::bhp1model, &KC::set_bhp1model},
    {1610, &KC::bhp2model, &KC::set_bhp2model},
};

// The controls the normal mode disables.
const UINT kCaveControls[] = {1612, 1602, 1603, 1604, 1605, 1606, 1601};

}  // namespace

CTabHPSettingPage::CTabHPSettingPage() : COptionPage(373, "场景参数") {
    AddHeading(MakeLabel(1600, "场景参数设置（重新打开KAF文件时生效）"));
    AddWide(MakeCheck(1613, "使用双面光照"));
    AddWide(MakeCheck(1601, "启用LOD"));
    AddWide(MakeCheck(1602, "使用VBO"));
    AddWide(MakeCheck(1603, "使用显示列表"));
    AddWide(MakeCheck(1604, "使用视景体剔除"));
    AddWide(MakeCheck(1605, "显示隐藏件"));
    AddWide(MakeCheck(1606, "自动计算法线"));
    AddRow(MakeLabel(1607, "打开模式："), MakeRadio(1608, "普通模式"));
    AddRow(nullptr, MakeRadio(1609, "CAVE模式"));
    AddRow(nullptr, MakeRadio(1610, "高性能模式"));
    AddRow(MakeLabel(1611, "使用LOD时的屏幕范围:"), MakeEdit(1650));
    auto* group = new QGroupBox(QString::fromUtf8("CAVE模式选项"), this);
    group->setObjectName(ControlName(1612));
    AddWide(group);
    for (UINT id = 1601; id <= 1612; ++id) Control<QWidget>(id)->hide();
    Control<QWidget>(1650)->hide();
    for (UINT id : {1601u, 1602u, 1603u, 1604u, 1605u, 1606u, 1609u, 1612u})
        Control<QWidget>(id)->setEnabled(false);
    for (UINT id : {1601u, 1602u, 1603u, 1604u, 1605u, 1606u, 1608u, 1609u, 1610u, 1613u})
        connect(Control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] { ModeRule(); });
    connect(Control<QLineEdit>(1650), &QLineEdit::textEdited, this, [this] { ModeRule(); });
}

bool CTabHPSettingPage::OnInitDialog() {
    for (UINT i = 0; i <= 13; ++i) Relabel(1600 + i, 5100 + i);
    if (!m_pConfig) {
        // Not bound: nothing to show or apply.
        for (const SceneFlag& f : kSceneFlags) Control<QWidget>(f.control)->setEnabled(false);
        return true;
    }
    const KoltaConfig& c = *m_pConfig;
    if (c.bnormalmodel())
        for (UINT id : kCaveControls) Control<QWidget>(id)->setEnabled(false);
    for (const SceneFlag& f : kSceneFlags) {
        auto* button = Control<QAbstractButton>(f.control);
        // Radio buttons of one group are set one by one, as stored.
        button->setAutoExclusive(false);
        button->setChecked((c.*f.get)());
        button->setAutoExclusive(qobject_cast<QRadioButton*>(button) != nullptr);
    }
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(c.fscreenarea()),
                                   std::chars_format::fixed, 2);
    Control<QLineEdit>(1650)->setText(
        QString::fromLatin1(text, end.ec == std::errc() ? int(end.ptr - text) : 0));
    return true;
}

void CTabHPSettingPage::ModeRule() {
    if (Control<QRadioButton>(1608)->isChecked()) {
        for (UINT id : kCaveControls) Control<QWidget>(id)->setEnabled(false);
    } else if (Control<QRadioButton>(1609)->isChecked() || Control<QRadioButton>(1610)->isChecked()) {
        for (UINT id : kCaveControls) Control<QWidget>(id)->setEnabled(true);
    }
    SetModified();
}

bool CTabHPSettingPage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    KoltaConfig& c = *m_pConfig;
    for (const SceneFlag& f : kSceneFlags) (c.*f.set)(Control<QAbstractButton>(f.control)->isChecked());
    c.set_fscreenarea(static_cast<float>(LeadingNumber(Control<QLineEdit>(1650)->text())));
    return CompleteApply(kReapplyBefore);
}

// ---- update ----

CTabUpdatePage::CTabUpdatePage() : COptionPage(375, "更新") {
    AddHeading(MakeLabel(7002, "更新"));
    AddWide(MakeCheck(7001, "自动更新"));
    NotifyOn(Control<QCheckBox>(7001));
}

bool CTabUpdatePage::OnInitDialog() {
    Relabel(7002, 4821);
    Relabel(7001, 4822);
    if (m_pConfig) Control<QCheckBox>(7001)->setChecked(IntParam(*m_pConfig, "strUpdate", 0) == 1);
    return true;
}

bool CTabUpdatePage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    m_pConfig->setUserConfigParam("strUpdate", std::int32_t(Control<QCheckBox>(7001)->isChecked() ? 1 : 0));
    return CompleteApply(kReapplyBefore);
}
