#include "pmi/UserNoteXml.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_File.h"
#include "Mox_FileCheck.h"
#include "Mox_Leader.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_SafeFile.h"
#include "Mox_Text.h"
#include "Mox_UserData.h"
#include "Mox_XmlDepth.h"
#include "core/SoKAF_InfoKit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_SymbolKit.h"
#include "pmi/TextBlockLayout.h"
#include "pmi/UserNoteGroup.h"

// --- numbers ---

namespace {
const char* skipSpace(const char* p, const char* end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}
}  // namespace

double kafAtof(const std::string& text) {
    const char* p = skipSpace(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    if (p < end && *p == '+') ++p;
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

int kafAtoi(const std::string& text) {
    const char* p = skipSpace(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 1LL + INT_MAX) value = 1LL + INT_MAX;
    }
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool kafIsNumber(const std::string& text) {
    const char* end = text.data() + text.size();
    const char* p = skipSpace(text.data(), end);
    if (p < end && *p == '+') ++p;
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value)) return false;
    return skipSpace(result.ptr, end) == end;
}

std::string kafFixed(double value, int digits) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

namespace {
// Bytes taken as text, as valid UTF-8: an invalid sequence becomes U+FFFD, so that the text a
// file or a model brings in is written as a file that reads again.
std::string validUtf8(const std::string& bytes) {
    return Mox_Platform::WStringToString(Mox_Platform::StringToWString(bytes));
}

// A number of the file as a float: out of the float range it is the largest float of its sign.
float toFloat(double value) {
    if (std::isnan(value)) return 0.0f;  // infinities clamp to the largest float
    return float(std::clamp<double>(value, -FLT_MAX, FLT_MAX));
}
}  // namespace

// --- writing ---

namespace {
std::string intText(long long value) {
    return std::to_string(value);
}

// A number as the file holds it: a value that is no finite number (geometry moved past the float
// range) is written as the nearest float, so that every file written reads again.
std::string fileNumber(double value, int digits) {
    return kafFixed(toFloat(value), digits);
}

void setNumber(TiXmlElement* e, const char* name, double value, int digits) {
    e->SetAttribute(name, fileNumber(value, digits).c_str());
}

void setXYZ(TiXmlElement* e, float x, float y, float z) {
    setNumber(e, "X", x, 6);
    setNumber(e, "Y", y, 6);
    setNumber(e, "Z", z, 6);
}

void setRGB(TiXmlElement* e, const MOX_RGBA32& c) {
    setNumber(e, "R", c.r, 6);
    setNumber(e, "G", c.g, 6);
    setNumber(e, "B", c.b, 6);
}

TiXmlElement* addChild(TiXmlElement* parent, const char* name) {
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

void addText(TiXmlElement* e, const std::string& text) {
    e->LinkEndChild(new TiXmlText(text.c_str()));
}

// Each number followed by one space; with leading, a space first.
std::string numberList(const float* values, int count, bool leading, bool trailing) {
    std::string text = leading ? " " : "";
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !trailing) text += ' ';
        text += fileNumber(values[i], 6);
        if (trailing) text += ' ';
    }
    return text;
}

}  // namespace

