#pragma once

// The metadata page: the named properties of a KAF file's first top prototype in a list, with
// fields to add, modify and delete entries. Changes stay in the page's own document until
// Apply writes the whole document back to the file.

#include <QWidget>
#include <memory>
#include <string>

#include "KafPropertyTexts.h"

struct CKafMetaDataPageP;

class CKafMetaDataPage : public QWidget {
    Q_OBJECT
public:
    // Control ids; the controls carry them as object names ("ctl324").
    enum ControlId {
        IDC_NAME_LABEL = 310,
        IDC_TYPE_LABEL = 311,
        IDC_TYPE = 313,
        IDC_VALUE_LABEL = 314,
        IDC_LIST_LABEL = 316,
        IDC_UNITS_LABEL = 317,
        IDC_LIST = 319,
        IDC_ADD_MODIFY = 320,
        IDC_DELETE = 321,
        IDC_VALUE = 322,
        IDC_UNITS = 323,
        IDC_NAME = 324,
        IDC_YES_NO = 325,
    };
    static QString ControlName(ControlId id);

    // Loads the file (UTF-8 path) alone, without the files its assembly refers to.
    explicit CKafMetaDataPage(const std::string& kafPath, QWidget* parent = nullptr);
    ~CKafMetaDataPage() override;

    // A top prototype was loaded and the file can be written: the entries can be edited.
    bool IsEditable() const;
    // Why the page shows nothing or cannot edit; empty when all is well.
    QString Problem() const;
    // Edits not yet applied.
    bool IsChanged() const;
    // Writes the document back to its file (temporary file and rename). False, with the reason
    // shown and the edits kept, when it could not be written.
    bool Apply();

signals:
    // An entry was added, modified or deleted.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void Load(const std::string& kafPath);
    // The document and its first top prototype; false, with the reason, when there is none.
    bool LoadDocument(const std::string& kafPath, KafText& problem);
    void FillList();
    void OnListClicked(int row);
    void OnTypeChosen();
    void OnNameChanged();
    void OnAddModify();
    void OnDelete();
    void ClearFields();
    void ShowYesNo(bool yesNo);
    void MarkChanged();

    std::unique_ptr<CKafMetaDataPageP> d;
};
