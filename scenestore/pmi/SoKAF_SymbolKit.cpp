#include "pmi/SoKAF_SymbolKit.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <algorithm>

#include "CTessCircle.h"
#include "Mox_ComText.h"
#include "Mox_CurveEntity.h"
#include "Mox_Ellipse.h"
#include "Mox_Envelope.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_OutFrame.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_PolyLine.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "core/KafVecConvert.h"
#include "core/ScnStoreTools.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/PmiHostSeam.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_TextKit.h"
#include "pmi/TextBlockLayout.h"
#include "pmi/UserNoteXml.h"

using kafvec::toPnt;
using kafvec::toVec;

namespace {

constexpr int kNoteType = 12;
constexpr int kRoughnessType = 16;
constexpr float kStub = 15.0f;

SbXfBox3f boxOf(SoNode* node) {
    SoGetBoundingBoxAction action{SbViewportRegion()};
    action.apply(node);
    return action.getXfBoundingBox();
}

SoKAF_TextKit* textKitAt(SoGroup* group, int index) {
    if (!group || index < 0 || index >= group->getNumChildren()) return nullptr;
    SoNode* child = group->getChild(index);
    return child->isOfType(SoKAF_TextKit::getClassTypeId()) ? static_cast<SoKAF_TextKit*>(child) : nullptr;
}

void moveBy(SoKAF_TextKit* kit, const SbVec3f& delta) {
    SoTransform* t = kit->getTransform();
    t->translation = t->translation.getValue() + delta;
}

// The stored plane: element (i, j) at position j * 4 + i.
SbMatrix planeOf(const Mox_PMI& pmi) {
    const MOX_MTX32& s = pmi.GetDefPlane();
    SbMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = s.m[j * 4 + i];
    return m;
}

bool isIdentity(const SbMatrix& m) {
    const SbMatrix& id = SbMatrix::identity();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != id[i][j]) return false;
    return true;
}

MOX_PNT32 transformed(const SbMatrix& m, const MOX_PNT32& p) {
    SbVec3f out;
    m.multVecMatrix(toVec(p), out);
    return toPnt(out);
}

}  // namespace

class SoKAF_SymbolKitP {
public:
    SoKAF_SymbolKitP(SoKAF_SymbolKit* k, SoKAF_EntityKit* p) : kit(k), parent(p) {}
    SoKAF_SymbolKit* kit;
    SoKAF_EntityKit* parent;  // the PMI host kit, not owned
    SbVec2f fixedPoint{-1, -1};
    SoGroup* texts() const { return static_cast<SoGroup*>(kit->getPart("compositeTexts", FALSE)); }
};

KAF_KIT_SOURCE(SoKAF_SymbolKit);

void SoKAF_SymbolKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_SymbolKit, SoKAF_AnnotationKit);
}

SoKAF_SymbolKit::SoKAF_SymbolKit(SoKAF_State* state, SoKAF_EntityKit* parent)
    : SoKAF_AnnotationKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_SymbolKit);
    KAF_KIT_ADD_CATALOG_ENTRY(compositeTexts, SoGroup, TRUE, topSeparator, outFrames, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(outFrames, SoGroup, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(typeEnum, (TypeNote));
    KAF_KIT_ADD_FIELD(textPrep, (TEXT3D));
    KAF_KIT_ADD_FIELD(m_NoteEditFlag, (-1));
    KAF_KIT_ADD_FIELD(m_iSelectLeaderIndex, (-1));
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeNote);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeDatum);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeBalloon);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeDatumTarget);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeRoughness);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeFlagNote);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeGeometricalTolerance);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeAnnotationTable);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeCell);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeTable);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeCallout);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeWelding);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, TypeCoordinateDimension);
    SO_KIT_SET_SF_ENUM_TYPE(typeEnum, TypeEnum);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT3D);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT2D);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT2D_ParallelToScreen);
    SO_KIT_SET_SF_ENUM_TYPE(textPrep, TextTypeEnum);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_SymbolKitP(this, parent);
}

