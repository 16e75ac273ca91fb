#include "Mox_XmlDepth.h"

#include <cctype>
#include <cstddef>

namespace {

// One pass over the text with the parser's own lexical rules. Wherever the parser stops with
// an error the pass stops too: nothing after that point is ever parsed.
class Scanner {
public:
    Scanner(std::string_view text, int limit, bool utf8) : m_text(text), m_limit(limit), m_utf8(utf8) {
        const std::size_t nul = m_text.find('\0');
        if (nul != std::string_view::npos) m_text = m_text.substr(0, nul);  // the parser reads a C string
    }

    int Run() {
        std::size_t i = SkipSpace(0);
        while (i < m_text.size() && m_deepest <= m_limit) {
            if (m_depth == 0) {
                // Between top-level nodes only markup goes on; text ends the document.
                if (m_text[i] != '<') break;
                i = Node(i);
            } else if (m_text[i] != '<') {
                i = Text(i);
            } else if (StartsWith(i, "</")) {
                // An end tag: "</" name, white space, ">"; anything else stops the parser.
                const std::size_t close = m_text.find('>', i + 2);
                if (close == std::string_view::npos) break;
                --m_depth;
                i = close + 1;
            } else {
                i = Node(i);
            }
            i = SkipSpace(i);
        }
        return m_deepest;
    }

private:
    static constexpr std::size_t kStop = std::string_view::npos;

    bool StartsWith(std::size_t i, std::string_view s, bool ignoreCase = false) const {
        if (m_text.size() - i < s.size()) return false;
        for (std::size_t k = 0; k < s.size(); ++k) {
            char c = m_text[i + k];
            if (ignoreCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (c != s[k]) return false;
        }
        return true;
    }
    unsigned char At(std::size_t i) const {
        return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0;
    }
    static bool IsSpace(unsigned char c) { return std::isspace(c) != 0; }
    static bool IsAlpha(unsigned char c) { return c >= 127 || std::isalpha(c); }
    static bool IsNameChar(unsigned char c) {
        return c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
    }

    std::size_t SkipSpace(std::size_t i) const {
        while (i < m_text.size()) {
            if (m_utf8 && At(i) == 0xEF &&
                ((At(i + 1) == 0xBB && At(i + 2) == 0xBF) || (At(i + 1) == 0xBF && At(i + 2) == 0xBE) ||
                 (At(i + 1) == 0xBF && At(i + 2) == 0xBF))) {
                i += 3;
            } else if (IsSpace(At(i))) {
                ++i;
            } else {
                break;
            }
        }
        return i;
    }

    // Past the end of what starts at i, or the text's end when it never ends.
    std::size_t Past(std::size_t i, std::string_view end) const {
        const std::size_t at = m_text.find(end, i);
        return at == std::string_view::npos ? m_text.size() : at + end.size();
    }

    // A character reference or entity at i ('&'): where the parser goes on, or kStop. A numeric
    // reference runs to the next ';' and is checked only back to its last 'x' (or '#'), so it may
    // swallow markup, as it does in the parser.
    std::size_t Reference(std::size_t i) const {
        if (At(i + 1) != '#' || At(i + 2) == 0) return i + 1;  // named or plain '&': one character
        const bool hex = At(i + 2) == 'x';
        if (hex && At(i + 3) == 0) return kStop;
        const std::size_t semicolon = m_text.find(';', i + (hex ? 3 : 2));
        if (semicolon == std::string_view::npos) return kStop;
        for (std::size_t q = semicolon - 1; At(q) != (hex ? 'x' : '#'); --q)
            if (!(hex ? std::isxdigit(At(q)) : std::isdigit(At(q)))) return kStop;
        return semicolon + 1;
    }

    // Characters up to end (consumed), references resolved; kStop where the parser fails.
    std::size_t Characters(std::size_t i, char end) const {
        while (i < m_text.size() && m_text[i] != end) {
            i = m_text[i] == '&' ? Reference(i) : i + 1;
            if (i == kStop) return kStop;
        }
        return i < m_text.size() ? i + 1 : kStop;
    }

    std::size_t Text(std::size_t i) const {
        while (i < m_text.size() && m_text[i] != '<') {
            i = m_text[i] == '&' ? Reference(i) : i + 1;
            if (i == kStop) return m_text.size();
        }
        return i;
    }

    // name = value, the value quoted or bare; kStop where the parser fails.
    std::size_t Attribute(std::size_t i) const {
        if (!(IsAlpha(At(i)) || At(i) == '_')) return kStop;
        while (i < m_text.size() && IsNameChar(At(i))) ++i;
        i = SkipSpace(i);
        if (At(i) != '=') return kStop;
        i = SkipSpace(i + 1);
        if (i >= m_text.size()) return kStop;
        if (At(i) == '"' || At(i) == '\'') return Characters(i + 1, m_text[i]);
        for (; i < m_text.size() && !IsSpace(At(i)) && At(i) != '/' && At(i) != '>'; ++i)
            if (At(i) == '"' || At(i) == '\'') return kStop;
        return i;
    }

    // "<?xml ...>": only its version, encoding and standalone values are read as attributes.
    std::size_t Declaration(std::size_t i) const {
        i += 5;
        while (i < m_text.size()) {
            if (At(i) == '>') return i + 1;
            i = SkipSpace(i);
            if (StartsWith(i, "version", true) || StartsWith(i, "encoding", true) ||
                StartsWith(i, "standalone", true)) {
                i = Attribute(i);
                if (i == kStop) return m_text.size();
            } else {
                while (i < m_text.size() && At(i) != '>' && !IsSpace(At(i))) ++i;
            }
        }
        return m_text.size();
    }

    // A start tag: its attributes, then either "/>" or ">" and one level deeper.
    std::size_t Element(std::size_t i) {
        ++i;
        while (i < m_text.size() && IsNameChar(At(i))) ++i;
        while (true) {
            i = SkipSpace(i);
            if (i >= m_text.size()) return m_text.size();
            if (At(i) == '/') return At(i + 1) == '>' ? i + 2 : m_text.size();
            if (At(i) == '>') {
                ++m_depth;
                if (m_depth > m_deepest) m_deepest = m_depth;
                return i + 1;
            }
            i = Attribute(i);
            if (i == kStop) return m_text.size();
        }
    }

    // The node that starts with the '<' at i, told apart as the parser tells it.
    std::size_t Node(std::size_t i) {
        if (StartsWith(i, "<?xml", true)) return Declaration(i);
        if (StartsWith(i, "<!--")) return Past(i + 4, "-->");
        if (StartsWith(i, "<![CDATA[")) return Past(i + 9, "]]>");
        if (IsAlpha(At(i + 1)) || At(i + 1) == '_') return Element(i);
        // "<!DOCTYPE", other "<!" markup, processing instructions, stray "</" at the top: up to
        // the first '>', quotes and brackets notwithstanding.
        return Past(i + 1, ">");
    }

    std::string_view m_text;
    const int m_limit;
    const bool m_utf8;
    int m_depth = 0;
    int m_deepest = 0;
};

}  // namespace

int Mox_XmlDepth::Deepest(std::string_view text, int limit, bool utf8) {
    const int deepest = Scanner(text, limit, utf8).Run();
    return deepest > limit ? limit + 1 : deepest;
}
