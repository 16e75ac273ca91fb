#include "CConvertTaskOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <vector>

#include "CColorMapEditor.h"
#include "CTabConvertPages.h"
#include "CTabLogPages.h"
#include "CTabSpecialPartSetPage.h"
#include "CTaskPropertyPage.h"
#include "ConvertTaskRules.h"
#include "KoltaConfigPaths.h"
#include "KoltaPrompt.h"
#include "KoltaUserParams.h"
#include "TaskFile.h"
#include "TaskOptionsText.h"
#include "TaskTolerance.h"

using namespace QUORIXSOFT::KA::TASK;
using taskoptions::Named;
using taskoptions::ShowNumber;

namespace {

const char* kMaxBoxParam = "Other_Tess_MaxBoxBoundingLength";
constexpr double kMaxBoxDefault = 5000000.0;
constexpr double kMaxBoxMinimum = 1000000.0;

// The task's own fields.
std::vector<ConvertSwitch> FieldSwitches() {
    return {
        KOLTA_TASK_FIELD(1011, bconvert_onlyvisiblenode, false),
        KOLTA_TASK_FIELD(1078, bconvert_onlyvisibleinstance, false),
        KOLTA_TASK_FIELD(1003, bforcetess, false),
        KOLTA_TASK_FIELD(1115, bconvert_modeldisplay, false),
        KOLTA_TASK_FIELD(1001, bconvert_pmi, false),
        KOLTA_TASK_FIELD(1083, bdistributekaf, false),
        KOLTA_TASK_FIELD(1144, bconvert_onlycurrentlevel, false),
        KOLTA_TASK_FIELD(1082, bupgradeinstotop, false),
    };
}

// The user parameters, in the order they are read.
std::vector<ConvertSwitch> ParamSwitches() {
    using taskoptions::ParamSwitch;
    return {
        ParamSwitch(1116, "General_PMI_ConvertAssembly", 1),
        ParamSwitch(1121, "General_ConvertBorderline", 1),
        ParamSwitch(1140, "Other_Body_CableTol", 0),
        ParamSwitch(1141, "General_ConvertProperty", 0),
        ParamSwitch(1142, "General_Body_ConvertGeoAttribute", 0),
        ParamSwitch(1143, "General_Body_ConvertLineSet", 0),
    };
}

QLabel* Label(const QString& text, QWidget* parent, int id = 0) {
    auto* label = new QLabel(text, parent);
    if (id) label->setObjectName(QString::number(id));
    return label;
}

QComboBox* Combo(int id, QWidget* parent, std::initializer_list<QString> items) {
    auto* combo = Named(new QComboBox(parent), id);
    for (const QString& item : items) combo->addItem(item);
    return combo;
}

}  // namespace

struct CConvertTaskOptionsDlgP {
    std::vector<ConvertSwitch> fields = FieldSwitches();
    std::vector<ConvertSwitch> params = ParamSwitches();
    std::vector<QCheckBox*> fieldBoxes, paramBoxes;
    QComboBox* lodChoice = nullptr;  // 1005
    QComboBox* maxLod = nullptr;     // 1008
    QLineEdit* timeout = nullptr;    // 1065
    QCheckBox* fillLod2 = nullptr;   // 1064
    QLineEdit* maxBox = nullptr;     // 1145
    QComboBox* level = nullptr;      // 1021
    QComboBox* kind = nullptr;       // 1024
    QLineEdit* tolerances[3] = {};   // 1070, 1071, 1102
    CColorMapEditor* colours = nullptr;
    LogModeChoice logMode;
    QComboBox* logLevel = nullptr;  // 1062
    QLineEdit* defaultPath = nullptr;
    QCheckBox* update = nullptr;  // 1079
    int bodyKind = taskoptions::kKindEntity;
    double values[3] = {0.5, 30.0, 5.0};  // linear, angular, elimination
    double shown[3] = {0.5, 30.0, 5.0};   // as last shown or stored
    bool checkingLength = false;

    QCheckBox* Box(int id) const {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].id == id) return fieldBoxes[i];
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].id == id) return paramBoxes[i];
        return nullptr;
    }
};

CConvertTaskOptionsDlg::CConvertTaskOptionsDlg(QWidget* parent)
    : CTaskDialog(parent), d(std::make_unique<CConvertTaskOptionsDlgP>()) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(taskoptions::Text("转换参数设定", "Conversion Settings"));
    BuildControls();
}

