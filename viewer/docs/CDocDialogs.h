#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QPlainTextEdit;

// The statistics dialog: a read-only text that its caller prepares.
class CDispCountDlg : public QDialog {
public:
    explicit CDispCountDlg(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString GetText() const;

private:
    QPlainTextEdit* m_text = nullptr;
};

// The warning before a large model on a machine with little video memory. OK stores the state
// of its "do not remind" box (ticked at start) in the flag; closing otherwise leaves it alone.
class CMessageDlg : public QDialog {
public:
    explicit CMessageDlg(int& doNotRemind, QWidget* parent = nullptr);
    void accept() override;
    QCheckBox* RemindBox() const { return m_box; }

private:
    int& m_doNotRemind;
    QCheckBox* m_box = nullptr;
};
