#include "CExportDialog.h"

#include <Inventor/SbViewportRegion.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "AssemblyOpsCmd.h"
#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "HAviWriter.h"
#include "HBhvBehaviorManager.h"
#include "KoltaPrompt.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HAviWriter;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HIOManager;
using NS_AnimEngine::HIOUtilityAVI;
using NS_AnimEngine::HOutputRange;

namespace {

// The compressor list's entries, in the interface language.
QString CinepakEntry() {
    return Text("默认压缩", "Default compression");
}

QString UncompressedEntry() {
    return Text("全帧（未压缩）", "Full frames (uncompressed)");
}
constexpr int kProgressSteps = 1000;

// The behaviour manager the dialog's handlers work on.
HBhvBehaviorManager* s_manager = nullptr;

HBhvBehaviorManager* Refresh() {
    s_manager = CAnimationAPI::GetInstance()->GetCurBehaviorManager();
    return s_manager;
}

int Number(const QLineEdit* edit) {
    return edit->text().trimmed().toInt();
}

void SetNumber(QLineEdit* edit, int value) {
    edit->setText(QString::asprintf("%d", value));
}

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The play range when one is set, else 0 and the last tick without sounds, or with them when
// the video is to run on to their end.
void Bounds(const HBhvBehaviorManager& manager, bool withSounds, int& lower, int& upper) {
    lower = manager.m_bPlayRange ? int(manager.m_fRangeStart) : 0;
    upper = manager.m_bPlayRange ? int(manager.m_fRangeEnd)
            : withSounds         ? manager.GetLastTick()
                                 : manager.GetLastTickUnIncludeSound();
}

}  // namespace

CExportDialog::CExportDialog(QWidget* parent, HWND commandWindow, View3DInventorViewer* viewer,
                             const std::wstring& modelFile)
    : QDialog(parent), m_viewer(viewer), m_commandWindow(commandWindow) {
    HIOManager* io = HIOManager::GetCurrentHIOManager();
    m_writer = dynamic_cast<HIOUtilityAVI*>(io ? io->GetOutputHandler("avi") : nullptr);
    m_options.m_Codec.fourcc = NS_AnimEngine::kFourCCUncompressed;
    Build();
    Initialise(modelFile);
}

CExportDialog::~CExportDialog() = default;

HBhvBehaviorManager* CExportDialog::CurrentManager() {
    return s_manager;
}