CConvertTaskOptionsDlg::~CConvertTaskOptionsDlg() = default;

void CConvertTaskOptionsDlg::SetUserConfigInfo(const wchar_t* taskFile, const wchar_t* inputFile,
                                               const wchar_t* outputFile) {
    m_strTaskFile = taskFile ? taskFile : L"";
    m_strInputFile = inputFile ? inputFile : L"";
    m_strOutputFile = outputFile ? outputFile : L"";
}

bool CConvertTaskOptionsDlg::ParseConfigFile(const std::wstring& path, ConvertConfig& task) {
    return ::ParseConfigFile(path, task);
}

bool CConvertTaskOptionsDlg::SerializeConfigFile(const std::wstring& path, const ConvertConfig& task) {
    return ::SerializeConfigFile(path, task);
}

int CConvertTaskOptionsDlg::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CConvertTaskOptionsDlg::BuildControls() {
    CConvertTaskOptionsDlgP& p = *d;

    // Conversion switches, in the dialog's order.
    auto* convert = Named(new QGroupBox(taskoptions::Text("转换设置", "Conversion Settings"), this), 1054);
    auto* convertGrid = new QGridLayout(convert);
    struct Entry {
        int id;
        QString text;
    };
    const Entry boxes[] = {{1011, taskoptions::Text("只转可见实体", "Visible bodies only")},
                           {1078, taskoptions::Text("只转可见实例", "Visible instances only")},
                           {1003, taskoptions::Text("强制分元", "Force tessellation")},
                           {1141, taskoptions::Text("转换属性", "Convert properties")},
                           {1115, taskoptions::Text("转换自定义视图", "Convert custom views")},
                           {1001, taskoptions::Text("转换PMI", "Convert PMI")},
                           {1121, taskoptions::Text("转换边界线", "Convert border lines")},
                           {1142, taskoptions::Text("转换几何属性", "Convert geometry attributes")},
                           {1083, taskoptions::Text("分散存储", "Distributed storage")},
                           {1144, taskoptions::Text("只转当前实例", "Current instance only")},
                           {1143, taskoptions::Text("转换线集", "Convert line sets")},
                           {1116, taskoptions::Text("转换装配PMI", "Convert assembly PMI")},
                           {1140, taskoptions::Text("线缆分元", "Tessellate cables")},
                           {1082, taskoptions::Text("合并实例", "Merge instances")}};
    p.fieldBoxes.assign(p.fields.size(), nullptr);
    p.paramBoxes.assign(p.params.size(), nullptr);
    int row = 0;
    for (const Entry& b : boxes) {
        auto* box = Named(new QCheckBox(b.text, convert), b.id);
        for (std::size_t i = 0; i < p.fields.size(); ++i)
            if (p.fields[i].id == b.id) p.fieldBoxes[i] = box;
        for (std::size_t i = 0; i < p.params.size(); ++i)
            if (p.params[i].id == b.id) p.paramBoxes[i] = box;
        convertGrid->addWidget(box, row / 3, row % 3);
        ++row;
    }
    p.Box(1003)->setChecked(true);
    p.Box(1115)->setChecked(true);
    p.Box(1082)->hide();
    p.Box(1082)->setEnabled(false);
    connect(p.Box(1144), &QCheckBox::clicked, this, [this] { OnBnClickedCheckConvertcurins(); });

    // LOD and the rest.
    auto* lod =
        Named(new QGroupBox(taskoptions::Text("LOD及其他设置", "LOD and Other Settings"), this), 1063);
    auto* lodGrid = new QGridLayout(lod);
    p.lodChoice =
        Combo(1005, lod,
              {taskoptions::Text("全部输出", "All levels"), taskoptions::Text("0级精度", "Level 0 precision"),
               taskoptions::Text("1级精度", "Level 1 precision")});
    p.maxLod = Combo(1008, lod,
                     {taskoptions::Text("1级精度", "Level 1 precision"),
                      taskoptions::Text("2级精度", "Level 2 precision")});
    p.maxLod->setEnabled(false);
    p.timeout = Named(new QLineEdit(lod), 1065);
    p.fillLod2 = Named(new QCheckBox(taskoptions::Text("分元超时时强制填充LOD2数据",
                                                       "Fill LOD 2 data when tessellation times out"),
                                     lod),
                       1064);
    p.maxBox = Named(new QLineEdit(lod), 1145);
    lodGrid->addWidget(Label(taskoptions::Text("LOD级别：", "LOD level:"), lod, 1006), 0, 0);
    lodGrid->addWidget(p.lodChoice, 0, 1);
    lodGrid->addWidget(Label(taskoptions::Text("最大LOD输出等级：", "Highest LOD level:"), lod, 1007), 1, 0);
    lodGrid->addWidget(p.maxLod, 1, 1);
    lodGrid->addWidget(Label(taskoptions::Text("分元超时：", "Tessellation time-out:"), lod, 1010), 2, 0);
    lodGrid->addWidget(p.timeout, 2, 1);
    lodGrid->addWidget(Label(taskoptions::Text("分钟", "min"), lod, 1013), 2, 2);
    lodGrid->addWidget(p.fillLod2, 3, 0, 1, 3);
    lodGrid->addWidget(Label(taskoptions::Text("最大剔除零件：", "Largest part eliminated:"), lod), 4, 0);
    lodGrid->addWidget(p.maxBox, 4, 1);
    lodGrid->addWidget(Label(taskoptions::Text("毫米", "mm"), lod), 4, 2);
    connect(p.maxBox, &QLineEdit::editingFinished, this, [this] { OnEnKillfocusEditTesmaxboxlength(); });

    // Tolerances of the level and body kind shown.
    auto* tol = Named(new QGroupBox(taskoptions::Text("公差值设置", "Tolerances"), this), 1020);
    auto* tolGrid = new QGridLayout(tol);
    p.level = Combo(1021, tol,
                    {taskoptions::Text("0级精度", "Level 0 precision"),
                     taskoptions::Text("1级精度", "Level 1 precision")});
    p.kind = Combo(1024, tol,
                   {taskoptions::Text("全部", "All"), taskoptions::Text("实体", "Bodies"),
                    taskoptions::Text("平面", "Planes"), taskoptions::Text("线缆", "Cables")});
    tolGrid->addWidget(Label(taskoptions::Text("当前级别：", "Current level:"), tol, 1022), 0, 0);
    tolGrid->addWidget(p.level, 0, 1);
    tolGrid->addWidget(Label(taskoptions::Text("公差类型：", "Tolerance kind:"), tol, 1023), 1, 0);
    tolGrid->addWidget(p.kind, 1, 1);
    const struct {
        int label, edit, unit;
        QString text, unitText;
    } edits[3] = {{1028, 1070, 1030, taskoptions::Text("折线公差：", "Linear tolerance:"),
                   taskoptions::Text("毫米", "mm")},
                  {1031, 1071, 1033, taskoptions::Text("角度公差：", "Angular tolerance:"),
                   taskoptions::Text("度", "°")},
                  {1101, 1102, 1103, taskoptions::Text("剔除零件：", "Part elimination:"),
                   taskoptions::Text("毫米", "mm")}};
    for (int i = 0; i < 3; ++i) {
        p.tolerances[i] = Named(new QLineEdit(tol), edits[i].edit);
        tolGrid->addWidget(Label(edits[i].text, tol, edits[i].label), 2 + i, 0);
        tolGrid->addWidget(p.tolerances[i], 2 + i, 1);
        tolGrid->addWidget(Label(edits[i].unitText, tol, edits[i].unit), 2 + i, 2);
    }
    auto* apply = Named(new QPushButton(taskoptions::Text("应用", "Apply"), tol), 1034);
    auto* special =
        Named(new QPushButton(taskoptions::Text("特殊公差设置", "Special Tolerances"), tol), 1131);
    auto* tolButtons = new QHBoxLayout;
    tolButtons->addStretch(1);
    tolButtons->addWidget(apply);
    tolButtons->addWidget(special);
    tolGrid->addLayout(tolButtons, 5, 0, 1, 3);
    connect(p.kind, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnTolTypeChange(); });
    connect(p.level, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { OnCbnSelchangeComboCurtesslever(); });
    connect(apply, &QPushButton::clicked, this, [this] { OnTolSetApply(); });
    connect(special, &QPushButton::clicked, this, [this] { OnBnClickedButtonSpecialtolset(); });

    // Colour mappings.
    auto* colour = Named(new QGroupBox(taskoptions::Text("颜色匹配", "Colour Matching"), this), 1035);
    const ColorMapLayout colourLayout = {
        {1036, 1043}, {1072, 1073, 1074, 1075, 1076, 1077}, 1117, 1118, 1050, 1119,
        1120,         taskoptions::Text("匹配:", "Match:"), true};
    p.colours = new CColorMapEditor(colourLayout, colour);
    p.colours->SetTask(&m_task);
    auto* colourBox = new QVBoxLayout(colour);
    colourBox->setContentsMargins(2, 2, 2, 2);
    colourBox->addWidget(p.colours);

    // The log.
    auto* log = Named(new QGroupBox(taskoptions::Text("日志设置", "Log Settings"), this), 1055);
    auto* logGrid = new QGridLayout(log);
    const QString modes[3] = {taskoptions::Text("不输出", "No output"),
                              taskoptions::Text("缓存模式", "Buffered"),
                              taskoptions::Text("实时模式", "Immediate")};
    p.logMode.Create(log, 1059, modes);
    p.logMode.Show(1);
    logGrid->addWidget(Label(taskoptions::Text("输出模式：", "Output mode:"), log, 1056), 0, 0);
    for (int i = 0; i < 3; ++i) logGrid->addWidget(p.logMode.Button(i), 0, 1 + i);
    p.logLevel =
        Combo(1062, log,
              {taskoptions::Text("0级日志", "Level 0 log"), taskoptions::Text("1级以下", "Level 1 and below"),
               taskoptions::Text("2级以下", "Level 2 and below")});
    logGrid->addWidget(Label(taskoptions::Text("输出等级：", "Output level:"), log, 1057), 1, 0);
    logGrid->addWidget(p.logLevel, 1, 1, 1, 2);

    // The default task file and the buttons.
    p.defaultPath = Named(new QLineEdit(this), 1080);
    auto* browse = Named(new QPushButton(taskoptions::Text("浏览", "Browse..."), this), 1081);  // no action
    p.update = Named(new QCheckBox(taskoptions::Text("更新", "Update"), this), 1079);
    auto* ok = Named(new QPushButton(taskoptions::Text("确定", "OK"), this), 1);
    auto* cancel = Named(new QPushButton(taskoptions::Text("取消", "Cancel"), this), 2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CConvertTaskOptionsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CConvertTaskOptionsDlg::reject);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(convert);
    left->addWidget(lod);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(tol);
    right->addWidget(colour);
    right->addWidget(log);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label(taskoptions::Text("默认配置文件", "Default configuration file"), this));
    fileRow->addWidget(p.defaultPath, 1);
    fileRow->addWidget(browse);
    fileRow->addWidget(p.update);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(fileRow);
    layout->addLayout(buttonRow);

    // The values shown when no task file can be read.
    {
        const QSignalBlocker quietLevel(p.level);
        const QSignalBlocker quietKind(p.kind);
        p.lodChoice->setCurrentIndex(0);
        p.maxLod->setCurrentIndex(1);
        p.level->setCurrentIndex(-1);
        p.kind->setCurrentIndex(taskoptions::kKindEntity);
        p.logLevel->setCurrentIndex(0);
    }
    ShowNumber(p.timeout, 0.0);
    ShowNumber(p.maxBox, kMaxBoxDefault);  // the parameter's default, a valid length
    ShowTolerances();
}