SoKAF_SymbolKit::~SoKAF_SymbolKit() {
    delete m_p;
}

int SoKAF_SymbolKit::initData() {
    SoKAF_2dEntityKit::initData();
    // Read from the fields: a kit just made has none of them, and a look-up by name costs more.
    if (compositeTexts.getValue()) setPart("compositeTexts", nullptr);
    if (outFrames.getValue()) setPart("outFrames", nullptr);
    if (information.getValue()) setPart("information", nullptr);
    return 0;
}

int SoKAF_SymbolKit::initData(Mox_PMI* pmi) {
    compatibilityForOldVer(pmi);
    initData();
    // The leaders of an earlier build go with it.
    removeAllLeader();
    const int result = inherited::initData(pmi);
    if (!pmi) return result;
    const int mode = !pmi->IsParallelScreen() ? TEXT3D : pmi->IsFix() ? TEXT2D_ParallelToScreen : TEXT2D;
    textPrep = mode;
    const bool converted = pmi->GetPMISource() == MoxPMIFromCAD;
    const int type = static_cast<int>(pmi->GetType());
    if (type == kNoteType && converted && pmi->IsParallelScreen() && !pmi->IsFix())
        ComputeCreatedNoteTxtPos(pmi);

    static const SbName textsName("compositeTexts");
    auto* texts = static_cast<SoGroup*>(ownPart(compositeTexts, textsName, true));
    for (Mox_ComText* comText : pmi->GetComText()) {
        if (!comText) continue;
        auto* text = new SoKAF_CompositeTextKit(getKAFState(), this);
        text->ref();
        text->setOwnerLayout(typeEnum.getValue() == TypeNote ? SoKAF_CompositeTextKit::OwnerNote
                                                             : SoKAF_CompositeTextKit::OwnerSymbol,
                             iDir.getValue());
        text->bPositive = iDir.getValue();
        text->bStub = bStub.getValue();
        text->anchorpnt = anchorpnt.getValue();
        text->textPrep = mode;
        text->correctSize = converted;
        if (text->initData(comText) > 0) texts->addChild(text);
        text->unref();
    }

    const std::vector<Mox_OutFrame*>& frames = pmi->GetOutFrame();
    if (!frames.empty()) {
        auto* group = new SoGroup(static_cast<int>(frames.size()));
        group->ref();
        for (const Mox_OutFrame* frame : frames) {
            if (!frame) continue;
            std::vector<Mox_CurveEntity*> curves = frame->GetFrameData();
            auto* curveKit = new SoKAF_CurveKit(getKAFState());
            curveKit->ref();
            if (curveKit->serializeFromMOX_Curve(curves, false) == 0) group->addChild(curveKit);
            curveKit->unref();
        }
        if (group->getNumChildren() > 0) setPart("outFrames", group);
        group->unref();
    }

    if (converted && type == kRoughnessType && texts->getNumChildren() > 0 &&
        !pmi->GetSpecialLines().empty()) {
        SoKAF_CompositeTextKit* first = getCompositeTextByIndex(0);
        if (auto* list = first ? static_cast<SoGroup*>(first->getPart("textList", FALSE)) : nullptr)
            RectifyRugnessTxt(list, pmi->GetSpecialLines());
    }
    return result;
}

