#include "AssemblyOffsets.h"

#include <QString>
#include <cmath>

#include "CStringTable.h"
#include "IsNumberString.h"

using kolta::platform::Text;

namespace assemblyops {

namespace {

double Read(const std::wstring& text) {
    // QString reads numbers in the C locale; the empty text reads 0.
    return QString::fromStdWString(text).toDouble();
}

std::wstring TwoDecimals(double value) {
    return QString::asprintf("%.2f", value).toStdWString();
}

}  // namespace

void ReadOffsets(OffsetTexts& texts, SbVec3f& position, SbVec3f& angle, std::vector<std::wstring>& messages) {
    position.setValue(0, 0, 0);
    angle.setValue(0, 0, 0);
    for (const std::wstring& text : texts.position)
        if (!IsNumberString(text)) {
            messages.emplace_back(Text(L"平移量必须是实数！", L"The position offsets must be numbers!"));
            return;
        }
    bool clamped = false;
    for (int i = 0; i < 3; ++i) {
        double value = Read(texts.position[i]);
        if (std::fabs(value) > kMaxPositionOffset) {
            value = value < 0 ? -kMaxPositionOffset : kMaxPositionOffset;
            texts.position[i] = TwoDecimals(value);
            clamped = true;
        }
        position[i] = static_cast<float>(value);
    }
    if (clamped)
        messages.push_back(Text("偏移量的范围必须为-%1到%1之间的数", "Offsets must lie between -%1 and %1.")
                               .arg(int(kMaxPositionOffset))
                               .toStdWString());
    for (const std::wstring& text : texts.angle)
        if (!IsNumberString(text)) {
            messages.emplace_back(Text(L"旋转量必须是实数！", L"The angle offsets must be numbers!"));
            return;
        }
    for (int i = 0; i < 3; ++i) {
        double value = Read(texts.angle[i]);
        if (std::fabs(value) > 360) {
            value -= std::trunc(value / 360) * 360;
            texts.angle[i] = TwoDecimals(value);
        }
        angle[i] = static_cast<float>(value);
    }
}

std::wstring SpinOffset(const std::wstring& text, int delta, double step) {
    return TwoDecimals(Read(text) + (delta <= 0 ? step : -step));
}

bool PathIsOnInstance(const std::wstring& path, const std::wstring& instance) {
    if (instance.empty() || path.compare(0, instance.size(), instance) != 0) return false;
    return path.size() == instance.size() || path[instance.size()] == L'|';
}

}  // namespace assemblyops
