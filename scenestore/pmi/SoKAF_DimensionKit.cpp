#include "pmi/SoKAF_DimensionKit.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbXfBox3f.h>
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
#include <charconv>

#include "CTessCircle.h"
#include "Mox_ComText.h"
#include "Mox_Extensionline.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_Text.h"
#include "core/KafProgramLog.h"
#include "core/KafVecConvert.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/PmiHostSeam.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_TextKit.h"

namespace {

constexpr int kUpper = SoKAF_TextKit::tqx_text_type_upper_text;
constexpr int kLower = SoKAF_TextKit::tqx_text_type_lower_text;

SbXfBox3f boxOf(SoNode* node) {
    SoGetBoundingBoxAction action{SbViewportRegion()};
    action.apply(node);
    return action.getXfBoundingBox();
}

// The first string of a tolerance text kit's 3-D label, else of its screen label.
bool firstString(SoKAF_TextKit* kit, std::string& text) {
    const SoMFString* strings = nullptr;
    if (auto* l3 = static_cast<SoText3*>(kit->getPart("label3d", FALSE)))
        strings = &l3->string;
    else if (auto* l2 = static_cast<SoText2*>(kit->getPart("label2d", FALSE)))
        strings = &l2->string;
    if (!strings || strings->getNum() == 0) return false;
    text = (*strings)[0].getString();
    return true;
}

// The row of a matrix as a vector (Coin's matrices are row-vector: row i is axis i).
SbVec3f row(const SbMatrix& m, int i) {
    return SbVec3f(m[i][0], m[i][1], m[i][2]);
}

}  // namespace

class SoKAF_DimensionKitP {
public:
    explicit SoKAF_DimensionKitP(SoKAF_DimensionKit* k, SoKAF_EntityKit* p) : kit(k), parent(p) {}
    SoKAF_DimensionKit* kit;
    SoKAF_EntityKit* parent;  // the PMI host kit, not owned
    int editPoint = 0;
    // For each curve of the extension-line kit, the model extension line it came from; the
    // write-back moves those lines and keeps the ones the kit never drew.
    std::vector<int> exLineOf;
    bool builtExtensionLines = false;

    SoKAF_CompositeTextKit* text() const {
        return static_cast<SoKAF_CompositeTextKit*>(kit->getPart("compositeText", FALSE));
    }
    SoKAF_LeaderKit* leaders() const {
        return static_cast<SoKAF_LeaderKit*>(kit->getPart("leaderSet", FALSE));
    }
    SoGroup* textList() const {
        SoKAF_CompositeTextKit* c = text();
        return c ? static_cast<SoGroup*>(c->getPart("textList", TRUE)) : nullptr;
    }
    // The last text kit of the list that is no tolerance, or null.
    SoKAF_TextKit* valueText(SoGroup* list) const {
        SoKAF_TextKit* value = nullptr;
        for (int i = 0; list && i < list->getNumChildren(); ++i) {
            SoNode* child = list->getChild(i);
            if (!child->isOfType(SoKAF_TextKit::getClassTypeId())) continue;
            auto* t = static_cast<SoKAF_TextKit*>(child);
            const int usage = t->textType.getValue();
            if (usage != kUpper && usage != kLower) value = t;
        }
        return value;
    }
    void writeExtensionLines(Mox_PMI* pmi);
};

KAF_KIT_SOURCE(SoKAF_DimensionKit);

void SoKAF_DimensionKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_DimensionKit, SoKAF_2dEntityKit);
}