void CConvertTaskOptionsDlg::OnInitDialog() {
    CConvertTaskOptionsDlgP& p = *d;
    const bool read = ReadTaskFiles();
    p.defaultPath->setText(QString::fromStdWString(m_strDefaultFile));
    if (m_strTaskFile.empty()) {
        // The default file is the only one written.
        p.update->setChecked(true);
        p.update->setEnabled(false);
    }
    taskoptions::AddMissingLevels(m_task);
    std::string utf8;
    if (!m_strInputFile.empty()) {
        kolta::config::WideToUtf8(m_strInputFile.c_str(), utf8);
        m_task.set_strinputfilename(utf8);
    }
    if (!m_strOutputFile.empty()) {
        kolta::config::WideToUtf8(m_strOutputFile.c_str(), utf8);
        m_task.set_stroutputfilename(utf8);
    }
    if (read) initConvertConfig();
}

void CConvertTaskOptionsDlg::initConvertConfig() {
    CConvertTaskOptionsDlgP& p = *d;
    for (std::size_t i = 0; i < p.fields.size(); ++i)
        p.fieldBoxes[i]->setChecked(taskoptions::ReadSwitch(p.fields[i], m_task));
    p.logMode.Show(m_task.ilogtype_default());
    ShowNumber(p.timeout, m_task.dtesstimeout());
    p.logLevel->setCurrentIndex(taskoptions::EntryOf(p.logLevel, m_task.iloglevel_default()));
    p.lodChoice->setCurrentIndex(taskoptions::EntryOf(p.lodChoice, m_task.ilodlevel_default() + 1));
    p.fillLod2->setChecked(m_task.btimeoutfrocefilllod2());

    // The level shown follows the LOD choice, when the task has that level.
    const int choice = m_task.ilodlevel_default() + 1;
    const int count = m_task.lodtolsetting_size();
    int level = -1;
    if ((choice == 0 || choice == 1) && count >= 1)
        level = 0;
    else if (choice == 2 && count >= 2)
        level = 1;
    else if (choice == 3 && count >= 3)
        level = 2;
    {
        const QSignalBlocker quietLevel(p.level);
        const QSignalBlocker quietKind(p.kind);
        p.level->setCurrentIndex(taskoptions::EntryOf(p.level, level));
        p.bodyKind = level >= 0 ? taskoptions::kKindEntity : taskoptions::kKindNone;
        p.kind->setCurrentIndex(p.bodyKind);
    }
    if (level >= 0) ShowTolInfo(taskoptions::EnsureLevel(m_task, level)->mutable_generaltolcfg());

    p.colours->Init();

    using kolta::config::GetOrSeedUserParam;
    p.Box(1116)->setChecked(taskoptions::ReadSwitch(p.params[0], m_task));
    GetOrSeedUserParam(m_task, "Other_PMI_MaxLeaderLength", 10.0);  // kept in the task only
    for (std::size_t i = 1; i < p.params.size(); ++i)
        p.paramBoxes[i]->setChecked(taskoptions::ReadSwitch(p.params[i], m_task));
    ShowNumber(p.maxBox, GetOrSeedUserParam(m_task, kMaxBoxParam, kMaxBoxDefault));
}