namespace kafnotexml {

TiXmlElement* AddPolyline(TiXmlElement* parent, const Mox_CurveEntity* curve) {
    if (!curve || curve->GetCurveType() != MoxCurvePolyLine) return nullptr;
    const auto* line = static_cast<const Mox_PolyLine*>(curve);
    TiXmlElement* e = addChild(parent, "Polyline");
    e->SetAttribute("ID", intText(int(line->GetID())).c_str());
    e->SetAttribute("Type", intText(int(line->GetCurveType())).c_str());
    float min = 0, max = 0;
    line->GetDomain(min, max);
    setNumber(e, "Min", min, 6);
    setNumber(e, "Max", max, 6);
    for (const MOX_PNT32& p : line->GetPoints()) setXYZ(addChild(e, "Point"), p.x, p.y, p.z);
    return e;
}

TiXmlElement* AddLeader(TiXmlElement* parent, const Mox_Leader& leader, bool stubFlag) {
    TiXmlElement* e = addChild(parent, "Leader");
    e->SetAttribute("Type", intText(int(leader.GetLeaderType())).c_str());
    if (stubFlag) e->SetAttribute("IsStubDelta", leader.IsStubDelta() ? "1" : "0");
    return e;
}

TiXmlElement* AddTerminator(TiXmlElement* leaderElement, const Mox_Leader& leader) {
    MoxTermTypeEnum type = 0;
    float width = 0, height = 0;
    MOX_PNT32 point{0, 0, 0};
    MOX_DIR32 direction{0, 0, 0};
    leader.GetTerminator(type, width, height, point, direction);
    TiXmlElement* term = addChild(leaderElement, "Terminator");
    term->SetAttribute("Type", intText(int(type)).c_str());
    setNumber(term, "Width", width, 4);
    setNumber(term, "Height", height, 4);
    setXYZ(addChild(term, "Location"), point.x, point.y, point.z);
    setXYZ(addChild(term, "Direction"), direction.x, direction.y, direction.z);
    return term;
}

TiXmlElement* AddFirstCurve(TiXmlElement* leaderElement, const Mox_Leader& leader) {
    const std::vector<Mox_CurveEntity*> curves = leader.GetAllCurve();
    return curves.empty() ? nullptr : AddPolyline(leaderElement, curves.front());
}

TiXmlElement* AddTextElement(TiXmlElement* texts, const Mox_Text& text) {
    TiXmlElement* e = addChild(texts, "Text");
    e->SetAttribute("Value", Mox_Platform::WStringToString(text.GetText()).c_str());
    return e;
}

TiXmlElement* AddTextStyle(TiXmlElement* textElement, const Mox_Text& text) {
    TiXmlElement* style = addChild(textElement, "TextStyle");
    float width = 0, height = 0;
    text.GetCharWidthHeight(width, height);
    addText(addChild(style, "CharHeight"), fileNumber(height, 6));
    addText(addChild(style, "LineSpacing"), fileNumber(text.GetCharSpacing(), 6));
    addChild(style, "Font")->SetAttribute("Name", Mox_Platform::WStringToString(text.GetFonts()).c_str());
    addChild(style, "UsageType")->SetAttribute("Value", intText(int(text.GetUsageType())).c_str());
    return style;
}

TiXmlElement* AddTextLocation(TiXmlElement* textElement, const Mox_Text& text) {
    const MOX_PNT32 at = text.GetInnerLoc();
    const float location[3] = {at.x, at.y, at.z};
    TiXmlElement* e = addChild(textElement, "Location");
    addText(e, numberList(location, 3, false, false));
    return e;
}

TiXmlElement* AddTextAxes(TiXmlElement* textElement, const Mox_Text& text) {
    MOX_DIR32 x{1, 0, 0}, y{0, 1, 0};
    text.GetInnerXYAxis(x, y);
    const float axes[6] = {x.x, x.y, x.z, y.x, y.y, y.z};
    TiXmlElement* e = addChild(textElement, "Rotation");
    addText(e, numberList(axes, 6, false, true));
    return e;
}

TiXmlElement* AddText(TiXmlElement* texts, const Mox_Text& text) {
    TiXmlElement* e = AddTextElement(texts, text);
    AddTextStyle(e, text);
    AddTextLocation(e, text);
    AddTextAxes(e, text);
    return e;
}

TiXmlElement* AddOuterBox(TiXmlElement* compositeText, const Mox_ComText& comText) {
    const MOX_BOX32 box = comText.GetOuterBox();
    const float values[6] = {box.p1.x, box.p1.y, box.p1.z, box.p2.x, box.p2.y, box.p2.z};
    TiXmlElement* e = addChild(compositeText, "OuterBox");
    addText(e, numberList(values, 6, false, true));
    return e;
}

TiXmlElement* AddEnvelope(TiXmlElement* compositeText, const Mox_Envelope& envelope) {
    TiXmlElement* e = addChild(compositeText, "Envelope");
    e->SetAttribute("AnchorType", "6");
    e->SetAttribute("IsHaveFrame", envelope.IsHaveFrame() ? "1" : "0");
    setRGB(addChild(e, "BackColor"), envelope.GetBackgroundColor());
    setRGB(addChild(e, "FrameColor"), envelope.GetFrameColor());
    MOX_PNT32 anchor{0, 0, 0};
    envelope.GetAnchorPointByType(MoxAnchorPosition, anchor);
    setXYZ(addChild(e, "AnchorPoint"), anchor.x, anchor.y, anchor.z);
    return e;
}

TiXmlElement* AddElement(TiXmlElement* parent, const char* name) {
    return addChild(parent, name);
}

}  // namespace kafnotexml

