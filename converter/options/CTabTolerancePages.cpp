#include "CTabTolerancePages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "CColorMapEditor.h"
#include "ConvertTaskRules.h"
#include "KoltaUserParams.h"
#include "TaskOptionsText.h"
#include "TaskTolerance.h"

using namespace QUORIXSOFT::KA::TASK;
using taskoptions::Named;
using taskoptions::Parsed;
using taskoptions::ReadNumber;
using taskoptions::ShowNumber;
using taskoptions::Text;

namespace {

// The slider position kept beside the tolerances it stands for.
const char* kSliderParam = "General_General_RelativeTolSlider";

QLabel* Label(const QString& text, int id, QWidget* parent) {
    return Named(new QLabel(text, parent), id);
}

QLineEdit* Edit(int id, QWidget* parent) {
    return Named(new QLineEdit(parent), id);
}

void FillCombo(QComboBox* combo, std::initializer_list<unsigned> texts) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (unsigned id : texts) combo->addItem(Text(id));
}

}  // namespace

// ---- Tolerance page

CTabTolSetPage::CTabTolSetPage() : CTaskPropertyPage(1012, taskoptions::Text("公差值设置", "Tolerances")) {}

void CTabTolSetPage::BuildControls() {
    setWindowTitle(Text(2051));
    m_level = Named(new QComboBox(this), 1266);
    m_kindList = Named(new QComboBox(this), 1267);
    m_linearEdit = Edit(1269, this);
    m_angularEdit = Edit(1270, this);
    m_eliminationEdit = Edit(1268, this);
    auto* apply = Named(new QPushButton(Text(2059), this), 1271);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label(Text(2052), 1272, this), 0, 0);
    grid->addWidget(m_level, 0, 1);
    grid->addWidget(Label(Text(2053), 1275, this), 1, 0);
    grid->addWidget(m_kindList, 1, 1);
    grid->addWidget(Label(Text(2054), 1273, this), 2, 0);
    grid->addWidget(m_linearEdit, 2, 1);
    grid->addWidget(Label(Text(2055), 1277, this), 2, 2);
    grid->addWidget(Label(Text(2057), 1274, this), 3, 0);
    grid->addWidget(m_angularEdit, 3, 1);
    grid->addWidget(Label(Text(2058), 1278, this), 3, 2);
    grid->addWidget(Label(Text(2056), 1276, this), 4, 0);
    grid->addWidget(m_eliminationEdit, 4, 1);
    grid->addWidget(Label(Text(2055), 1264, this), 4, 2);
    grid->addWidget(apply, 5, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(3, 1);

    connect(m_kindList, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnKindChanged(); });
    connect(m_level, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnLevelChanged(); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApplyButton(); });
}

void CTabTolSetPage::ReadTask() {
    FillCombo(m_level, {2081, 2082});
    FillCombo(m_kindList, {2083, 2084, 2085, 2086});
    const QSignalBlocker quietLevel(m_level);
    const QSignalBlocker quietKind(m_kindList);
    m_kindList->setCurrentIndex(taskoptions::kKindEntity);
    if (m_pTask->lodtolsetting_size() > 0) {
        m_level->setCurrentIndex(0);
        m_kind = taskoptions::kKindEntity;
        ShowKind();
    } else {
        m_level->setCurrentIndex(-1);
        m_kind = taskoptions::kKindNone;
        m_kindList->setCurrentIndex(-1);
    }
    ShowNumber(m_linearEdit, m_linear);
    ShowNumber(m_angularEdit, m_angular);
    ShowNumber(m_eliminationEdit, m_elimination);
}

bool CTabTolSetPage::ReadControls() {
    return ReadNumber(m_linearEdit, m_linear) && ReadNumber(m_angularEdit, m_angular) &&
           ReadNumber(m_eliminationEdit, m_elimination);
}

bool CTabTolSetPage::CheckControls() {
    return ReadControls();
}

void CTabTolSetPage::ShowKind() {
    const int level = m_level->currentIndex();
    if (level < 0 || m_kind < 0) return;
    ToleranceConfig* general = taskoptions::EnsureLevel(*m_pTask, level)->mutable_generaltolcfg();
    if (ToleranceParam* p = taskoptions::KindParam(*general, m_kind)) {
        m_linear = p->dlinertol();
        m_angular = p->dangletol();
        m_elimination = p->deliminate_minlen();
    } else {
        m_linear = m_angular = m_elimination = 0;
    }
    ShowNumber(m_linearEdit, m_linear);
    ShowNumber(m_angularEdit, m_angular);
    ShowNumber(m_eliminationEdit, m_elimination);
}

void CTabTolSetPage::OnKindChanged() {
    ReadControls();
    m_kind = m_kindList->currentIndex();
    ShowKind();
}