int CConvertTaskOptionsDlg::BodyKind() const {
    return d->bodyKind;
}

void CConvertTaskOptionsDlg::ShowTolerances() {
    for (int i = 0; i < 3; ++i) {
        ShowNumber(d->tolerances[i], d->values[i]);
        d->shown[i] = d->values[i];
    }
}

void CConvertTaskOptionsDlg::ShowTolInfo(ToleranceConfig* config) {
    CConvertTaskOptionsDlgP& p = *d;
    if (!config || p.bodyKind < taskoptions::kKindAll) return;
    if (ToleranceParam* param = taskoptions::KindParam(*config, p.bodyKind)) {
        p.values[0] = param->dlinertol();
        p.values[1] = param->dangletol();
        p.values[2] = param->deliminate_minlen();
    } else {
        p.values[0] = p.values[1] = p.values[2] = 0;
    }
    ShowTolerances();
}

void CConvertTaskOptionsDlg::SetTolInfo(ToleranceConfig* config, int kind) {
    CConvertTaskOptionsDlgP& p = *d;
    if (!config || kind < taskoptions::kKindAll) return;
    taskoptions::StoreKind(*config, kind, {p.values[0], p.values[1], p.values[2]});
    std::copy(std::begin(p.values), std::end(p.values), p.shown);
}

