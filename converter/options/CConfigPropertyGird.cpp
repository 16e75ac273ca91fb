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
const QStringList kLogTypeTexts = {QStringLiteral("不输出"), QStringLiteral("缓存模式"),
                                   QStringLiteral("实时模式")};
const QStringList kLogLevelTexts = {QStringLiteral("普通用户"), QStringLiteral("机械人员"),
                                    QStringLiteral("开发人员")};

// The texts shown when no task file can be read.
const char* const kInitialTexts[CConfigPropertyGird::kPropertyCount] = {
    "False", "False", "10.0", "False", "False", "False",    "5.0",
    "30.0",  "1.0",   "22.4", "1.0",   "60.0",  "缓存模式", "普通用户"};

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
    setWindowTitle(QStringLiteral("参数测试属性页"));
    for (int i = 0; i < kPropertyCount; ++i) m_values[i] = QString::fromUtf8(kInitialTexts[i]);
    m_grid = taskoptions::Named(new CPropertyGridCtrl(this), kGridId);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName("1");
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName("2");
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
    if (type >= 0 && type < kLogTypeTexts.size()) m_values[kLogType] = kLogTypeTexts[type];
    const int level = m_task.iloglevel_default();
    if (level >= 0 && level < kLogLevelTexts.size()) m_values[kLogLevel] = kLogLevelTexts[level];
}

void CConfigPropertyGird::BuildGrid() {
    CPropertyGridCtrl* g = m_grid;
    g->SetHeader(QStringLiteral("参数"), QStringLiteral("值"));
    const QString convert = QStringLiteral("其中之一:转换(True)、不转换(False)");
    const QString visible = QStringLiteral("其中之一:只转可见(True)、转换所有(False)");
    const QString linear = QStringLiteral("设置折线公差，单位为毫米");
    const QString angular = QStringLiteral("设置角度公差，单位为度");
    auto flag = [&](QTreeWidgetItem* group, int property, const char* name, const QString& description) {
        m_items[property] = g->AddProperty(group, QString::fromUtf8(name), m_values[property], description,
                                           CPropertyGridCtrl::kOptions, kFlagTexts);
    };
    auto number = [&](QTreeWidgetItem* group, int property, const char* name, const QString& description) {
        m_items[property] = g->AddProperty(group, QString::fromUtf8(name), m_values[property], description,
                                           CPropertyGridCtrl::kNumber);
    };

    QTreeWidgetItem* pmi = g->AddGroup(QStringLiteral("PMI设置"));
    flag(pmi, kPmi, "转换PMI", convert);
    flag(pmi, kViews, "转换视图", convert);
    number(pmi, kLeaderLength, "注解的最大引线长度", QStringLiteral("设置注解的最大引线长度，单位为毫米"));
    QTreeWidgetItem* body = g->AddGroup(QStringLiteral("实体设置"));
    flag(body, kVisibleNodes, "是否只转换可见实体", visible);
    flag(body, kVisibleInstances, "是否只转换可见实例", visible);
    flag(body, kBorderLines, "是否转换边界线", convert);
    QTreeWidgetItem* tolerances = g->AddGroup(QStringLiteral("公差设置"));
    const char* kinds[3] = {"实体公差设置", "平面公差设置", "线缆公差设置"};
    for (int k = 0; k < 3; ++k) {
        QTreeWidgetItem* kind = g->AddGroup(QString::fromUtf8(kinds[k]), tolerances);
        number(kind, kEntityLinear + 2 * k, "折线公差", linear);
        number(kind, kEntityAngular + 2 * k, "角度公差", angular);
    }
    QTreeWidgetItem* log = g->AddGroup(QStringLiteral("输出日志设置"));
    m_items[kLogType] = g->AddProperty(log, QStringLiteral("日志输出模式"), m_values[kLogType],
                                       QStringLiteral("其中之一:不输出、缓存模式、实时模式"),
                                       CPropertyGridCtrl::kOptions, kLogTypeTexts);
    m_items[kLogLevel] = g->AddProperty(log, QStringLiteral("日志输出等级"), m_values[kLogLevel],
                                        QStringLiteral("其中之一:普通用户、机械人员、开发人员"),
                                        CPropertyGridCtrl::kOptions, kLogLevelTexts);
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
    if (const int type = kLogTypeTexts.indexOf(m_values[kLogType]); type >= 0)
        m_task.set_ilogtype_default(type);
    if (const int level = kLogLevelTexts.indexOf(m_values[kLogLevel]); level >= 0)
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
