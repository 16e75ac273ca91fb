#pragma once

#include <string_view>

#include "ModelCoreExport.h"

// The XML readers hand their texts to TinyXML, which parses nested elements recursively: a text
// nested deeper than a format allows is refused before it is parsed. The text is read as that
// parser reads it: comments, CDATA sections, declarations, processing instructions and other
// "<!" markup (a DOCTYPE with its internal subset among them), quoted attribute values and
// character references are skipped as it skips them, so no markup or quoting hides real depth.
class MODELCORE_API Mox_XmlDepth {
public:
    // The deepest element nesting of text as far as the parser would read it; once limit is
    // passed, limit + 1. utf8 is the parser's UTF-8 mode (its byte-order marks count as white
    // space); the text is the one the parser is given.
    static int Deepest(std::string_view text, int limit, bool utf8 = true);
    static bool Within(std::string_view text, int limit, bool utf8 = true) {
        return Deepest(text, limit, utf8) <= limit;
    }
};