bool kafWriteUserNote(Mox_PMI* pmi, SoKAF_2dEntityKit* content, TiXmlElement* notes) {
    if (!pmi || !content || !notes || pmi->GetType() != MoxPMIUserNote) return false;
    TiXmlElement note("TextNote");
    note.SetAttribute("ID", intText(int(pmi->GetID())).c_str());
    note.SetAttribute("IsParallelScreen", pmi->IsParallelScreen() ? "true" : "false");
    note.SetAttribute("IsFix", pmi->IsFix() ? "true" : "false");
    note.SetAttribute("Visible", pmi->IsDisplay() ? "true" : "false");
    setRGB(addChild(&note, "Color"), pmi->GetColor());
    if (Mox_PMI::UserDataGroup* group = pmi->GetUserDataByName(L"AnchorPoint"))
        if (!group->empty() && group->begin()->second) {
            const Mox_UserData* data = group->begin()->second;
            // The stored bytes carry no terminating zero: take exactly their length, up to a zero.
            std::string text;
            if (data->GetBytes())
                text.assign(reinterpret_cast<const char*>(data->GetBytes()), std::size_t(data->GetSize()));
            text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
            addText(addChild(&note, "AnchorPoint"), validUtf8(text));
        }
    TiXmlElement* leaders = addChild(&note, "Leaders");
    for (const Mox_Leader* leader : pmi->GetLeaders())
        if (leader) {
            TiXmlElement* e = kafnotexml::AddLeader(leaders, *leader, true);
            kafnotexml::AddTerminator(e, *leader);
            kafnotexml::AddFirstCurve(e, *leader);
        }
    TiXmlElement* lines = addChild(&note, "ExtendLines");
    for (const Mox_Extensionline* line : pmi->GetExLines())
        if (line) kafnotexml::AddPolyline(lines, line->GetCurve());
    addText(addChild(&note, "ProjectMatrix"), numberList(pmi->GetDefPlane().m, 16, true, true));
    // The composite texts come from the note's symbol kit, which writes them with the model
    // composite texts it was built from.
    if (content->isOfType(SoKAF_SymbolKit::getClassTypeId()))
        static_cast<SoKAF_SymbolKit*>(content)->WriteToXml(&note);
    notes->InsertEndChild(note);
    return true;
}

// --- reading ---

namespace {
std::string attr(const TiXmlElement* e, const char* name, bool* present = nullptr) {
    const char* value = e ? e->Attribute(name) : nullptr;
    if (present) *present = value != nullptr;
    return value ? value : "";
}

double attrNumber(const TiXmlElement* e, const char* name, double fallback = 0.0) {
    bool present = false;
    const std::string text = attr(e, name, &present);
    return present ? kafAtof(text) : fallback;
}

MOX_PNT32 attrXYZ(const TiXmlElement* e) {
    return {toFloat(attrNumber(e, "X")), toFloat(attrNumber(e, "Y")), toFloat(attrNumber(e, "Z"))};
}

MOX_RGBA32 attrRGB(const TiXmlElement* e, float alpha) {
    return {toFloat(attrNumber(e, "R")), toFloat(attrNumber(e, "G")), toFloat(attrNumber(e, "B")), alpha};
}

std::string elementText(const TiXmlElement* e) {
    const char* text = e ? e->GetText() : nullptr;
    return text ? text : "";
}

std::vector<double> numberListOf(const TiXmlElement* e) {
    std::vector<std::string> pieces;
    ReadFromXML::SplitString(elementText(e), pieces);
    std::vector<double> values;
    for (const std::string& piece : pieces)
        if (!piece.empty()) values.push_back(kafAtof(piece));
    return values;
}

bool isFalse(const std::string& text) {
    return text == "false";
}
}  // namespace

void ReadFromXML::SplitString(const std::string& text, std::vector<std::string>& pieces) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = text.find(' ', start);
        if (cut == std::string::npos) {
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
}

void ReadFromXML::SetNoteDefaultValue(Mox_PMI* pmi) {
    if (!pmi) return;
    const MOX_RGBA32 c = pmi->GetColor();
    const auto none = [](const MOX_RGBA32& k) { return k.r == -1 && k.g == -1 && k.b == -1 && k.a == -1; };
    if (!none(c)) return;
    for (Mox_Leader* leader : pmi->GetLeaders())
        if (leader && none(leader->GetColor())) leader->SetColor({0, 0, 1, -1});
}