void CTabTolSetPage::OnLevelChanged() {
    ReadControls();
    m_kind = taskoptions::kKindEntity;
    {
        const QSignalBlocker quiet(m_kindList);
        m_kindList->setCurrentIndex(m_kind);
    }
    ShowKind();
}

void CTabTolSetPage::OnApplyButton() {
    if (!ReadControls()) return;
    StoreControls();
}

void CTabTolSetPage::StoreControls() {
    m_linear = Parsed(m_linearEdit, m_linear);
    m_angular = Parsed(m_angularEdit, m_angular);
    m_elimination = Parsed(m_eliminationEdit, m_elimination);
    const int level = m_level->currentIndex();
    if (level < 0 || m_kind < 0) return;
    taskoptions::StoreKind(*taskoptions::EnsureLevel(*m_pTask, level)->mutable_generaltolcfg(), m_kind,
                           {m_linear, m_angular, m_elimination});
}

// ---- LOD page

CTabLODPage::CTabLODPage() : CTaskPropertyPage(1011, taskoptions::Text("LOD设置", "LOD")) {}

void CTabLODPage::BuildControls() {
    setWindowTitle(Text(2037));
    m_lodList = Named(new QComboBox(this), 1239);
    m_timeoutEdit = Edit(1240, this);
    m_fill = Named(new QCheckBox(Text(2042), this), 1247);
    m_eliminate = Named(new QCheckBox(Text(2099), this), 1211);
    m_lengthEdit = Edit(1241, this);
    m_lengthUnit = Label(Text(2040), 1245, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label(Text(2073), 1242, this), 0, 0);
    grid->addWidget(m_lodList, 0, 1);
    QLabel* timeoutLabel = Label(Text(2038), 1243, this);
    QLabel* timeoutUnit = Label(Text(2041), 1246, this);
    QLabel* lengthLabel = Label(Text(2039), 1244, this);
    grid->addWidget(timeoutLabel, 1, 0);
    grid->addWidget(m_timeoutEdit, 1, 1);
    grid->addWidget(timeoutUnit, 1, 2);
    grid->addWidget(m_fill, 2, 0, 1, 3);
    grid->addWidget(lengthLabel, 3, 0);
    grid->addWidget(m_eliminate, 3, 0);
    grid->addWidget(m_lengthEdit, 3, 1);
    grid->addWidget(m_lengthUnit, 3, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(3, 1);
    // Hidden in the dialog: the tessellation time-out and its LOD2 fill, the length's own label.
    for (QWidget* hidden : {static_cast<QWidget*>(timeoutLabel), static_cast<QWidget*>(m_timeoutEdit),
                            static_cast<QWidget*>(timeoutUnit), static_cast<QWidget*>(m_fill),
                            static_cast<QWidget*>(lengthLabel)})
        hidden->hide();

    connect(m_eliminate, &QCheckBox::clicked, this, [this] { EnableLength(); });
}

void CTabLODPage::EnableLength() {
    const bool on = m_eliminate->isChecked();
    m_lengthEdit->setEnabled(on);
    m_lengthUnit->setEnabled(on);
}

void CTabLODPage::ReadTask() {
    FillCombo(m_lodList, {2074, 2075, 2076});
    const int index = m_pTask->ilodlevel_default() + 1;
    m_lodList->setCurrentIndex(index >= 0 && index < m_lodList->count() ? index : -1);
    ShowNumber(m_timeoutEdit, m_pTask->dtesstimeout());
    m_fill->setChecked(m_pTask->btimeoutfrocefilllod2());
    m_eliminate->setChecked(
        kolta::config::GetOrSeedUserParam(*m_pTask, "Tol_EliminatingBody", std::int32_t(0)) != 0);
    EnableLength();
    ShowNumber(m_lengthEdit,
               kolta::config::GetOrSeedUserParam(*m_pTask, "Other_Tess_MaxBoxBoundingLength", 5000000.0));
}

bool CTabLODPage::CheckControls() {
    double value = 0;
    return ReadNumber(m_timeoutEdit, value) &&
           ReadNumber(m_lengthEdit, value, 10000, std::numeric_limits<double>::max());
}

void CTabLODPage::StoreControls() {
    m_pTask->set_imaxlodlevel(2);
    if (m_lodList->currentIndex() >= 0) m_pTask->set_ilodlevel_default(m_lodList->currentIndex() - 1);
    m_pTask->set_dtesstimeout(Parsed(m_timeoutEdit, m_pTask->dtesstimeout()));
    m_pTask->set_btimeoutfrocefilllod2(m_fill->isChecked());
    setUserParam(*m_pTask, "Tol_EliminatingBody", std::int32_t(m_eliminate->isChecked() ? 1 : 0));
    double length = 5000000.0;
    getUserParamValue(*m_pTask, "Other_Tess_MaxBoxBoundingLength", length);
    setUserParam(*m_pTask, "Other_Tess_MaxBoxBoundingLength", Parsed(m_lengthEdit, length));
}

// ---- Colour page

CTabColorPage::CTabColorPage() : CTaskPropertyPage(1010, taskoptions::Text("颜色匹配", "Colour Matching")) {}

void CTabColorPage::BuildControls() {
    setWindowTitle(Text(2029));
    const ColorMapLayout layout = {
        {1231, 1235}, {1220, 1221, 1222, 1223, 1224, 1225}, 0, 1229, 1226, 1227, 1228, Text(2070), false};
    m_editor = new CColorMapEditor(layout, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_editor);
}

void CTabColorPage::ReadTask() {
    m_editor->SetTask(m_pTask);
    m_editor->Init();
}

bool CTabColorPage::CheckControls() {
    return m_editor->ReadEdits();
}

void CTabColorPage::StoreControls() {
    // The mappings were changed by the buttons; the edits only go into the members.
    m_editor->KeepEdits();
}

// ---- Precision page

CTabPrecisionGeneralPage::CTabPrecisionGeneralPage()
    : CTaskPropertyPage(1148, taskoptions::Text("精度设置", "Precision")) {}

void CTabPrecisionGeneralPage::BuildControls() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label(taskoptions::Text("精度调整", "Precision"), 1301, this), 0, 0, 1, 4);
    m_relative = Named(new QRadioButton(taskoptions::Text("相对设置", "Relative"), this), 1302);
    m_slider = Named(new QSlider(Qt::Horizontal, this), 1310);
    m_hiddenList = Named(new QComboBox(this), 1315);
    m_hiddenList->hide();
    const QString scale[3] = {taskoptions::Text("低质量", "Low quality"), taskoptions::Text("中", "Medium"),
                              taskoptions::Text("高质量", "High quality")};
    auto* scaleRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_scale[i] = Label(scale[i], 1311 + i, this);
        if (i > 0) scaleRow->addStretch(1);
        scaleRow->addWidget(m_scale[i]);
    }
    m_absolute =
        Named(new QRadioButton(taskoptions::Text("绝对设置（高级选项）", "Absolute (advanced)"), this), 1303);
    m_useLinear = Named(new QCheckBox(taskoptions::Text("折线公差", "Linear tolerance"), this), 1211);
    m_linearEdit = Edit(1305, this);
    m_linearUnit = Label(QStringLiteral("mm"), 1306, this);
    m_useAngular = Named(new QCheckBox(taskoptions::Text("角度公差", "Angular tolerance"), this), 1220);
    m_angularEdit = Edit(1308, this);
    m_angularUnit = Label(QStringLiteral("°"), 1309, this);

    grid->addWidget(m_relative, 1, 0, 1, 4);
    grid->addWidget(m_slider, 2, 0, 1, 4);
    grid->addLayout(scaleRow, 3, 0, 1, 4);
    grid->addWidget(m_absolute, 4, 0, 1, 4);
    grid->addWidget(m_useLinear, 5, 0);
    grid->addWidget(m_linearEdit, 5, 1);
    grid->addWidget(m_linearUnit, 5, 2);
    grid->addWidget(m_useAngular, 6, 0);
    grid->addWidget(m_angularEdit, 6, 1);
    grid->addWidget(m_angularUnit, 6, 2);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(3, 1);

    connect(m_relative, &QRadioButton::clicked, this, [this] { EnableGroups(true); });
    connect(m_absolute, &QRadioButton::clicked, this, [this] {
        EnableGroups(false);
        m_useLinear->setChecked(true);
        m_useAngular->setChecked(true);
        EnableValues();
    });
    connect(m_useLinear, &QCheckBox::clicked, this, [this] { EnableValues(); });
    connect(m_useAngular, &QCheckBox::clicked, this, [this] { EnableValues(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) { OnSliderMoved(position); });
    connect(m_hiddenList, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { m_slider->setRange(0, 100); });
}

