#include <gtest/gtest.h>
#include <tinyxml.h>

#include "HUtilityXMLGenerator.h"

using namespace NS_AnimEngine;

TEST(AnimXmlGenerator, EscapesEveryValue) {
    struct Case {
        std::string value, escaped;
    } cases[] = {
        {"plain", "plain"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {"line\nbreak\ttab\rcr", "line&#xA;break&#x9;tab&#xD;cr"},
        {std::string("bell\x07", 5), "bell\xEF\xBF\xBD"},  // not representable in XML
        {"\xE4\xBD\x8D", "\xE4\xBD\x8D"},                  // UTF-8 kept
        {"bad\xFF"
         "byte",
         "bad\xEF\xBF\xBD"
         "byte"},                                                  // invalid UTF-8 replaced
        {"cut\xE4\xBD", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},            // truncated sequence
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(HUtilityXMLGenerator::Escape(c.value), c.escaped) << c.value;

    // Whatever goes in comes back out of a real XML reader.
    HUtilityXMLGenerator generator;
    generator.Reset();
    generator.AddRawLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    HUtilityXMLTag root("Models", true);
    const std::string value = "x=\"1\" & <y/>\n\t'z' \xE4\xBD\x8D";
    root.AddProperty("ID", value);
    generator.AddTag(root);
    HUtilityXMLTag leaf("Model");
    leaf.AddPropertyFloat("f", 0.1f);
    generator.AddTag(leaf);
    generator.CloseTag(root);
    ASSERT_TRUE(generator.Finalize());
    EXPECT_EQ(generator.GetBufferSize(), generator.GetText().size());
    TiXmlDocument doc;
    doc.Parse(generator.GetBuffer(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    EXPECT_EQ(std::string(doc.RootElement()->Attribute("ID")), value);
    EXPECT_EQ(std::string(doc.RootElement()->FirstChildElement("Model")->Attribute("f")), "0.1");
}

TEST(AnimXmlGenerator, RefusesBadNamesAndUnbalancedTags) {
    HUtilityXMLGenerator generator;
    generator.AddTag(HUtilityXMLTag("bad name", false));
    EXPECT_FALSE(generator.Finalize());
    EXPECT_TRUE(generator.GetText().empty());

    generator.Reset();
    HUtilityXMLTag a("a", true), b("b", true);
    generator.AddTag(a);
    generator.AddTag(b);
    generator.CloseTag(a);  // out of order
    EXPECT_FALSE(generator.Finalize());

    generator.Reset();
    generator.AddTag(a);  // left open: Finalize closes it but reports it
    EXPECT_FALSE(generator.Finalize());
    EXPECT_EQ(generator.GetText(), "<a>\n</a>\n");

    generator.Reset();
    HUtilityXMLTag c("c");
    c.AddProperty("1st", "v");
    generator.AddTag(c);
    EXPECT_FALSE(generator.Finalize());
    EXPECT_EQ(generator.GetText(), "<c/>\n");
}