int ReadFromXML::RegisterPMIID(std::vector<UserNoteGroup*>* groups) {
    constexpr long long kStep = 500001;
    // Within an import the IDs are kept from note to note; any other call counts afresh.
    const bool keep = groups && groups == m_pGroups && m_ids.active;
    NoteIds fresh;
    NoteIds& known = keep ? m_ids : fresh;
    if (!known.filled && groups) {
        known.filled = true;
        for (const UserNoteGroup* group : *groups)
            if (group)
                for (const auto& entry : group->GetPMIList()) {
                    known.taken.insert(entry.first);
                    known.largest = std::max<long long>(known.largest, entry.first);
                }
    }
    Mox_ProtoIDManager* ids = m_pProto ? m_pProto->GetProtoIDManager() : nullptr;
    const auto used = [&](long long id) {
        if (known.taken.count(id)) return true;
        if (!ids) return false;
        Mox_Node* node = nullptr;
        Mox_PMI* pmi = nullptr;
        return ids->GetNodeByID(std::uint32_t(id), node) == MOX_SUCCESS ||
               ids->GetPMIByID(std::uint32_t(id), pmi) == MOX_SUCCESS;
    };
    // The usual step past the largest note; past the int range, or on an ID the model uses, the
    // next free ID counting up from 1 past the largest (wrapping to 1 at the end of the range).
    const long long largest = known.largest;
    long long id = groups ? largest + kStep : kStep;
    if (id > INT_MAX || used(id)) {
        // What lies below wrapFrom is taken: the count goes on from there.
        id = largest + 1 > INT_MAX ? known.wrapFrom : largest + 1;
        for (long long tries = 0; used(id) && tries < INT_MAX; ++tries)
            id = id >= INT_MAX ? known.wrapFrom : id + 1;
        if (id <= largest) known.wrapFrom = id + 1;
    }
    // The note about to be filed under this ID counts for the next one.
    if (keep) {
        known.taken.insert(id);
        known.largest = std::max(known.largest, id);
    }
    return int(id);
}

int ReadFromXML::DeserializePMIAttribute(Mox_PMI* pmi, TiXmlElement* note) {
    bool present = false;
    std::string value = attr(note, "IsParallelScreen", &present);
    if (present) pmi->SetParallelScreen(!isFalse(value));
    value = attr(note, "IsFix", &present);
    if (present) pmi->SetFix(!isFalse(value));
    value = attr(note, "Visible", &present);
    if (present) pmi->SetDisplay(!isFalse(value));
    return 1;
}

int ReadFromXML::DeserializePMIColor(Mox_PMI* pmi, TiXmlElement* element) {
    pmi->SetColor(attrRGB(element, pmi->GetColor().a));
    return 1;
}

int ReadFromXML::DeserializeAnchorPnt(Mox_PMI* pmi, TiXmlElement* element) {
    const std::string text = validUtf8(elementText(element));
    auto* data = new Mox_UserData(m_pProto);
    data->SetUserData(L"AnchorPoint", 1, text.data(), text.size(), L"");
    if (pmi->AddUserData(data) != MOX_SUCCESS) delete data;
    return 1;
}

int ReadFromXML::DeserializeLeaders(Mox_PMI* pmi, TiXmlElement* element) {
    std::vector<Mox_Leader*> leaders;
    for (TiXmlElement* e = element->FirstChildElement("Leader"); e; e = e->NextSiblingElement("Leader"))
        DeserializeLeader(leaders, e);
    pmi->SetLeaders(leaders);
    return 1;
}

int ReadFromXML::DeserializeLeader(std::vector<Mox_Leader*>& leaders, TiXmlElement* element) {
    auto* leader = new Mox_Leader;
    bool present = false;
    const std::string type = attr(element, "Type", &present);
    leader->SetLeaderType(MoxLeaderTypeEnum(present ? kafAtoi(type) : 1));
    leader->SetStubDelta(kafAtoi(attr(element, "IsStubDelta")) == 1);
    if (TiXmlElement* e = element->FirstChildElement("Terminator")) DeserializeLeaderTerminator(leader, e);
    if (TiXmlElement* e = element->FirstChildElement("Polyline")) DeserializePolyline(leader, e);
    leaders.push_back(leader);
    return 1;
}

int ReadFromXML::DeserializeLeaderTerminator(Mox_Leader* leader, TiXmlElement* element) {
    bool present = false;
    const std::string type = attr(element, "Type", &present);
    const MOX_PNT32 point = attrXYZ(element->FirstChildElement("Location"));
    const MOX_PNT32 d = attrXYZ(element->FirstChildElement("Direction"));
    leader->SetTerminator(MoxTermTypeEnum(present ? kafAtoi(type) : 2), toFloat(attrNumber(element, "Width")),
                          toFloat(attrNumber(element, "Height")), point, MOX_DIR32{d.x, d.y, d.z});
    return 1;
}

int ReadFromXML::DeserializePolyline(Mox_Leader* leader, TiXmlElement* element) {
    auto* line = new Mox_PolyLine;
    line->SetUsageType(1);
    line->SetID(std::uint32_t(kafAtoi(attr(element, "ID"))));
    line->SetDomain(toFloat(attrNumber(element, "Min")), toFloat(attrNumber(element, "Max")));
    std::vector<MOX_PNT32> points;
    for (TiXmlElement* e = element->FirstChildElement("Point"); e; e = e->NextSiblingElement("Point"))
        points.push_back(attrXYZ(e));
    line->SetPoints(std::move(points));
    if (leader->AddCurve(line) != MOX_SUCCESS) delete line;
    return 1;
}