ToleranceConfig* CConvertTaskOptionsDlg::ShownLevel() {
    LODToleranceConfig* level = taskoptions::EnsureLevel(m_task, d->level->currentIndex());
    return level ? level->mutable_generaltolcfg() : nullptr;
}

bool CConvertTaskOptionsDlg::ReadTolerances() {
    double values[3];
    for (int i = 0; i < 3; ++i)
        if (!taskoptions::ReadNumber(d->tolerances[i], values[i])) return false;
    std::copy(std::begin(values), std::end(values), d->values);
    return true;
}

void CConvertTaskOptionsDlg::OnTolTypeChange() {
    ReadTolerances();
    d->bodyKind = d->kind->currentIndex();
    ShowTolInfo(ShownLevel());
}

void CConvertTaskOptionsDlg::OnCbnSelchangeComboCurtesslever() {
    ReadTolerances();
    d->bodyKind = taskoptions::kKindEntity;
    {
        const QSignalBlocker quiet(d->kind);
        d->kind->setCurrentIndex(d->bodyKind);
    }
    ShowTolInfo(ShownLevel());
}

void CConvertTaskOptionsDlg::OnTolSetApply() {
    if (ReadTolerances()) SetTolInfo(ShownLevel(), d->bodyKind);
}

void CConvertTaskOptionsDlg::OnBnClickedButtonSpecialtolset() {
    CSpecialModelTolSet editor(m_task, this);
    if (editor.exec() != QDialog::Accepted) return;
    // Every level the editor holds, the ones the task lacked included.
    const ConvertConfig& edited = editor.Task();
    for (int i = 0; i < edited.lodtolsetting_size(); ++i)
        *taskoptions::EnsureLevel(m_task, i)->mutable_specialparttolcfg() =
            edited.lodtolsetting(i).specialparttolcfg();
}

