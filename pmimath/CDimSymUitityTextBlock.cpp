// Composite texts of dimension values: the texts, their size and their outer box.
#include <algorithm>
#include <cmath>
#include <memory>

#include "CDimSymUitity.h"
#include "Mox_ComText.h"
#include "Mox_Text.h"

namespace {

constexpr double kDefaultHeight = 3.5;
constexpr double kWidthRatio = 1.41421356;

double CharHeight(double height) {
    return height > 0 ? height : kDefaultHeight;
}

Mox_Text* MakeText(const std::wstring& line, float width, float height, const MOX_PNT32& location,
                   const MOX_DIR32 axes[2]) {
    Mox_Text* text = new Mox_Text();
    text->SetText(line);
    text->SetFont(L"");
    text->SetCharWidthHeight(width, height);
    text->SetCharSpacing(0);
    text->SetInnerLoc(location);
    text->SetInnerXYAxis(axes[0], axes[1]);
    return text;
}

MOX_BOX32 OuterBox(const std::vector<std::wstring>& lines, double w, double h, MOX_PNT32 point,
                   const MOX_DIR32 axes[2]) {
    const double size[2] = {w, h};
    double first[3] = {point.x, point.y, point.z}, second[3] = {point.x, point.y, point.z};
    CDimSymUitity::ComputeTxtFrame(lines, size, point, axes, first, second);
    return {{static_cast<float>(first[0]), static_cast<float>(first[1]), static_cast<float>(first[2])},
            {static_cast<float>(second[0]), static_cast<float>(second[1]), static_cast<float>(second[2])}};
}

void Store(std::vector<Mox_Text*>& texts, const MOX_BOX32& box, Mox_ComText*& out) {
    if (texts.empty()) {
        out = nullptr;
        return;
    }
    Mox_ComText* comText = new Mox_ComText();
    comText->SetTexts(texts);
    comText->SetOuterBox(box);
    out = comText;
}

}  // namespace

void CDimSymUitity::FillTextData(const std::vector<std::wstring>& lines, MOX_PNT32& point,
                                 const MOX_DIR32 axes[2], double height, Mox_ComText*& out) {
    const double h = CharHeight(height);
    const double w = h / kWidthRatio;
    if (lines.empty()) return;
    const MOX_BOX32 box = OuterBox(lines, w, h, point, axes);
    std::vector<Mox_Text*> texts;
    for (const std::wstring& line : lines) {
        if (line.empty()) continue;
        texts.push_back(MakeText(line, static_cast<float>(w), static_cast<float>(h), point, axes));
        point.y = static_cast<float>(point.y + h);
    }
    Store(texts, box, out);
}

void CDimSymUitity::FillTextData(const std::vector<std::wstring>& lines, const MOX_PNT32* points,
                                 const MOX_DIR32 axes[2], double height, Mox_ComText*& out) {
    const double h = CharHeight(height);
    const double w = h / kWidthRatio;
    if (lines.empty() || !points) return;
    const MOX_BOX32 box = OuterBox(lines, w, h, points[0], axes);
    std::vector<Mox_Text*> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        texts.push_back(MakeText(lines[i], static_cast<float>(w), static_cast<float>(h), points[i], axes));
    }
    Store(texts, box, out);
}

int CDimSymUitity::ComputeTxtFrame(std::vector<std::wstring> lines, const double size[2], MOX_PNT32& point,
                                   const MOX_DIR32 axes[2], double first[3], double second[3]) {
    const double p0[3] = {point.x, point.y, point.z};
    const double x[3] = {axes[0].x, axes[0].y, axes[0].z};
    const double y[3] = {axes[1].x, axes[1].y, axes[1].z};
    const double spacing = 0;
    double maxWidth = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double width = 0;
        TxtLineWidth(lines[i], size, &spacing, &width);
        maxWidth = std::max(maxWidth, width);
        for (int k = 0; k < 3; ++k) second[k] = p0[k] + x[k] * maxWidth;
        if (i == 0) {
            const double current[3] = {point.x, point.y, point.z};
            for (int k = 0; k < 3; ++k) first[k] = current[k] + y[k] * size[0];
        }
        point.y = static_cast<float>(point.y + size[1]);
    }
    return 0;
}

int CDimSymUitity::TxtLineWidth(const std::wstring& line, const double* size, const double* spacing,
                                double* width) {
    const double c = size[0] * 0.5;
    const double f = (spacing ? *spacing : 0) * 0.25;
    // Whole numbers at every step, truncated toward zero; in doubles, so that a size of any
    // magnitude (it comes from the file) stays defined.
    double total = 0;
    bool firstChar = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'\\' && i + 1 < line.size()) {
            ++i;  // an escape pair adds nothing
            continue;
        }
        total = std::trunc(firstChar ? c + f : total + c + 2 * f);
        firstChar = false;
    }
    total = std::trunc(total - f);
    const auto dots = std::count(line.begin(), line.end(), L'.');
    if (width) *width = std::trunc(total - static_cast<double>(dots) * c / 4);
    return 0;
}