void CTabPrecisionGeneralPage::EnableGroups(bool relative) {
    for (QWidget* w : {static_cast<QWidget*>(m_hiddenList), static_cast<QWidget*>(m_scale[0]),
                       static_cast<QWidget*>(m_scale[1]), static_cast<QWidget*>(m_scale[2]),
                       static_cast<QWidget*>(m_slider)})
        w->setEnabled(relative);
    for (QWidget* w : {static_cast<QWidget*>(m_linearEdit), static_cast<QWidget*>(m_angularEdit),
                       static_cast<QWidget*>(m_useLinear), static_cast<QWidget*>(m_useAngular),
                       static_cast<QWidget*>(m_linearUnit), static_cast<QWidget*>(m_angularUnit)})
        w->setEnabled(!relative);
}

void CTabPrecisionGeneralPage::EnableValues() {
    m_linearEdit->setEnabled(m_useLinear->isChecked());
    m_linearUnit->setEnabled(m_useLinear->isChecked());
    m_angularEdit->setEnabled(m_useAngular->isChecked());
    m_angularUnit->setEnabled(m_useAngular->isChecked());
}

void CTabPrecisionGeneralPage::ShowMembers() {
    ShowNumber(m_linearEdit, m_linear);
    ShowNumber(m_angularEdit, m_angular);
}