SoKAF_DimensionKit::SoKAF_DimensionKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_2dEntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_DimensionKit);
    KAF_KIT_ADD_CATALOG_ENTRY(compositeText, SoKAF_CompositeTextKit, TRUE, topSeparator, extensionLineSet,
                              TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(extensionLineSet, SoKAF_CurveKit, TRUE, topSeparator, leaderSet, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(leaderSet, SoKAF_LeaderKit, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(typeEnum, (LengthDimension));
    KAF_KIT_ADD_FIELD(iDir, (0));
    KAF_KIT_ADD_FIELD(bStub, (FALSE));
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, LinearDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, AngularDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, CurvilinearDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, DiameterDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, LinearDiameterDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, RadiusDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, LinearRadiusDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, CumulatedDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, ChamferDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, DistanceDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, LengthDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, PNT2PNTDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, PNT2LINDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, PNT2FACDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, LIN2LINDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, LIN2FACDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, FAC2FACDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, CEN2CENDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, WheelBaseDimension);
    KAF_KIT_DEFINE_ENUM_VALUE(TypeEnum, ArcLenDimension);
    SO_KIT_SET_SF_ENUM_TYPE(typeEnum, TypeEnum);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_DimensionKitP(this, parent);
}

SoKAF_DimensionKit::~SoKAF_DimensionKit() {
    delete m_p;
}

bool SoKAF_DimensionKit::isNamedKind(int type) {
    return (type >= 1 && type <= 11) || type == 28 || (type >= 34 && type <= 41);
}

int SoKAF_DimensionKit::initData() {
    for (const char* part : {"compositeText", "extensionLineSet", "leaderSet"})
        if (getPart(part, FALSE)) setPart(part, nullptr);
    m_p->exLineOf.clear();
    m_p->builtExtensionLines = false;
    inherited::initData();
    return 0;
}

int SoKAF_DimensionKit::initData(Mox_PMI* pmi) {
    initData();
    inherited::initData(pmi);
    if (!pmi) return 0;
    if (pmi->GetPMISource() == MoxPMIFromCAD) CTessCircle::RectifyAngleToleranceTxt(pmi);
    std::vector<Mox_Leader*> leaders = pmi->GetLeaders();
    typeEnum.setValue(static_cast<int>(pmi->GetType()));

    const int mode = !pmi->IsParallelScreen() ? SoKAF_TextKit::TEXT3D
                     : pmi->IsFix()           ? SoKAF_TextKit::TEXT2D_ParallelToScreen
                                              : SoKAF_TextKit::TEXT2D;
    const int kind = typeEnum.getValue();
    for (Mox_ComText* comText : pmi->GetComText()) {
        auto* text = new SoKAF_CompositeTextKit(getKAFState(), this);
        text->ref();
        text->textPrep = mode;
        text->correctSize = pmi->GetPMISource() == MoxPMIFromCAD;
        text->m_envelopeType = kind == ArcLenDimension ? 5 : 0;
        if (kind == RadiusDimension || kind == DiameterDimension)
            text->setOwnerLayout(SoKAF_CompositeTextKit::OwnerRadialDimension, iDir.getValue());
        if (comText && text->initData(comText) > 0) setPart("compositeText", text);
        text->unref();
    }

    // Extension lines: every drawable curve in one curve kit.
    std::vector<Mox_CurveEntity*> curves;
    const std::vector<Mox_Extensionline*>& exLines = pmi->GetExLines();
    for (std::size_t i = 0; i < exLines.size(); ++i) {
        if (!exLines[i] || !exLines[i]->GetCurve()) continue;
        curves.push_back(exLines[i]->GetCurve());
        m_p->exLineOf.push_back(static_cast<int>(i));
    }
    if (!curves.empty()) {
        auto* lines = new SoKAF_CurveKit;
        lines->ref();
        if (lines->serializeFromMOX_Curve(curves, false) != 0) {
            kafLogMsg(1, L"延长线-创建Curve失败");
            m_p->exLineOf.clear();
        } else {
            if (exLines.front() && !exLines.front()->IsDisplay()) lines->setVisible(false);
            lines->setLineStyle(1.7f, 0xFFFF);
            setPart("extensionLineSet", lines);
            m_p->builtExtensionLines = true;
        }
        lines->unref();
    }

    SbBox3f box;
    if (SoKAF_CompositeTextKit* text = m_p->text()) box = text->getXfBoundingBox().project();
    // An empty box (minimum above maximum) cuts nothing.
    const MOX_BOX32 textBox{kafvec::toPnt(box.getMin()), kafvec::toPnt(box.getMax())};
    auto* set = new SoKAF_LeaderKit(nullptr, this);
    set->ref();
    if (set->initData(leaders, textBox, pmi) == 1) setPart("leaderSet", set);
    set->unref();
    return 1;
}

int SoKAF_DimensionKit::setType(Mox_PMI* pmi, bool write) {
    if (!pmi) return -1;
    const int kind = typeEnum.getValue();
    if (write) {
        // Kinds the kit does not name (17, 907) keep the model's type.
        if (isNamedKind(kind) || kind == 0) pmi->SetType(static_cast<MoxPMITypeEnum>(kind));
    } else if (isNamedKind(static_cast<int>(pmi->GetType()))) {
        typeEnum.setValue(static_cast<int>(pmi->GetType()));
    }
    return typeEnum.getValue();
}

void SoKAF_DimensionKitP::writeExtensionLines(Mox_PMI* pmi) {
    std::vector<Mox_Extensionline*> exLines = pmi->GetExLines();
    auto* set = static_cast<SoKAF_CurveKit*>(kit->getPart("extensionLineSet", FALSE));
    if (!set) {
        // Removing the extension lines of a built kit removes them from the model; a kit that
        // never had any leaves the model's lines (those without curves) alone.
        if (!builtExtensionLines) return;
        for (Mox_Extensionline* line : exLines) delete line;
        pmi->SetExLines({});
        exLineOf.clear();
        builtExtensionLines = false;
        return;
    }
    std::vector<Mox_CurveEntity*> curves;
    set->serializeFromMOX_Curve(curves, true);
    // The curve kit hands out at most its first curves; the lines it still draws beyond them
    // stay as they are.
    const SoLineSet* drawn = set->getGeomsCurve();
    const std::size_t held = drawn ? static_cast<std::size_t>(drawn->numVertices.getNum()) : curves.size();
    std::vector<bool> drop(exLines.size(), false);
    for (std::size_t k = curves.size(); k < exLineOf.size(); ++k)
        if (k >= held) drop[static_cast<std::size_t>(exLineOf[k])] = true;
    std::vector<Mox_Extensionline*> appended;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        Mox_CurveEntity* copy = ScnStoreTools::Mox_CurveCopy(curves[k], nullptr);
        if (!copy) continue;
        if (k < exLineOf.size() && static_cast<std::size_t>(exLineOf[k]) < exLines.size()) {
            exLines[static_cast<std::size_t>(exLineOf[k])]->SetCurve(copy);
        } else {
            auto* line = new Mox_Extensionline;
            line->SetExLineType(MoxExtensPolyline);
            line->SetCurve(copy);
            appended.push_back(line);
        }
    }
    std::vector<Mox_Extensionline*> kept;
    std::vector<int> map;
    for (std::size_t i = 0; i < exLines.size(); ++i) {
        if (drop[i]) {
            delete exLines[i];
            continue;
        }
        kept.push_back(exLines[i]);
    }
    for (Mox_Extensionline* line : appended) kept.push_back(line);
    // The new list's lines with curves, in order, are the kit's curves from now on.
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i] && kept[i]->GetCurve()) map.push_back(static_cast<int>(i));
    exLineOf = map;
    pmi->SetExLines(kept);
}

