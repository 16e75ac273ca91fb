#pragma once

// The dialog of CExportCmd. Its controls carry the numbers of the dialog template as object
// names: 3031 path, 3032 browse, 3033 compressor, 3034 frame rate, 3035 width, 3036 height,
// 3040 first frame, 3041 last frame, 3042 quality label, 3047 quality slider, 3049 sound,
// 3051 export, 3037/3044/3045 the arrows of rate, first and last frame; "progress" is the bar
// that shows how far an export has come.

#include <QDialog>
#include <memory>
#include <string>

#include "AssemblyOpsExport.h"
#include "HIOManager.h"
#include "PlatformTypes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class View3DInventorViewer;

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

class ASSEMBLYOPS_API CExportDialog : public QDialog {
public:
    // Arrow ids.
    static constexpr UINT kRateSpin = 3037;
    static constexpr UINT kFirstSpin = 3044;
    static constexpr UINT kLastSpin = 3045;

    // modelFile names the default video when the animation has no file of its own.
    CExportDialog(QWidget* parent, HWND commandWindow, View3DInventorViewer* viewer,
                  const std::wstring& modelFile);
    ~CExportDialog() override;

    // The behaviour manager the handlers work on, refreshed from the animation API.
    static NS_AnimEngine::HBhvBehaviorManager* CurrentManager();

    // The animation library's "avi" output handler, null when there is none.
    NS_AnimEngine::HIOUtilityAVI* Writer() const { return m_writer; }
    const NS_AnimEngine::HOutputHandlerOptions& Options() const { return m_options; }

    // Handlers, as the controls call them.
    void OnCompressorChanged();
    void OnQualityReleased();
    void OnBrowse();
    // up is the delta -1, down +1.
    void OnSpin(UINT spin, int delta);
    void OnFirstFrameLeft();
    void OnLastFrameLeft();
    void OnSound();
    void OnExport();
    void reject() override;

    // Exporting: the main window and the controls disabled, the progress bar shown; false
    // brings back the idle state.
    void SetExporting(bool exporting);
    // How far the export has come, by the tick of the frame being written.
    void ShowProgress(float tick);

    QComboBox* Compressor() const { return m_compressor; }
    QLineEdit* PathEdit() const { return m_path; }
    QLineEdit* RateEdit() const { return m_rate; }
    QLineEdit* FirstEdit() const { return m_first; }
    QLineEdit* LastEdit() const { return m_last; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }
    QSlider* Quality() const { return m_quality; }
    QLabel* QualityLabel() const { return m_qualityLabel; }
    QCheckBox* Sound() const { return m_sound; }
    // The size the video will have: the width and height asked for, fitted to the view's shape.
    QLabel* WrittenSize() const { return m_writtenSize; }
    // Whether Cancel stopped the export that ran last.
    bool WasCancelled() const { return m_cancelled; }
    QPushButton* ExportButton() const { return m_export; }
    QProgressBar* Progress() const { return m_progress; }

    // The proposed video file for an animation file or, without one, the model file: the
    // name without its extension (and one more when the rest still holds a '.') and ".avi".
    static std::wstring DefaultVideoPath(const std::wstring& animationFile, const std::wstring& modelFile);
    // The video size for the wanted size on a view of that aspect (width / height): the side
    // that is too long shortened to the view's shape, the width then raised to a multiple of 4.
    static void FitToView(double aspect, int& width, int& height);
    // Shows the size of the video the width and height give in the view as it is.
    void ShowWrittenSize();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Initialise(const std::wstring& modelFile);
    void Build();
    void EnableControls(bool on);
    void FinishCommand();

    QComboBox* m_compressor = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_rate = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QSlider* m_quality = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QCheckBox* m_sound = nullptr;
    QLabel* m_writtenSize = nullptr;
    bool m_cancelled = false;
    QPushButton* m_browse = nullptr;
    QPushButton* m_export = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_spins[3] = {};
    NS_AnimEngine::HIOUtilityAVI* m_writer = nullptr;
    NS_AnimEngine::HOutputHandlerOptions m_options;
    std::unique_ptr<NS_AnimEngine::HOutputRange> m_range;  // made on the first export
    View3DInventorViewer* m_viewer = nullptr;
    HWND m_commandWindow = nullptr;
};
