// The pages the sheet builds but never shows: language and conversion.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <charconv>

#include "CKoltaConfigOption.h"
#include "KoltaConfigPaths.h"
#include "KoltaConfigText.h"
#include "KoltaUserParams.h"
#include "OptionPages.h"

using namespace kolta::config;
using namespace QUORIXSOFT::KA::TASK;

// ---- language ----

CTabLanguagePage::CTabLanguagePage() : COptionPage(369, "语言") {
    AddRow(MakeLabel(1100, "语言："), MakeCombo(1150));
    NotifyOn(Control<QComboBox>(1150));
}

bool CTabLanguagePage::OnInitDialog() {
    Relabel(1100, 5020);
    QComboBox* language = Control<QComboBox>(1150);
    for (UINT text : {4818u, 4819u}) language->addItem(CachedText(text));
    if (m_pConfig) SelectIndex(language, IntParam(*m_pConfig, "strLanguage", 0));
    return true;
}

bool CTabLanguagePage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    m_pConfig->setUserConfigParam("strLanguage", std::int32_t(Control<QComboBox>(1150)->currentIndex()));
    return CompleteApply(kReapplyBefore);
}

// ---- conversion ----

namespace {

const char* const kBorderKey = "General_ConvertBorderline";
const char* const kFaceKey = "General_Body_ConvertGeoAttribute";

// The entity tolerances of the first level; a task without one gets it on apply.
const ToleranceParam* FirstEntityTolerances(const ConvertConfig& task) {
    if (task.lodtolsetting_size() == 0) return nullptr;
    return &task.lodtolsetting(0).generaltolcfg().tol_entity();
}

QString Decimal(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

std::int32_t FlagOrOne(ConvertConfig& task, const char* key) {
    std::int32_t value = 1;
    if (getUserParamValue(task, key, value) != 1) {
        value = 1;
        setUserParam(task, key, value);
    }
    return value;
}

}  // namespace

CTabConvertPage::CTabConvertPage() : COptionPage(374, "转换") {
    AddHeading(MakeLabel(1700, "转换设置"));
    AddRow(MakeLabel(1701, "折线公差："), MakeEdit(1750));
    AddRow(nullptr, MakeLabel(1702, "毫米"));
    AddRow(MakeLabel(1703, "角度公差："), MakeEdit(1751));
    AddRow(nullptr, MakeLabel(1704, "度"));
    AddWide(MakeCheck(1705, "只转可见实体"));
    AddWide(MakeCheck(1706, "转换PMI"));
    AddWide(MakeCheck(1707, "转换自定义视图"));
    AddWide(MakeCheck(1708, "转换边界线"));
    AddWide(MakeCheck(1709, "转换面属性"));
    for (UINT id = 1705; id <= 1709; ++id) NotifyOn(Control<QCheckBox>(id));
    for (UINT id : {1750u, 1751u}) NotifyOn(Control<QLineEdit>(id));
}

bool CTabConvertPage::OnInitDialog() {
    for (UINT i = 0; i <= 9; ++i) Relabel(1700 + i, 5130 + i);
    ResolveConvertConfigPath(m_path);
    if (m_path.empty() || !ReadMessageFile(m_path, m_task)) return false;
    const ToleranceParam* tolerances = FirstEntityTolerances(m_task);
    const ToleranceParam defaults;
    if (!tolerances) tolerances = &defaults;
    Control<QLineEdit>(1750)->setText(Decimal(tolerances->dlinertol()));
    Control<QLineEdit>(1751)->setText(Decimal(tolerances->dangletol()));
    Control<QCheckBox>(1705)->setChecked(m_task.bconvert_onlyvisiblenode());
    Control<QCheckBox>(1706)->setChecked(m_task.bconvert_pmi());
    Control<QCheckBox>(1707)->setChecked(m_task.bconvert_modeldisplay());
    Control<QCheckBox>(1708)->setChecked(FlagOrOne(m_task, kBorderKey) != 0);
    Control<QCheckBox>(1709)->setChecked(FlagOrOne(m_task, kFaceKey) != 0);
    return true;
}

bool CTabConvertPage::OnApply() {
    std::error_code ec;
    if (m_path.empty() || !std::filesystem::exists(m_path, ec)) {
        ShowCachedText(kTextWriteConfigError);
        return false;
    }
    m_task.set_bconvert_onlyvisiblenode(Control<QCheckBox>(1705)->isChecked());
    m_task.set_bconvert_pmi(Control<QCheckBox>(1706)->isChecked());
    m_task.set_bconvert_modeldisplay(Control<QCheckBox>(1707)->isChecked());
    if (m_task.lodtolsetting_size() == 0) m_task.add_lodtolsetting();
    ToleranceParam* tolerances =
        m_task.mutable_lodtolsetting(0)->mutable_generaltolcfg()->mutable_tol_entity();
    tolerances->set_dlinertol(LeadingNumber(Control<QLineEdit>(1750)->text()));
    tolerances->set_dangletol(LeadingNumber(Control<QLineEdit>(1751)->text()));
    setUserParam(m_task, kBorderKey, std::int32_t(Control<QCheckBox>(1708)->isChecked() ? 1 : 0));
    setUserParam(m_task, kFaceKey, std::int32_t(Control<QCheckBox>(1709)->isChecked() ? 1 : 0));
    if (!WriteMessageFile(m_path, m_task)) {
        ShowCachedText(kTextWriteConfigError);
        return false;
    }
    return CPropertyPageBase::OnApply();
}
