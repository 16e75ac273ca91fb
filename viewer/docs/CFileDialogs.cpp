// The open dialog with the conversion settings and the save dialog with its storage choices.

#include "CFileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <system_error>

#include "CKoltaConfigOption.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"

namespace {

using kolta::platform::Text;

// Puts the panel below the dialog's own controls.
void AddPanel(QFileDialog* dialog, QWidget* panel) {
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog->layout())
        dialog->layout()->addWidget(panel);
}

template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

CFileOpenDlg::CFileOpenDlg(const QString& filter, const std::filesystem::path& taskPath, QWidget* parent)
    : QFileDialog(parent), m_taskPath(taskPath) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(FileFiltersFromText(filter));
    std::error_code ec;
    if (m_taskPath.empty() || !std::filesystem::is_regular_file(m_taskPath, ec))
        KoltaMessageBox(64903, MB_OK | MB_ICONWARNING);
    else if (!kolta::config::ReadMessageFile(m_taskPath, m_task))
        KoltaMessageBox(64904, MB_OK | MB_ICONWARNING);

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    m_tree = Named(new QTreeWidget(panel), 1248);
    m_tree->setHeaderHidden(true);
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList(Text(111))));
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList(Text(112))));
    m_tree->setMaximumWidth(120);
    row->addWidget(m_tree);

    m_content = new QWidget(panel);
    auto* content = new QGridLayout(m_content);
    content->addWidget(Named(new QLabel(Text(103), m_content), 1249), 0, 0, 1, 2);
    m_pmi = Named(new QCheckBox(Text(104), m_content), 1250);
    m_points = Named(new QCheckBox(Text(105), m_content), 1251);
    m_preview = Named(new QCheckBox(Text(106), m_content), 1253);
    m_props = Named(new QCheckBox(Text(107), m_content), 1254);
    m_display = Named(new QCheckBox(Text(108), m_content), 1255);
    m_lines = Named(new QCheckBox(Text(109), m_content), 1256);
    m_hidden = Named(new QCheckBox(Text(110), m_content), 1257);
    QCheckBox* boxes[] = {m_pmi, m_points, m_preview, m_props, m_display, m_lines, m_hidden};
    for (int i = 0; i < 7; ++i) content->addWidget(boxes[i], 1 + i / 2, i % 2);
    row->addWidget(m_content, 1);

    m_precision = new QWidget(panel);
    auto* precision = new QGridLayout(m_precision);
    precision->addWidget(Named(new QLabel(Text(113), m_precision), 1258), 0, 0, 1, 4);
    m_relative = Named(new QRadioButton(Text(114), m_precision), 1259);
    m_absolute = Named(new QRadioButton(Text(115), m_precision), 1261);
    m_slider = Named(new QSlider(Qt::Horizontal, m_precision), 1260);
    m_slider->setRange(0, 100);
    precision->addWidget(m_relative, 1, 0, 1, 4);
    precision->addWidget(m_slider, 2, 0, 1, 4);
    auto* scale = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_scale[i] = Named(new QLabel(Text(64906 + i), m_precision), 1268 + i);
        if (i > 0) scale->addStretch(1);
        scale->addWidget(m_scale[i]);
    }
    precision->addLayout(scale, 3, 0, 1, 4);
    precision->addWidget(m_absolute, 4, 0, 1, 4);
    m_useChord = Named(new QCheckBox(Text(116), m_precision), 1262);
    m_chord = Named(new QLineEdit(m_precision), 1263);
    m_chordUnit = Named(new QLabel(Text(118), m_precision), 1264);
    m_useAngle = Named(new QCheckBox(Text(117), m_precision), 1265);
    m_angle = Named(new QLineEdit(m_precision), 1266);
    m_angleUnit = Named(new QLabel(Text(119), m_precision), 1267);
    for (QLineEdit* edit : {m_chord, m_angle}) edit->setValidator(new QDoubleValidator(0, 1e6, 6, edit));
    precision->addWidget(m_useChord, 5, 0);
    precision->addWidget(m_chord, 5, 1);
    precision->addWidget(m_chordUnit, 5, 2);
    precision->addWidget(m_useAngle, 6, 0);
    precision->addWidget(m_angle, 6, 1);
    precision->addWidget(m_angleUnit, 6, 2);
    row->addWidget(m_precision, 1);
    AddPanel(this, panel);

    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowGroup(m_tree->indexOfTopLevelItem(item)); });
    connect(m_relative, &QRadioButton::clicked, this, [this] { EnableByMode(); });
    connect(m_absolute, &QRadioButton::clicked, this, [this] { EnableByMode(); });
    connect(m_useChord, &QCheckBox::toggled, this, [this] { EnableByMode(); });
    connect(m_useAngle, &QCheckBox::toggled, this, [this] { EnableByMode(); });
    connect(m_slider, &QSlider::valueChanged, this, &CFileOpenDlg::OnSliderMoved);

    SetOptions(ReadConvertOptions(m_task));
    ShowGroup(0);
}

void CFileOpenDlg::SetOptions(const ConvertOptions& o) {
    m_pmi->setChecked(o.pmi);
    m_points->setChecked(o.pointSet);
    m_preview->setChecked(o.preview);
    m_props->setChecked(o.properties);
    m_display->setChecked(o.modelDisplay);
    m_lines->setChecked(o.lineSet);
    m_hidden->setChecked(o.hidden);
    m_relative->setChecked(o.relative);
    m_absolute->setChecked(!o.relative);
    m_useChord->setChecked(o.useChord);
    m_useAngle->setChecked(o.useAngle);
    m_chord->setText(QString::number(o.chord));
    m_angle->setText(QString::number(o.angle));
    const QSignalBlocker quiet(m_slider);  // the edits keep the task's values until it moves
    m_slider->setValue(o.slider);
    EnableByMode();
}