void SoKAF_DimensionKit::serializeFromMOX_Dimension(Mox_PMI* pmi, bool write) {
    SoKAF_CompositeTextKit* text = m_p->text();
    if (!pmi || !text) return;
    if (!pmi->GetComText().empty() && pmi->GetComText().front())
        text->serializeFromMOX_ComTextKit(pmi->GetComText().front(), write, true);
    const SbBox3f box = text->getXfBoundingBox().project();
    SoKAF_LeaderKit* set = m_p->leaders();
    if (!set) return;
    const int kind = setType(pmi, write);
    std::vector<Mox_Leader*> leaders = pmi->GetLeaders();
    set->serializeFromMOX_Lead(leaders, box, kind, write, pmi->IsParallelScreen());
    if (!write) return;
    pmi->SetLeaders(leaders);
    m_p->writeExtensionLines(pmi);
}

void SoKAF_DimensionKit::regenerate(const std::vector<std::vector<SbVec3f>>&, int) {}

// --- texts and tolerances ---

void SoKAF_DimensionKit::GetDimensionText(std::vector<std::string>& texts, std::vector<SbVec3f>& positions,
                                          float& height, std::vector<int>& indices) {
    texts.clear();
    positions.clear();
    indices.clear();
    if (!m_p->text()) return;
    SoGroup* list = m_p->textList();
    if (!list || list->getNumChildren() == 0) return;
    std::string slot[2];
    int at[2] = {-1, -1};
    SoKAF_TextKit* value = nullptr;
    for (int i = 0; i < list->getNumChildren(); ++i) {
        SoNode* child = list->getChild(i);
        if (!child->isOfType(SoKAF_TextKit::getClassTypeId())) continue;
        auto* t = static_cast<SoKAF_TextKit*>(child);
        const int usage = t->textType.getValue();
        if (usage == kUpper || usage == kLower) {
            std::string s;
            if (!firstString(t, s)) continue;
            const int k = usage == kUpper ? 0 : 1;
            slot[k] = s;
            at[k] = i;
        } else {
            value = t;
        }
    }
    texts = {slot[0], slot[1]};
    indices = {at[0], at[1]};
    if (!value) return;
    height = static_cast<SoFont*>(value->getPart("font", TRUE))->size.getValue() * 0.5f;
    const SbXfBox3f box = boxOf(value);
    if (box.isEmpty()) return;
    SbVec3f lo, hi;
    box.getBounds(lo, hi);
    const SbMatrix& m = box.getTransform();
    SbVec3f q;
    m.multVecMatrix(SbVec3f(hi[0], lo[1], 0), q);
    const float h = hi[1] - lo[1];
    SbVec3f y = row(m, 1);
    SbVec3f upper = q + y * (5.0f / 8.0f * h);
    SbVec3f lower = q - y * (1.0f / 8.0f * h);
    upper[2] = 0;
    lower[2] = 0;
    positions = {upper, lower};
}

