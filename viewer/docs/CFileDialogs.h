#pragma once

#include <QFileDialog>
#include <QStringList>
#include <filesystem>

#include "CModelSaver.h"
#include "ConvertOptions.h"
#include "KoltaFileFilters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTreeWidget;
class QWidget;

// The open dialog of File > Open with the conversion settings below the file list. The
// settings are read from the conversion-task file when it is made and updated from the controls
// when it closes; the caller writes them back with SaveConvertConfig after OK.
class CFileOpenDlg : public QFileDialog {
public:
    CFileOpenDlg(const QString& filter, const std::filesystem::path& taskPath, QWidget* parent = nullptr);

    // Writes the settings over the conversion-task file; nothing when that file does not exist.
    bool SaveConvertConfig() const;
    const QUORIXSOFT::KA::TASK::ConvertConfig& GetConvertConfig() const { return m_task; }
    // The controls' state, and setting it (what initialisation does from the task).
    ConvertOptions GetOptions() const;
    void SetOptions(const ConvertOptions& options);
    // 0 the content group, 1 the precision group.
    void ShowGroup(int group);
    void OnSliderMoved(int position);

    void done(int result) override;

private:
    void EnableByMode();

    std::filesystem::path m_taskPath;
    QUORIXSOFT::KA::TASK::ConvertConfig m_task;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_precision = nullptr;
    QCheckBox *m_pmi, *m_points, *m_preview, *m_props, *m_display, *m_lines, *m_hidden;
    QRadioButton *m_relative, *m_absolute;
    QSlider* m_slider;
    QLabel *m_scale[3], *m_chordUnit, *m_angleUnit;
    QCheckBox *m_useChord, *m_useAngle;
    QLineEdit *m_chord, *m_angle;
};

// The save dialog of Save As: distributed storage and compression for KAF files, binary or
// text for STL files. Saving over a file asks nothing.
class CFileDialogSaveAs : public QFileDialog {
public:
    CFileDialogSaveAs(const QString& defaultName, const QString& filter, QWidget* parent = nullptr);

    bool GetDistributed() const { return m_distributed; }
    int GetCompressionIndex() const { return m_compression; }
    int GetStlFormatIndex() const { return m_stlFormat; }
    bool GetKafMode() const { return m_kafMode; }
    QString GetPathName() const;
    // What choosing the file type of that index does (2 is the STL filter).
    void OnTypeChange(int index);

private:
    QWidget* m_kafPanel = nullptr;
    QWidget* m_stlPanel = nullptr;
    bool m_distributed = false;
    int m_compression = 0;
    int m_stlFormat = 0;
    bool m_kafMode = true;
};

// Runs the Save As dialog (title "Save As...", the KAF and STL filters) in the folder (when
// empty: the user's home) and fills the choice; false when it was not closed with OK. While it
// is up the document is the user's (ScopedUserQuestion).
bool RunSaveAsDialog(const std::wstring& defaultName, SaveAsChoice& choice, QWidget* parent = nullptr,
                     const std::wstring& folder = std::wstring());

// Where a file dialog starts: the remembered folder (where the user last opened or saved) while
// it exists, else the folder of the file given (the document's), else the user's home. Never
// the folder another dialog last showed.
QString FileDialogFolder(const std::filesystem::path& remembered, const std::wstring& besideFile);
