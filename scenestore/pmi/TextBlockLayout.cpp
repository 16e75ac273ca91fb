#include "pmi/TextBlockLayout.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "Mox_Text.h"
#include "core/KafProgramLog.h"

namespace kaftext {
namespace {

constexpr int kUsageSuffix = 7;
constexpr int kUsageUserName = 26;

struct FontChoice {
    const char* family;
    const char* style;
    const char* fixedPath;  // checked when fontconfig does not know the family
};
constexpr FontChoice kLatinFont{"DejaVu Sans", "Bold",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr FontChoice kCjkFont{"WenQuanYi Micro Hei", nullptr,
                              "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};

bool fontconfigHas(const char* family) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    const bool has = found && found->nfont > 0;
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return has;
}

std::string resolve(const FontChoice& choice) {
    struct stat info {};
    if (!fontconfigHas(choice.family) && stat(choice.fixedPath, &info) != 0) return std::string();
    std::string name = choice.family;
    if (choice.style) name += std::string(":") + choice.style;
    return name;
}

const std::string& latinFont() {
    static const std::string name = resolve(kLatinFont);
    return name;
}

const std::string& cjkFont() {
    static const std::string name = resolve(kCjkFont);
    return name;
}

}  // namespace

int textTypeOfUsage(int usage, int current) {
    switch (usage) {
        case kUsageUserName:
            return current;
        case 0:
        case 1:
        case kUsageSuffix:
        case 10:
        case 11:
            return usage;
        default:
            return 2;
    }
}

float boundedTextHeight(float height) {
    if (std::isnan(height)) return 0.0f;
    if (std::fabs(height) <= kMaxTextHeight) return height;
    kafLogErr(L"Err:文字高度%g超出上限,取上限%g", double(height), double(kMaxTextHeight));
    return std::copysign(kMaxTextHeight, height);
}

int blockFontSize(float charHeight, bool correctSize) {
    double size = correctSize ? charHeight * 0.75 : charHeight;
    if (!(size >= 1.0)) size = 1.0;
    if (size > kMaxFontPixels) {
        kafLogErr(L"Err:文字字号%g超出上限,取上限%d", size, kMaxFontPixels);
        size = kMaxFontPixels;
    }
    return static_cast<int>(size);
}

BlockLines gatherLines(const std::vector<Mox_Text*>& texts, int& textType) {
    BlockLines block;
    for (Mox_Text* text : texts) {
        if (!text || text->GetUsageType() == kUsageSuffix) continue;
        textType = textTypeOfUsage(static_cast<int>(text->GetUsageType()), textType);
        block.taken.push_back(text);
        const float height = text->GetInnerLoc().y;
        auto same = std::find(block.heights.begin(), block.heights.end(), height);
        if (same != block.heights.end()) {
            block.lines[static_cast<size_t>(same - block.heights.begin())] += text->GetText();
            continue;
        }
        auto lower =
            std::find_if(block.heights.begin(), block.heights.end(), [&](float h) { return !(h > height); });
        const auto at = lower - block.heights.begin();
        block.heights.insert(lower, height);
        block.lines.insert(block.lines.begin() + at, text->GetText());
    }
    return block;
}

bool needsCjkFont(const std::wstring& text) {
    for (wchar_t c : text) {
        const auto u = static_cast<unsigned long>(c);
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x20000 && u <= 0x3FFFF))
            return true;
    }
    return false;
}

std::string fontNameFor(const std::wstring& text) {
    if (needsCjkFont(text) && !cjkFont().empty()) return cjkFont();
    return latinFont().empty() ? cjkFont() : latinFont();
}

std::string fontNameFor(const std::vector<std::wstring>& lines) {
    for (const auto& line : lines)
        if (needsCjkFont(line)) return fontNameFor(line);
    return fontNameFor(std::wstring());
}

}  // namespace kaftext
