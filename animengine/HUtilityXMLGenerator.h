#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AnimEngineExport.h"

namespace NS_AnimEngine {

// One element for the generator: a name, attributes in the order they were added, and
// whether it holds other elements (then AddTag opens it and CloseTag closes it; otherwise
// AddTag writes it whole and CloseTag does nothing).
class ANIMENGINE_API HUtilityXMLTag {
public:
    HUtilityXMLTag() = default;
    explicit HUtilityXMLTag(std::string name, bool open = false) : m_name(std::move(name)), m_open(open) {}

    void SetTagname(const std::string& name) { m_name = name; }
    const std::string& GetTagname() const { return m_name; }
    void SetOpen(bool open) { m_open = open; }
    bool GetOpen() const { return m_open; }

    // Values are kept as given and escaped when written.
    void AddProperty(const std::string& name, const std::string& value);
    void AddPropertyInt(const std::string& name, long long value);
    // Shortest text that reads back as the same float (locale-free).
    void AddPropertyFloat(const std::string& name, float value);
    void AddPropertyBool(const std::string& name, bool value) { AddPropertyInt(name, value ? 1 : 0); }
    // Several floats separated by blanks.
    void AddPropertyFloats(const std::string& name, const float* values, int count);
    const std::vector<std::pair<std::string, std::string>>& GetProperties() const { return m_properties; }

private:
    std::string m_name;
    bool m_open = false;
    std::vector<std::pair<std::string, std::string>> m_properties;
};

// Builds XML text in memory. Every attribute value is escaped; names are written only when
// they are valid XML names, so a bad name makes the generator fail instead of writing
// broken text.
class ANIMENGINE_API HUtilityXMLGenerator {
public:
    void Reset();
    // Writes a line as it stands (an XML declaration, say), followed by a line feed.
    void AddRawLine(const std::string& line);
    void AddTag(const HUtilityXMLTag& tag);
    void CloseTag(const HUtilityXMLTag& tag);
    // Closes what is still open. False when a tag was closed out of order or a name was bad.
    bool Finalize();

    const char* GetBuffer() const { return m_text.c_str(); }
    std::size_t GetBufferSize() const { return m_text.size(); }
    const std::string& GetText() const { return m_text; }
    bool Ok() const { return m_ok; }

    // The value with &, <, >, " and ' and the line breaks and tabs as character references;
    // characters XML cannot carry (other control characters, invalid UTF-8) become U+FFFD.
    static std::string Escape(const std::string& value);
    static bool IsValidName(const std::string& name);

private:
    void Indent();

    std::string m_text;
    std::vector<std::string> m_open;
    bool m_ok = true;
};

}  // namespace NS_AnimEngine