void CConvertTaskOptionsDlg::OnBnClickedCheckConvertcurins() {
    // Converting only the current instance comes with distributed storage.
    if (d->Box(1144)->isChecked()) d->Box(1083)->setChecked(true);
}

void CConvertTaskOptionsDlg::OnEnKillfocusEditTesmaxboxlength() {
    if (d->checkingLength) return;  // the range message takes the focus itself
    d->checkingLength = true;
    double length = 0;
    taskoptions::ReadNumber(d->maxBox, length, kMaxBoxMinimum, std::numeric_limits<double>::max());
    d->checkingLength = false;
}

bool CConvertTaskOptionsDlg::ReadControls() {
    CConvertTaskOptionsDlgP& p = *d;
    double value = 0;
    const QSignalBlocker quiet(p.maxBox);  // no second message from its focus loss
    return taskoptions::ReadNumber(p.timeout, value) &&
           taskoptions::ReadNumber(p.maxBox, value, kMaxBoxMinimum, std::numeric_limits<double>::max()) &&
           p.colours->ReadEdits() && ReadTolerances();
}

void CConvertTaskOptionsDlg::accept() {
    CConvertTaskOptionsDlgP& p = *d;
    if (!ReadControls()) return;
    for (std::size_t i = 0; i < p.fields.size(); ++i)
        taskoptions::StoreSwitch(p.fields[i], m_task, p.fieldBoxes[i]->isChecked());
    m_task.set_ilogtype_default(p.logMode.Stored());
    if (p.maxLod->currentIndex() >= 0) m_task.set_imaxlodlevel(p.maxLod->currentIndex() + 1);
    if (p.logLevel->currentIndex() >= 0) m_task.set_iloglevel_default(p.logLevel->currentIndex());
    if (p.lodChoice->currentIndex() >= 0) m_task.set_ilodlevel_default(p.lodChoice->currentIndex() - 1);
    m_task.set_dtesstimeout(taskoptions::Parsed(p.timeout, m_task.dtesstimeout()));
    m_task.set_btimeoutfrocefilllod2(p.fillLod2->isChecked());
    for (std::size_t i = 0; i < p.params.size(); ++i)
        taskoptions::StoreSwitch(p.params[i], m_task, p.paramBoxes[i]->isChecked());
    setUserParam(m_task, kMaxBoxParam, taskoptions::Parsed(p.maxBox, kMaxBoxDefault));
    // Tolerances typed and not applied are stored as "应用" would store them; untouched ones
    // are left alone (the zeros shown for all kinds are no values).
    if (!std::equal(std::begin(p.values), std::end(p.values), std::begin(p.shown)) &&
        p.level->currentIndex() >= 0)
        SetTolInfo(ShownLevel(), p.bodyKind);

    m_taskFromFile.Clear();
    m_taskFromFile = m_task;
    m_writes.Clear();
    m_writes.Write(m_strTaskFile, m_taskFromFile);
    if (p.update->isChecked()) m_writes.Write(p.defaultPath->text().toStdWString(), m_task);
    if (m_writes.Report()) QDialog::accept();
}