void SoKAF_DimensionKit::SetDimensionText(const std::vector<std::string>& texts,
                                          const std::vector<SbVec3f>& positions, float height,
                                          const std::vector<int>& indices) {
    if (texts.empty() || texts.size() != indices.size()) return;
    auto* text = static_cast<SoKAF_CompositeTextKit*>(this->getPart("compositeText", TRUE));
    auto* list = static_cast<SoGroup*>(text->getPart("textList", TRUE));
    if (text->textPrep.getValue() != SoKAF_TextKit::TEXT3D) return;
    for (std::size_t i = 0; i < texts.size() && i < 2; ++i) {
        const int index = indices[i];
        const bool replace = index != -1 && index >= 0 && index < list->getNumChildren();
        if (replace) list->removeChild(index);
        auto* kit = new SoKAF_TextKit;
        kit->textPrep = SoKAF_TextKit::TEXT3D;
        static_cast<SoText3*>(kit->getPart("label3d", TRUE))->string.setValue(texts[i].c_str());
        kit->textType = i == 0 ? kUpper : kLower;
        if (i < positions.size()) kit->getTransform()->translation = positions[i];
        static_cast<SoFont*>(kit->getPart("font", TRUE))->size = height;
        if (replace)
            list->insertChild(kit, index);
        else
            list->addChild(kit);
    }
}

double SoKAF_DimensionKit::toleranceValue(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t')) ++first;
    if (first < last && *first == '+') ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() ? value : 0.0;
}

std::string SoKAF_DimensionKit::normaliseTolerance(std::string text) {
    const double value = toleranceValue(text);
    if (value > 0 && text.find('+') == std::string::npos) text.insert(0, "+");
    if (value == 0) text = "0";
    if (text.find('.') == 1) text.insert(1, "0");
    return text;
}

void SoKAF_DimensionKit::createNoteTol(int slot, std::string typed) {
    std::vector<std::string> texts;
    std::vector<SbVec3f> positions;
    std::vector<int> indices;
    float height = 0;
    GetDimensionText(texts, positions, height, indices);
    if (texts.size() != 2 || positions.size() != 2 || indices.size() != 2) return;
    const std::string value = normaliseTolerance(std::move(typed));
    const int other = 1 - slot;
    std::vector<std::string> slots(2);
    slots[static_cast<std::size_t>(slot)] = value;
    slots[static_cast<std::size_t>(other)] =
        indices[static_cast<std::size_t>(other)] == -1 ? "0" : texts[static_cast<std::size_t>(other)];
    SetDimensionText(slots, positions, height, indices);
}

void SoKAF_DimensionKit::CreateNoteUpTol(std::string text) {
    createNoteTol(0, std::move(text));
}