int ReadFromXML::DeserializeCompositeTexts(Mox_PMI* pmi, TiXmlElement* element) {
    for (TiXmlElement* e = element->FirstChildElement("CompositeText"); e;
         e = e->NextSiblingElement("CompositeText"))
        DeserializeCompositeText(pmi, e);
    return 1;
}

int ReadFromXML::DeserializeCompositeText(Mox_PMI* pmi, TiXmlElement* element) {
    auto* comText = new Mox_ComText;
    std::vector<Mox_Text*> texts;
    if (TiXmlElement* list = element->FirstChildElement("Texts"))
        for (TiXmlElement* e = list->FirstChildElement("Text"); e; e = e->NextSiblingElement("Text"))
            DeserializeText(texts, e);
    comText->SetTexts(texts);
    if (TiXmlElement* e = element->FirstChildElement("OuterBox")) DeserializeComTextOutBox(comText, e);
    if (TiXmlElement* e = element->FirstChildElement("Envelope")) DeserializeComTextEnvelope(comText, e);
    if (pmi->AddComText(comText) != MOX_SUCCESS) delete comText;
    return 1;
}

int ReadFromXML::DeserializeText(std::vector<Mox_Text*>& texts, TiXmlElement* element) {
    auto* text = new Mox_Text;
    text->SetText(Mox_Platform::StringToWString(attr(element, "Value")));
    if (TiXmlElement* e = element->FirstChildElement("TextStyle")) DeserializeTextStyle(text, e);
    if (TiXmlElement* e = element->FirstChildElement("Location")) DeserializeTextLocation(text, e);
    if (TiXmlElement* e = element->FirstChildElement("Rotation")) DeserializeTextRotation(text, e);
    texts.push_back(text);
    return 1;
}

int ReadFromXML::DeserializeTextStyle(Mox_Text* text, TiXmlElement* element) {
    if (TiXmlElement* e = element->FirstChildElement("CharHeight")) {
        const float h = kaftext::boundedTextHeight(toFloat(kafAtof(elementText(e))));
        text->SetCharWidthHeight(0.8f * h, h);
    }
    if (TiXmlElement* e = element->FirstChildElement("LineSpacing"))
        text->SetCharSpacing(toFloat(kafAtof(elementText(e))));
    if (TiXmlElement* e = element->FirstChildElement("Font")) {
        const std::string name = attr(e, "Name");
        if (!name.empty()) text->SetFonts(Mox_Platform::StringToWString(name));
    }
    if (TiXmlElement* e = element->FirstChildElement("UsageType"))
        if (const TiXmlAttribute* first = e->FirstAttribute())
            text->SetUsageType(MoxTextTypeEnum(kafAtoi(first->ValueStr())));
    return 1;
}

int ReadFromXML::DeserializeTextLocation(Mox_Text* text, TiXmlElement* element) {
    const std::vector<double> v = numberListOf(element);
    if (v.size() >= 3) text->SetInnerLoc({toFloat(v[0]), toFloat(v[1]), toFloat(v[2])});
    return 1;
}

int ReadFromXML::DeserializeTextRotation(Mox_Text* text, TiXmlElement*) {
    text->SetInnerXYAxis({1, 0, 0}, {0, 1, 0});
    return 1;
}

int ReadFromXML::DeserializeComTextOutBox(Mox_ComText* comText, TiXmlElement* element) {
    const std::vector<double> v = numberListOf(element);
    if (v.size() == 6)
        comText->SetOuterBox(
            {{toFloat(v[0]), toFloat(v[1]), toFloat(v[2])}, {toFloat(v[3]), toFloat(v[4]), toFloat(v[5])}});
    return 1;
}

int ReadFromXML::DeserializeComTextEnvelope(Mox_ComText* comText, TiXmlElement* element) {
    auto* envelope = new Mox_Envelope;
    bool present = false;
    const std::string type = attr(element, "AnchorType", &present);
    const auto anchorType = MoxAnchorTypeEnum(present ? kafAtoi(type) : 6);
    const std::string frame = attr(element, "IsHaveFrame", &present);
    if (present) envelope->SetFrameFlag(frame != "0");
    // The file holds no alpha: colours read from it are opaque; no background colour is white.
    const TiXmlElement* back = element->FirstChildElement("BackColor");
    envelope->SetBackgroundColor(back ? attrRGB(back, 1.0f) : MOX_RGBA32{1, 1, 1, 1});
    if (const TiXmlElement* e = element->FirstChildElement("FrameColor"))
        envelope->SetFrameColor(attrRGB(e, 1.0f));
    if (const TiXmlElement* e = element->FirstChildElement("AnchorPoint"))
        envelope->SetAnchorPoint(anchorType, attrXYZ(e));
    if (comText->SetEnvelope(envelope) != MOX_SUCCESS) delete envelope;
    return 1;
}

