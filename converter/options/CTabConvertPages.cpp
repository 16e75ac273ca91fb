#include "CTabConvertPages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <algorithm>

#include "KoltaUserParams.h"
#include "TaskOptionsText.h"

using QUORIXSOFT::KA::TASK::ConvertConfig;
using QUORIXSOFT::KA::TASK::UserConfig;

namespace {

using taskoptions::ParamSwitch;

// Fields in the order they are stored, then the parameters in the order they are read.
std::vector<ConvertSwitch> AdvancedSwitches() {
    return {
        KOLTA_TASK_FIELD(1201, bconvert_onlyvisiblenode, false),
        KOLTA_TASK_FIELD(1202, bconvert_onlyvisibleinstance, false),
        KOLTA_TASK_FIELD(1206, bconvert_pmi, false),
        KOLTA_TASK_FIELD(1203, bforcetess, false),
        KOLTA_TASK_FIELD(1209, bdistributekaf, false),
        KOLTA_TASK_FIELD(1205, bconvert_modeldisplay, false),
        KOLTA_TASK_FIELD(1210, bconvert_onlycurrentlevel, false),
        ParamSwitch(1212, "General_PMI_ConvertAssembly", 1),
        ParamSwitch(1207, "General_ConvertBorderline", 1),
        ParamSwitch(1213, "Other_Body_CableTol", 0),
        ParamSwitch(1204, "General_ConvertProperty", 0),
        ParamSwitch(1208, "General_Body_ConvertGeoAttribute", 0),
        ParamSwitch(1211, "General_Body_ConvertLineSet", 0),
        ParamSwitch(1214, "General_Node_ConvertFeature", 1),
        ParamSwitch(1220, "General_Node_ConvertLayer", 0),
        ParamSwitch(1221, "General_Node_SavePreview", 0),
        ParamSwitch(1222, "General_Node_OutputSnapshot", 0),
        ParamSwitch(1290, "General_Node_OutputPointSet", 0),
    };
}

std::vector<ConvertSwitch> GeneralSwitches() {
    return {
        KOLTA_TASK_FIELD(1211, bconvert_pmi, false),
        ParamSwitch(1220, "General_Node_OutputPointSet", 0),
        ParamSwitch(1293, "General_Node_SavePreview", 0),
        ParamSwitch(1294, "General_ConvertProperty", 0),
        KOLTA_TASK_FIELD(1295, bconvert_modeldisplay, false),
        ParamSwitch(1296, "General_Body_ConvertLineSet", 0),
        KOLTA_TASK_FIELD(1297, bconvert_onlyvisiblenode, true),
    };
}

}  // namespace

namespace taskoptions {

ConvertSwitch ParamSwitch(int id, const char* name, int fallback) {
    return {id, nullptr, nullptr, name, fallback, false};
}

bool ReadTaskFlag(ConvertConfig& task, const char* name, int fallback) {
    const UserConfig* entry = getUserParam(task, name);
    if (!entry || !(entry->has_int32value() || entry->has_boolvalue())) {
        setUserParam(task, name, std::int32_t(fallback));
        return fallback != 0;
    }
    if (entry->valuetype() == UserConfig::emBool && entry->has_boolvalue()) return entry->boolvalue();
    if (entry->has_int32value()) return entry->int32value() != 0;
    return entry->boolvalue();
}

void StoreTaskFlag(ConvertConfig& task, const char* name, bool on) {
    UserConfig* entry = getUserParam(task, name);
    if (!entry) {
        setUserParam(task, name, std::int32_t(on ? 1 : 0));
        return;
    }
    const bool asBool = entry->valuetype() == UserConfig::emBool;
    if (asBool || entry->has_boolvalue()) entry->set_boolvalue(on);
    if (!asBool || entry->has_int32value()) entry->set_int32value(on ? 1 : 0);
}

bool ReadSwitch(const ConvertSwitch& s, ConvertConfig& task) {
    if (s.param) return ReadTaskFlag(task, s.param, s.fallback);
    return s.get(task) != s.inverted;
}

void StoreSwitch(const ConvertSwitch& s, ConvertConfig& task, bool on) {
    if (s.param)
        StoreTaskFlag(task, s.param, on);
    else
        s.set(task, on != s.inverted);
}

}  // namespace taskoptions