void SoKAF_DimensionKit::CreateNoteLwrTol(std::string text) {
    createNoteTol(1, std::move(text));
}

void SoKAF_DimensionKit::ComputeDimensionText(std::vector<SbVec3f>& positions, float& height, float f) {
    positions.clear();
    if (!m_p->text()) return;
    SoGroup* list = m_p->textList();
    SoKAF_TextKit* value = m_p->valueText(list);
    if (!value) return;
    const float s = static_cast<SoFont*>(value->getPart("font", TRUE))->size.getValue();
    height = f * 0.5f;
    const SbXfBox3f box = boxOf(value);
    if (box.isEmpty() || s == 0) return;
    SbVec3f lo, hi;
    box.getBounds(lo, hi);
    const SbMatrix& m = box.getTransform();
    const float w = hi[0] - lo[0];
    SbVec3f q;
    m.multVecMatrix(SbVec3f(hi[0], lo[1], 0), q);
    const SbVec3f x = row(m, 0);
    q[0] += x[0] * (f / s - 1) * w;
    q[1] += x[1] * (f / s - 1) * w;
    const SbVec3f y = row(m, 1);
    SbVec3f upper = q + y * (5.0f / 8.0f * f);
    SbVec3f lower = q - y * (1.0f / 8.0f * f);
    upper[2] = 0;
    lower[2] = 0;
    positions.push_back(upper);
    positions.push_back(lower);
}

int SoKAF_DimensionKit::getUpLwrNoteValBySelectPath(float values[2]) {
    values[0] = values[1] = 0;
    std::vector<std::string> texts;
    std::vector<SbVec3f> positions;
    std::vector<int> indices;
    float height = 0;
    GetDimensionText(texts, positions, height, indices);
    if (texts.empty()) return -1;
    const bool upper = indices[0] != -1;
    const bool lower = indices[1] != -1;
    if (upper) values[0] = static_cast<float>(toleranceValue(texts[0]));
    if (lower) values[1] = static_cast<float>(toleranceValue(texts[1]));
    if (upper && lower) return 1;
    if (upper) return 2;
    return lower ? 3 : 0;
}

void SoKAF_DimensionKit::GetDimCompTxtBoxSize(SbVec3f& size) {
    SoKAF_CompositeTextKit* text = m_p->text();
    if (!text) return;
    const SbXfBox3f box = boxOf(text);
    if (box.isEmpty()) return;
    SbVec3f lo, hi;
    box.getBounds(lo, hi);
    size = hi - lo;
}

void SoKAF_DimensionKit::RectifyOffsetDist(Mox_ComText* comText, SoGroup* group) {
    if (!comText || comText->GetNumTexts() != 1 || !group || group->getNumChildren() == 0) return;
    SoNode* first = group->getChild(0);
    if (!first->isOfType(SoKAF_TextKit::getClassTypeId())) return;
    auto* kit = static_cast<SoKAF_TextKit*>(first);
    SoNode* geometry = kit->getPart("label3dOutLine", FALSE);
    SoSeparator* temporary = nullptr;
    if (!geometry && kit->getPart("label3d", FALSE)) {
        temporary = new SoSeparator;
        temporary->ref();
        if (SoNode* font = kit->getPart("font", FALSE)) temporary->addChild(font);
        temporary->addChild(kit->getPart("label3d", FALSE));
        geometry = temporary;
    }
    if (!geometry) geometry = kit->getPart("label3dTri", FALSE);
    if (!geometry) return;
    const SbXfBox3f textBox = boxOf(geometry);
    if (temporary) temporary->unref();
    const SbVec3f c1 = textBox.getCenter();
    Mox_Text* model = comText->GetTexts().front();
    if (!model || model->GetOutFrameNum() != 1) return;
    SoNode* frame = kit->getPart("txtOutFrame", TRUE);
    const SbVec3f c2 = boxOf(frame).getCenter();
    SbVec3f u;
    const double d = CTessCircle::ComputeDist(c2, c1, u);
    if (d > 0) {
        SoTransform* t = kit->getTransform();
        t->translation = t->translation.getValue() + u * static_cast<float>(d);
    }
}

