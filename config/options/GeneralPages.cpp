// The pages of the category General: file, display, navigation and log.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "KoltaConfigPaths.h"
#include "KoltaUserParams.h"
#include "OptionPages.h"

using namespace kolta::config;
using QUORIXSOFT::KOLTA::CONFIG::getUserConfigParamText;

// ---- file ----

CTabFilePage::CTabFilePage() : COptionPage(372, "文件") {
    AddHeading(MakeLabel(2000, "文件"));
    AddWide(MakeCheck(2001, "示例文档"));
    AddRow(MakeCheck(2002, "网络下载："), MakeEdit(2050));
    AddRow(MakeCheck(2003, "在线转换："), MakeEdit(2051));
    for (UINT id : {2050u, 2051u}) Control<QLineEdit>(id)->setMinimumWidth(300);
    for (UINT id : {2001u, 2002u, 2003u}) NotifyOn(Control<QCheckBox>(id));
    for (UINT id : {2050u, 2051u}) NotifyOn(Control<QLineEdit>(id));
}

namespace {
struct FileSwitch {
    UINT check;
    UINT text;
    const char* key;
};
const FileSwitch kFileSwitches[] = {
    {2001, 5201, "bExampleFile"}, {2002, 5202, "bNetWorkDownLoad"}, {2003, 5203, "bConvertInline"}};
struct FileAddress {
    UINT edit;
    const char* key;
};
const FileAddress kFileAddresses[] = {{2050, "strNetWorkDownLoadAddress"}, {2051, "strConverInlineAddress"}};
}  // namespace

bool CTabFilePage::OnInitDialog() {
    Relabel(2000, 5200);
    for (const FileSwitch& s : kFileSwitches) Relabel(s.check, s.text);
    if (!m_pConfig) return true;
    for (const FileSwitch& s : kFileSwitches)
        Control<QCheckBox>(s.check)->setChecked(BoolParam(*m_pConfig, s.key, true));
    for (const FileAddress& a : kFileAddresses) {
        std::wstring text;
        if (getUserConfigParamText(*m_pConfig, a.key, text))
            Control<QLineEdit>(a.edit)->setText(QString::fromStdWString(text));
    }
    return true;
}

bool CTabFilePage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    for (const FileSwitch& s : kFileSwitches)
        m_pConfig->setUserConfigParam(s.key, Control<QCheckBox>(s.check)->isChecked());
    // The narrow text of the configuration is UTF-8 here, whole.
    for (const FileAddress& a : kFileAddresses)
        m_pConfig->setUserConfigParam(a.key, Control<QLineEdit>(a.edit)->text().toStdString());
    return CompleteApply(kReapplyAfter);
}

// ---- display ----

CTabDisplayPage::CTabDisplayPage() : COptionPage(364, "显示") {
    AddHeading(MakeLabel(1403, "显示"));
    AddRow(MakeCheck(1400, "预显："), MakeColor(1450));
    AddRow(MakeCheck(1401, "拾取时颜色："), MakeColor(1451));
    AddWide(MakeCheck(1001, "坐标系"));
    AddWide(MakeCheck(1003, "浏览帧数"));
    AddWide(MakeCheck(1002, "包围盒"));
    AddWide(MakeCheck(1004, "鼠标提示零件名称"));
    AddRow(MakeLabel(1405, "渲染模式："), MakeCombo(1452));
    AddRow(MakeLabel(1406, "反锯齿："), MakeCombo(1453));
    AddRow(MakeLabel(1501, "背景颜色："), MakeColor(1550));
    AddHeading(MakeLabel(1404, "装配结构树"));
    AddWide(MakeCheck(1402, "查询结果全部高亮"));
    for (UINT id : {1401u, 1451u, 1004u}) Control<QWidget>(id)->hide();
    for (UINT id : {1400u, 1402u, 1001u, 1003u, 1004u, 1002u}) NotifyOn(Control<QCheckBox>(id));
    for (UINT id : {1450u, 1451u, 1550u}) NotifyOn(Control<CColorButton>(id));
    for (UINT id : {1452u, 1453u}) NotifyOn(Control<QComboBox>(id));
}

namespace {
struct Relabelling {
    UINT control;
    UINT text;
};
const Relabelling kDisplayTexts[] = {{1403, 5073}, {1400, 5070}, {1001, 5001}, {1003, 5003},
                                     {1002, 5002}, {1405, 5075}, {1406, 5076}, {1404, 5074},
                                     {1402, 5072}, {1501, 5091}, {1401, 5071}, {1004, 5004}};
}  // namespace

