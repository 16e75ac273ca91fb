#include "HUtilityXMLGenerator.h"

#include <charconv>
#include <cmath>

namespace NS_AnimEngine {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at s[i] that XML may carry, or 0.
std::size_t Utf8SequenceLength(const std::string& s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t length;
    unsigned int code;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        code = (code << 6) | (d & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF) return 0;
    return length;
}

}  // namespace

void HUtilityXMLTag::AddProperty(const std::string& name, const std::string& value) {
    m_properties.emplace_back(name, value);
}

void HUtilityXMLTag::AddPropertyInt(const std::string& name, long long value) {
    m_properties.emplace_back(name, std::to_string(value));
}

void HUtilityXMLTag::AddPropertyFloat(const std::string& name, float value) {
    AddPropertyFloats(name, &value, 1);
}

void HUtilityXMLTag::AddPropertyFloats(const std::string& name, const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
        if (i > 0) text += ' ';
        text.append(buffer, result.ptr);
    }
    m_properties.emplace_back(name, text);
}

void HUtilityXMLGenerator::Reset() {
    m_text.clear();
    m_open.clear();
    m_ok = true;
}

void HUtilityXMLGenerator::AddRawLine(const std::string& line) {
    m_text += line;
    m_text += '\n';
}

void HUtilityXMLGenerator::Indent() {
    m_text.append(m_open.size() * 2, ' ');
}

void HUtilityXMLGenerator::AddTag(const HUtilityXMLTag& tag) {
    if (!IsValidName(tag.GetTagname())) {
        m_ok = false;
        return;
    }
    Indent();
    m_text += '<';
    m_text += tag.GetTagname();
    for (const auto& property : tag.GetProperties()) {
        if (!IsValidName(property.first)) {
            m_ok = false;
            continue;
        }
        m_text += ' ';
        m_text += property.first;
        m_text += "=\"";
        m_text += Escape(property.second);
        m_text += '"';
    }
    if (tag.GetOpen()) {
        m_text += ">\n";
        m_open.push_back(tag.GetTagname());
    } else {
        m_text += "/>\n";
    }
}

void HUtilityXMLGenerator::CloseTag(const HUtilityXMLTag& tag) {
    if (!tag.GetOpen()) return;
    if (m_open.empty() || m_open.back() != tag.GetTagname()) {
        m_ok = false;
        return;
    }
    m_open.pop_back();
    Indent();
    m_text += "</" + tag.GetTagname() + ">\n";
}

bool HUtilityXMLGenerator::Finalize() {
    const bool balanced = m_open.empty();
    while (!m_open.empty()) {
        const std::string name = m_open.back();
        m_open.pop_back();
        Indent();
        m_text += "</" + name + ">\n";
    }
    return m_ok && balanced;
}

std::string HUtilityXMLGenerator::Escape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        const char c = value[i];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '\n':
                out += "&#xA;";
                break;
            case '\r':
                out += "&#xD;";
                break;
            case '\t':
                out += "&#x9;";
                break;
            default: {
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += kReplacement;
                    break;
                }
                const std::size_t length = Utf8SequenceLength(value, i);
                if (length == 0) {
                    out += kReplacement;
                    ++i;
                    continue;
                }
                out.append(value, i, length);
                i += length;
                continue;
            }
        }
        ++i;
    }
    return out;
}

bool HUtilityXMLGenerator::IsValidName(const std::string& name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!(letter || (i > 0 && other))) return false;
    }
    return true;
}

}  // namespace NS_AnimEngine