int ReadFromXML::DeserializeNotesMatrix(Mox_PMI* pmi, TiXmlElement* element) {
    const std::vector<double> v = numberListOf(element);
    if (v.size() != 16) return 1;
    MOX_MTX32 plane;
    for (int i = 0; i < 16; ++i) plane.m[i] = toFloat(v[std::size_t(i)]);
    pmi->SetDefPlane(plane);
    return 1;
}

int ReadFromXML::DeserializeAttributes(Mox_PMI* pmi, TiXmlElement* element) {
    for (TiXmlElement* e = element->FirstChildElement("Attribute"); e;
         e = e->NextSiblingElement("Attribute")) {
        const std::wstring title = Mox_Platform::StringToWString(attr(e, "Key"));
        // A title the PMI holds already is refused by the model, which then deletes the entry:
        // such an entry is not made at all.
        bool held = false;
        for (std::size_t i = 0; i < pmi->GetMetaDataNum() && !held; ++i)
            held = pmi->GetMetaDataByIndex(i) && pmi->GetMetaDataByIndex(i)->GetTitle() == title;
        if (held || !pmi->GetNode()) continue;
        auto* meta = new Mox_MetaData(m_pProto);
        meta->SetTitle(title);
        meta->SetValue(Mox_Platform::StringToWString(attr(e, "Value")));
        pmi->AddMetaData(meta);
    }
    return 1;
}

int ReadFromXML::DeserializeNote(TiXmlElement* note, UserNoteGroup* group) {
    if (!note || !group || !m_pProto || !m_pMainDoc) return 0;
    SoKAF_ComponentKit* top = m_pMainDoc->getTopPrototype();
    SoKAF_NodeKit* root = top ? top->getRootNode() : nullptr;
    Mox_Node* topNode = m_pProto->GetTopNode();
    if (!root || !topNode) return 0;

    const int id = RegisterPMIID(m_pGroups);
    auto* node = new Mox_Node(m_pMainDoc->getMoxDocManager(), m_pProto);
    node->SetNodeType(MoxNodeTypeEnum(4));
    if (node->RegisterID(std::uint32_t(id)) != MOX_SUCCESS) {
        delete node;
        return 0;
    }
    auto* pmi = new Mox_PMI(m_pProto);
    pmi->SetType(MoxPMIUserNote);
    if (pmi->RegisterID(std::uint32_t(id)) != MOX_SUCCESS) pmi->SetID(std::uint32_t(id));
    node->SetPMI(pmi);
    pmi->SetNode(node);
    pmi->SetName(L"");
    pmi->SetPMISource(MoxPMIFromViewer);
    DeserializePMIAttribute(pmi, note);
    if (TiXmlElement* e = note->FirstChildElement("Color")) DeserializePMIColor(pmi, e);
    if (TiXmlElement* e = note->FirstChildElement("AnchorPoint")) DeserializeAnchorPnt(pmi, e);
    if (TiXmlElement* e = note->FirstChildElement("Leaders")) DeserializeLeaders(pmi, e);
    if (TiXmlElement* e = note->FirstChildElement("CompositeTexts")) DeserializeCompositeTexts(pmi, e);
    if (TiXmlElement* e = note->FirstChildElement("ProjectMatrix")) DeserializeNotesMatrix(pmi, e);
    if (TiXmlElement* e = note->FirstChildElement("Attributes")) DeserializeAttributes(pmi, e);

    // The node joins the model tree, which owns it from here on.
    std::uint32_t placement = 0;
    if (topNode->AddChildNode(node->GetID(), placement) != MOX_SUCCESS) {
        topNode->RemoveChild(placement);
        delete node;
        return 0;
    }
    // The node kit builds the note's PMI kit from the model node while it is out of the scene. A
    // note placed by a plane has its texts and leaders moved onto it by that build, which then
    // leaves the plane as the identity: such a PMI kit is built again from what it left.
    const MOX_MTX32 plane = pmi->GetDefPlane();
    SoKAF_NodeKit* kit = SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, root, node, KAF_TYPE_NO_SUBTYPE);
    if (!kit) {
        topNode->DeleteChildNodeByID(node->GetID());
        return 0;
    }
    kit->getKAF_Info(true)->setID(std::uint32_t(id));
    const bool moved = !std::equal(std::begin(plane.m), std::end(plane.m), std::begin(pmi->GetDefPlane().m));
    auto* host = static_cast<SoKAF_FdtKit*>(kit->getNodeEnt());
    if (host && host->isOfType(SoKAF_FdtKit::getClassTypeId())) {
        if (moved || host->getAttchMoxPMI() != pmi || !host->getSub2DEntity()) host->initData(pmi, true);
        // A note stored hidden stays hidden.
        if (!pmi->IsDisplay()) host->setVisible(false);
    }
    group->AddPMINode(kit);
    return 1;
}

