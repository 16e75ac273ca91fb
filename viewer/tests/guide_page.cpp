// The guide's page as kolta_guide_html writes it from Markdown: headings with anchors and the
// contents, nested lists, code kept as written and escaped, tables, notes and inline marks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "KoltaTestBytes.h"

namespace {

std::string Page(const std::string& markdown, int* status = nullptr) {
    koltatest::TempFolder folder;
    const std::string in = folder.File("guide.md"), out = folder.File("guide.html");
    std::ofstream(in, std::ios::binary) << markdown;
    const std::string command = std::string("'") + KOLTA_GUIDE_HTML + "' '" + in + "' '" + out + "'";
    const int result = std::system(command.c_str());
    if (status) *status = result;
    std::ifstream page(out, std::ios::binary);
    std::stringstream text;
    text << page.rdbuf();
    return text.str();
}

}  // namespace

TEST(GuidePage, MarkdownBecomesOnePageWithItsContents) {
    const std::string page = Page(
        "# Kolta guide\n\nIntro with `a<b>` & **bold** and *stress*.\n\n## First steps\n\n"
        "- one\n  more of one\n- two\n  - inner\n\n1. first\n2. second\n\n"
        "```sh\nKolta --screenshot \"x y.png\" <model>\n```\n\n"
        "| key | does |\n|---|---|\n| `F5` | debug \\| data |\n\n> Note: [the README](../README.md).\n\n"
        "## Second part\n\nText.\n");
    const struct {
        const char* expected;
    } cases[] = {
        {"<title>Kolta guide</title>"},
        {"<h1 id=\"kolta-guide\">Kolta guide</h1>"},
        {"<code>a&lt;b&gt;</code> &amp; <strong>bold</strong> and <em>stress</em>."},
        {"<nav>\n<ul>\n<li><a href=\"#first-steps\">First steps</a></li>\n<li><a "
         "href=\"#second-part\">Second "
         "part</a></li>"},
        {"<h2 id=\"first-steps\">First steps</h2>"},
        {"<li>one more of one</li>"},
        {"<li><p>two</p>\n<ul>\n<li>inner</li>\n</ul>\n</li>"},
        {"<ol>\n<li>first</li>\n<li>second</li>\n</ol>"},
        {"<pre><code>Kolta --screenshot &quot;x y.png&quot; &lt;model&gt;\n</code></pre>"},
        {"<tr><th>key</th><th>does</th></tr>\n<tr><td><code>F5</code></td><td>debug | data</td></tr>"},
        {"<blockquote>\n<p>Note: <a href=\"../README.md\">the README</a>.</p>\n</blockquote>"},
    };
    for (const auto& c : cases)
        EXPECT_NE(page.find(c.expected), std::string::npos) << c.expected << "\n" << page;
    // The contents come before the first section, after the introduction.
    EXPECT_LT(page.find("Intro"), page.find("<nav>"));
    EXPECT_LT(page.find("<nav>"), page.find("<h2"));
}

TEST(GuidePage, AMissingGuideWritesNothingAndFails) {
    int status = 0;
    koltatest::TempFolder folder;
    const std::string out = folder.File("guide.html");
    const std::string command =
        std::string("'") + KOLTA_GUIDE_HTML + "' '" + folder.File("none.md") + "' '" + out + "' 2>/dev/null";
    status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    EXPECT_FALSE(std::ifstream(out).good());
}
