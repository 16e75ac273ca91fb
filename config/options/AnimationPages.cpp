// The pages of the category Animation: play and record.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cmath>

#include "KoltaPrompt.h"
#include "KoltaUserParams.h"
#include "OptionPages.h"

using namespace kolta::config;

namespace {

struct Switch {
    UINT check;
    UINT text;  // 0: not relabelled
    const char* key;
    bool fallback;
};

// The play page's switches kept as user parameters, in the order applied.
const Switch kPlaySwitches[] = {
    {1304, 5054, "IsPlayShowHide", true},   {1305, 5055, "IsPlayColor", true},
    {1306, 5056, "IsPlaySound", false},     {1307, 5057, "IsPlayPic", false},
    {1308, 5058, "IsPlayClipPlane", false}, {1309, 5059, "IsPlayCollision", false},
    {1303, 5053, "IsPlayPosRot", true},     {1310, 5060, "IsStopPlayAfterCollision", false},
};

const char kDelayRangeChinese[] = "干涉间隔时间的取值范围为10到5000ms，请重新输入";
const char kDelayRangeEnglish[] =
    "The interference interval time must be between 10 and 5000 ms. Please enter it again.";

}  // namespace

// ---- play ----

CTabPlayPage::CTabPlayPage() : COptionPage(368, "播放") {
    AddHeading(MakeLabel(1300, "播放"));
    AddRow(MakeLabel(1301, "播放速度："), MakeCombo(1350));
    QLineEdit* delay = MakeEdit(1351);
    delay->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), delay));
    delay->installEventFilter(this);
    AddRow(MakeLabel(1311, "干涉间隔时间："), delay);
    AddRow(nullptr, MakeLabel(1312, "毫秒"));
    AddWide(MakeCheck(1310, "干涉后停止播放"));
    AddWide(MakeCheck(1302, "场景"));
    AddWide(MakeCheck(1304, "显隐"));
    AddWide(MakeCheck(1305, "颜色"));
    AddWide(MakeCheck(1306, "声音"));
    AddWide(MakeCheck(1307, "图片"));
    AddWide(MakeCheck(1308, "剖切"));
    AddWide(MakeCheck(1309, "干涉"));
    AddWide(MakeCheck(1303, "位置"));
    AddWide(MakeCheck(1313, TemplateText("清除非动画的剖面", "Clear sections not in the animation")));
    NotifyOn(Control<QComboBox>(1350));
    for (UINT id : {1302u, 1304u, 1305u, 1306u, 1307u, 1308u, 1309u, 1310u, 1313u})
        NotifyOn(Control<QCheckBox>(id));
    NotifyOn(delay);
}

bool CTabPlayPage::OnInitDialog() {
    const std::pair<UINT, UINT> texts[] = {
        {1300, 5050}, {1301, 5051}, {1311, 5061}, {1312, 5062}, {1302, 5052}};
    for (const auto& [control, text] : texts) Relabel(control, text);
    for (const Switch& s : kPlaySwitches) Relabel(s.check, s.text);
    QComboBox* speed = Control<QComboBox>(1350);
    for (const char* item : {"0.50", "1.00", "2.00", "4.00"}) speed->addItem(QString::fromLatin1(item));
    if (!m_pConfig) return true;
    const KoltaConfig& c = *m_pConfig;
    // The item of the speed's whole part: 0.5 "0.50", 1 "1.00", 2 "2.00", 3 and above "4.00".
    const float value = c.fplayspeed();
    int index = -1;
    if (value >= 0.0f && !std::isnan(value)) index = value >= 3.0f ? 3 : static_cast<int>(value);
    speed->setCurrentIndex(index);
    Control<QLineEdit>(1351)->setText(QString::number(IntParam(c, "CollisionDelay", kMinDelay)));
    Control<QCheckBox>(1302)->setChecked(c.bplayscene());
    for (const Switch& s : kPlaySwitches)
        Control<QCheckBox>(s.check)->setChecked(BoolParam(c, s.key, s.fallback));
    Control<QCheckBox>(1313)->setChecked(BoolParam(c, "IsClearClipPlane", true));
    return true;
}

