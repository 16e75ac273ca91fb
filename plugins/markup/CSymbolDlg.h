#pragma once

// The note text dialog: the lines of a note and its leader, frame and screen behaviour. Modeless
// while a note is written (it posts its results to the owning command), modal while an existing
// note's text is edited (it rewrites the note's texts itself).

#include <QColor>
#include <QDialog>
#include <QStringList>

class CBaseCmdObj;
class Mox_PMI;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class CSymbolDlg : public QDialog {
public:
    // Update types the dialog posts to its command.
    enum : int { SYMBOL_CANCEL = 0, SYMBOL_TAKE = 3 };

    CSymbolDlg(QWidget* parent, CBaseCmdObj* owner, int edit);
    ~CSymbolDlg() override;

    // The note being edited (edit mode); set before the dialog is shown.
    void SetPMI(Mox_PMI* pmi) { m_pPMI = pmi; }
    // Windows colour values; -1 keeps the button's own.
    void SetColours(int back, int frame);
    // Clears the lines and the text box and sets the flags and labels of a new or edited note.
    void Prepare();

    const QStringList& Lines() const { return m_lines; }
    bool Leader() const { return m_nLeader != 0; }
    bool Parallel() const { return m_nParallel != 0; }
    bool Fixed() const { return m_nFixed != 0; }
    bool Frame() const { return m_nFrame != 0; }
    bool Stub() const { return m_nStub != 0; }
    int BackColour() const { return m_nBackColour; }
    int FrameColour() const { return m_nFrameColour; }

    // The typed text split into note lines: trailing empty lines dropped, an empty line as "\r\n";
    // empty when the text is blank.
    static QStringList SplitLines(const QString& text);
    // The text colour that stays readable on a colour button of that colour.
    static QColor TextColourOn(const QColor& background);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onOk();
    void onLeader(bool on);
    void onParallel(bool on);
    void onFixed(bool on);
    void onFrameOrStub();
    void chooseColour(QPushButton* button, int& colour);
    void showColour(QPushButton* button, int colour);
    void fillFromPMI();
    void writeTexts(const QStringList& lines);

    CBaseCmdObj* m_pOwner;
    int m_nEdit;
    Mox_PMI* m_pPMI = nullptr;
    QStringList m_lines;
    int m_nLeader = 1, m_nParallel = 1, m_nFixed = 0, m_nFrame = 1, m_nStub = 1;
    int m_nBackColour = -1, m_nFrameColour = -1;
    QPlainTextEdit* m_pText;
    QCheckBox *m_pLeader, *m_pParallel, *m_pFixed, *m_pFrame, *m_pStub;
    QPushButton *m_pBack, *m_pLine, *m_pOk, *m_pCancel;
};
