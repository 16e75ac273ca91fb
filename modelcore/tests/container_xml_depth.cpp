#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "KoltaTestXml.h"
#include "Mox_XmlDepth.h"

// The depth is the parser's: markup it skips hides no tags, and none of its tags hide in text.
TEST(XmlDepth, CountsTheElementsTheParserNests) {
    const struct {
        const char* text;
        int depth;
    } cases[] = {
        {"", 0},
        {"<a/>", 0},
        {"<a></a>", 1},
        {"<?xml version=\"1.0\"?><a><b><c/></b><b></b></a>", 2},
        {"<a x=\"/>\"><b y='>'/></a>", 1},
        {"<a x=\"</a>\"><b></b></a>", 2},
        {"<a><!-- <b><c> --></a>", 1},
        {"<a><!-- </a></a> --><b><c></c></b></a>", 3},
        {"<a><![CDATA[</a><b>]]><b></b></a>", 2},
        {"<a><?p </a>?><b></b></a>", 2},
        {"<a><?xml version=\"</a>\"?><b></b></a>", 2},
        {"<a><!DOCTYPE a [<!ENTITY e \"</a>\">]><b></b></a>", 2},
        // A numeric reference runs to the next ';' after its last 'x', markup and all.
        {"<a>&#x</a>x;<b></b></a>", 2},
        {"<a>&#</a>#1;<b></b></a>", 2},
        {"<a>&amp;&lt;<b></b></a>", 2},
        // Byte-order marks are white space inside a tag.
        {"<a \xEF\xBB\xBF><b \xEF\xBF\xBF></b></a>", 2},
        {"<a x=\"1\"\n\ty = '2' ><b/></a>", 1},
        // Closing tags at the top are markup of their own, no way back below nothing.
        {"</a></a><a><b></b></a>", 2},
        // Where the parser gives up, so does the count: nothing after is ever parsed.
        {"<a>&#x</a>;<b><c></c></b></a>", 1},
        {"<a x=y\"><b><c></c></b></a>", 0},
        {"<a x><b><c></c></b></a>", 0},
        {"<a/ ><b></b>", 0},
        {"text<a></a>", 0},
        {"<!DOCTYPE r [<!ENTITY e \"x\">]><r><a/></r>", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Mox_XmlDepth::Deepest(c.text, 100), c.depth) << c.text;
    // The parser reads a C string: it ends at the first zero byte.
    EXPECT_EQ(Mox_XmlDepth::Deepest(std::string("<a>\0<b><c>", 10), 100), 1);
}

TEST(XmlDepth, StopsOncePastTheLimit) {
    const struct {
        int levels, limit;
        bool within;
    } cases[] = {{64, 64, true}, {65, 64, false}, {0, 0, true}, {1, 0, false}, {100000, 256, false}};
    for (const auto& c : cases)
        for (const koltatest::NestedXml& x : koltatest::HostileNesting(c.levels, "<r>", "</r>")) {
            EXPECT_EQ(Mox_XmlDepth::Within(x.text, c.limit + 1), c.within) << x.name << " " << c.levels;
            EXPECT_EQ(Mox_XmlDepth::Deepest(x.text, c.limit + 1), std::min(c.levels + 1, c.limit + 2))
                << x.name << " " << c.levels;
        }
}

// Outside UTF-8 the parser takes no byte-order mark for white space: the bytes start a name.
TEST(XmlDepth, LegacyTextHasNoByteOrderMarks) {
    const std::string text = "<a \xEF\xBB\xBF><b></b></a>";
    EXPECT_EQ(Mox_XmlDepth::Deepest(text, 10, true), 2);
    EXPECT_EQ(Mox_XmlDepth::Deepest(text, 10, false), 0);
}