ConvertOptions CFileOpenDlg::GetOptions() const {
    ConvertOptions o;
    o.pmi = m_pmi->isChecked();
    o.pointSet = m_points->isChecked();
    o.preview = m_preview->isChecked();
    o.properties = m_props->isChecked();
    o.modelDisplay = m_display->isChecked();
    o.lineSet = m_lines->isChecked();
    o.hidden = m_hidden->isChecked();
    o.relative = m_relative->isChecked();
    o.slider = m_slider->value();
    o.useChord = m_useChord->isChecked();
    o.useAngle = m_useAngle->isChecked();
    bool ok = false;
    const double chord = m_chord->text().toDouble(&ok);
    if (ok) o.chord = chord;
    const double angle = m_angle->text().toDouble(&ok);
    if (ok) o.angle = angle;
    return o;
}

void CFileOpenDlg::EnableByMode() {
    const bool relative = m_relative->isChecked();
    m_slider->setEnabled(relative);
    for (QLabel* label : m_scale) label->setEnabled(relative);
    m_useChord->setEnabled(!relative);
    m_useAngle->setEnabled(!relative);
    const bool chord = !relative && m_useChord->isChecked();
    const bool angle = !relative && m_useAngle->isChecked();
    m_chord->setEnabled(chord);
    m_chordUnit->setEnabled(chord);
    m_angle->setEnabled(angle);
    m_angleUnit->setEnabled(angle);
}

void CFileOpenDlg::ShowGroup(int group) {
    if (group != 0 && group != 1) return;
    m_content->setVisible(group == 0);
    m_precision->setVisible(group == 1);
}

void CFileOpenDlg::OnSliderMoved(int position) {
    const SliderTolerance t = ToleranceFromSlider(position);
    m_chord->setText(QString::number(t.chord));
    m_angle->setText(QString::number(t.angle));
}

void CFileOpenDlg::done(int result) {
    WriteConvertOptions(GetOptions(), m_task);
    QFileDialog::done(result);
}

bool CFileOpenDlg::SaveConvertConfig() const {
    std::error_code ec;
    if (m_taskPath.empty() || !std::filesystem::is_regular_file(m_taskPath, ec)) return false;
    return kolta::config::WriteMessageFile(m_taskPath, m_task);
}

CFileDialogSaveAs::CFileDialogSaveAs(const QString& defaultName, const QString& filter, QWidget* parent)
    : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(FileFiltersFromText(filter));
    selectFile(defaultName);

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    m_kafPanel = new QWidget(panel);
    auto* kaf = new QHBoxLayout(m_kafPanel);
    auto* distributed = Named(new QCheckBox(Text(63030), m_kafPanel), 1185);
    auto* compression = Named(new QComboBox(m_kafPanel), 1237);
    compression->addItems({Text(62403), Text(63126), Text(63140), Text(63141)});
    kaf->addWidget(distributed);
    kaf->addWidget(Named(new QLabel(Text(63125), m_kafPanel), 1236));
    kaf->addWidget(compression);
    m_stlPanel = new QWidget(panel);
    auto* stl = new QHBoxLayout(m_stlPanel);
    auto* format = Named(new QComboBox(m_stlPanel), 1240);
    format->addItems({Text(63138), Text(63139)});
    stl->addWidget(Named(new QLabel(Text(64905), m_stlPanel), 1241));
    stl->addWidget(format);
    row->addWidget(m_kafPanel);
    row->addWidget(m_stlPanel);
    row->addStretch(1);
    m_stlPanel->hide();
    AddPanel(this, panel);

    connect(distributed, &QCheckBox::toggled, this, [this](bool on) { m_distributed = on; });
    connect(compression, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_compression = index; });
    connect(format, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_stlFormat = index; });
    // The type list of the dialog's own controls; a changed selection switches the panel.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        connect(types, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int index) { OnTypeChange(index); });
    else
        connect(this, &QFileDialog::filterSelected, this,
                [this](const QString& chosen) { OnTypeChange(nameFilters().indexOf(chosen)); });
}

void CFileDialogSaveAs::OnTypeChange(int index) {
    if (index < 0 || index > 3) return;
    m_kafMode = index != 2;
    m_kafPanel->setVisible(m_kafMode);
    m_stlPanel->setVisible(!m_kafMode);
}

QString CFileDialogSaveAs::GetPathName() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString FileDialogFolder(const std::filesystem::path& remembered, const std::wstring& besideFile) {
    std::error_code ec;
    if (!remembered.empty() && std::filesystem::is_directory(remembered, ec))
        return QString::fromStdString(remembered.string());
    const std::wstring beside = CModelSaver::DefaultSaveFolder(besideFile);
    if (!beside.empty()) return QString::fromStdWString(beside);
    return QDir::homePath();
}

bool RunSaveAsDialog(const std::wstring& defaultName, SaveAsChoice& choice, QWidget* parent,
                     const std::wstring& folder) {
    const ScopedUserQuestion asking;
    CFileDialogSaveAs dialog(QString::fromStdWString(defaultName), Text(63137), parent);
    dialog.setWindowTitle(Text(62103));
    // Always a folder of its own: a dialog left alone starts where any other dialog was last.
    dialog.setDirectory(folder.empty() ? QDir::homePath() : QString::fromStdWString(folder));
    dialog.selectFile(QString::fromStdWString(defaultName));
    if (dialog.exec() != QDialog::Accepted) return false;
    choice.path = dialog.GetPathName().toStdWString();
    choice.distributed = dialog.GetDistributed();
    choice.compressionIndex = dialog.GetCompressionIndex();
    choice.stlFormatIndex = dialog.GetStlFormatIndex();
    choice.kafMode = dialog.GetKafMode();
    return true;
}
