#pragma once

#include <memory>
#include <string>

#include "CTaskDialog.h"
#include "KAFconvert.pb.h"
#include "TaskOptionsDlgExport.h"

struct CConvertTaskOptionsDlgP;

// The one-window editor of a conversion task: conversion switches, LOD choice, tolerances,
// colour mappings and the log, with the special-part editor behind a button. The caller names
// its task file and the input and output files, then runs the dialog; OK writes the caller's
// task file and, when "更新" is ticked, the default task file (always when the caller names no
// task file). Cancel writes nothing.
class TASKOPTIONSDLG_API CConvertTaskOptionsDlg : public CTaskDialog {
public:
    using ToleranceConfig = QUORIXSOFT::KA::TASK::ToleranceConfig;
    enum { kDialogId = 1000 };

    explicit CConvertTaskOptionsDlg(QWidget* parent = nullptr);
    ~CConvertTaskOptionsDlg() override;

    // The caller's task file, the input file and the output file (each may be null or empty),
    // copied; before the dialog is shown.
    void SetUserConfigInfo(const wchar_t* taskFile, const wchar_t* inputFile, const wchar_t* outputFile);
    // The task files of every editor (see TaskFile.h).
    static bool ParseConfigFile(const std::wstring& path, ConvertConfig& task);
    static bool SerializeConfigFile(const std::wstring& path, const ConvertConfig& task);
    // Runs the dialog modally: 1 after OK, 2 after Cancel.
    int DoModal();

    // Fills the controls from the working task; missing user parameters are added to it.
    void initConvertConfig();
    // The tolerances of the chosen body kind into the edits (0, 0, 0 for all kinds).
    void ShowTolInfo(ToleranceConfig* config);
    // The edits into one body kind, or into entity, quilt and cable for all kinds.
    void SetTolInfo(ToleranceConfig* config, int kind);
    int BodyKind() const;

    // Handlers of the controls.
    void OnTolTypeChange();
    void OnCbnSelchangeComboCurtesslever();
    void OnTolSetApply();
    void OnBnClickedButtonSpecialtolset();
    void OnBnClickedCheckConvertcurins();
    void OnEnKillfocusEditTesmaxboxlength();

    // OK: values out of their ranges are refused with a message and nothing is stored; the
    // tolerances shown are stored as "应用" would; a file that cannot be written is reported,
    // and the dialog stays open.
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void BuildControls();
    bool ReadControls();
    bool ReadTolerances();
    void ShowTolerances();
    ToleranceConfig* ShownLevel();

    std::unique_ptr<CConvertTaskOptionsDlgP> d;
    std::wstring m_strInputFile;
    std::wstring m_strOutputFile;
};