CConvertSwitchPage::CConvertSwitchPage(int dialogId, const QString& caption,
                                       std::vector<ConvertSwitch> switches)
    : CTaskPropertyPage(dialogId, caption),
      m_switches(std::move(switches)),
      m_boxes(m_switches.size(), nullptr) {}

QCheckBox* CConvertSwitchPage::Box(int id) const {
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        if (m_switches[i].id == id) return m_boxes[i];
    return nullptr;
}

void CConvertSwitchPage::AddBox(int id, const QString& text) {
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        if (m_switches[i].id == id) m_boxes[i] = taskoptions::Named(new QCheckBox(text, this), id);
}

void CConvertSwitchPage::ReadTask() {
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        m_boxes[i]->setChecked(taskoptions::ReadSwitch(m_switches[i], *m_pTask));
}

void CConvertSwitchPage::StoreControls() {
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        taskoptions::StoreSwitch(m_switches[i], *m_pTask, m_boxes[i]->isChecked());
}

CTabConvertPage::CTabConvertPage()
    : CConvertSwitchPage(1008, taskoptions::Text("转换设置", "Conversion Settings"), AdvancedSwitches()) {}

void CTabConvertPage::BuildControls() {
    using taskoptions::Text;
    setWindowTitle(Text(2000));
    struct Entry {
        int id;
        unsigned text;
    };
    // In the order of the dialog's controls.
    const Entry boxes[] = {{1201, 2001}, {1202, 2002}, {1203, 2003}, {1204, 2004}, {1205, 2005},
                           {1206, 2006}, {1207, 2007}, {1208, 2008}, {1209, 2009}, {1210, 2010},
                           {1211, 2011}, {1212, 2012}, {1213, 2013}, {1214, 2014}, {1220, 2090},
                           {1221, 2091}, {1222, 2092}, {1290, 2098}};
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const Entry& b : boxes) {
        AddBox(b.id, Text(b.text));
        grid->addWidget(Box(b.id), row / 2, row % 2);
        ++row;
    }
    grid->setRowStretch(grid->rowCount(), 1);

    // Converting only the current instance always comes with distributed storage.
    QCheckBox* distribute = Box(1209);
    QCheckBox* currentOnly = Box(1210);
    connect(currentOnly, &QCheckBox::clicked, this, [distribute](bool on) {
        if (on) distribute->setChecked(true);
    });
    connect(distribute, &QCheckBox::clicked, this, [currentOnly](bool on) {
        if (!on) currentOnly->setChecked(false);
    });
}

CTabConvertGeneralPage::CTabConvertGeneralPage()
    : CConvertSwitchPage(1147, taskoptions::Text("转换", "Conversion"), GeneralSwitches()) {}

void CTabConvertGeneralPage::BuildControls() {
    auto* group = taskoptions::Named(new QGroupBox(taskoptions::Text("转换内容", "Content"), this), 1292);
    auto* grid = new QGridLayout(group);
    struct Entry {
        int id;
        QString text;
    };
    const Entry boxes[] = {{1211, taskoptions::Text("PMI信息", "PMI")},
                           {1220, taskoptions::Text("空间点", "Spatial points")},
                           {1293, taskoptions::Text("缩略图", "Thumbnail")},
                           {1294, taskoptions::Text("模型属性", "Model properties")},
                           {1295, taskoptions::Text("视图信息", "Views")},
                           {1296, taskoptions::Text("空间线", "Spatial lines")},
                           {1297, taskoptions::Text("隐藏的对象", "Hidden objects")}};
    int row = 0;
    for (const Entry& b : boxes) {
        AddBox(b.id, b.text);
        grid->addWidget(Box(b.id), row / 2, row % 2);
        ++row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
}
