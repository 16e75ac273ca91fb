#include "CHeightLightRecDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AssemblyOpsCmd.h"
#include "CColorButton.h"
#include "CHeightLightRecCmd.h"
#include "CStringTable.h"

using kolta::platform::Text;

CHeightLightRecDialog::CHeightLightRecDialog(QWidget* parent, CHeightLightRecCmd* owner)
    : QDialog(parent), m_owner(owner) {
    setWindowTitle(Text("闪烁效果", "Flash Effect"));
    auto* grid = new QGridLayout;
    m_color = new CColorButton(this);
    m_color->setObjectName(QStringLiteral("colour"));
    m_color->SetColor(kolta::config::MakeColorRef(255, 0, 0));
    m_count = new QLineEdit(QStringLiteral("2"), this);
    m_count->setObjectName(QStringLiteral("count"));
    m_duration = new QLineEdit(QStringLiteral("1.0"), this);
    m_duration->setObjectName(QStringLiteral("duration"));
    grid->addWidget(new QLabel(Text("高亮颜色", "Highlight colour"), this), 0, 0);
    grid->addWidget(m_color, 0, 1);
    grid->addWidget(new QLabel(Text("闪烁次数", "Flash count"), this), 1, 0);
    grid->addWidget(m_count, 1, 1);
    grid->addWidget(
        assemblyops::UpDownArrows(this, "countArrows", [this](int delta) { OnCountArrows(delta); }), 1, 2);
    grid->addWidget(new QLabel(Text("持续时间", "Duration"), this), 2, 0);
    grid->addWidget(m_duration, 2, 1);
    grid->addWidget(
        assemblyops::UpDownArrows(this, "durationArrows", [this](int delta) { OnDurationArrows(delta); }), 2,
        2);
    grid->addWidget(new QLabel(Text("秒", "s"), this), 2, 3);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Text("确定", "OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(Text("取消", "Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    adjustSize();
    assemblyops::PlaceInMainCorner(this);
}

void CHeightLightRecDialog::OnCountArrows(int delta) {
    int count = m_count->text().toInt();
    if (delta <= 0)
        ++count;
    else if (count > 1)
        --count;
    m_count->setText(QString::asprintf("%d", count));
}

void CHeightLightRecDialog::OnDurationArrows(int delta) {
    double duration = m_duration->text().toDouble();
    const double step = delta <= 0 ? 0.5 : -0.5;
    if (duration > 0.5 || step > 0) duration += step;
    m_duration->setText(QString::asprintf("%.1f", duration));
}

void CHeightLightRecDialog::accept() {
    using namespace kolta::config;
    const ColorRef ref = m_color->GetColor();
    const SbVec3f colour(float(RedOf(ref)) / 255.0f, float(GreenOf(ref)) / 255.0f,
                         float(BlueOf(ref)) / 255.0f);
    const int count = m_count->text().toInt();
    const float duration = m_duration->text().toFloat();
    if (count <= 0 || !(duration > 0)) {
        assemblyops::ShowMessage(Text(L"闪烁次数和持续时间必须大于0",
                                      L"The flash count and the duration must be greater than 0."));
        return;
    }
    if (!m_owner->Rec(colour, count, duration)) return;
    m_owner->SendMessage(assemblyops::kFinishCmd);
    QDialog::accept();
}

void CHeightLightRecDialog::reject() {
    m_owner->SendMessage(assemblyops::kFinishCmd);
    QDialog::reject();
}
