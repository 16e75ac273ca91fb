// Writes the user guide as one HTML page, the page Help opens:
//
//   kolta_guide_html GUIDE.md OUTPUT.html
//
// The guide's Markdown is the plain part of it: "#" headings, paragraphs, "-" and "1." lists
// (nested by indentation), fenced code blocks, pipe tables, "> " notes, and in text `code`,
// **bold**, *emphasis* and [links](address). The second-level headings make the contents at
// the top. Anything else stays as written, escaped.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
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
            default:
                out += c;
        }
    }
    return out;
}

// The anchor of a heading: lower-case letters and digits, words joined by "-".
std::string Slug(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c))
            out += char(std::tolower(c));
        else if ((c == ' ' || c == '-') && !out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// The inline marks of one piece of text: code spans first, their insides left as they are.
std::string Inline(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    auto closing = [&](const std::string& mark, std::size_t from) { return text.find(mark, from); };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '`') {
            const std::size_t end = closing("`", i + 1);
            if (end != std::string::npos) {
                out += "<code>" + Escape(text.substr(i + 1, end - i - 1)) + "</code>";
                i = end + 1;
                continue;
            }
        }
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = closing("**", i + 2);
            if (end != std::string::npos && end > i + 2) {
                out += "<strong>" + Inline(text.substr(i + 2, end - i - 2)) + "</strong>";
                i = end + 2;
                continue;
            }
        }
        if (c == '*' && i + 1 < text.size() && text[i + 1] != ' ') {
            const std::size_t end = closing("*", i + 1);
            if (end != std::string::npos && end > i + 1) {
                out += "<em>" + Inline(text.substr(i + 1, end - i - 1)) + "</em>";
                i = end + 1;
                continue;
            }
        }
        if (c == '[') {
            const std::size_t close = closing("](", i + 1);
            const std::size_t end = close == std::string::npos ? close : closing(")", close + 2);
            if (end != std::string::npos) {
                out += "<a href=\"" + Escape(text.substr(close + 2, end - close - 2)) + "\">" +
                       Inline(text.substr(i + 1, close - i - 1)) + "</a>";
                i = end + 1;
                continue;
            }
        }
        out += Escape(std::string(1, c));
        ++i;
    }
    return out;
}

std::size_t Indent(const std::string& line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

bool IsBlank(const std::string& line) {
    return Indent(line) == line.size();
}

// A list item's marker at the line's indentation: its length ("- " 2, "12. " 4), 0 for none.
std::size_t ItemMarker(const std::string& line, bool& ordered) {
    const std::size_t at = Indent(line);
    if (line.compare(at, 2, "- ") == 0 || line.compare(at, 2, "* ") == 0) {
        ordered = false;
        return 2;
    }
    std::size_t digits = at;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits > at && line.compare(digits, 2, ". ") == 0) {
        ordered = true;
        return digits - at + 2;
    }
    return 0;
}