// --- import ---

namespace {
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr int kMaxDepth = 64;

// The numeric attributes of each element of a note; a value there that is no number fails the
// file.
bool checkNumbers(const TiXmlElement* notes, std::string* error) {
    static const struct {
        const char* element;
        std::vector<const char*> names;
    } table[] = {{"Color", {"R", "G", "B"}},
                 {"BackColor", {"R", "G", "B"}},
                 {"FrameColor", {"R", "G", "B"}},
                 {"Leader", {"Type", "IsStubDelta"}},
                 {"Terminator", {"Type", "Width", "Height"}},
                 {"Location", {"X", "Y", "Z"}},
                 {"Direction", {"X", "Y", "Z"}},
                 {"Point", {"X", "Y", "Z"}},
                 {"AnchorPoint", {"X", "Y", "Z"}},
                 {"Polyline", {"ID", "Type", "Min", "Max"}},
                 {"Envelope", {"AnchorType"}},
                 {"UsageType", {"Value"}}};
    std::vector<const TiXmlElement*> todo{notes};
    while (!todo.empty()) {
        const TiXmlElement* e = todo.back();
        todo.pop_back();
        for (const auto& row : table) {
            if (e->ValueStr() != row.element) continue;
            for (const char* name : row.names) {
                const char* value = e->Attribute(name);
                if (value && !kafIsNumber(value)) {
                    if (error)
                        *error = std::string("\"") + name + "\" of \"" + row.element + "\" in line " +
                                 std::to_string(e->Row()) + " is not a number";
                    return false;
                }
            }
        }
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            todo.push_back(c);
    }
    return true;
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The scene above the notes' parent hears of a whole import once, as it ends.
class HeldNotification {
public:
    explicit HeldNotification(SoNode* node) : m_node(node), m_was(node ? node->enableNotify(FALSE) : FALSE) {}
    ~HeldNotification() {
        if (!m_node) return;
        m_node->enableNotify(m_was);
        if (m_was) m_node->touch();
    }
    HeldNotification(const HeldNotification&) = delete;
    HeldNotification& operator=(const HeldNotification&) = delete;

private:
    SoNode* m_node;
    SbBool m_was;
};
}  // namespace

UserNoteImport kafImportUserNoteText(ReadFromXML& reader, std::string_view text, const std::string& path,
                                     std::string* error) {
    if (reader.m_pGroups)
        for (const UserNoteGroup* group : *reader.m_pGroups)
            if (group && group->FilePath() == path) {
                setError(error, "The notes of " + path + " are read already");
                return UserNoteImport::AlreadyImported;
            }
    if (text.size() > kMaxFileBytes) {
        setError(error, path + " is too large for a note file");
        return UserNoteImport::Unreadable;
    }
    // The XML library parses recursively: deep nesting is refused before it parses.
    const std::string valid = Mox_Platform::ValidUtf8(text.data(), text.size());
    if (!Mox_XmlDepth::Within(valid, kMaxDepth)) {
        setError(error, path + " nests its elements too deeply for a note file");
        return UserNoteImport::NotANoteFile;
    }
    TiXmlDocument document;
    document.Parse(valid.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        setError(error,
                 path + ": " + document.ErrorDesc() + " in line " + std::to_string(document.ErrorRow()));
        return UserNoteImport::Unreadable;
    }
    TiXmlElement* root = document.RootElement();
    TiXmlElement* model = root ? root->FirstChildElement("Model") : nullptr;
    TiXmlElement* notes = model ? model->FirstChildElement("Notes") : nullptr;
    if (!notes) {
        setError(error, path + " holds no \"Model\" with \"Notes\"");
        return UserNoteImport::NotANoteFile;
    }
    if (!checkNumbers(notes, error)) {
        if (error) *error = path + ": " + *error;
        return UserNoteImport::NotANoteFile;
    }

    auto* group = new UserNoteGroup;
    group->SetId(reader.m_pGroups ? int(reader.m_pGroups->size()) + 1 : 1);
    group->SetFilePath(path);
    // The group is listed while its notes are read, so that each note's ID sees the ones before.
    if (reader.m_pGroups) reader.m_pGroups->push_back(group);
    ReadFromXML::ImportScope noteIds(reader);
    SoKAF_ComponentKit* top = reader.m_pMainDoc ? reader.m_pMainDoc->getTopPrototype() : nullptr;
    HeldNotification held(top ? top->getRootNode() : nullptr);
    const auto withdraw = [&]() {
        for (const auto& entry : group->GetPMIList())
            if (SoKAF_NodeKit* kit = entry.second)
                if (SoKAF_NodeKit* parent = kit->getParentNodeKit()) parent->removeChildNodeKit(kit, true);
        if (reader.m_pGroups)
            reader.m_pGroups->erase(std::remove(reader.m_pGroups->begin(), reader.m_pGroups->end(), group),
                                    reader.m_pGroups->end());
        delete group;
    };
    for (TiXmlElement* note = notes->FirstChildElement("TextNote"); note;
         note = note->NextSiblingElement("TextNote"))
        if (reader.DeserializeNote(note, group) == 0) {
            withdraw();
            setError(error, path + ": a note in line " + std::to_string(note->Row()) + " could not be made");
            return UserNoteImport::Refused;
        }
    if (!reader.m_pGroups) delete group;
    return UserNoteImport::Read;
}

UserNoteImport kafImportUserNoteFile(ReadFromXML& reader, const std::string& path, std::string* error) {
    // A named pipe or a device is refused before anything opens it, with its reason.
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(path, special)) {
        setError(error, special);
        return UserNoteImport::Unreadable;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        setError(error, path + " cannot be read");
        return UserNoteImport::Unreadable;
    }
    if (size > kMaxFileBytes) {
        setError(error, path + " is too large for a note file");
        return UserNoteImport::Unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        setError(error, path + " cannot be read");
        return UserNoteImport::Unreadable;
    }
    return kafImportUserNoteText(reader, text, path, error);
}

