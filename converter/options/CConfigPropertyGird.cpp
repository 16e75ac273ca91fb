#include "CConfigPropertyGird.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdint>

#include "CPropertyGridCtrl.h"
#include "CTabConvertPages.h"
#include "CTaskPropertyPage.h"
#include "ConvertTaskRules.h"
#include "KoltaPrompt.h"
#include "KoltaUserParams.h"
#include "TaskOptionsText.h"
#include "TaskTolerance.h"

using namespace QUORIXSOFT::KA::TASK;

namespace {

const char* kBorderLineParam = "General_ConvertBorderline";
const char* kLeaderLengthParam = "Other_PMI_MaxLeaderLength";
const QStringList kFlagTexts = {QStringLiteral("False"), QStringLiteral("True")};
// The log lists' entries, in the dialogs' language.
QStringList LogTypeTexts() {
    return {taskoptions::Text("不输出", "No output"), taskoptions::Text("缓存模式", "Buffered"),
            taskoptions::Text("实时模式", "Immediate")};
}
QStringList LogLevelTexts() {
    return {taskoptions::Text("普通用户", "User"), taskoptions::Text("机械人员", "Engineer"),
            taskoptions::Text("开发人员", "Developer")};
}

// The texts shown when no task file can be read.
QString InitialText(int property) {
    static const char* const texts[CConfigPropertyGird::kPropertyCount - 2] = {
        "False", "False", "10.0", "False", "False", "False", "5.0", "30.0", "1.0", "22.4", "1.0", "60.0"};
    if (property == CConfigPropertyGird::kLogType) return LogTypeTexts()[1];
    if (property == CConfigPropertyGird::kLogLevel) return LogLevelTexts()[0];
    return QString::fromLatin1(texts[property]);
}

QString FlagText(bool on) {
    return kFlagTexts[on ? 1 : 0];
}

bool IsNumber(int property) {
    return property == CConfigPropertyGird::kLeaderLength ||
           (property >= CConfigPropertyGird::kEntityLinear && property <= CConfigPropertyGird::kCableAngular);
}

// The general set of LOD level 0, made when the task has none.
ToleranceConfig& LevelZero(ConvertConfig& task) {
    taskoptions::AddMissingLevels(task);
    return *taskoptions::EnsureLevel(task, 0)->mutable_generaltolcfg();
}

}  // namespace

CConfigPropertyGird::CConfigPropertyGird() : CTaskDialog(nullptr) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(taskoptions::Text("参数测试属性页", "Conversion Parameters"));
    for (int i = 0; i < kPropertyCount; ++i) m_values[i] = InitialText(i);
    m_grid = taskoptions::Named(new CPropertyGridCtrl(this), kGridId);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(taskoptions::Text("确定", "OK"), QDialogButtonBox::AcceptRole)->setObjectName("1");
    buttons->addButton(taskoptions::Text("取消", "Cancel"), QDialogButtonBox::RejectRole)->setObjectName("2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CConfigPropertyGird::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConfigPropertyGird::reject);
    resize(460, 660);
}

void CConfigPropertyGird::OnInitDialog() {
    if (ReadTaskFiles()) ShowTask();
    BuildGrid();
}

void CConfigPropertyGird::ShowTask() {
    m_values[kPmi] = FlagText(m_task.bconvert_pmi());
    m_values[kViews] = FlagText(m_task.bconvert_modeldisplay());
    m_values[kVisibleNodes] = FlagText(m_task.bconvert_onlyvisiblenode());
    m_values[kVisibleInstances] = FlagText(m_task.bconvert_onlyvisibleinstance());
    m_values[kBorderLines] = FlagText(taskoptions::ReadTaskFlag(m_task, kBorderLineParam, 0));
    m_values[kLeaderLength] =
        taskoptions::CellNumber(kolta::config::GetOrSeedUserParam(m_task, kLeaderLengthParam, 10.0));
    ToleranceConfig& general = LevelZero(m_task);
    int property = kEntityLinear;
    for (int kind : {taskoptions::kKindEntity, taskoptions::kKindQuilt, taskoptions::kKindCable}) {
        const ToleranceParam* p = taskoptions::KindParam(general, kind);
        m_values[property++] = taskoptions::CellNumber(p->dlinertol());
        m_values[property++] = taskoptions::CellNumber(p->dangletol());
    }
    const int type = m_task.ilogtype_default();
    if (type >= 0 && type < LogTypeTexts().size()) m_values[kLogType] = LogTypeTexts()[type];
    const int level = m_task.iloglevel_default();
    if (level >= 0 && level < LogLevelTexts().size()) m_values[kLogLevel] = LogLevelTexts()[level];
}

