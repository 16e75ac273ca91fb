#include "COptionPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cctype>
#include <charconv>
#include <climits>

#include "CKoltaConfigOption.h"
#include "CMessageTarget.h"
#include "KoltaConfigText.h"
#include "KoltaUserParams.h"

using QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

namespace kolta {
namespace config {

bool BoolParam(const KoltaConfig& config, const char* name, bool fallback) {
    bool value = fallback;
    config.getUserConfigParamValue(name, value);
    return value;
}

std::int32_t IntParam(const KoltaConfig& config, const char* name, std::int32_t fallback) {
    std::int32_t value = fallback;
    config.getUserConfigParamValue(name, value);
    return value;
}

ColorRef ColorParam(const KoltaConfig& config, const char* name, ColorRef fallback) {
    std::int32_t value = -1;
    if (!config.getUserConfigParamValue(name, value) || value == -1) return fallback;
    return static_cast<ColorRef>(value);
}

void SetColorParam(KoltaConfig& config, const char* name, ColorRef value) {
    config.setUserConfigParam(name, static_cast<std::int32_t>(value));
}

namespace {

// The leading run of a text that may form a number, as narrow characters.
std::string LeadingText(const QString& text) {
    const std::string bytes = text.trimmed().toStdString();
    std::size_t i = 0;
    if (i < bytes.size() && bytes[i] == '+') ++i;
    return bytes.substr(i);
}

}  // namespace

int LeadingInt(const QString& text) {
    const std::string s = LeadingText(text);
    long long value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range) return s[0] == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc()) return 0;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double LeadingNumber(const QString& text) {
    const std::string s = LeadingText(text);
    double value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

}  // namespace config
}  // namespace kolta

COptionPage::COptionPage(UINT templateId, const char* templateCaption)
    : CPropertyPageBase(templateId, QString::fromUtf8(templateCaption)) {
    m_layout = new QVBoxLayout(this);
    m_form = new QGridLayout;
    m_form->setColumnStretch(1, 1);
    m_layout->addLayout(m_form);
    m_layout->addStretch(1);
}

namespace {

template <class T>
T* Named(T* widget, UINT id) {
    widget->setObjectName(CPropertyPageBase::ControlName(id));
    return widget;
}

}  // namespace

const char* COptionPage::TemplateText(const char* chinese, const char* english) {
    return kolta::config::GetTextLanguage() == kolta::config::TextLanguage::Chinese ? chinese : english;
}

QLabel* COptionPage::MakeLabel(UINT id, const char* text) {
    return Named(new QLabel(QString::fromUtf8(text), this), id);
}

QCheckBox* COptionPage::MakeCheck(UINT id, const char* text) {
    return Named(new QCheckBox(QString::fromUtf8(text), this), id);
}

QRadioButton* COptionPage::MakeRadio(UINT id, const char* text) {
    return Named(new QRadioButton(QString::fromUtf8(text), this), id);
}

QPushButton* COptionPage::MakeButton(UINT id, const char* text) {
    return Named(new QPushButton(QString::fromUtf8(text), this), id);
}

QComboBox* COptionPage::MakeCombo(UINT id) {
    return Named(new QComboBox(this), id);
}

QLineEdit* COptionPage::MakeEdit(UINT id) {
    return Named(new QLineEdit(this), id);
}

CColorButton* COptionPage::MakeColor(UINT id) {
    return Named(new CColorButton(this), id);
}

QGridLayout* COptionPage::Form() {
    return m_form;
}

void COptionPage::AddHeading(QWidget* heading) {
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    AddWide(heading);
}

void COptionPage::AddRow(QWidget* label, QWidget* control) {
    const int row = m_form->rowCount();
    if (label) m_form->addWidget(label, row, 0);
    if (control) m_form->addWidget(control, row, 1, Qt::AlignLeft);
}

void COptionPage::AddWide(QWidget* control) {
    m_form->addWidget(control, m_form->rowCount(), 0, 1, 2);
}

QString COptionPage::CachedText(UINT textId) {
    return QString::fromStdWString(kolta::config::GetCachedText(textId));
}

void COptionPage::Relabel(UINT id, UINT textId) {
    QWidget* control = Control<QWidget>(id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(CachedText(textId));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(CachedText(textId));
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(CachedText(textId));
}

void COptionPage::NotifyOn(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, [this] { SetModified(); });
}

void COptionPage::NotifyOn(QComboBox* combo) {
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this] { SetModified(); });
}

void COptionPage::NotifyOn(QLineEdit* edit) {
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

void COptionPage::NotifyOn(CColorButton* button) {
    button->SetChosenHandler([this] { SetModified(); });
}

void COptionPage::ReapplyView() const {
    if (m_hView) ::SendMessage(m_hView, WM_COMMAND, MakeWParam(kolta::config::kCmdReapplyOptions, 0), 0);
}

bool COptionPage::WriteBack() const {
    return m_pConfig && kolta::config::WriteBackConfig(m_pConfig);
}

bool COptionPage::CompleteApply(int reapply) {
    if (reapply & kReapplyBefore) ReapplyView();
    CPropertyPageBase::OnApply();
    const bool written = WriteBack();
    if (reapply & kReapplyAfter) ReapplyView();
    return written;
}

void COptionPage::SelectIndex(QComboBox* combo, std::int64_t index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? static_cast<int>(index) : -1);
}