void CExportDialog::Build() {
    setWindowTitle(Text("导出", "Export Video"));
    m_path = Edit(this, "3031");
    m_browse = new QPushButton(Text("浏览", "Browse..."), this);
    m_browse->setObjectName(QStringLiteral("3032"));
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    m_compressor = new QComboBox(this);
    m_compressor->setObjectName(QStringLiteral("3033"));
    connect(m_compressor, QOverload<int>::of(&QComboBox::activated), this, [this] { OnCompressorChanged(); });
    m_quality = new QSlider(Qt::Horizontal, this);
    m_quality->setObjectName(QStringLiteral("3047"));
    connect(m_quality, &QSlider::sliderReleased, this, [this] { OnQualityReleased(); });
    m_qualityLabel = new QLabel(this);
    m_qualityLabel->setObjectName(QStringLiteral("3042"));
    auto* file = new QGroupBox(Text("文件", "File"), this);
    auto* fileGrid = new QGridLayout(file);
    fileGrid->addWidget(new QLabel(Text("保存至文件：", "Save to file:"), file), 0, 0);
    fileGrid->addWidget(m_path, 0, 1);
    fileGrid->addWidget(m_browse, 0, 2);
    fileGrid->addWidget(new QLabel(Text("压缩程序：", "Compressor:"), file), 1, 0);
    fileGrid->addWidget(m_compressor, 1, 1);
    fileGrid->addWidget(m_quality, 2, 1);
    fileGrid->addWidget(m_qualityLabel, 2, 2);

    m_first = Edit(this, "3040");
    m_last = Edit(this, "3041");
    m_rate = Edit(this, "3034");
    connect(m_first, &QLineEdit::editingFinished, this, [this] {
        if (!m_first->hasFocus()) OnFirstFrameLeft();
    });
    connect(m_last, &QLineEdit::editingFinished, this, [this] {
        if (!m_last->hasFocus()) OnLastFrameLeft();
    });
    auto spin = [this](UINT id) {
        return assemblyops::UpDownArrows(this, QByteArray::number(id).constData(),
                                         [this, id](int delta) { OnSpin(id, delta); });
    };
    m_spins[0] = spin(kFirstSpin);
    m_spins[1] = spin(kLastSpin);
    m_spins[2] = spin(kRateSpin);
    auto* settings = new QGroupBox(Text("设置", "Settings"), this);
    auto* settingsGrid = new QGridLayout(settings);
    const std::pair<QString, QLineEdit*> rows[] = {{Text("起始帧：", "First frame:"), m_first},
                                                   {Text("结束帧：", "Last frame:"), m_last},
                                                   {Text("视频帧率：", "Frame rate:"), m_rate}};
    for (int i = 0; i < 3; ++i) {
        settingsGrid->addWidget(new QLabel(rows[i].first, settings), i, 0);
        settingsGrid->addWidget(rows[i].second, i, 1);
        settingsGrid->addWidget(m_spins[i], i, 2);
    }

    m_width = Edit(this, "3035");
    m_height = Edit(this, "3036");
    auto* size = new QGroupBox(Text("窗口大小", "Frame size"), this);
    size->setObjectName(QStringLiteral("3046"));
    auto* sizeGrid = new QGridLayout(size);
    sizeGrid->addWidget(new QLabel(Text("宽度：", "Width:"), size), 0, 0);
    sizeGrid->addWidget(m_width, 0, 1);
    sizeGrid->addWidget(new QLabel(Text("高度：", "Height:"), size), 1, 0);
    sizeGrid->addWidget(m_height, 1, 1);
    // The frames take the view's shape: the size they will have is shown under the fields.
    m_writtenSize = new QLabel(size);
    m_writtenSize->setObjectName(QStringLiteral("writtenSize"));
    sizeGrid->addWidget(m_writtenSize, 2, 0, 1, 2);
    for (QLineEdit* edit : {m_width, m_height})
        connect(edit, &QLineEdit::textChanged, this, [this] { ShowWrittenSize(); });

    // Videos have no sound track: the box runs the video on to the end of the sounds.
    m_sound = new QCheckBox(Text("导出声音", "Run on to the end of the sounds"), this);
    m_sound->setObjectName(QStringLiteral("3049"));
    m_sound->setToolTip(Text("结束帧设为声音结束的帧。视频不含声音轨道。",
                             "Sets the last frame to the end of the sounds. Videos are written "
                             "without a sound track."));
    connect(m_sound, &QCheckBox::clicked, this, [this] { OnSound(); });
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->hide();
    m_export = new QPushButton(Text("导出", "Export"), this);
    m_export->setObjectName(QStringLiteral("3051"));
    m_export->setDefault(true);
    connect(m_export, &QPushButton::clicked, this, [this] { OnExport(); });
    auto* cancel = new QPushButton(Text("取消", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* middle = new QHBoxLayout;
    middle->addWidget(settings);
    middle->addWidget(size);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_sound);
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addLayout(middle);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
}

void CExportDialog::Initialise(const std::wstring& modelFile) {
    HBhvBehaviorManager* manager = Refresh();
    if (manager) {
        manager->ScheduleAllAnimations(true);
        if (HAviWriter::IsAvailable(HAviWriter::kCinepak)) m_compressor->addItem(CinepakEntry());
        m_compressor->addItem(UncompressedEntry());
        m_compressor->setCurrentText(UncompressedEntry());
        m_options.m_Codec.fourcc = NS_AnimEngine::kFourCCUncompressed;
        m_quality->hide();
        m_quality->setRange(0, 100);
        m_quality->setValue(75);
        m_qualityLabel->hide();
        m_qualityLabel->setText(QString::asprintf("%d", m_quality->value()));
        const NS_AnimEngine::CAnimEngineManager* engine = CAnimationAPI::GetInstance()->GetAEManager();
        m_path->setText(QString::fromStdWString(
            DefaultVideoPath(engine ? engine->GetAEFilePath() : std::wstring(), modelFile)));
        m_rate->setText(QStringLiteral("40"));
        m_width->setText(QStringLiteral("640"));
        m_height->setText(QStringLiteral("480"));
        if (manager->m_bPlayRange) {
            SetNumber(m_first, int(manager->m_fRangeStart));
            SetNumber(m_last, int(manager->m_fRangeEnd));
        } else {
            SetNumber(m_first, 0);
            SetNumber(m_last, manager->GetLastTickUnIncludeSound());
        }
    }
    adjustSize();
    assemblyops::PlaceInMainCorner(this);
}

std::wstring CExportDialog::DefaultVideoPath(const std::wstring& animationFile,
                                             const std::wstring& modelFile) {
    // The animation file names the video while it is the open model's ("<model>AE.xml" beside
    // it); one left from another model (a model saved under a new name) gives way to the model.
    const std::filesystem::path model = Mox_Platform::WStringToPath(modelFile);
    std::filesystem::path animation = Mox_Platform::WStringToPath(animationFile);
    if (!model.empty() && model.has_filename() && !animation.empty()) {
        std::filesystem::path own = model.parent_path() / model.stem();
        own += "AE.xml";
        if (animation.lexically_normal() != own.lexically_normal()) animation.clear();
    }
    // Extensions are taken from the file name only, never from a folder name.
    const std::filesystem::path& source = animation.empty() ? model : animation;
    if (source.empty() || !source.has_filename()) return {};
    std::filesystem::path name = source.filename().stem();
    if (name.has_extension()) name = name.stem();
    return Mox_Platform::PathToWString(source.parent_path() / name) + L".avi";
}

void CExportDialog::ShowWrittenSize() {
    int w = int(m_width->text().trimmed().toDouble()), h = int(m_height->text().trimmed().toDouble());
    if (m_viewer) {
        const SbVec2s view = m_viewer->getViewportRegion().getViewportSizePixels();
        if (view[1] > 0) FitToView(double(view[0]) / double(view[1]), w, h);
    }
    m_writtenSize->setText(
        Text("视频大小：%1 × %2（视图的比例）", "Video size: %1 × %2 (the view's shape)").arg(w).arg(h));
}

void CExportDialog::FitToView(double aspect, int& width, int& height) {
    if (!(aspect > 0)) return;
    if (aspect > 1)
        height = int(width / aspect);
    else
        width = int(aspect * height);
    if (const int rest = width % 4) width += 4 - rest;
}

void CExportDialog::OnCompressorChanged() {
    const bool cinepak = m_compressor->currentText().compare(CinepakEntry(), Qt::CaseInsensitive) == 0;
    m_quality->setVisible(cinepak);
    m_qualityLabel->setVisible(cinepak);
    if (cinepak) {
        m_options.m_Codec.fourcc = NS_AnimEngine::kFourCCCinepak;
        m_options.m_Codec.quality = m_quality->value() * 100;
        m_options.m_Codec.flags = 1;  // the options are valid
    } else {
        m_options.m_Codec.fourcc = NS_AnimEngine::kFourCCUncompressed;
    }
}

void CExportDialog::OnQualityReleased() {
    m_qualityLabel->setText(QString::asprintf("%d", m_quality->value()));
}

void CExportDialog::OnBrowse() {
    QString path = QFileDialog::getSaveFileName(
        this, QString(), m_path->text(),
        Text("avi(*.avi);;所有类型文件(*.*)", "AVI files (*.avi);;All files (*.*)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1String("avi"), Qt::CaseSensitive)) path += QStringLiteral(".avi");
    m_path->setText(path);
}

void CExportDialog::OnSpin(UINT spin, int delta) {
    HBhvBehaviorManager* manager = Refresh();
    const bool up = delta < 0;
    if (spin == kRateSpin) {
        const int rate = Number(m_rate);
        if (up && rate < 100) SetNumber(m_rate, rate + 1);
        if (!up && rate > 25) SetNumber(m_rate, rate - 1);
        return;
    }
    if (!manager) return;
    const int rangeEnd = manager->m_bPlayRange ? int(manager->m_fRangeEnd) : 0;
    if (spin == kFirstSpin) {
        const int first = Number(m_first);
        const int lower = manager->m_bPlayRange ? int(manager->m_fRangeStart) : 0;
        if (up && (first < rangeEnd || first < manager->GetLastTick())) SetNumber(m_first, first + 1);
        if (!up && first > lower) SetNumber(m_first, first - 1);
    } else if (spin == kLastSpin) {
        const int last = Number(m_last);
        if (up && (last < manager->GetLastTick() || last < rangeEnd)) SetNumber(m_last, last + 1);
        if (!up && last > 0) SetNumber(m_last, last - 1);
    }
}

void CExportDialog::OnFirstFrameLeft() {
    HBhvBehaviorManager* manager = Refresh();
    if (!manager) return;
    int lower = 0, upper = 0;
    Bounds(*manager, m_sound->isChecked(), lower, upper);
    if (Number(m_first) < lower) {
        assemblyops::ShowMessage(
            Text(L"起始帧不能小于最小播放帧，请重新输入",
                 L"The first frame cannot be before the start of the play range. Please enter it again."));
        SetNumber(m_first, lower);
    } else if (Number(m_last) < Number(m_first)) {
        assemblyops::ShowMessage(
            Text(L"起始帧不能大于结束帧，请重新输入。",
                 L"The first frame cannot be after the last frame. Please enter it again."));
    }
}

void CExportDialog::OnLastFrameLeft() {
    HBhvBehaviorManager* manager = Refresh();
    if (!manager) return;
    int lower = 0, upper = 0;
    Bounds(*manager, m_sound->isChecked(), lower, upper);
    if (Number(m_last) > upper) {
        assemblyops::ShowMessage(
            Text(L"结束帧不能大于最大播放帧，请重新输入",
                 L"The last frame cannot be after the end of the play range. Please enter it again."));
        SetNumber(m_last, upper);
    } else if (Number(m_last) < Number(m_first)) {
        assemblyops::ShowMessage(
            Text(L"结束帧不能小于起始帧，请重新输入",
                 L"The last frame cannot be before the first frame. Please enter it again."));
    }
}

void CExportDialog::OnSound() {
    HBhvBehaviorManager* manager = Refresh();
    if (!manager) return;
    SetNumber(m_last, m_sound->isChecked() ? manager->GetLastTick() : manager->GetLastTickUnIncludeSound());
}

void CExportDialog::OnExport() {
    HBhvBehaviorManager* manager = Refresh();
    if (!manager) return;
    if (!m_range) m_range = std::make_unique<HOutputRange>();
    m_range->first = 0;
    const int first = Number(m_first);
    const int last = Number(m_last);
    int lower = 0, upper = 0;
    Bounds(*manager, m_sound->isChecked(), lower, upper);
    if (first < lower || last > upper) {
        SetNumber(m_first, lower);
        SetNumber(m_last, upper);
        assemblyops::ShowMessage(
            Text(L"起始帧或结束帧不在播放范围内，请重新输入",
                 L"The first or last frame is outside the play range. Please enter them again."));
        return;
    }
    // Without an output handler nothing could be written: say so and stay ready.
    if (!m_writer) {
        assemblyops::ShowMessage(Text(L"视频导出不可用：没有视频输出程序。",
                                      L"Video export is not available: there is no video writer."));
        return;
    }
    const QString path = m_path->text();
    std::error_code ec;
    if (!path.isEmpty() && std::filesystem::exists(path.toStdString(), ec) &&
        KoltaMessageBox(Text(L"存在同名文件,是否继续？", L"A file of that name exists. Replace it?"),
                        MB_OKCANCEL) != IDOK) {
        m_path->setFocus();
        return;
    }
    // An existing file stays until the new video is whole: the writer renames it over.
    m_range->first = first;
    m_range->last = last;
    m_range->fps = float(Number(m_rate));
    if (m_range->fps > 100 || m_range->fps < 25) {
        assemblyops::ShowMessage(
            Text(L"视频帧率，请输入25~100之间的值。", L"Frame rate: please enter a value from 25 to 100."));
        m_rate->setFocus();
        return;
    }
    const double width = m_width->text().trimmed().toDouble();
    const double height = m_height->text().trimmed().toDouble();
    m_options.m_pRange = m_range.get();
    if (width > 1920 || width < 320) {
        assemblyops::ShowMessage(
            Text(L"请重新设置。(宽度范围 320--1920)", L"Please set it again. (Width from 320 to 1920)"));
        m_width->setFocus();
        m_width->setText(QStringLiteral("640"));
        return;
    }
    if (height > 1920 || height < 320) {
        assemblyops::ShowMessage(
            Text(L"请重新设置。(高度范围 320--1920)", L"Please set it again. (Height from 320 to 1920)"));
        m_height->setFocus();
        m_height->setText(QStringLiteral("480"));
        return;
    }
    int w = int(width), h = int(height);
    if (m_viewer) {
        const SbVec2s view = m_viewer->getViewportRegion().getViewportSizePixels();
        if (view[1] > 0) FitToView(double(view[0]) / double(view[1]), w, h);
    }
    ShowWrittenSize();
    m_cancelled = false;
    m_options.m_Width = w;
    m_options.m_Height = h;
    m_options.m_iTicksPerSecond = manager->m_iTicksPerSecond;
    CAnimationAPI::GetInstance()->UpdateKeyEditorPlay();
    // The output runs to its end inside StartOutput; its finish callback ends the command or
    // brings the dialog back.
    SetExporting(true);
    m_writer->StartOutput(path.toStdString(), m_options, m_sound->isChecked());
}

void CExportDialog::SetExporting(bool exporting) {
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) main->setEnabled(!exporting);
    setEnabled(true);
    EnableControls(!exporting);
    m_export->setText(exporting ? Text("正在导出...", "Exporting...") : Text("导出", "Export"));
    m_progress->setValue(0);
    m_progress->setVisible(exporting);
}

void CExportDialog::ShowProgress(float tick) {
    const HOutputRange* range = m_options.m_pRange;
    if (!range) return;
    const float span = float(range->last - range->first);
    const float done = span > 0 ? (tick - float(range->first)) / span : 1.0f;
    m_progress->setValue(int(std::lround(std::clamp(done, 0.0f, 1.0f) * kProgressSteps)));
}

void CExportDialog::EnableControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_compressor, m_path, m_rate, m_first, m_last, m_width,
                                                      m_height, m_quality, m_browse, m_export, m_sound})
        w->setEnabled(on);
    for (QWidget* spin : m_spins) spin->setEnabled(on);
}

void CExportDialog::reject() {
    QDialog::reject();
    if (m_writer && m_writer->IsRunning()) {
        m_cancelled = true;
        m_writer->StopOutput();
        return;
    }
    FinishCommand();
}

void CExportDialog::FinishCommand() {
    if (m_commandWindow) ::SendMessage(m_commandWindow, assemblyops::kFinishCmd, 0, 0);
}

void CExportDialog::keyPressEvent(QKeyEvent* event) {
    // Escape does not cancel the export.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