bool CTabDisplayPage::OnInitDialog() {
    for (const Relabelling& r : kDisplayTexts) Relabel(r.control, r.text);
    QComboBox* render = Control<QComboBox>(1452);
    for (UINT text : {4812u, 4813u, 4814u, 4815u, 4816u}) render->addItem(CachedText(text));
    QComboBox* antialiasing = Control<QComboBox>(1453);
    antialiasing->addItem(CachedText(4817));
    for (const char* samples : {"2", "4", "8", "16"}) antialiasing->addItem(QString::fromLatin1(samples));
    if (!m_pConfig) return true;
    KoltaConfig& c = *m_pConfig;
    Control<QCheckBox>(1400)->setChecked(c.bhighlightvisible());
    Control<QCheckBox>(1001)->setChecked(c.bcoordinate());
    Control<QCheckBox>(1003)->setChecked(c.bbrowseframe());
    Control<QCheckBox>(1002)->setChecked(c.bshowmodelborder());
    Control<QCheckBox>(1402)->setChecked(c.bsearchallhighlight());
    Control<QCheckBox>(1004)->setChecked(c.bdisplaypartname());
    // Reading a colour creates it, so that the next write stores it.
    TouchColor(*c.mutable_rgb_highlight());
    TouchColor(*c.mutable_rgb_pickcolor());
    TouchColor(*c.mutable_rgb_backgroudcolor());
    Control<CColorButton>(1450)->SetColor(ColorOf(c.rgb_highlight()));
    Control<CColorButton>(1451)->SetColor(ColorOf(c.rgb_pickcolor()));
    Control<CColorButton>(1550)->SetColor(ColorOf(c.rgb_backgroudcolor()));
    SelectIndex(render, c.irendermode());
    SelectIndex(antialiasing, c.iantialiasing());
    return true;
}

bool CTabDisplayPage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    KoltaConfig& c = *m_pConfig;
    c.set_bhighlightvisible(Control<QCheckBox>(1400)->isChecked());
    SetColor(*c.mutable_rgb_highlight(), Control<CColorButton>(1450)->GetColor());
    SetColor(*c.mutable_rgb_pickcolor(), Control<CColorButton>(1451)->GetColor());
    c.set_bsearchallhighlight(Control<QCheckBox>(1402)->isChecked());
    c.set_irendermode(Control<QComboBox>(1452)->currentIndex());
    c.set_iantialiasing(Control<QComboBox>(1453)->currentIndex());
    SetColor(*c.mutable_rgb_backgroudcolor(), Control<CColorButton>(1550)->GetColor());
    c.set_bcoordinate(Control<QCheckBox>(1001)->isChecked());
    c.set_bbrowseframe(Control<QCheckBox>(1003)->isChecked());
    c.set_bdisplaypartname(Control<QCheckBox>(1004)->isChecked());
    c.set_bshowmodelborder(Control<QCheckBox>(1002)->isChecked());
    return CompleteApply(kReapplyBefore | kReapplyAfter);
}

// ---- navigation ----

CTabMouseNavigation::CTabMouseNavigation() : COptionPage(380, "鼠标") {
    AddRow(MakeLabel(7013, "鼠标操作方式："), MakeCombo(7014));
    // No change notification: the page is applied with the others.
}

bool CTabMouseNavigation::OnInitDialog() {
    Relabel(7013, 5456);
    QComboBox* style = Control<QComboBox>(7014);
    for (const char* name : {"Pro/E", "UG", "CATIA"}) style->addItem(QString::fromLatin1(name));
    if (m_pConfig) SelectIndex(style, IntParam(*m_pConfig, "strMouseStyle", 0));
    return true;
}

bool CTabMouseNavigation::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    m_pConfig->setUserConfigParam("strMouseStyle", std::int32_t(Control<QComboBox>(7014)->currentIndex()));
    return CompleteApply(kReapplyBefore);
}

// ---- log ----

CTabLogPage::CTabLogPage() : COptionPage(381, "日志") {
    AddRow(MakeLabel(2401, "输出模式："), MakeRadio(2402, "不输出"));
    AddRow(nullptr, MakeRadio(2403, "缓存模式"));
    AddRow(nullptr, MakeRadio(2404, "实时模式"));
    AddRow(MakeLabel(2405, "日志模式："), MakeCombo(2406));
    for (UINT id : {2402u, 2403u, 2404u}) NotifyOn(Control<QRadioButton>(id));
    NotifyOn(Control<QComboBox>(2406));
}

bool CTabLogPage::OnInitDialog() {
    SetCaption(CachedText(5600));
    const Relabelling texts[] = {{2401, 5601}, {2402, 5602}, {2403, 5603}, {2404, 5604}, {2405, 5605}};
    for (const Relabelling& r : texts) Relabel(r.control, r.text);
    QComboBox* level = Control<QComboBox>(2406);
    for (UINT text : {5606u, 5607u, 5608u}) level->addItem(CachedText(text));
    if (!m_pConfig) return true;
    const std::int32_t mode = IntParam(*m_pConfig, "LogOutputMode", 0);
    if (mode >= 0 && mode <= 2) Control<QRadioButton>(2402 + UINT(mode))->setChecked(true);
    SelectIndex(level, IntParam(*m_pConfig, "LogLevel", 1));
    return true;
}

bool CTabLogPage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    const std::int32_t mode = Control<QRadioButton>(2403)->isChecked()   ? 1
                              : Control<QRadioButton>(2404)->isChecked() ? 2
                                                                         : 0;
    m_pConfig->setUserConfigParam("LogOutputMode", mode);
    m_pConfig->setUserConfigParam("LogLevel", std::int32_t(Control<QComboBox>(2406)->currentIndex()));
    return CompleteApply(kReapplyNone);
}
