#pragma once

#include <QToolButton>
#include <cstdint>
#include <functional>
#include <vector>

#include "KoltaConfigExport.h"

class QMenu;

namespace kolta {
namespace config {

// Windows colour values 0x00BBGGRR; kNoColour (-1 as an int32) stands for no colour.
using ColorRef = std::uint32_t;
constexpr ColorRef kNoColour = 0xFFFFFFFFu;

KOLTACONFIG_API ColorRef MakeColorRef(int red, int green, int blue);
inline int RedOf(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
inline int GreenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
inline int BlueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

}  // namespace config
}  // namespace kolta

// A colour button of the option pages: a swatch of its colour that opens a palette of 14
// columns of standard colours and an "Others" button (the full colour dialog). Choosing a
// colour, the same one included, calls the chosen handler.
class KOLTACONFIG_API CColorButton : public QToolButton {
public:
    using ColorRef = kolta::config::ColorRef;
    static constexpr int kColumns = 14;

    explicit CColorButton(QWidget* parent = nullptr);

    ColorRef GetColor() const { return m_color; }
    // Shows the colour; kNoColour shows an empty swatch.
    void SetColor(ColorRef color);
    // Sets the colour as a choice of the user does.
    void Choose(ColorRef color);
    void SetChosenHandler(std::function<void()> handler) { m_onChosen = std::move(handler); }

    static const std::vector<ColorRef>& StandardColors();
    QMenu* Palette() const { return m_menu; }

private:
    void ChooseOther();

    ColorRef m_color = kolta::config::kNoColour;
    QMenu* m_menu = nullptr;
    std::function<void()> m_onChosen;
};