std::vector<std::string> Cells(std::string row) {
    std::vector<std::string> cells;
    const std::size_t first = row.find('|'), last = row.rfind('|');
    if (first == std::string::npos) return cells;
    row = row.substr(first + 1, last > first ? last - first - 1 : std::string::npos);
    std::string cell;
    for (std::size_t i = 0; i <= row.size(); ++i) {
        if (i == row.size() || (row[i] == '|' && (i == 0 || row[i - 1] != '\\'))) {
            const std::size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
            cells.push_back(b == std::string::npos ? std::string() : cell.substr(b, e - b + 1));
            cell.clear();
        } else if (!(row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|')) {
            cell += row[i];
        }
    }
    return cells;
}

bool IsTableRule(const std::string& line) {
    if (line.find('|') == std::string::npos || line.find('-') == std::string::npos) return false;
    for (char c : line)
        if (c != '|' && c != '-' && c != ':' && c != ' ') return false;
    return true;
}

class Converter {
public:
    explicit Converter(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

    std::string Body() {
        std::string out;
        std::size_t i = 0;
        while (i < m_lines.size()) out += Block(i, 0);
        return out;
    }

    // The second-level headings, in order, for the contents.
    std::vector<std::pair<std::string, std::string>> Sections() const {
        std::vector<std::pair<std::string, std::string>> sections;
        bool code = false;
        for (const std::string& line : m_lines) {
            if (line.compare(0, 3, "```") == 0) code = !code;
            if (!code && line.compare(0, 3, "## ") == 0)
                sections.emplace_back(line.substr(3), Slug(line.substr(3)));
        }
        return sections;
    }

    std::string Title() const {
        for (const std::string& line : m_lines)
            if (line.compare(0, 2, "# ") == 0) return line.substr(2);
        return "Kolta";
    }

private:
    // One block starting at line i, with the indentation of its list (0 outside lists).
    std::string Block(std::size_t& i, std::size_t indent) {
        const std::string& line = m_lines[i];
        if (IsBlank(line)) {
            ++i;
            return {};
        }
        const std::string text = line.substr(std::min(indent, Indent(line)));
        if (text.compare(0, 3, "```") == 0) return Code(i, indent);
        if (text[0] == '#') {
            std::size_t level = 0;
            while (level < text.size() && text[level] == '#') ++level;
            if (level <= 6 && level < text.size() && text[level] == ' ') {
                ++i;
                const std::string title = text.substr(level + 1);
                const std::string n = std::to_string(level);
                return "<h" + n + " id=\"" + Slug(title) + "\">" + Inline(title) + "</h" + n + ">\n";
            }
        }
        if (text.compare(0, 2, "> ") == 0 || text == ">") return Quote(i);
        bool ordered = false;
        if (ItemMarker(line, ordered) > 0) return List(i, Indent(line));
        if (i + 1 < m_lines.size() && line.find('|') != std::string::npos && IsTableRule(m_lines[i + 1]))
            return Table(i);
        return Paragraph(i, indent);
    }

    std::string Paragraph(std::size_t& i, std::size_t indent) {
        std::string text;
        bool ordered = false;
        while (i < m_lines.size() && !IsBlank(m_lines[i])) {
            const std::string& line = m_lines[i];
            const std::string body = line.substr(std::min(indent, Indent(line)));
            if (!text.empty() &&
                (body[0] == '#' || body.compare(0, 3, "```") == 0 || ItemMarker(line, ordered) > 0))
                break;
            if (!text.empty()) text += ' ';
            text += body.substr(Indent(body));
            ++i;
        }
        return "<p>" + Inline(text) + "</p>\n";
    }

    std::string Code(std::size_t& i, std::size_t indent) {
        std::string out = "<pre><code>";
        ++i;
        while (i < m_lines.size()) {
            const std::string& line = m_lines[i];
            const std::string body = line.substr(std::min(indent, Indent(line)));
            ++i;
            if (body.compare(0, 3, "```") == 0) break;
            out += Escape(body) + "\n";
        }
        return out + "</code></pre>\n";
    }

    std::string Quote(std::size_t& i) {
        std::vector<std::string> inner;
        while (i < m_lines.size() && m_lines[i].compare(Indent(m_lines[i]), 1, ">") == 0) {
            const std::string& line = m_lines[i];
            const std::size_t at = Indent(line) + 1;
            inner.push_back(at < line.size() && line[at] == ' ' ? line.substr(at + 1) : line.substr(at));
            ++i;
        }
        return "<blockquote>\n" + Converter(inner).Body() + "</blockquote>\n";
    }

    // Items at this indentation; deeper lines belong to the item above them.
    std::string List(std::size_t& i, std::size_t indent) {
        bool ordered = false;
        ItemMarker(m_lines[i], ordered);
        const char* tag = ordered ? "ol" : "ul";
        std::string out = std::string("<") + tag + ">\n";
        while (i < m_lines.size()) {
            bool itemOrdered = false;
            const std::size_t marker = ItemMarker(m_lines[i], itemOrdered);
            if (marker == 0 || Indent(m_lines[i]) != indent || itemOrdered != ordered) break;
            // The item's own text and every line until the next item or a line less indented.
            std::vector<std::string> inner{m_lines[i].substr(indent + marker)};
            ++i;
            while (i < m_lines.size()) {
                const std::string& line = m_lines[i];
                if (IsBlank(line)) {
                    if (i + 1 < m_lines.size() && Indent(m_lines[i + 1]) > indent &&
                        !IsBlank(m_lines[i + 1])) {
                        inner.emplace_back();
                        ++i;
                        continue;
                    }
                    break;
                }
                if (Indent(line) <= indent) break;
                inner.push_back(line.substr(std::min(Indent(line), indent + marker)));
                ++i;
            }
            // One paragraph stays bare in its item.
            std::string body = Converter(inner).Body();
            if (body.compare(0, 3, "<p>") == 0 && body.find("<p>", 3) == std::string::npos &&
                body.size() >= 5 && body.compare(body.size() - 5, 5, "</p>\n") == 0 &&
                body.find('\n') == body.size() - 1)
                body = body.substr(3, body.size() - 8);
            out += "<li>" + body + "</li>\n";
            while (i < m_lines.size() && IsBlank(m_lines[i]) && i + 1 < m_lines.size() &&
                   Indent(m_lines[i + 1]) == indent && ItemMarker(m_lines[i + 1], itemOrdered) > 0)
                ++i;
        }
        return out + "</" + tag + ">\n";
    }

    std::string Table(std::size_t& i) {
        std::string out = "<table>\n<tr>";
        for (const std::string& cell : Cells(m_lines[i])) out += "<th>" + Inline(cell) + "</th>";
        out += "</tr>\n";
        i += 2;
        while (i < m_lines.size() && m_lines[i].find('|') != std::string::npos && !IsBlank(m_lines[i])) {
            out += "<tr>";
            for (const std::string& cell : Cells(m_lines[i])) out += "<td>" + Inline(cell) + "</td>";
            out += "</tr>\n";
            ++i;
        }
        return out + "</table>\n";
    }

    std::vector<std::string> m_lines;
};

const char* const kStyle =
    "body{font-family:sans-serif;max-width:52em;margin:2em auto;padding:0 1em;line-height:1.45;color:#222}"
    "h1{font-size:1.9em}h2{margin-top:1.8em;border-bottom:1px solid #ccc}h3{margin-top:1.4em}"
    "code{font-family:monospace;background:#f2f2f2;padding:0 .2em}"
    "pre{background:#f2f2f2;padding:.6em;overflow:auto}pre code{padding:0}"
    "table{border-collapse:collapse;margin:.6em 0}th,td{border:1px solid #bbb;padding:.25em .5em;"
    "text-align:left;vertical-align:top}blockquote{margin:.6em 0;padding:.1em 1em;border-left:4px solid #9bd;"
    "background:#f4f8fb}nav ul{columns:2}";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kolta_guide_html GUIDE.md OUTPUT.html\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kolta_guide_html: %s cannot be read\n", argv[1]);
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    Converter converter(lines);
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
         << Escape(converter.Title()) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
    std::string body = converter.Body();
    // The contents go after the title and its first paragraph.
    const auto sections = converter.Sections();
    if (!sections.empty()) {
        std::string contents = "<nav>\n<ul>\n";
        for (const auto& [title, slug] : sections)
            contents += "<li><a href=\"#" + slug + "\">" + Inline(title) + "</a></li>\n";
        contents += "</ul>\n</nav>\n";
        const std::size_t firstSection = body.find("<h2");
        body.insert(firstSection == std::string::npos ? body.size() : firstSection, contents);
    }
    page << body << "</body>\n</html>\n";
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page.str();
    if (!out.flush()) {
        std::fprintf(stderr, "kolta_guide_html: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