void SoKAF_DimensionKit::RectifyTextSpace(Mox_ComText* comText, SoGroup* group) {
    if (!comText || !group) return;
    const std::vector<Mox_Text*> texts = comText->GetTexts();
    std::size_t k = texts.size();
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] && static_cast<int>(texts[i]->GetUsageType()) == SoKAF_TextKit::tqx_text_type_value) {
            k = i;
            break;
        }
    std::vector<SbXfBox3f> boxes;
    std::vector<Mox_Text*> taken;
    for (std::size_t i = k; i < texts.size(); ++i) {
        if (static_cast<int>(i) >= group->getNumChildren()) return;
        boxes.push_back(boxOf(group->getChild(static_cast<int>(i))));
        taken.push_back(texts[i]);
    }
    if (boxes.empty()) return;
    std::vector<MOX_DIR32> directions;
    std::vector<double> distances;
    std::vector<int> indices;
    CTessCircle::RectifyDimensionTolerance(boxes, taken, directions, distances, indices);
    for (std::size_t j = 0; j < indices.size() && j < directions.size() && j < distances.size(); ++j) {
        const int at = indices[j] + static_cast<int>(k);
        if (at < 0 || at >= group->getNumChildren()) continue;
        SoNode* child = group->getChild(at);
        if (!child->isOfType(SoKAF_TextKit::getClassTypeId())) continue;
        SoTransform* t = static_cast<SoKAF_TextKit*>(child)->getTransform();
        const MOX_DIR32& dir = directions[j];
        t->translation =
            t->translation.getValue() + SbVec3f(dir.x, dir.y, dir.z) * static_cast<float>(distances[j]);
    }
}

// --- edit point ---

void SoKAF_DimensionKit::ChkDimensionKitMovPnt(const SbVec3f& pick, const SbMatrix& matrix,
                                               const SbViewVolume& volume) {
    SoKAF_LeaderKit* set = m_p->leaders();
    if (!set) return;
    const std::vector<SbVec3f> points = set->getPoints();
    if (points.size() != 3) return;
    SbVec3f a0, a1;
    matrix.multVecMatrix(points[0], a0);
    matrix.multVecMatrix(points[1], a1);
    SbVec3f p, s0, s1;
    volume.projectToScreen(pick, p);
    volume.projectToScreen(a0, s0);
    volume.projectToScreen(a1, s1);
    const float tolerance = 0.0001f;
    const SbVec2f p2(p[0], p[1]);
    if (a0.equals(a1, tolerance) || p2.equals(SbVec2f(s1[0], s1[1]), tolerance))
        m_p->editPoint = 1;
    else if (p2.equals(SbVec2f(s0[0], s0[1]), tolerance))
        m_p->editPoint = 0;
    else
        m_p->editPoint = 2;
}

int SoKAF_DimensionKit::GetEditPntFlag() const {
    return m_p->editPoint;
}

void SoKAF_DimensionKit::SetEditPntFlag(int flag) {
    m_p->editPoint = flag;
}

// --- rendering ---

void SoKAF_DimensionKit::GLRender(SoGLRenderAction* action) {
    const SbBool notify = enableNotify(FALSE);
    SoState* state = action->getState();
    state->push();
    const int kind = typeEnum.getValue();
    SoKAF_LeaderKit* set = m_p->leaders();
    SoKAF_CompositeTextKit* text = m_p->text();
    if ((kind == RadiusDimension || kind == DiameterDimension) && set && text &&
        kafPmiHostIsViewerMade(m_p->parent)) {
        SbVec3f a;
        int side = 0;
        if (kafLeaderEndSide(state, set, m_p->parent, a, side)) {
            SoNode* list = text->getPart("textList", TRUE);
            short w = 0;
            if (list && getKAFState()) {
                const SbBox2s px =
                    ScnStoreTools::getText2DBoundingBoxToScreen(getKAFState()->getViewportRegion(), list);
                short x0, y0, x1, y1;
                px.getBounds(x0, y0, x1, y1);
                if (x1 >= x0) w = static_cast<short>(x1 - x0);
            }
            if (list) text->setOffset(side == 1 ? static_cast<short>(-w) : short(0), short(0));
            set->setStub(a, static_cast<float>(w), side);
            iDir.setValue(side);
        }
    }
    if (getVisibleFlg()) SoBaseKit::GLRender(action);
    state->pop();
    enableNotify(notify);
}
