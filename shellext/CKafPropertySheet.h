#pragma once

// The properties dialog of one KAF file: the metadata page on its tab, with OK, Cancel and
// Apply. OK and Apply write the file when the page has changes; Cancel leaves it as it was
// since the last Apply.

#include <QDialog>
#include <string>

class CKafMetaDataPage;
class QPushButton;

class CKafPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CKafPropertySheet(const std::string& kafPath, QWidget* parent = nullptr);

    CKafMetaDataPage* Page() const { return m_page; }
    QPushButton* ApplyButton() const { return m_apply; }

    void accept() override;

private:
    bool ApplyChanges();

    CKafMetaDataPage* m_page = nullptr;
    QPushButton* m_apply = nullptr;
};
