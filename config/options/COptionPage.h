#pragma once

#include <QString>
#include <cstdint>

#include "CColorButton.h"
#include "CPropertySheetBase.h"
#include "KoltaConfig.pb.h"
#include "KoltaConfigExport.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace kolta {
namespace config {

// The colour of a colour sub-message as a Windows colour value (the low bytes of iR, iG, iB).
template <class Colour>
ColorRef ColorOf(const Colour& c) {
    return MakeColorRef(c.ir(), c.ig(), c.ib());
}
// Marks the components present (their schema defaults when absent), as reading a colour does.
template <class Colour>
void TouchColor(Colour& c) {
    c.set_ir(c.ir());
    c.set_ig(c.ig());
    c.set_ib(c.ib());
}
// Writes the value into iR, iG and iB; iA is left alone.
template <class Colour>
void SetColor(Colour& c, ColorRef value) {
    c.set_ir(RedOf(value));
    c.set_ig(GreenOf(value));
    c.set_ib(BlueOf(value));
}

// Typed user parameters with the page's default when absent.
KOLTACONFIG_API bool BoolParam(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config, const char* name,
                               bool fallback);
KOLTACONFIG_API std::int32_t IntParam(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config, const char* name,
                                      std::int32_t fallback);
// A colour parameter: the fallback when absent or -1.
KOLTACONFIG_API ColorRef ColorParam(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config, const char* name,
                                    ColorRef fallback);
KOLTACONFIG_API void SetColorParam(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config, const char* name,
                                   ColorRef value);

// The integer at the start of a text (leading blanks and a sign allowed), 0 when none.
KOLTACONFIG_API int LeadingInt(const QString& text);
// The number at the start of a text, locale-free; 0 when none.
KOLTACONFIG_API double LeadingNumber(const QString& text);

// The command the applying pages send the view: re-apply the configuration.
constexpr unsigned kCmdReapplyOptions = 321;

}  // namespace config
}  // namespace kolta

// What every option page shares: its bindings to the shared configuration and to the view
// that re-applies it, the controls it makes by id, and the apply steps.
class KOLTACONFIG_API COptionPage : public CPropertyPageBase {
public:
    using KoltaConfig = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

    COptionPage(UINT templateId, const char* templateCaption);

    void Bind(KoltaConfig* config, HWND view) {
        m_pConfig = config;
        m_hView = view;
    }
    KoltaConfig* GetConfig() const { return m_pConfig; }
    HWND GetView() const { return m_hView; }

    // A template text that is never relabelled (UTF-8), in the interface language.
    static const char* TemplateText(const char* chinese, const char* english);

protected:
    // Controls with their template texts (UTF-8), named by id.
    QLabel* MakeLabel(UINT id, const char* text);
    QCheckBox* MakeCheck(UINT id, const char* text);
    QRadioButton* MakeRadio(UINT id, const char* text);
    QPushButton* MakeButton(UINT id, const char* text);
    QComboBox* MakeCombo(UINT id);
    QLineEdit* MakeEdit(UINT id);
    CColorButton* MakeColor(UINT id);

    // The page's form: a heading and rows of a label and a control.
    QGridLayout* Form();
    void AddHeading(QWidget* heading);
    void AddRow(QWidget* label, QWidget* control);
    void AddWide(QWidget* control);

    // Sets a control's text to the cached text of the interface language.
    void Relabel(UINT id, UINT textId);
    static QString CachedText(UINT textId);

    // A user action on the control marks the page modified.
    void NotifyOn(QAbstractButton* button);
    void NotifyOn(QComboBox* combo);
    void NotifyOn(QLineEdit* edit);
    void NotifyOn(CColorButton* button);

    // Sends the view the command 321 (nothing when the page has no view).
    void ReapplyView() const;
    // The end of every apply: the command 321 as asked, the page's own apply, the
    // write-back. The result is the write's.
    enum Reapply { kReapplyNone = 0, kReapplyBefore = 1, kReapplyAfter = 2 };
    bool CompleteApply(int reapply);
    // A combo box's selection from a stored index; an index outside the list selects nothing.
    static void SelectIndex(QComboBox* combo, std::int64_t index);
    // Writes the configuration to the user's file; false after the write-error message.
    bool WriteBack() const;

    KoltaConfig* m_pConfig = nullptr;
    HWND m_hView = nullptr;

private:
    QVBoxLayout* m_layout = nullptr;
    QGridLayout* m_form = nullptr;
};