void CTabPlayPage::CheckDelay() {
    QLineEdit* delay = Control<QLineEdit>(1351);
    const int value = LeadingInt(delay->text());
    if (value >= kMinDelay && value <= kMaxDelay) return;
    KoltaMessageBox(QString::fromUtf8(TemplateText(kDelayRangeChinese, kDelayRangeEnglish)).toStdWString(),
                    MB_OK);
    delay->setText(QString::number(kMinDelay));
}

bool CTabPlayPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == Control<QLineEdit>(1351)) CheckDelay();
    return COptionPage::eventFilter(watched, event);
}

bool CTabPlayPage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    KoltaConfig& c = *m_pConfig;
    QComboBox* speed = Control<QComboBox>(1350);
    c.set_fplayspeed(speed->currentIndex() < 0 ? 0.0f
                                               : static_cast<float>(LeadingNumber(speed->currentText())));
    c.set_bplayscene(Control<QCheckBox>(1302)->isChecked());
    for (const Switch& s : kPlaySwitches)
        c.setUserConfigParam(s.key, Control<QCheckBox>(s.check)->isChecked());
    c.setUserConfigParam("CollisionDelay", std::int32_t(LeadingInt(Control<QLineEdit>(1351)->text())));
    c.setUserConfigParam("IsClearClipPlane", Control<QCheckBox>(1313)->isChecked());
    return CompleteApply(kReapplyAfter);
}

// ---- record ----

namespace {

struct StepList {
    UINT combo;
    int step;
    int first;  // the value of the first item
    int count;
};
const StepList kRecordLists[] = {{1250, 5, 10, 9}, {1251, 500, 1000, 7}, {1252, 50, 50, 10}};

// The item of a stored value: a value between two items selects the lower one.
int StepIndex(const StepList& list, std::int32_t value) {
    const std::int64_t index = std::int64_t(value) / list.step - list.first / list.step;
    return index >= 0 && index < list.count ? static_cast<int>(index) : -1;
}

}  // namespace

CTabRecPage::CTabRecPage() : COptionPage(367, "录制") {
    AddHeading(MakeLabel(1200, "录制"));
    AddRow(MakeLabel(1201, "自动关键帧长度："), MakeCombo(1250));
    AddWide(MakeCheck(1204, "自动保存到动画文件"));
    AddRow(MakeLabel(1202, "帧长度："), MakeCombo(1251));
    AddRow(MakeLabel(1203, "动画数量："), MakeCombo(1252));
    for (UINT id : {1202u, 1251u, 1203u, 1252u}) Control<QWidget>(id)->hide();
    for (const StepList& list : kRecordLists) NotifyOn(Control<QComboBox>(list.combo));
    NotifyOn(Control<QCheckBox>(1204));
}

bool CTabRecPage::OnInitDialog() {
    for (UINT i = 0; i <= 4; ++i) Relabel(1200 + i, 5030 + i);
    for (const StepList& list : kRecordLists) {
        QComboBox* combo = Control<QComboBox>(list.combo);
        for (int i = 0; i < list.count; ++i) combo->addItem(QString::number(list.first + i * list.step));
    }
    if (!m_pConfig) return true;
    const KoltaConfig& c = *m_pConfig;
    const std::int32_t values[] = {c.iautokeyframelength(), c.ikeyframetotallength(), c.ianimationcount()};
    for (int i = 0; i < 3; ++i)
        Control<QComboBox>(kRecordLists[i].combo)->setCurrentIndex(StepIndex(kRecordLists[i], values[i]));
    Control<QCheckBox>(1204)->setChecked(BoolParam(c, "IsAutoSave", true));
    return true;
}

bool CTabRecPage::OnApply() {
    if (!m_pConfig) return CPropertyPageBase::OnApply();
    KoltaConfig& c = *m_pConfig;
    auto chosen = [this](UINT id) {
        QComboBox* combo = Control<QComboBox>(id);
        return std::int32_t(combo->currentIndex() < 0 ? 0 : LeadingInt(combo->currentText()));
    };
    c.set_iautokeyframelength(chosen(1250));
    c.set_ikeyframetotallength(chosen(1251));
    c.set_ianimationcount(chosen(1252));
    c.setUserConfigParam("IsAutoSave", Control<QCheckBox>(1204)->isChecked());
    return CompleteApply(kReapplyAfter);
}
