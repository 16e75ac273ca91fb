#include "CColorButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "KoltaConfigText.h"

namespace kolta {
namespace config {

ColorRef MakeColorRef(int red, int green, int blue) {
    return static_cast<ColorRef>(red & 0xFF) | (static_cast<ColorRef>(green & 0xFF) << 8) |
           (static_cast<ColorRef>(blue & 0xFF) << 16);
}

}  // namespace config
}  // namespace kolta

namespace {

using kolta::config::ColorRef;
using kolta::config::kNoColour;

QColor ToQColor(ColorRef c) {
    return QColor(kolta::config::RedOf(c), kolta::config::GreenOf(c), kolta::config::BlueOf(c));
}

QPixmap SwatchPixmap(ColorRef color, int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    if (color == kNoColour) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width - 1, height - 1);
        painter.drawLine(0, height - 1, width - 1, 0);
    } else {
        painter.setBrush(ToQColor(color));
        painter.drawRect(0, 0, width - 1, height - 1);
    }
    return pixmap;
}

}  // namespace

CColorButton::CColorButton(QWidget* parent) : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(48, 14));
    m_menu = new QMenu(this);
    auto* panel = new QWidget(m_menu);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const std::vector<ColorRef>& colours = StandardColors();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        auto* cell = new QToolButton(panel);
        cell->setObjectName(QStringLiteral("colour%1").arg(i));
        cell->setAutoRaise(true);
        cell->setIconSize(QSize(14, 14));
        cell->setIcon(QIcon(SwatchPixmap(colours[i], 14, 14)));
        const ColorRef colour = colours[i];
        connect(cell, &QToolButton::clicked, this, [this, colour] {
            m_menu->close();
            Choose(colour);
        });
        grid->addWidget(cell, static_cast<int>(i / kColumns), static_cast<int>(i % kColumns));
    }
    outer->addLayout(grid);
    auto* others = new QPushButton(QString::fromStdWString(kolta::config::GetCachedText(4811)), panel);
    others->setObjectName(QStringLiteral("others"));
    connect(others, &QPushButton::clicked, this, [this] {
        m_menu->close();
        ChooseOther();
    });
    outer->addWidget(others);
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(panel);
    m_menu->addAction(action);
    setMenu(m_menu);
    SetColor(m_color);
}

const std::vector<ColorRef>& CColorButton::StandardColors() {
    // Fourteen columns: a row of greys from black to white, then each hue dark, full and pale.
    static const std::vector<ColorRef> colours = [] {
        std::vector<ColorRef> out;
        for (int i = 0; i < kColumns; ++i) {
            const int v = i * 255 / (kColumns - 1);
            out.push_back(kolta::config::MakeColorRef(v, v, v));
        }
        const int shades[3][2] = {{255, 128}, {255, 255}, {90, 255}};
        for (const auto& shade : shades)
            for (int i = 0; i < kColumns; ++i) {
                const QColor c = QColor::fromHsv(i * 360 / kColumns, shade[0], shade[1]);
                out.push_back(kolta::config::MakeColorRef(c.red(), c.green(), c.blue()));
            }
        return out;
    }();
    return colours;
}

void CColorButton::SetColor(ColorRef color) {
    m_color = color;
    setIcon(QIcon(SwatchPixmap(color, iconSize().width(), iconSize().height())));
}

void CColorButton::Choose(ColorRef color) {
    SetColor(color);
    if (m_onChosen) m_onChosen();
}

void CColorButton::ChooseOther() {
    const QColor start = m_color == kNoColour ? QColor(Qt::white) : ToQColor(m_color);
    const QColor chosen = QColorDialog::getColor(start, window());
    if (chosen.isValid()) Choose(kolta::config::MakeColorRef(chosen.red(), chosen.green(), chosen.blue()));
}
