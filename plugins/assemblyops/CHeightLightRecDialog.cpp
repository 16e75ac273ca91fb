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

CHeightLightRecDialog::CHeightLightRecDialog(QWidget* parent, CHeightLightRecCmd* owner)
    : QDialog(parent), m_owner(owner) {
    setWindowTitle(QStringLiteral("闪烁效果"));
    auto* grid = new QGridLayout;
    m_color = new CColorButton(this);
    m_color->setObjectName(QStringLiteral("colour"));
    m_color->SetColor(kolta::config::MakeColorRef(255, 0, 0));
    m_count = new QLineEdit(QStringLiteral("2"), this);
    m_count->setObjectName(QStringLiteral("count"));
    m_duration = new QLineEdit(QStringLiteral("1.0"), this);
    m_duration->setObjectName(QStringLiteral("duration"));
    grid->addWidget(new QLabel(QStringLiteral("高亮颜色"), this), 0, 0);
    grid->addWidget(m_color, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("闪烁次数"), this), 1, 0);
    grid->addWidget(m_count, 1, 1);
    grid->addWidget(
        assemblyops::UpDownArrows(this, "countArrows", [this](int delta) { OnCountArrows(delta); }), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("持续时间"), this), 2, 0);
    grid->addWidget(m_duration, 2, 1);
    grid->addWidget(
        assemblyops::UpDownArrows(this, "durationArrows", [this](int delta) { OnDurationArrows(delta); }), 2,
        2);
    grid->addWidget(new QLabel(QStringLiteral("秒"), this), 2, 3);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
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
        assemblyops::ShowMessage(L"闪烁次数和持续时间必须大于0");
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
