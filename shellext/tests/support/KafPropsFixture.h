#pragma once

// Fixtures of the KAF properties tests: models with metadata written through ModelCore, the
// entries read back, a fixed save clock, answered prompts and a driver of the page's controls.

#include <QString>
#include <iosfwd>
#include <string>
#include <vector>

#include "CKafMetaDataPage.h"
#include "Mox_DocumentTypes.h"

class QApplication;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kafprops {

struct Entry {
    std::wstring title;
    MoxMetaDataValueTypeEnum type = MoxMetaDataText;
    std::wstring value;
    std::wstring units;
    bool operator==(const Entry& o) const {
        return title == o.title && type == o.type && value == o.value && units == o.units;
    }
};
std::ostream& operator<<(std::ostream& out, const Entry& e);

// Three entries of three types, one of them with units.
std::vector<Entry> ThreeEntries();

// An assembly holding `entries`, with a placed part that has a body and an entry of its own,
// saved through ModelCore as one file in the form a stored file keeps; `password` protects it.
bool WriteModel(const std::string& path, const std::vector<Entry>& entries,
                const std::wstring& password = L"");
// The entries of the first top prototype as ModelCore reads them; false when it does not load.
bool ReadEntries(const std::string& path, std::vector<Entry>& out);
// The part's own entries, which the page never touches.
bool ReadPartEntries(const std::string& path, std::vector<Entry>& out);

// Empty for anything but a regular file.
std::vector<unsigned char> FileBytes(const std::string& path);

// Saves stamp one fixed time while it lives, so that two saves of one model match byte for byte.
class FixedSaveClock {
public:
    FixedSaveClock();
    ~FixedSaveClock();
};

// Prompts are recorded instead of shown while it lives.
class PromptRecorder {
public:
    PromptRecorder();
    ~PromptRecorder();
    const std::vector<QString>& Messages() const;
    void Clear();
};

// The offscreen application the widget tests run in, Chinese texts.
QApplication& OffscreenApp();

// The page's controls by their ids, and the user's gestures on them.
class PageDriver {
public:
    explicit PageDriver(CKafMetaDataPage& page);

    QLineEdit* Name() const;
    QComboBox* Type() const;
    QLineEdit* Value() const;
    QComboBox* YesNo() const;
    QLineEdit* Units() const;
    QTableWidget* List() const;
    QPushButton* AddModify() const;
    QPushButton* Delete() const;
    QLabel* Control(CKafMetaDataPage::ControlId id) const;
    // Shown on the page (the page itself need not be on screen).
    static bool Shown(const QWidget* w);
    // A button's text without its mnemonic mark.
    static QString Text(const QPushButton* button);

    void ClickRow(int row);
    void ClickBelowRows();
    void TypeInto(QLineEdit* edit, const QString& text);  // replaces the text, key by key
    void ChooseType(const QString& typeText);             // as the user picks it from the list
    void ChooseYesNo(const QString& text);
    // Fills the fields and presses button 320.
    void Submit(const QString& name, const QString& typeText, const QString& value, const QString& units);

private:
    CKafMetaDataPage& m_page;
};

}  // namespace kafprops

// Readable texts in the tests' failure messages.
void PrintTo(const QString& text, std::ostream* out);