void SoKAF_SymbolKit::compatibilityForOldVer(Mox_PMI* pmi) {
    if (!pmi || pmi->GetPMISource() == MoxPMIFromCAD) return;
    const SbMatrix m = planeOf(*pmi);
    if (isIdentity(m)) return;
    for (Mox_ComText* comText : pmi->GetComText()) {
        if (!comText) continue;
        for (Mox_Text* text : comText->GetTexts())
            if (text) text->SetInnerLoc(transformed(m, text->GetInnerLoc()));
        Mox_Envelope* envelope = comText->GetEnvelope();
        MOX_PNT32 anchor{};
        if (!pmi->IsFix() && envelope && envelope->GetAnchorPointByType(MoxAnchorPosition, anchor) == 0)
            envelope->SetAnchorPoint(MoxAnchorPosition, transformed(m, anchor));
    }
    for (Mox_Leader* leader : pmi->GetLeaders()) {
        if (!leader) continue;
        for (Mox_CurveEntity* curve : leader->GetAllCurve())
            if (curve) ScnStoreTools::TransMox_Curve(m, curve);
        MoxTermTypeEnum type = 0;
        float width = 0, height = 0;
        MOX_PNT32 point{};
        MOX_DIR32 dir{};
        leader->GetTerminator(type, width, height, point, dir);
        SbVec3f d;
        m.multDirMatrix(SbVec3f(dir.x, dir.y, dir.z), d);
        leader->SetTerminator(type, width, height, transformed(m, point), MOX_DIR32{d[0], d[1], d[2]});
    }
    MOX_MTX32 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i * 4 + i] = 1;
    pmi->SetDefPlane(identity);
}

void SoKAF_SymbolKit::ComputeCreatedNoteTxtPos(Mox_PMI* pmi) {
    if (!pmi || pmi->GetComText().empty() || pmi->GetLeaders().size() != 1) return;
    Mox_ComText* comText = pmi->GetComText().front();
    Mox_Leader* leader = pmi->GetLeaders().front();
    if (!comText || !leader) return;
    auto* line = dynamic_cast<Mox_PolyLine*>(leader->GetCurve());
    if (!line || line->GetPoints().size() < 2) return;
    const std::vector<Mox_Text*> texts = comText->GetTexts();
    if (!texts.empty() && texts.back()) texts.back()->SetInnerLoc(line->GetPoints()[1]);
}

void SoKAF_SymbolKit::serializeFromMOX_Symbol(Mox_PMI* pmi, bool write) {
    if (!pmi || pmi->GetPMISource() == MoxPMIFromCAD) return;
    if (write) attachMoxObj(pmi);
    SoGroup* texts = m_p->texts();
    if (!texts || static_cast<std::size_t>(texts->getNumChildren()) != pmi->GetComText().size()) return;
    for (int i = 0; i < texts->getNumChildren(); ++i) {
        Mox_ComText* model = pmi->GetComText()[static_cast<std::size_t>(i)];
        SoKAF_CompositeTextKit* kit = getCompositeTextByIndex(i);
        if (model && kit) kit->serializeFromMOX_ComTextKit(model, write, true);
    }
    const std::vector<Mox_Leader*>& leaders = pmi->GetLeaders();
    if (static_cast<std::size_t>(getLeaderNum()) != leaders.size()) return;
    for (int i = 0; i < getLeaderNum(); ++i) {
        SoKAF_LeaderKit* kit = getLeaderByIndex(i);
        Mox_Leader* model = leaders[static_cast<std::size_t>(i)];
        if (kit && model) kit->serializeFromMOX_Lead(model, write);
    }
}

int SoKAF_SymbolKit::getCompositeTextNum() {
    SoGroup* texts = m_p->texts();
    return texts ? texts->getNumChildren() : 0;
}

SoKAF_CompositeTextKit* SoKAF_SymbolKit::getCompositeTextByIndex(int index) {
    SoGroup* texts = m_p->texts();
    if (!texts || index < 0 || index >= texts->getNumChildren()) return nullptr;
    SoNode* child = texts->getChild(index);
    return child->isOfType(SoKAF_CompositeTextKit::getClassTypeId())
               ? static_cast<SoKAF_CompositeTextKit*>(child)
               : nullptr;
}

void SoKAF_SymbolKit::SetFixedState(int fixed) {
    textPrep = fixed ? TEXT2D_ParallelToScreen : TEXT2D;
    for (int i = 0; i < getLeaderNum(); ++i)
        if (SoKAF_LeaderKit* leader = getLeaderByIndex(i)) leader->bFixedFlg = fixed != 0;
    for (int i = 0; i < getCompositeTextNum(); ++i)
        if (SoKAF_CompositeTextKit* text = getCompositeTextByIndex(i)) text->SetFixedState(fixed);
}