void CTabPrecisionGeneralPage::OnSliderMoved(int position) {
    const kolta::config::SliderTolerance t = kolta::config::ToleranceFromSlider(position);
    m_linear = t.chord;
    m_angular = t.angle;
    ShowMembers();
}

namespace {

// The stored position when it still matches the stored tolerance; else (a task written by an
// editor that keeps no position) the quality read back from the linear tolerance.
int SliderFromTask(const ConvertConfig& task, const ToleranceParam& entity) {
    std::int32_t position = -1;
    if (getUserParamValue(task, kSliderParam, position) == 1 && position >= 0 && position <= 100 &&
        std::fabs(kolta::config::ToleranceFromSlider(position).chord - entity.dlinertol()) < 1e-9)
        return position;
    const double quality = std::clamp(100 - entity.dlinertol(), 0.0, 100.0);
    return static_cast<int>(quality);
}

}  // namespace

void CTabPrecisionGeneralPage::ReadTask() {
    {
        const QSignalBlocker quiet(m_hiddenList);
        m_hiddenList->clear();
        m_hiddenList->addItems(
            {taskoptions::Text("弦高误差", "Chord error"), taskoptions::Text("角度误差", "Angle error")});
        m_hiddenList->setCurrentIndex(0);
    }
    m_slider->setRange(0, 100);
    const bool relative =
        kolta::config::GetOrSeedUserParam(*m_pTask, "General_General_IsRelativeTol", std::int32_t(1)) == 1;
    const LODToleranceConfig* level = taskoptions::FindLevel(*m_pTask, 0);
    const ToleranceConfig& general = level ? level->generaltolcfg() : ToleranceConfig::default_instance();
    const ToleranceParam& entity = general.tol_entity();
    if (relative) {
        m_relative->setChecked(true);
        EnableGroups(true);
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(SliderFromTask(*m_pTask, entity));
        // The edits show what the slider stands for, as they will be stored.
        const kolta::config::SliderTolerance t = kolta::config::ToleranceFromSlider(m_slider->value());
        m_linear = t.chord;
        m_angular = t.angle;
    } else {
        m_absolute->setChecked(true);
        EnableGroups(false);
        const ToleranceParam* kinds[] = {&general.tol_entity(), &general.tol_quilt(), &general.tol_cable()};
        const bool linear =
            std::any_of(std::begin(kinds), std::end(kinds), [](auto* t) { return t->has_dlinertol(); });
        const bool angular =
            std::any_of(std::begin(kinds), std::end(kinds), [](auto* t) { return t->has_dangletol(); });
        m_useLinear->setChecked(linear);
        m_useAngular->setChecked(angular);
        m_linear = linear ? entity.dlinertol() : angular ? 30.0 : 5.0;
        m_angular = angular ? entity.dangletol() : 30.0;
        EnableValues();
    }
    ShowMembers();
}

bool CTabPrecisionGeneralPage::CheckControls() {
    double value = 0;
    return ReadNumber(m_linearEdit, value) && ReadNumber(m_angularEdit, value);
}

void CTabPrecisionGeneralPage::StoreControls() {
    const bool relative = m_relative->isChecked();
    setUserParam(*m_pTask, "General_General_IsRelativeTol", std::int32_t(relative ? 1 : 0));
    m_linear = Parsed(m_linearEdit, m_linear);
    m_angular = Parsed(m_angularEdit, m_angular);
    ToleranceConfig* general = taskoptions::EnsureLevel(*m_pTask, 0)->mutable_generaltolcfg();
    const kolta::config::SliderTolerance shown = kolta::config::ToleranceFromSlider(m_slider->value());
    if (relative) setUserParam(*m_pTask, kSliderParam, std::int32_t(m_slider->value()));
    for (int kind : {taskoptions::kKindEntity, taskoptions::kKindQuilt, taskoptions::kKindCable}) {
        ToleranceParam* t = taskoptions::KindParam(*general, kind);
        if (relative) {
            t->set_dlinertol(shown.chord);
            t->set_dangletol(shown.angle);
            continue;
        }
        // An unticked tolerance is left out of the task (the converter then uses its default).
        if (m_useLinear->isChecked())
            t->set_dlinertol(m_linear);
        else
            t->clear_dlinertol();
        if (m_useAngular->isChecked())
            t->set_dangletol(m_angular);
        else
            t->clear_dangletol();
    }
}
