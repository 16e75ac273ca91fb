#include "CSetTransDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CStringTable.h"
#include "MessageIds.h"

namespace {
using kolta::platform::Text;
}  // namespace

CSetTransDialog::CSetTransDialog(HWND notify, float transparency, QWidget* parent)
    : QDialog(parent), m_hNotify(notify), m_fTransparency(transparency) {
    setObjectName(QStringLiteral("setTransDialog"));
    setWindowTitle(Text(63011));
    auto* group = new QGroupBox(this);
    auto* label = new QLabel(Text(63022), group);
    m_pSlider = new QSlider(Qt::Horizontal, group);
    m_pSlider->setRange(0, 100);
    m_pSlider->setPageStep(20);
    m_pEdit = new QLineEdit(group);
    m_pEdit->setEnabled(false);
    m_pEdit->setMaximumWidth(48);
    m_pSpin = new QSpinBox(group);
    m_pSpin->setRange(0, 100);
    m_pSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_pSpin->setMaximumWidth(20);
    // Truncated, not rounded: 0.999 starts at 99.
    const int start = int(m_fTransparency * 100);
    m_pSlider->setValue(start);
    m_pSpin->setValue(start);
    m_pEdit->setText(QString::number(m_pSlider->value()));
    auto* row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(m_pSlider, 1);
    row->addWidget(m_pEdit);
    row->addWidget(m_pSpin);
    auto* close = new QPushButton(Text(62107), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(m_pSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (m_bApplying) return;
        switch (action) {
            case QAbstractSlider::SliderMove:
                OnHScroll(SB_THUMBTRACK, m_pSlider->sliderPosition());
                break;
            case QAbstractSlider::SliderToMinimum:
                OnHScroll(SB_TOP, 0);
                break;
            case QAbstractSlider::SliderToMaximum:
                OnHScroll(SB_BOTTOM, 0);
                break;
            default:
                // Line and page steps: the slider's position after the step.
                OnHScroll(SB_LINEDOWN, 0);
                break;
        }
    });
    connect(m_pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (!m_bApplying) OnVScroll(SB_THUMBPOSITION, value);
    });
}

namespace {

// The position a scroll code gives a control; -1 for the end of a scroll, which changes nothing.
int ScrollPosition(int code, int position, int minimum, int maximum, int current) {
    switch (code) {
        case CSetTransDialog::SB_THUMBPOSITION:
        case CSetTransDialog::SB_THUMBTRACK:
            return position;
        case CSetTransDialog::SB_TOP:
            return minimum;
        case CSetTransDialog::SB_BOTTOM:
            return maximum;
        case CSetTransDialog::SB_ENDSCROLL:
            return -1;
        default:
            return current;
    }
}

}  // namespace

void CSetTransDialog::OnHScroll(int code, int position) {
    position = ScrollPosition(code, position, m_pSlider->minimum(), m_pSlider->maximum(),
                              m_pSlider->sliderPosition());
    if (position >= 0) Apply(position);
}

void CSetTransDialog::OnVScroll(int code, int position) {
    position = ScrollPosition(code, position, m_pSpin->minimum(), m_pSpin->maximum(), m_pSpin->value());
    if (position >= 0) Apply(position);
}

void CSetTransDialog::Apply(int position) {
    m_bApplying = true;
    m_pSlider->setValue(position);
    m_pSlider->update();
    m_pSpin->setValue(position);
    m_pEdit->setText(QString::number(position));
    m_bApplying = false;
    if (m_hNotify) SendMessage(m_hNotify, WM_VIEW_SET_TRANSPARENCY, WPARAM(position), 0);
}