int SoKAF_SymbolKit::GetFixedState() const {
    return textPrep.getValue() == TEXT2D_ParallelToScreen ? 1 : 0;
}

void SoKAF_SymbolKit::SetFixedPnt(const SbVec2f& point) {
    m_p->fixedPoint = point;
}

SbVec2f SoKAF_SymbolKit::GetFixedPnt() const {
    return m_p->fixedPoint;
}

void SoKAF_SymbolKit::regenerate(const std::vector<std::vector<SbVec3f>>& points, const double* direction,
                                 const double*, int index) {
    if (points.empty() || points.front().size() < 2) return;
    const SbVec3f a = points.front().back();
    const SbVec3f b = points.front()[points.front().size() - 2];
    const bool all = index == -1;
    if (all) index = 0;
    if (index < getLeaderNum()) {
        if (SoKAF_LeaderKit* leader = getLeaderByIndex(index)) {
            leader->anchorpnt = a;
            leader->setPoints({points.front()});
            double da[3] = {a[0], a[1], a[2]}, db[3] = {b[0], b[1], b[2]};
            double dir[3] = {1, 0, 0};
            if (direction) dir[0] = direction[0], dir[1] = direction[1], dir[2] = direction[2];
            const int side = CTessCircle::SetBasLinDir(da, db, dir);
            leader->setStub(a, kStub, side);
        }
    }
    if (all)
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (points[i].size() < 2) continue;
            if (SoKAF_LeaderKit* leader = getLeaderByIndex(static_cast<int>(i)))
                leader->setPoints({points[i]});
        }
    if (index == 0)
        if (SoKAF_CompositeTextKit* text = getCompositeTextByIndex(0)) text->setAnchorPnt(a, true);
}

void SoKAF_SymbolKit::ChkSymbolKitMovPnt(const SbVec3f& pick, const SbMatrix&, const SbViewVolume& volume) {
    auto* group = static_cast<SoGroup*>(getPart("leaders", FALSE));
    if (!group || group->getNumChildren() == 0) return;
    SbVec3f p;
    volume.projectToScreen(pick, p);
    const float tolerance = 0.0001f;
    int flag = -1, selected = -1;
    for (int i = 0; i < getLeaderNum(); ++i) {
        SoKAF_LeaderKit* leader = getLeaderByIndex(i);
        if (!leader) continue;
        const std::vector<SbVec3f> pts = leader->getPoints();
        if (pts.size() != 2) continue;
        SbVec3f s0, s1;
        volume.projectToScreen(pts[0], s0);
        volume.projectToScreen(pts[1], s1);
        if (s0.equals(s1, tolerance) || p.equals(s1, tolerance)) {
            flag = 1;
            break;
        }
        if (p.equals(s0, tolerance)) {
            flag = 0;
            selected = i;
            break;
        }
        flag = 2;
    }
    if (flag == -1) return;
    m_NoteEditFlag = flag;
    m_iSelectLeaderIndex = selected;
}

int SoKAF_SymbolKit::GetEditPntFlag() const {
    return m_NoteEditFlag.getValue();
}

void SoKAF_SymbolKit::SetEditPntFlag(int flag, int leaderIndex) {
    m_NoteEditFlag = flag;
    m_iSelectLeaderIndex = leaderIndex;
}

int SoKAF_SymbolKit::GetSelectLeaderIndex() const {
    return m_iSelectLeaderIndex.getValue();
}

// --- text layout corrections ---

