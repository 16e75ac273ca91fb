#include "CChangeViewScaleDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "AssemblyOpsCmd.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "Mox_Camera.h"
#include "Mox_View.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_ModelDisplay.h"

using kolta::platform::Text;

namespace {

constexpr int kLowest = 2;      // factor 0.2
constexpr int kHighest = 1000;  // factor 100
constexpr float kMostTyped = 10000.0f;

QString FactorText(float scale) {
    return QString::asprintf("%.4f", double(scale));
}

}  // namespace

CChangeViewScaleDialog::CChangeViewScaleDialog(QWidget* parent, CBaseCmdObj* command,
                                               View3DInventorViewer* viewer)
    : QDialog(parent), m_command(command), m_viewer(viewer) {
    setWindowTitle(Text("缩放比例", "View Scale"));
    m_edit = new QLineEdit(QStringLiteral("1.0"), this);
    m_edit->setObjectName(QStringLiteral("1096"));
    // The control's range runs from 2 up to 1000, so its up arrow adds one.
    QWidget* arrows = assemblyops::UpDownArrows(this, "1095", [this](int delta) { OnDeltaPos(-delta); });
    auto* ok = new QPushButton(Text("确定", "OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text("缩放比例", "Scale:"), this));
    row->addWidget(m_edit);
    row->addWidget(arrows);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignRight);
    adjustSize();
}

void CChangeViewScaleDialog::BindView(SoKAF_ModelDisplay* view) {
    m_view = view;
    if (!m_view) return;
    m_scale = m_view->getZoomFactor();
    m_edit->setText(FactorText(m_scale));
    // The arrows' control keeps its position within its range.
    m_position = std::clamp(int(m_scale * 10.0f), kLowest, kHighest);
}

void CChangeViewScaleDialog::OnDeltaPos(int delta) {
    const int position = m_position + delta;
    if (position < kLowest || position > kHighest) return;
    m_position = position;
    m_scale = float(position) / 10.0f;
    m_edit->setText(FactorText(m_scale));
    if (m_scale <= 0.0f) {
        assemblyops::ShowMessage(Text(L"缩放比例必须大于0", L"The scale must be greater than 0."));
        return;
    }
    Zoom();
}

void CChangeViewScaleDialog::Zoom() const {
    if (!m_viewer) return;
    CGraphOperation::SetCameraScaleFactor(nullptr, m_viewer->getCamera(), m_scale);
    m_viewer->scheduleRedraw();
}

void CChangeViewScaleDialog::accept() {
    // Text that is no number reads 0 and is refused below.
    const float scale = m_edit->text().trimmed().toFloat();
    m_scale = scale;
    if (!(scale > 0.0f) || scale > kMostTyped) {
        assemblyops::ShowMessage(Text("缩放比例必须在%1-%2之间", "The scale must lie between %1 and %2.")
                                     .arg(0)
                                     .arg(int(kMostTyped))
                                     .toStdWString()
                                     .c_str());
        return;
    }
    if (m_view) {
        m_view->setZoomFactor(scale);
        if (Mox_View* view = m_view->getMoxView())
            if (Mox_Camera* camera = view->GetCamera()) {
                camera->SetZoomFactor(scale);
                CGraphOperation::ModelChanged(nullptr);
            }
    }
    Zoom();
    QDialog::accept();
    EndCommand();
}

void CChangeViewScaleDialog::reject() {
    // Esc and the close box (through QDialog's close handling) end the command without
    // storing; the arrows' zoom stays.
    QDialog::reject();
    EndCommand();
}

void CChangeViewScaleDialog::EndCommand() {
    if (m_command) m_command->SendMessage(assemblyops::kFinishCmd);
}
