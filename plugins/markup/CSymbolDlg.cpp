#include "CSymbolDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

#include "CBaseCmdObj.h"
#include "CStringTable.h"
#include "MarkupMessages.h"
#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "core/SoKAF_Value.h"

namespace {

constexpr int kMaxTextLength = 512;
constexpr int kDefaultBack = 12632256;

QString Text(UINT id) {
    return QString::fromStdWString(MarkupString(id));
}

// A Windows colour value 0x00BBGGRR from a model colour with components 0 to 1.
int ToWindowsColour(const MOX_RGBA32& c) {
    auto byte = [](float v) { return static_cast<int>(v * 255) & 0xFF; };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16);
}

QColor ToQColor(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

CSymbolDlg::CSymbolDlg(QWidget* parent, CBaseCmdObj* owner, int edit)
    : QDialog(parent), m_pOwner(owner), m_nEdit(edit) {
    setObjectName(QStringLiteral("CSymbolDlg"));
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(QStringLiteral("text"));
    m_pLeader = new QCheckBox(Text(24758), this);
    m_pLeader->setObjectName(QStringLiteral("leader"));
    m_pParallel = new QCheckBox(Text(24759), this);
    m_pParallel->setObjectName(QStringLiteral("parallel"));
    m_pParallel->hide();
    m_pFixed = new QCheckBox(Text(24760), this);
    m_pFixed->setObjectName(QStringLiteral("fixed"));
    m_pFrame = new QCheckBox(Text(24782), this);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    m_pStub = new QCheckBox(Text(24783), this);
    m_pStub->setObjectName(QStringLiteral("stub"));
    auto* floating = new QGroupBox(Text(24781), this);
    m_pBack = new QPushButton(kolta::platform::Text("填充颜色", "Fill Colour"), floating);
    m_pBack->setObjectName(QStringLiteral("back"));
    m_pLine = new QPushButton(kolta::platform::Text("线框颜色", "Frame Colour"), floating);
    m_pLine->setObjectName(QStringLiteral("line"));
    m_pOk = new QPushButton(Text(24761), this);
    m_pOk->setObjectName(QStringLiteral("ok"));
    m_pOk->setAutoDefault(false);
    m_pCancel = new QPushButton(Text(24762), this);
    m_pCancel->setObjectName(QStringLiteral("cancel"));
    m_pCancel->setAutoDefault(false);

    auto* group = new QGridLayout(floating);
    group->addWidget(m_pFrame, 0, 0);
    group->addWidget(m_pStub, 0, 1);
    group->addWidget(m_pBack, 1, 0);
    group->addWidget(m_pLine, 1, 1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pText, 0, 0, 1, 3);
    grid->addWidget(m_pLeader, 1, 0);
    grid->addWidget(m_pFixed, 1, 1);
    grid->addWidget(m_pParallel, 1, 2);
    grid->addWidget(floating, 2, 0, 1, 3);
    grid->addWidget(m_pOk, 3, 1);
    grid->addWidget(m_pCancel, 3, 2);

    connect(m_pOk, &QPushButton::clicked, this, &CSymbolDlg::onOk);
    connect(m_pCancel, &QPushButton::clicked, this, &CSymbolDlg::reject);
    connect(m_pLeader, &QCheckBox::clicked, this, &CSymbolDlg::onLeader);
    connect(m_pParallel, &QCheckBox::clicked, this, &CSymbolDlg::onParallel);
    connect(m_pFixed, &QCheckBox::clicked, this, &CSymbolDlg::onFixed);
    connect(m_pFrame, &QCheckBox::clicked, this, &CSymbolDlg::onFrameOrStub);
    connect(m_pStub, &QCheckBox::clicked, this, &CSymbolDlg::onFrameOrStub);
    connect(m_pBack, &QPushButton::clicked, this, [this] { chooseColour(m_pBack, m_nBackColour); });
    connect(m_pLine, &QPushButton::clicked, this, [this] { chooseColour(m_pLine, m_nFrameColour); });
    connect(m_pText, &QPlainTextEdit::textChanged, this, [this] {
        // The text box holds at most 512 characters.
        const QString text = m_pText->toPlainText();
        if (text.size() > kMaxTextLength) m_pText->setPlainText(text.left(kMaxTextLength));
    });
}

CSymbolDlg::~CSymbolDlg() = default;

void CSymbolDlg::SetColours(int back, int frame) {
    if (back != -1) m_nBackColour = back;
    if (frame != -1) m_nFrameColour = frame;
}

QColor CSymbolDlg::TextColourOn(const QColor& background) {
    // Relative luminance (sRGB); black text on light colours, white on dark ones, whichever has
    // the higher contrast.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double l = 0.2126 * linear(background.redF()) + 0.7152 * linear(background.greenF()) +
                     0.0722 * linear(background.blueF());
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

void CSymbolDlg::showColour(QPushButton* button, int colour) {
    if (colour == -1) return;
    const QColor background = ToQColor(colour);
    button->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                              .arg(background.name(), TextColourOn(background).name()));
}

void CSymbolDlg::chooseColour(QPushButton* button, int& colour) {
    const QColor chosen = QColorDialog::getColor(colour == -1 ? Qt::white : ToQColor(colour), this);
    if (!chosen.isValid()) return;
    colour = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    showColour(button, colour);
}

void CSymbolDlg::Prepare() {
    m_lines.clear();
    m_nLeader = m_nParallel = m_nFrame = m_nStub = 1;
    m_nFixed = 0;
    for (QCheckBox* box : {m_pLeader, m_pParallel, m_pFixed, m_pFrame, m_pStub}) box->setEnabled(true);
    m_pText->clear();
    if (m_nEdit) {
        fillFromPMI();
    } else {
        m_pLeader->setChecked(true);
        m_pParallel->setChecked(true);
        m_pFixed->setChecked(false);
        m_pFrame->setChecked(true);
        m_pStub->setChecked(true);
    }
    showColour(m_pBack, m_nBackColour);
    showColour(m_pLine, m_nFrameColour);
}

void CSymbolDlg::fillFromPMI() {
    if (!m_pPMI) return;
    setWindowTitle(m_pPMI->GetType() == MoxPMIUserNote ? kolta::platform::Text("用户批注", "Annotation")
                                                       : kolta::platform::Text("3D注释", "3D Note"));
    const auto& leaders = m_pPMI->GetLeaders();
    const auto& comTexts = m_pPMI->GetComText();
    Mox_Envelope* envelope = comTexts.empty() ? nullptr : comTexts.front()->GetEnvelope();
    if (leaders.empty()) {
        m_nLeader = 0;
        m_nFixed = m_pPMI->IsFix() ? 1 : 0;
        m_nParallel = m_nFixed ? 0 : (m_pPMI->IsParallelScreen() ? 1 : 0);
        m_nStub = m_nFrame = 0;
    } else {
        m_nParallel = m_pPMI->IsParallelScreen() ? 1 : 0;
        m_nFixed = 0;
        m_nStub = leaders.front()->IsStubDelta() ? 1 : 0;
        m_nFrame = envelope ? 1 : 0;
    }
    if (m_nParallel && envelope) {
        m_nFrame = envelope->IsHaveFrame() ? 1 : 0;
        m_nBackColour = ToWindowsColour(envelope->GetBackgroundColor());
        m_nFrameColour = ToWindowsColour(envelope->GetFrameColor());
        if (!leaders.empty()) m_nStub = leaders.front()->IsStubDelta() ? 1 : 0;
    }
    m_pLeader->setChecked(m_nLeader);
    m_pParallel->setChecked(m_nParallel);
    m_pFixed->setChecked(m_nFixed);
    m_pFrame->setChecked(m_nFrame);
    m_pStub->setChecked(m_nStub);
    QString text;
    if (!comTexts.empty()) {
        bool first = true;
        for (const Mox_Text* line : comTexts.front()->GetTexts()) {
            const QString part = QString::fromStdWString(line->GetText());
            if (first) {
                text = part;
                first = false;
                continue;
            }
            // The creator line of a user note is not edited.
            if (line->GetUsageType() == MoxTextNoteUserName) continue;
            text += part.endsWith(QStringLiteral("\r\n")) ? part : QStringLiteral("\r\n") + part;
        }
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_pText->setPlainText(text);
    for (QCheckBox* box : {m_pLeader, m_pParallel, m_pFixed, m_pFrame, m_pStub}) box->setEnabled(false);
}

void CSymbolDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_pText->setFocus();
}

void CSymbolDlg::keyPressEvent(QKeyEvent* event) {
    // Return belongs to the text box; Esc cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void CSymbolDlg::onLeader(bool on) {
    if (on) {
        m_pFixed->setChecked(false);
        m_pParallel->setChecked(true);
        m_pFrame->setChecked(true);
        m_pStub->setChecked(true);
    } else {
        m_pFrame->setChecked(false);
        m_pStub->setChecked(false);
    }
    m_pFrame->setEnabled(on);
    m_pStub->setEnabled(on);
    m_nLeader = on;
}

void CSymbolDlg::onParallel(bool on) {
    if (on) {
        m_pFixed->setChecked(false);
        if (m_pLeader->isChecked()) {
            m_pFrame->setChecked(true);
            m_pStub->setChecked(true);
            m_pFrame->setEnabled(true);
            m_pStub->setEnabled(true);
        }
    } else {
        m_pFrame->setChecked(false);
        m_pStub->setChecked(false);
    }
    m_nParallel = on;
}

void CSymbolDlg::onFixed(bool on) {
    if (on) {
        m_pLeader->setChecked(false);
        m_pFrame->setChecked(false);
        m_pStub->setChecked(false);
        m_pFrame->setEnabled(false);
        m_pStub->setEnabled(false);
    }
    m_nFixed = on;
}

void CSymbolDlg::onFrameOrStub() {
    if (!m_pLeader->isChecked()) {
        m_pFrame->setChecked(false);
        m_pStub->setChecked(false);
    }
    m_nFrame = m_pFrame->isChecked();
    m_nStub = m_pStub->isChecked();
}

QStringList CSymbolDlg::SplitLines(const QString& text) {
    QStringList lines;
    if (text.trimmed().isEmpty()) return lines;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = normal.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.isEmpty()) line = QStringLiteral("\r\n");
    return lines;
}