void SoKAF_SymbolKit::RectifyRugnessTxt(SoGroup* group, const std::vector<Mox_SpecialLine*>& lines) {
    std::vector<Mox_CurveEntity*> polylines;
    for (const Mox_SpecialLine* line : lines) {
        if (!line) continue;
        for (Mox_CurveEntity* curve : line->GetCurves())
            if (curve && curve->GetCurveType() == MoxCurvePolyLine) polylines.push_back(curve);
    }
    if (!group || group->getNumChildren() != 1) return;
    SoKAF_TextKit* text = textKitAt(group, 0);
    if (!text) return;
    const SbBox3f box = boxOf(text).project();
    if (box.isEmpty()) return;
    const MOX_BOX32 textBox{toPnt(box.getMin()), toPnt(box.getMax())};
    double direction[3] = {0, 0, 0};
    double d = 0;
    if (polylines.size() == 3)
        d = CTessCircle::RectifyRugnessTxt(polylines, textBox, direction);
    else if (polylines.size() == 2)
        d = CTessCircle::RectifyRugnessTxt2(polylines, textBox, direction);
    else
        return;
    if (d != 0)
        moveBy(text, SbVec3f(static_cast<float>(direction[0] * d), static_cast<float>(direction[1] * d),
                             static_cast<float>(direction[2] * d)));
}

void SoKAF_SymbolKit::RectifyOffsetDist(const SbXfBox3f& box, SoGroup* group, int index) {
    SoKAF_TextKit* text = textKitAt(group, index);
    if (!text) return;
    const SbVec3f c1 = box.getCenter();
    const SbVec3f c2 = boxOf(text).getCenter();
    SbVec3f u;
    const double d = CTessCircle::ComputeDist(c1, c2, u);
    if (d > 0) moveBy(text, u * static_cast<float>(d));
}

void SoKAF_SymbolKit::RectifyDatumTargetTxt(SoGroup* group, const std::vector<Mox_SpecialLine*>& lines) {
    if (lines.size() != 2 || !lines[0] || !lines[1]) return;
    const std::vector<Mox_CurveEntity*>& first = lines[0]->GetCurves();
    const std::vector<Mox_CurveEntity*>& second = lines[1]->GetCurves();
    if (first.size() != 1 || second.size() != 1 || !first[0] || !second[0]) return;
    auto* line = dynamic_cast<Mox_Line*>(first[0]);
    auto* circle = dynamic_cast<Mox_Ellipse*>(second[0]);
    if (!line || !circle || line->GetCurveType() != MoxCurveLine || circle->GetCurveType() != MoxCurveEllipse)
        return;
    const SbVec3f s = toVec(line->GetStartPoint()), e = toVec(line->GetEndPoint());
    const SbVec3f centre = toVec(circle->GetCenterPoint());
    if (s == e) return;
    const SbVec3f closest = SbLine(s, e).getClosestPoint(centre);
    if (!closest.equals(centre, 0.01f)) return;
    float major = 0, minor = 0;
    circle->GetRadius(major, minor);
    SbXfBox3f box(SbVec3f(s[0], s[1] - major, s[2]), e);
    RectifyOffsetDist(box, group, 0);
}

int SoKAF_SymbolKit::ComputeTxtBox(float height, const std::wstring& text, SbXfBox3f& box) {
    auto* root = new SoSeparator;
    root->ref();
    auto* font = new SoFont;
    font->name = kaftext::fontNameFor(text).c_str();
    font->size = kaftext::boundedTextHeight(height);
    root->addChild(font);
    auto* label = new SoText3;
    label->string.setValue(Mox_Platform::WStringToString(text).c_str());
    root->addChild(label);
    box = SbXfBox3f(boxOf(root).project());
    root->unref();
    return 0;
}

float SoKAF_SymbolKit::ComputeTxtLen(const std::vector<Mox_Text*>& texts) {
    float longest = 0;
    for (const Mox_Text* text : texts) {
        if (!text) continue;
        float width = 0, height = 0;
        text->GetCharWidthHeight(width, height);
        SbXfBox3f box;
        ComputeTxtBox(height, text->GetText(), box);
        if (box.isEmpty()) continue;
        SbVec3f lo, hi;
        box.getBounds(lo, hi);
        longest = std::max(longest, hi[0] - lo[0]);
    }
    return longest;
}

