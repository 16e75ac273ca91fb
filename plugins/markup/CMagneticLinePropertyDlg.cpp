#include "CMagneticLinePropertyDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "CBaseCmdObj.h"
#include "KoltaPrompt.h"
#include "MarkupMessages.h"
#include "core/SoKAF_Value.h"

namespace {

QString Text(UINT id) {
    return QString::fromStdWString(MarkupString(id));
}

QString LengthText(float length) {
    return QString::asprintf("%.2f", double(length));
}

// Digits, "." and "-" only, and not empty.
bool IsLengthText(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-')) return false;
    return true;
}

}  // namespace

CMagneticLinePropertyDlg::CMagneticLinePropertyDlg(QWidget* parent, CBaseCmdObj* owner)
    : QDialog(parent), m_pOwner(owner) {
    setObjectName(QStringLiteral("CMagneticLinePropertyDlg"));
    setWindowTitle(Text(24767));
    auto* grid = new QGridLayout(this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("name"));
    m_pEffective = new QCheckBox(Text(24773), this);
    m_pEffective->setObjectName(QStringLiteral("effective"));
    m_pLength = new QLineEdit(this);
    m_pLength->setObjectName(QStringLiteral("length"));
    m_pEqual = new QRadioButton(Text(24777), this);
    m_pEqual->setObjectName(QStringLiteral("equal"));
    m_pCustom = new QRadioButton(Text(24778), this);
    m_pCustom->setObjectName(QStringLiteral("custom"));
    auto* arrangement = new QButtonGroup(this);
    arrangement->addButton(m_pEqual);
    arrangement->addButton(m_pCustom);
    grid->addWidget(new QLabel(Text(24772), this), 0, 0);
    grid->addWidget(m_pName, 0, 1, 1, 3);
    grid->addWidget(m_pEffective, 1, 1, 1, 3);
    grid->addWidget(new QLabel(Text(24775), this), 2, 0);
    grid->addWidget(m_pLength, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 2, 3);
    grid->addWidget(new QLabel(Text(24776), this), 3, 0);
    grid->addWidget(m_pEqual, 3, 1);
    grid->addWidget(m_pCustom, 3, 2);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(Text(24761), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Text(24762), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 4);
    connect(ok, &QPushButton::clicked, this, &CMagneticLinePropertyDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CMagneticLinePropertyDlg::reject);
}

CMagneticLinePropertyDlg::~CMagneticLinePropertyDlg() = default;

void CMagneticLinePropertyDlg::InitControls() {
    m_pName->setText(m_strName);
    m_pEffective->setChecked(m_bEffective);
    m_fStartLength = m_fLength;
    m_pLength->setText(LengthText(m_fLength));
    m_pCustom->setChecked(m_bCustom);
    m_pEqual->setChecked(!m_bCustom);
}

UINT CMagneticLinePropertyDlg::CheckInput() {
    const QString name = m_pName->text();
    if (name.isEmpty()) return 24768;
    m_strName = name;
    m_bEffective = m_pEffective->isChecked();
    const QString text = m_pLength->text();
    bool number = IsLengthText(text);
    const double length = number ? text.toDouble(&number) : 0.0;
    if (!number) return 24769;
    const UINT range = std::fabs(length) >= 10000 ? 24788 : std::fabs(length) < 0.01 ? 24780 : 0;
    if (range) {
        m_pLength->setText(LengthText(m_fStartLength));
        return range;
    }
    m_fLength = float(length);
    m_bCustom = !m_pEqual->isChecked();
    return 0;
}

void CMagneticLinePropertyDlg::accept() {
    if (const UINT error = CheckInput()) {
        KoltaMessageBox(MarkupString(error), MB_OK);
        return;
    }
    if (m_pOwner) m_pOwner->SendUpdateData(CBaseCmdObj::UpdateDataType(UPDATE_APPLY), SoKAF_Value(0, ""));
    QDialog::accept();
}

void CMagneticLinePropertyDlg::reject() {
    if (m_pOwner) m_pOwner->PostUpdateData(CBaseCmdObj::UpdateDataType(UPDATE_CANCEL), SoKAF_Value(0, ""));
    QDialog::reject();
}