void CSymbolDlg::onOk() {
    m_nStub = m_pStub->isChecked();
    if (m_nBackColour == -1) m_nBackColour = kDefaultBack;
    if (m_nFrameColour == -1) m_nFrameColour = 0;
    const QStringList lines = SplitLines(m_pText->toPlainText());
    if (lines.isEmpty()) return;
    if (m_nEdit) {
        writeTexts(lines);
        accept();
        if (m_pOwner) m_pOwner->PostUpdateData(CBaseCmdObj::UpdateDataType(SYMBOL_TAKE), SoKAF_Value(0, ""));
        return;
    }
    m_nLeader = m_pLeader->isChecked();
    m_nParallel = m_pParallel->isChecked();
    m_nFixed = m_pFixed->isChecked();
    m_nFrame = m_pFrame->isChecked();
    m_lines = lines;
    if (m_nFixed) {
        m_pLeader->setChecked(false);
        m_nLeader = 0;
    }
    if (m_pOwner) m_pOwner->PostUpdateData(CBaseCmdObj::UpdateDataType(SYMBOL_TAKE), SoKAF_Value(0, ""));
    hide();
    m_pText->clear();
}

void CSymbolDlg::writeTexts(const QStringList& lines) {
    if (!m_pPMI) return;
    float width = 4, height = 5, step = 5;
    if (m_nParallel) width = 2.96f, height = step = 3.7f;
    MOX_PNT32 point{0, 0, 0};
    const auto& comTexts = m_pPMI->GetComText();
    std::vector<Mox_Text*> old = comTexts.empty() ? std::vector<Mox_Text*>{} : comTexts.front()->GetTexts();
    if (!old.empty()) {
        point = old.front()->GetInnerLoc();
        old.front()->GetCharWidthHeight(width, height);
        step = height;
    }
    std::vector<Mox_Text*> texts;
    auto add = [&](const std::wstring& line) {
        auto* text = new Mox_Text;
        text->SetText(line);
        text->SetCharWidthHeight(width, height);
        text->SetCharSpacing(0);
        text->SetInnerLoc(point);
        text->SetInnerXYAxis(MOX_DIR32{1, 0, 0}, MOX_DIR32{0, 1, 0});
        point.y -= step;
        texts.push_back(text);
        return text;
    };
    for (const QString& line : lines) add(line.toStdWString());
    for (const Mox_Text* text : old) {
        if (text->GetUsageType() != MoxTextNoteUserName) continue;
        add(text->GetText())->SetUsageType(MoxTextNoteUserName);
        break;
    }
    if (texts.empty()) return;
    if (comTexts.empty()) m_pPMI->AddComText(new Mox_ComText);
    m_pPMI->GetComText().front()->SetTexts(texts);
}

void CSymbolDlg::reject() {
    if (m_pOwner) m_pOwner->PostUpdateData(CBaseCmdObj::UpdateDataType(SYMBOL_CANCEL), SoKAF_Value(0, ""));
    if (m_nEdit) {
        QDialog::reject();
    } else {
        hide();
    }
}
