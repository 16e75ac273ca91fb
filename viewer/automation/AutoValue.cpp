#include "AutoValue.h"

#include <cmath>
#include <limits>

namespace kolta::automation {

CAutoValue CAutoValue::Double(double value) {
    return CAutoValue(AutoType::Double, value);
}

CAutoValue CAutoValue::Bstr(std::wstring value) {
    CAutoValue v(AutoType::Bstr, 0);
    v.m_text = std::move(value);
    return v;
}

std::int32_t CAutoValue::AsLong() const {
    if (m_type == AutoType::Bstr || m_type == AutoType::Empty || !std::isfinite(m_number)) return 0;
    if (m_number >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (m_number <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::lround(m_number));
}

double CAutoValue::AsDouble() const {
    return m_type == AutoType::Bstr ? 0.0 : m_number;
}

bool CAutoValue::ConvertTo(AutoType type, CAutoValue& out) const {
    const bool text = m_type == AutoType::Bstr;
    switch (type) {
        case AutoType::Bstr:
        case AutoType::BstrRef:
            if (!text) return false;
            out = *this;
            return true;
        case AutoType::Empty:
            out = CAutoValue();
            return true;
        default:
            break;
    }
    if (text || m_type == AutoType::Empty || !std::isfinite(m_number)) return false;
    const double rounded = std::nearbyint(m_number);
    switch (type) {
        case AutoType::Bool:
            out = Bool(m_number != 0);
            return true;
        case AutoType::Short:
            if (rounded < -32768.0 || rounded > 32767.0) return false;
            out = Short(static_cast<std::int16_t>(rounded));
            return true;
        case AutoType::Long:
            if (rounded < -2147483648.0 || rounded > 2147483647.0) return false;
            out = Long(static_cast<std::int32_t>(rounded));
            return true;
        case AutoType::Double:
            out = Double(m_number);
            return true;
        default:
            return false;
    }
}

}  // namespace kolta::automation
