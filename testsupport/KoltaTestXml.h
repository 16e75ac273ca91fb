#pragma once

// XML texts nested `levels` deep that a count of tags by their text reads as flat: the closing
// tags hide in markup the parser skips (comments, CDATA, declarations, processing instructions,
// DOCTYPE declarations, quoted values, character references), or the tags' own quoted values
// hold ">" or "/>". Each text is `before`, the nesting and `after`.

#include <string>
#include <vector>

namespace koltatest {

struct NestedXml {
    std::string name;
    std::string text;
};

inline std::vector<NestedXml> HostileNesting(int levels, const std::string& before,
                                             const std::string& after) {
    const auto repeat = [levels](const std::string& piece) {
        std::string out;
        out.reserve(piece.size() * static_cast<std::size_t>(levels));
        for (int i = 0; i < levels; ++i) out += piece;
        return out;
    };
    const std::string open = repeat("<a>"), close = repeat("</a>");
    const auto hidden = [&](const std::string& start, const std::string& end) {
        return before + start + close + end + open + close + after;
    };
    return {
        {"plain", before + open + close + after},
        {"value with />", before + repeat("<a x=\"/>\">") + close + after},
        {"value with >", before + repeat("<a x='>' y=\">\">") + close + after},
        {"closes in a comment", hidden("<!--", "-->")},
        {"closes in CDATA", hidden("<![CDATA[", "]]>")},
        {"closes in processing instructions", before + repeat("<?p </a>?>") + open + close + after},
        {"closes in declarations", before + repeat("<?xml version=\"</a>\"?>") + open + close + after},
        {"closes in DOCTYPE subsets",
         before + repeat("<!DOCTYPE a [<!ENTITY e \"</a>\">]>") + open + close + after},
        {"closes in character references", before + repeat("<a>&#x</a>x;") + close + after},
    };
}

}  // namespace koltatest