void SoKAF_SymbolKit::AppendStubForParallelNote(const std::vector<Mox_Text*>& texts, SoGroup* group,
                                                const SbVec3f& position) {
    if (texts.empty() || !texts.front()) return;
    float width = 0, h = 0;
    texts.front()->GetCharWidthHeight(width, h);
    const float length = ComputeTxtLen(texts);
    const std::wstring dash(1, L'\u2500');
    SbXfBox3f box;
    ComputeTxtBox(h, dash, box);
    float w1 = 0;
    if (!box.isEmpty()) {
        SbVec3f lo, hi;
        box.getBounds(lo, hi);
        w1 = hi[0] - lo[0];
    }
    int n = static_cast<int>(texts.size());
    if (length > 0 && w1 > 0) n = static_cast<int>(length / w1 + 1);
    if (n < 1 || !group) return;
    const std::string line =
        Mox_Platform::WStringToString(std::wstring(static_cast<std::size_t>(n), L'\u2500'));
    for (int i = 0; i < group->getNumChildren(); ++i) {
        SoKAF_TextKit* kit = textKitAt(group, i);
        if (!kit) continue;
        auto* label = static_cast<SoText2*>(kit->getPart("label2d", TRUE));
        label->string.set1Value(label->string.getNum(), line.c_str());
        kit->getTransform()->translation = position;
    }
}

void SoKAF_SymbolKit::FilterGeometricalToleranceFrame(SoGroup* group, std::vector<SbXfBox3f>& boxes) {
    if (!group) return;
    for (int i = 0; i < group->getNumChildren(); ++i) {
        const SbXfBox3f box = boxOf(group->getChild(i));
        SbVec3f lo, hi;
        box.getBounds(lo, hi);
        const bool known = std::any_of(boxes.begin(), boxes.end(), [&](const SbXfBox3f& other) {
            SbVec3f olo, ohi;
            other.getBounds(olo, ohi);
            return lo.equals(olo, 0.00001f) && hi.equals(ohi, 0.00001f);
        });
        if (!known) boxes.push_back(box);
    }
}

void SoKAF_SymbolKit::ReCreateGeometricalToleranceFrame(const std::vector<SbXfBox3f>& boxes,
                                                        std::vector<SbXfBox3f>& out) {
    out.clear();
    if (boxes.empty()) return;
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
        SbVec3f lo, hi, nlo, nhi;
        boxes[i].getBounds(lo, hi);
        boxes[i + 1].getBounds(nlo, nhi);
        if (nhi[0] < hi[0]) continue;
        out.emplace_back(lo, SbVec3f(nlo[0], nhi[1], 0));
    }
    out.push_back(boxes.back());
}

// --- rendering ---

void SoKAF_SymbolKit::GLRender(SoGLRenderAction* action) {
    const SbBool notify = enableNotify(FALSE);
    SoState* state = action->getState();
    state->push();
    SoKAF_CompositeTextKit* text = getCompositeTextByIndex(0);
    SoKAF_LeaderKit* leader = getLeaderByIndex(0);
    if (typeEnum.getValue() == TypeNote && text && leader && text->getPart("textList", FALSE) &&
        kafPmiHostIsViewerMade(m_p->parent)) {
        SbVec3f a;
        int side = 0;
        if (kafLeaderEndSide(state, leader, m_p->parent, a, side)) {
            text->setOffset(side);
            leader->setStub(a, kStub, side);
        }
    }
    if (getVisibleFlg()) SoBaseKit::GLRender(action);
    state->pop();
    enableNotify(notify);
}

bool SoKAF_SymbolKit::WriteToXml(TiXmlElement* note) {
    auto* pmi = static_cast<Mox_PMI*>(getMoxObjCache());
    if (!note || !m_p->texts() || !pmi) return false;
    // The kits were built one per model composite text, in order, null entries skipped.
    std::vector<Mox_ComText*> comTexts;
    for (Mox_ComText* comText : pmi->GetComText())
        if (comText) comTexts.push_back(comText);
    TiXmlElement* e = kafnotexml::AddElement(note, "CompositeTexts");
    const int count = getCompositeTextNum();
    for (int i = 0; i < count && std::size_t(i) < comTexts.size(); ++i)
        if (SoKAF_CompositeTextKit* kit = getCompositeTextByIndex(i))
            kit->WriteToXml(e, comTexts[std::size_t(i)]);
    return true;
}