void CConfigPropertyGird::BuildGrid() {
    CPropertyGridCtrl* g = m_grid;
    g->SetHeader(taskoptions::Text("参数", "Parameter"), taskoptions::Text("值", "Value"));
    const QString convert = taskoptions::Text("其中之一:转换(True)、不转换(False)",
                                              "One of: convert (True), do not convert (False)");
    const QString visible = taskoptions::Text("其中之一:只转可见(True)、转换所有(False)",
                                              "One of: visible only (True), everything (False)");
    const QString linear =
        taskoptions::Text("设置折线公差，单位为毫米", "The linear tolerance, in millimetres");
    const QString angular = taskoptions::Text("设置角度公差，单位为度", "The angular tolerance, in degrees");
    auto flag = [&](QTreeWidgetItem* group, int property, const QString& name, const QString& description) {
        m_items[property] = g->AddProperty(group, name, m_values[property], description,
                                           CPropertyGridCtrl::kOptions, kFlagTexts);
    };
    auto number = [&](QTreeWidgetItem* group, int property, const QString& name, const QString& description) {
        m_items[property] =
            g->AddProperty(group, name, m_values[property], description, CPropertyGridCtrl::kNumber);
    };

    QTreeWidgetItem* pmi = g->AddGroup(taskoptions::Text("PMI设置", "PMI Settings"));
    flag(pmi, kPmi, taskoptions::Text("转换PMI", "Convert PMI"), convert);
    flag(pmi, kViews, taskoptions::Text("转换视图", "Convert views"), convert);
    number(pmi, kLeaderLength, taskoptions::Text("注解的最大引线长度", "Largest note leader length"),
           taskoptions::Text("设置注解的最大引线长度，单位为毫米",
                             "The largest note leader length, in millimetres"));
    QTreeWidgetItem* body = g->AddGroup(taskoptions::Text("实体设置", "Body Settings"));
    flag(body, kVisibleNodes, taskoptions::Text("是否只转换可见实体", "Convert visible bodies only"),
         visible);
    flag(body, kVisibleInstances, taskoptions::Text("是否只转换可见实例", "Convert visible instances only"),
         visible);
    flag(body, kBorderLines, taskoptions::Text("是否转换边界线", "Convert border lines"), convert);
    QTreeWidgetItem* tolerances = g->AddGroup(taskoptions::Text("公差设置", "Tolerance Settings"));
    const QString kinds[3] = {taskoptions::Text("实体公差设置", "Body tolerances"),
                              taskoptions::Text("平面公差设置", "Plane tolerances"),
                              taskoptions::Text("线缆公差设置", "Cable tolerances")};
    for (int k = 0; k < 3; ++k) {
        QTreeWidgetItem* kind = g->AddGroup(kinds[k], tolerances);
        number(kind, kEntityLinear + 2 * k, taskoptions::Text("折线公差", "Linear tolerance"), linear);
        number(kind, kEntityAngular + 2 * k, taskoptions::Text("角度公差", "Angular tolerance"), angular);
    }
    QTreeWidgetItem* log = g->AddGroup(taskoptions::Text("输出日志设置", "Log Output"));
    m_items[kLogType] = g->AddProperty(
        log, taskoptions::Text("日志输出模式", "Log output mode"), m_values[kLogType],
        taskoptions::Text("其中之一:不输出、缓存模式、实时模式", "One of: No output, Buffered, Immediate"),
        CPropertyGridCtrl::kOptions, LogTypeTexts());
    m_items[kLogLevel] = g->AddProperty(
        log, taskoptions::Text("日志输出等级", "Log level"), m_values[kLogLevel],
        taskoptions::Text("其中之一:普通用户、机械人员、开发人员", "One of: User, Engineer, Developer"),
        CPropertyGridCtrl::kOptions, LogLevelTexts());
    g->ExpandAll();
    g->Select(m_items[kPmi]);
}

bool CConfigPropertyGird::ReadValues() {
    for (int i = 0; i < kPropertyCount; ++i) {
        m_values[i] = m_grid->Value(m_items[i]);
        if (IsNumber(i) && !taskoptions::ParseNumber(m_values[i], m_numbers[i])) {
            m_grid->Select(m_items[i]);
            KoltaMessageBox(taskoptions::Text(taskoptions::kTextNumberExpected).toStdWString(),
                            MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

void CConfigPropertyGird::accept() {
    if (!ReadValues()) return;
    const auto on = [this](int property) { return m_values[property] == kFlagTexts[1]; };
    m_task.set_bconvert_pmi(on(kPmi));
    m_task.set_bconvert_modeldisplay(on(kViews));
    m_task.set_bconvert_onlyvisiblenode(on(kVisibleNodes));
    m_task.set_bconvert_onlyvisibleinstance(on(kVisibleInstances));
    ToleranceConfig& general = LevelZero(m_task);
    int property = kEntityLinear;
    for (int kind : {taskoptions::kKindEntity, taskoptions::kKindQuilt, taskoptions::kKindCable}) {
        ToleranceParam* p = taskoptions::KindParam(general, kind);
        p->set_dlinertol(m_numbers[property++]);
        p->set_dangletol(m_numbers[property++]);
    }
    if (const int type = LogTypeTexts().indexOf(m_values[kLogType]); type >= 0)
        m_task.set_ilogtype_default(type);
    if (const int level = LogLevelTexts().indexOf(m_values[kLogLevel]); level >= 0)
        m_task.set_iloglevel_default(level);
    taskoptions::StoreTaskFlag(m_task, kBorderLineParam, on(kBorderLines));
    setUserParam(m_task, kLeaderLengthParam, m_numbers[kLeaderLength]);

    m_taskFromFile.Clear();
    m_taskFromFile = m_task;
    m_writes.Clear();
    m_writes.Write(m_strTaskFile, m_taskFromFile);
    m_writes.Write(m_strDefaultFile, m_task);  // always, unlike the sheet
    if (m_writes.Report()) QDialog::accept();
}
