#include "PmiNoteEnvelopeBuilder.h"

#include <algorithm>
#include <memory>

#include "CDimSymUitity.h"
#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Envelope.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_Text.h"
#include "PmiBuilderSupport.h"
#include "PmiColor.h"

using namespace PmiBuilderSupport;

namespace {

constexpr double kNoteHeight = 14.0;
constexpr float kNoteSpacing = 1.1f;

Mox_Text* NoteText(const std::wstring& value, float height) {
    Mox_Text* text = new Mox_Text();
    text->SetText(value);
    text->SetCharWidthHeight(0.0f, height);
    text->SetCharSpacing(kNoteSpacing);
    text->SetInnerXYAxis({1, 0, 0}, {0, 1, 0});
    return text;
}

// Where the first leader meets the text: the last point of its polyline or the end of its
// arc. False when its first curve gives none.
bool LeaderEnd(const Mox_Leader* leader, MOX_PNT32& anchor) {
    const std::vector<Mox_CurveEntity*> curves = leader->GetAllCurve();
    if (curves.empty() || !curves.front()) return false;
    Mox_CurveEntity* curve = curves.front();
    if (curve->GetCurveType() == MoxCurvePolyLine) {
        const auto* polyline = dynamic_cast<const Mox_PolyLine*>(curve);
        if (!polyline || polyline->GetPoints().size() < 2) return false;
        anchor = polyline->GetPoints().back();
        return true;
    }
    if (curve->GetCurveType() == MoxCurveEllipse) {
        const auto* arc = dynamic_cast<const Mox_Ellipse*>(curve);
        if (!arc) return false;
        MOX_PNT32 start{};
        arc->GetCoordinatePnt(start, anchor);
        return true;
    }
    return false;
}

// The first value text among the PMI's composite texts, with its composite text.
Mox_Text* FindValueText(Mox_PMI* pmi, Mox_ComText*& holder) {
    for (Mox_ComText* comText : pmi->GetComText()) {
        if (!comText) continue;
        for (Mox_Text* text : comText->GetTexts()) {
            if (text && text->GetUsageType() == MoxTextValue) {
                holder = comText;
                return text;
            }
        }
    }
    return nullptr;
}

// Moves the fresh value text into the PMI: it takes the place of the old value text, so
// that the two never overlap; a PMI without a value text gets the fresh composite text.
void ReplaceValueText(Mox_PMI* pmi, Mox_ComText* fresh) {
    Mox_ComText* holder = nullptr;
    Mox_Text* old = FindValueText(pmi, holder);
    const std::vector<Mox_Text*> texts = fresh->GetTexts();
    if (!old || texts.empty()) {
        pmi->AddComText(fresh);
        return;
    }
    std::unique_ptr<Mox_ComText> owner(fresh);
    const Mox_Text* text = texts.front();
    MOX_DIR32 xAxis{}, yAxis{};
    text->GetInnerXYAxis(xAxis, yAxis);
    float width = 0, height = 0;
    text->GetCharWidthHeight(width, height);
    old->SetText(text->GetText());
    old->SetInnerLoc(text->GetInnerLoc());
    old->SetInnerXYAxis(xAxis, yAxis);
    old->SetCharWidthHeight(width, height);
    old->SetCharSpacing(text->GetCharSpacing());
    holder->SetOuterBox(fresh->GetOuterBox());
}

}  // namespace

void PMICreateNote3D(std::vector<PMITextLine>& lines, const double anchor[3], const double position[3],
                     const int&, bool leader, std::wstring suffix, double height, Mox_PMI* pmi, int*) {
    if (!pmi || !position || (leader && !anchor)) return;
    const float h = static_cast<float>(height > 0.0 ? height : kNoteHeight);
    MOX_PNT32 at = Pnt(position);

    std::vector<Mox_Text*> texts;
    for (const PMITextLine& line : lines) {
        if (line.strText.empty()) continue;
        Mox_Text* text = NoteText(line.strText, h);
        text->SetInnerLoc(at);
        if (line.nType == 1) text->SetUsageType(MoxTextNoteUserName);
        texts.push_back(text);
        at.y -= h;
    }
    if (!suffix.empty()) {
        Mox_Text* text = NoteText(suffix, h);
        text->SetUsageType(MoxTextSuffix);
        texts.push_back(text);
    }

    if (leader) {
        std::vector<Mox_Leader*> leaders;
        AddLeader(leaders, anchor, position, true, false);
        if (!leaders.empty()) pmi->SetLeaders(leaders);
    }

    // An inverted box: the scene measures the note itself.
    Mox_ComText* comText = new Mox_ComText();
    comText->SetOuterBox({{1, 1, 1}, {-1, -1, -1}});
    comText->SetTexts(texts);
    pmi->AddComText(comText);
}

void PMISetEnvelope(int mode, bool enabled, bool stubDelta, bool setEnvelopes, Envelope& envelope,
                    Mox_PMI* pmi) {
    if (mode != 1 || !enabled || !pmi) return;
    MOX_PNT32 anchor{0, 0, 0};
    const std::vector<Mox_Leader*>& leaders = pmi->GetLeaders();
    Mox_Leader* first = leaders.empty() ? nullptr : leaders.front();
    if (first) {
        if (!LeaderEnd(first, anchor)) return;
        first->SetStubDelta(stubDelta);
    }
    if (!setEnvelopes) return;
    for (Mox_ComText* comText : pmi->GetComText()) {
        if (!comText) continue;
        Mox_Envelope* made = new Mox_Envelope();
        made->SetFrameFlag(envelope.bFrame);
        made->SetBackgroundColor(PmiColorFromColorRef(envelope.clrBack));
        made->SetFrameColor(PmiColorFromColorRef(envelope.clrFrame));
        made->SetAnchorPoint(MoxAnchorPosition, anchor);
        comText->SetEnvelope(made);
    }
}

void PMIUpdateDimesion(Mox_PMI* pmi, const double first[3], const double second[3], double*, int* status) {
    if (!pmi || !first || !second) {
        SetStatus(status, -1);
        return;
    }
    const std::wstring value = LengthText(Distance(first, second));
    double mid[3];
    for (int i = 0; i < 3; ++i) mid[i] = (first[i] + second[i]) / 2.0;

    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, first, mid, true, false);
    AddLeader(leaders, second, mid, true, false);
    if (!leaders.empty()) {
        // The PMI does not free the leaders a new list replaces; they are ours to free.
        std::vector<Mox_Leader*> old = pmi->GetLeaders();
        std::sort(old.begin(), old.end());
        old.erase(std::unique(old.begin(), old.end()), old.end());
        pmi->SetLeaders(leaders);
        for (Mox_Leader* leader : old)
            if (std::find(leaders.begin(), leaders.end(), leader) == leaders.end()) delete leader;
    }

    if (!value.empty()) {
        const std::vector<std::wstring> lines = {value};
        MOX_PNT32 at = Pnt(mid);
        const MOX_DIR32 axes[2] = {{0, 1, 0}, {1, 0, 0}};
        Mox_ComText* fresh = nullptr;
        CDimSymUitity::FillTextData(lines, at, axes, 0.0, fresh);
        if (fresh) ReplaceValueText(pmi, fresh);
    }
    SetStatus(status, 0);
}