// --- export ---

std::string kafUserNoteGroupXml(SoKAF_MainDoc* doc, UserNoteGroup* group, const UserNoteAuthor& author,
                                const std::string& created) {
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "no"));
    auto* root = document.LinkEndChild(new TiXmlElement("KAF"))->ToElement();
    TiXmlElement* header = addChild(root, "Header");
    addChild(header, "Version");
    addChild(header, "Author");
    addText(addChild(header, "Created"), created);
    addText(addChild(header, "Generator"), "3.0");
    TiXmlElement users("Users");
    TiXmlElement* user = addChild(&users, "User");
    user->SetAttribute("Name", author.name.c_str());
    user->SetAttribute("Department", author.department.c_str());
    user->SetAttribute("Role", author.role.c_str());
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    if (top && group) top->WriteToXmlByUserNoteGroup(root, &users, group);
    TiXmlPrinter printer;
    printer.SetIndent("  ");
    document.Accept(&printer);
    return printer.CStr();
}

std::string kafNextUserNotePath(const std::string& modelPath) {
    namespace fs = std::filesystem;
    const fs::path model(modelPath);
    if (!model.has_extension() || model.stem().empty()) return std::string();
    const std::string stem = model.stem().string();
    int largest = 0;
    std::error_code ec;
    const fs::path folder = model.has_parent_path() ? model.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (!name.has_extension() || name.stem().string() != stem) continue;
        largest = std::max(largest, kafAtoi(name.extension().string().substr(1)));
    }
    fs::path next = model;
    next.replace_extension("." + std::to_string(largest + 1));
    return next.string();
}

bool kafExportUserNoteGroups(SoKAF_MainDoc* doc, const std::vector<UserNoteGroup*>& groups,
                             const UserNoteAuthor& author, std::vector<std::string>* failed) {
    bool all = true;
    std::tm now{};
    Mox_Platform::LocalTime(now);
    char created[32] = "";
    std::strftime(created, sizeof created, "%Y-%m-%d %H:%M:%S", &now);
    Mox_ProtoType* proto = doc ? doc->getDefaultMoxProto() : nullptr;
    const std::string modelPath = proto && proto->GetFile()
                                      ? Mox_Platform::WStringToPath(proto->GetFile()->GetKAFPath()).native()
                                      : std::string();
    for (UserNoteGroup* group : groups) {
        if (!group) continue;
        std::string path = group->FilePath();
        if (path.empty()) path = kafNextUserNotePath(modelPath);
        const std::string text = kafUserNoteGroupXml(doc, group, author, created);
        if (path.empty() || !Mox_SafeFile::WriteReplacing(path, text.data(), text.size())) {
            all = false;
            if (failed) failed->push_back(path);
            continue;
        }
        group->setGroupName("");
        group->SetFilePath(path);
        group->setGroupName(group->MakeGroupName());
    }
    return all;
}
