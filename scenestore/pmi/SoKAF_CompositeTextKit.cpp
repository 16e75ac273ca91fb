#include "pmi/SoKAF_CompositeTextKit.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Text.h"
#include "core/KafVecConvert.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "pmi/EnvelopeOutline.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_TextKit.h"
#include "pmi/UserNoteXml.h"

class SoKAF_CompositeTextKitP {
public:
    SoKAF_CompositeTextKitP(SoKAF_CompositeTextKit* o, SoKAF_EntityKit* ow) : owner(o), ownerKit(ow) {}
    SoKAF_CompositeTextKit* owner;
    SoKAF_EntityKit* ownerKit;  // not referenced: the owner holds this kit
    SoKAF_CompositeTextKit::OwnerLayout layout = SoKAF_CompositeTextKit::OwnerOther;
    int ownerDirection = 0;
    Mox_ComText* attached = nullptr;  // not owned
    short keptW = 0;
    short keptM = 0;
};

namespace {

constexpr int kStubPixels = 15;
constexpr int kUsageSuffix = 7;
constexpr int kUsageUpper = 10;
constexpr int kUsageLower = 11;
constexpr MoxAnchorTypeEnum kFrameAnchor = static_cast<MoxAnchorTypeEnum>(6);

using kafvec::toDir;
using kafvec::toVec;

// Pixel offsets and sizes of a laid-out block: saturated to the range of a short (a huge font
// size from a damaged note must not overflow the conversion); not a number gives 0.
short toPixels(double v) {
    if (!(v == v)) return 0;
    return static_cast<short>(std::clamp(v, double(SHRT_MIN), double(SHRT_MAX)));
}

// Exact comparison; a component that is not a number counts as different.
bool differs(const SbVec3f& a, const SbVec3f& b) {
    return !(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
}

void boxSize(const SbBox2s& box, short& W, short& H) {
    short x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    box.getBounds(x0, y0, x1, y1);
    if (x1 < x0 || y1 < y0) {
        W = H = 0;
        return;
    }
    W = toPixels(x1 - x0);
    H = toPixels(y1 - y0);
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_CompositeTextKit);

void SoKAF_CompositeTextKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_CompositeTextKit, SoKAF_BaseKit);
}

SoKAF_CompositeTextKit::SoKAF_CompositeTextKit(SoKAF_State* state, SoKAF_EntityKit* owner)
    : SoKAF_BaseKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_CompositeTextKit);
    KAF_KIT_ADD_CATALOG_ENTRY(envelope, SoKAF_EnvelopeKit, TRUE, topSeparator, textList, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(textList, SoGroup, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(textPrep, (SoKAF_TextKit::TEXT3D));
    KAF_KIT_ADD_FIELD(outerBox, (SbVec3f(0, 0, 0), SbVec3f(0, 0, 0)));
    KAF_KIT_ADD_FIELD(correctSize, (FALSE));
    KAF_KIT_ADD_FIELD(envelopeFlg, (FALSE));
    KAF_KIT_ADD_FIELD(boundingbox2d, (SbVec2s(0, 0), SbVec2s(0, 0)));
    KAF_KIT_ADD_FIELD(bPositive, (0));
    KAF_KIT_ADD_FIELD(bStub, (FALSE));
    KAF_KIT_ADD_FIELD(anchorpnt, (0, 0, 0));
    KAF_KIT_ADD_FIELD(bConvert, (TRUE));
    KAF_KIT_ADD_FIELD(m_envelopeType, (0));
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, SoKAF_TextKit::TEXT3D);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, SoKAF_TextKit::TEXT2D);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, SoKAF_TextKit::TEXT2D_ParallelToScreen);
    SO_KIT_SET_SF_ENUM_TYPE(textPrep, TextTypeEnum);
    SO_KIT_INIT_INSTANCE();
    outerBox.setValue(SbBox3f());
    boundingbox2d.setValue(SbBox2s());
    m_p = new SoKAF_CompositeTextKitP(this, owner);
}

SoKAF_CompositeTextKit::~SoKAF_CompositeTextKit() {
    delete m_p;
}

void SoKAF_CompositeTextKit::setOwnerLayout(OwnerLayout layout, int direction) {
    m_p->layout = layout;
    m_p->ownerDirection = direction;
}

SoKAF_CompositeTextKit::OwnerLayout SoKAF_CompositeTextKit::getOwnerLayout() const {
    return m_p->layout;
}

SoKAF_EntityKit* SoKAF_CompositeTextKit::getOwner() const {
    return m_p->ownerKit;
}

int SoKAF_CompositeTextKit::initData() {
    inherited::initData();
    return 1;
}

short SoKAF_CompositeTextKit::SetMargin(const int& lines, const short& height) {
    return kafenvelope::marginedHeight(lines, height);
}

bool SoKAF_CompositeTextKit::measure(short& W, short& H) {
    W = H = 0;
    SoNode* list = textList.getValue();
    SoKAF_State* state = getKAFState();
    if (!list || !state) return false;
    const SbBox2s box = ScnStoreTools::getText2DBoundingBoxToScreen(state->getViewportRegion(), list);
    boundingbox2d.setValue(box);
    boxSize(box, W, H);
    return true;
}

float SoKAF_CompositeTextKit::firstFontSize() {
    SoKAF_TextKit* first = getTextByIndex(0);
    auto* font = first ? static_cast<SoFont*>(first->getPart("font", FALSE)) : nullptr;
    return font ? font->size.getValue() : -1.0f;
}

int SoKAF_CompositeTextKit::initData(Mox_ComText* comText) {
    initData();
    outerBox.setValue(SbBox3f());
    if (!comText) return 1;
    const MOX_BOX32 box = comText->GetOuterBox();
    if (box.p1.x < box.p2.x) outerBox.setValue(SbBox3f(toVec(box.p1), toVec(box.p2)));
    if (auto* list = static_cast<SoGroup*>(textList.getValue())) list->removeAllChildren();

    const std::vector<Mox_Text*> texts = comText->GetTexts();
    if (!texts.empty()) {
        if (m_p->layout == OwnerRadialDimension || m_p->layout == OwnerNote) bPositive = m_p->ownerDirection;
        auto* group = new SoGroup;
        group->ref();
        auto makeKit = [&]() {
            auto* kit = new SoKAF_TextKit(getKAFState());
            kit->textPrep = textPrep.getValue();
            kit->correctSize = correctSize.getValue();
            return kit;
        };
        if (textPrep.getValue() != SoKAF_TextKit::TEXT3D) {
            SoKAF_TextKit* kit = makeKit();
            kit->initData(texts);
            group->addChild(kit);
        } else {
            for (Mox_Text* text : texts) {
                SoKAF_TextKit* kit = makeKit();
                kit->ref();
                if (kit->initData(text)) group->addChild(kit);
                kit->unref();
            }
        }
        if (group->getNumChildren() > 0) setPart("textList", group);
        group->unref();
    }

    short offX = 0, offY = 0;
    createEnvelope(comText, offX, offY);
    int dx = 0, dy = 0;
    kafenvelope::centringShift(m_envelopeType.getValue(), m_p->keptW, m_p->keptM, bPositive.getValue(), dx,
                               dy);
    setOffset(toPixels(dx + offX), toPixels(offY + dy));
    return 1;
}

int SoKAF_CompositeTextKit::createEnvelope(Mox_ComText* comText, short& offX, short& offY) {
    if (!comText || comText->GetNumTexts() == 0) return 0;
    const std::vector<Mox_Text*> texts = comText->GetTexts();
    Mox_Envelope* model = comText->GetEnvelope();
    const MOX_PNT32 L = texts.front() ? texts.front()->GetInnerLoc() : MOX_PNT32{0, 0, 0};
    if (!textList.getValue()) return 0;
    const int type = m_envelopeType.getValue();

    bool hasFrame = false;
    SbVec3f anchor = toVec(L);
    SbColor background(1, 1, 1), frameColour(0, 0, 0);
    if (model) {
        hasFrame = model->IsHaveFrame();
        MOX_PNT32 p{};
        if (type != kafenvelope::Arch && model->GetAnchorPointByType(kFrameAnchor, p) == 0) anchor = toVec(p);
        const MOX_RGBA32 b = model->GetBackgroundColor(), f = model->GetFrameColor();
        background.setValue(b.r, b.g, b.b);
        frameColour.setValue(f.r, f.g, f.b);
    }

    const float fs = firstFontSize();
    if (fs < 0) return 0;
    int n = static_cast<int>(texts.size());
    for (Mox_Text* text : texts)
        if (text && text->GetUsageType() == kUsageSuffix) {
            --n;
            break;
        }
    if (n <= 0) return 0;
    static const SbName envelopeName("envelope");
    if (hasFrame || type == kafenvelope::Arch) ownPart(envelope, envelopeName, true);
    const int dir = bPositive.getValue();
    const int stub = bStub.getValue() ? kStubPixels : 0;
    if (!getKAFState()) return 0;

    short W = 0, H = 0;
    measure(W, H);
    const short m = SetMargin(n, H);
    m_p->keptW = W;
    m_p->keptM = m;

    switch (m_p->layout) {
        case OwnerRadialDimension:
            offX = toPixels(dir != 0 ? -W : 0);
            offY = 0;
            break;
        case OwnerSymbol:
        case OwnerNote:
            offX = toPixels(stub);
            if (bStub.getValue() || hasFrame) offY = toPixels(H * 0.5 - 0.65 * (n == 1 ? m : fs));
            if (dir != 0) offX = toPixels(-stub - (0.3 * fs + W));
            break;
        default:
            break;
    }

    if (!hasFrame && type != kafenvelope::Arch) return 1;
    if (W == 0 || H == 0) return 0;
    SoKAF_EnvelopeKit* frame = getEnvelope();
    frame->setEnvelopeOrientation(dir);
    frame->setDirection(dir);
    frame->setEnvelopeFillFlag(0);
    frame->setEnvelopeStartPos(anchor);
    frame->setEnvelopeTranslate(dir == 1 ? SbVec2f(-1, 0) : SbVec2f(1, 0), stub);
    frame->setEnvelopeTranslate(SbVec2f(0, -1), toPixels(m * 0.5));
    frame->setEnvelopeWidthAndHeight(toPixels(W + 0.3 * fs), m, type);
    frame->setFillColor(background);
    frame->setFrameColor(frameColour);
    if (SoDrawStyle* style = frame->getDrawStyle()) style->lineWidth = 2;
    return 1;
}

void SoKAF_CompositeTextKit::setHeightAndWidth() {
    if (!textList.getValue()) return;
    short W = 0, H = 0;
    if (!measure(W, H)) return;
    const int n = getTextNum();
    if (n == 0) return;
    const short m = SetMargin(n, H);
    if (SoKAF_EnvelopeKit* frame = getEnvelope())
        frame->setEnvelopeWidthAndHeight(W, m, m_envelopeType.getValue());
}

void SoKAF_CompositeTextKit::setOffset(short x, short y) {
    for (int i = 0; i < getTextNum(); ++i)
        if (SoKAF_TextKit* kit = getTextByIndex(i)) kit->setOffset(x, y);
}

void SoKAF_CompositeTextKit::setOffset(int side) {
    short W = 0, H = 0;
    boxSize(boundingbox2d.getValue(), W, H);
    SoKAF_TextKit* first = getTextByIndex(0);
    if (!first) return;
    auto* font = static_cast<SoFont*>(first->getPart("font", FALSE));
    auto* label = static_cast<SoText2*>(first->getPart("label2d", FALSE));
    if (!font || !label || label->string.getNum() == 0) return;
    const float fs = font->size.getValue();
    const int n = label->string.getNum();
    const short m = SetMargin(n, H);
    const int stub = bStub.getValue() ? kStubPixels : 0;
    const auto y = toPixels(H * 0.5 - 0.65 * (n == 1 ? m : fs));
    const auto x = toPixels(side == 0 ? stub : -stub - (0.3 * fs + W));
    first->setOffset(x, y);
    SoKAF_EnvelopeKit* frame = getEnvelope();
    if (frame && frame->getDirection() != side) {
        const double width = W + 0.3 * fs + (bStub.getValue() ? 30 : 0);
        frame->setEnvelopeTranslate(side == 1 ? SbVec2f(-1, 0) : SbVec2f(1, 0), toPixels(width));
        frame->setDirection(side);
    }
}

void SoKAF_CompositeTextKit::setEnvelopeOtherAttribute(const SbColor& fill, const SbColor& frameColour) {
    SoKAF_EnvelopeKit* frame = getEnvelope();
    if (!frame || !textList.getValue() || !getKAFState()) return;
    short W = 0, H = 0;
    measure(W, H);
    const short m = SetMargin(getTextNum(), H);
    if (!envelopeFlg.getValue()) return;
    frame->setEnvelopeFillFlag(0);
    frame->setEnvelopeTranslate(SbVec2f(1, 0), kStubPixels);
    frame->setEnvelopeTranslate(SbVec2f(0, -1), toPixels(m * 0.5));
    frame->setEnvelopeWidthAndHeight(W, m, m_envelopeType.getValue());
    frame->setFillColor(fill);
    frame->setFrameColor(frameColour);
    if (SoDrawStyle* style = frame->getDrawStyle()) style->lineWidth = 2;
}

void SoKAF_CompositeTextKit::setAnchorPnt(const SbVec3f& point, bool) {
    const int count = getTextNum();
    SbVec3f running = point;
    for (int i = 0; i < count; ++i) {
        SoKAF_TextKit* kit = getTextByIndex(i);
        if (!kit) continue;
        auto* t = static_cast<SoTransform*>(kit->getPart("trans", FALSE));
        if (!t) continue;
        auto* font = static_cast<SoFont*>(kit->getPart("font", FALSE));
        if (kit->getPart("label3d", FALSE)) {
            if (!font) continue;
            t->translation = running;
            running[1] -= font->size.getValue();
        } else if (kit->getPart("label2d", FALSE) && count == 1) {
            t->translation = point;
        }
    }
    if (SoKAF_EnvelopeKit* frame = getEnvelope()) {
        const int side = bPositive.getValue();
        if (frame->getDirection() != side && (side == 0 || side == 1)) frame->setEnvelopeOrientation(side);
        frame->setEnvelopeStartPos(point);
    }
    anchorpnt = point;
}

SbVec3f SoKAF_CompositeTextKit::getAnchorPnt() const {
    return anchorpnt.getValue();
}

int SoKAF_CompositeTextKit::getTextDirection() const {
    return bPositive.getValue();
}

void SoKAF_CompositeTextKit::setTextDirection(int side) {
    bPositive = side;
}

void SoKAF_CompositeTextKit::setEnvelopeType(int type) {
    m_envelopeType = type;
}

bool SoKAF_CompositeTextKit::haveEnvelope() const {
    return envelopeFlg.getValue();
}

int SoKAF_CompositeTextKit::getTextNum() {
    auto* list = static_cast<SoGroup*>(textList.getValue());
    return list ? list->getNumChildren() : 0;
}

SoKAF_TextKit* SoKAF_CompositeTextKit::getTextByIndex(int index) {
    auto* list = static_cast<SoGroup*>(textList.getValue());
    if (!list || index < 0 || index >= list->getNumChildren()) return nullptr;
    SoNode* child = list->getChild(index);
    return child->isOfType(SoKAF_TextKit::getClassTypeId()) ? static_cast<SoKAF_TextKit*>(child) : nullptr;
}

SoKAF_EnvelopeKit* SoKAF_CompositeTextKit::getEnvelope() {
    return static_cast<SoKAF_EnvelopeKit*>(envelope.getValue());
}

SbXfBox3f SoKAF_CompositeTextKit::getXfBoundingBox() {
    SoGetBoundingBoxAction action{SbViewportRegion()};
    action.apply(this);
    return action.getXfBoundingBox();
}

void SoKAF_CompositeTextKit::SetFixedState(int fixed) {
    const int prep = fixed ? SoKAF_TextKit::TEXT2D_ParallelToScreen : SoKAF_TextKit::TEXT2D;
    textPrep = prep;
    for (int i = 0; i < getTextNum(); ++i)
        if (SoKAF_TextKit* kit = getTextByIndex(i)) kit->textPrep = prep;
}

void SoKAF_CompositeTextKit::setSource(Mox_ComText* comText, bool fit) {
    if (!comText) return;
    bConvert = fit;
    const std::vector<Mox_Text*> texts = comText->GetTexts();
    const int count = getTextNum();
    if (count <= 0 || static_cast<size_t>(count) != texts.size()) return;
    for (int i = 0; i < count; ++i)
        if (SoKAF_TextKit* kit = getTextByIndex(i)) kit->setWidthScale(texts[size_t(i)], fit);
}

Mox_ComText* SoKAF_CompositeTextKit::getAttachMoxComTextObj() const {
    return m_p->attached;
}

short SoKAF_CompositeTextKit::getKeptWidth() const {
    return m_p->keptW;
}

short SoKAF_CompositeTextKit::getKeptHeight() const {
    return m_p->keptM;
}

void SoKAF_CompositeTextKit::serializeFromMOX_ComTextKit(Mox_ComText* comText, bool write,
                                                         bool withEnvelope) {
    if (!comText) return;
    if (write) m_p->attached = comText;
    std::vector<Mox_Text*> texts = comText->GetTexts();
    Mox_Envelope* model = comText->GetEnvelope();
    SoKAF_EnvelopeKit* frame = getEnvelope();
    if (!textList.getValue()) return;

    int reference = -1;
    for (int i = static_cast<int>(texts.size()) - 1; i >= 0; --i) {
        const Mox_Text* t = texts[size_t(i)];
        if (t && t->GetUsageType() != kUsageUpper && t->GetUsageType() != kUsageLower) {
            reference = i;
            break;
        }
    }
    SbVec3f X0(1, 0, 0), Y0(0, 1, 0);
    if (reference >= 0) {
        MOX_DIR32 x{}, y{};
        texts[size_t(reference)]->GetInnerXYAxis(x, y);
        X0 = toVec(x);
        Y0 = toVec(y);
    }

    const size_t c = texts.size();
    const int k = getTextNum();
    float fs = 0;
    SoKAF_TextKit* last = nullptr;
    std::vector<std::unique_ptr<Mox_Text>> scratch;  // kits beyond the model's texts on a refresh
    for (int i = 0; i < k; ++i) {
        SoKAF_TextKit* kit = getTextByIndex(i);
        if (!kit) continue;
        last = kit;
        const bool is3d = kit->getPart("label3d", FALSE) != nullptr;
        SoTransform* trans = kit->getTransform();
        SbMatrix rotation, inverse;
        trans->getRotationSpaceMatrix(rotation, inverse);
        const SbVec3f Xk(rotation[0][0], rotation[0][1], rotation[0][2]);
        const SbVec3f Yk(rotation[1][0], rotation[1][1], rotation[1][2]);
        if (is3d) {
            const int kitType = kit->textType.getValue();
            Mox_Text* t = nullptr;
            if (static_cast<size_t>(i) >= texts.size()) {
                auto fresh = std::make_unique<Mox_Text>();
                if (kitType == kUsageUpper || kitType == kUsageLower)
                    fresh->SetUsageType(static_cast<MoxTextTypeEnum>(kitType));
                if (write) {
                    texts.push_back(fresh.release());
                    comText->SetTexts(texts);
                    t = texts.back();
                } else {
                    scratch.push_back(std::move(fresh));
                    t = scratch.back().get();
                }
            } else {
                t = texts[size_t(i)];
            }
            if (!t) continue;
            if (!write) {
                // A refresh shows the model as it is and leaves it untouched.
                kit->serializeFromMOX_TextKit(t, false);
            } else {
                if (reference >= 0 && i != reference) t->SetInnerXYAxis(toDir(X0), toDir(Y0));
                if (differs(Xk, X0) || differs(Yk, Y0)) {
                    t->SetInnerXYAxis(toDir(Xk), toDir(Yk));
                    SoKAF_TextKit* ref = reference >= 0 ? getTextByIndex(reference) : nullptr;
                    if ((kitType == kUsageUpper || kitType == kUsageLower) && ref && ref != kit) {
                        SoGetBoundingBoxAction action{SbViewportRegion()};
                        action.apply(ref);
                        const SbXfBox3f box = action.getXfBoundingBox();
                        SbVec3f lo, hi;
                        box.getBounds(lo, hi);
                        const SbMatrix& T = box.getTransform();
                        const float h = hi[1] - lo[1];
                        SbVec3f P;
                        T.multVecMatrix(SbVec3f(hi[0], lo[1], lo[2]), P);
                        const SbVec3f D(T[1][0], T[1][1], T[1][2]);
                        SbVec3f at;
                        if (kitType == kUsageUpper) {
                            at = P + D * (h * 5 * 0.125f);
                        } else {
                            at = SbVec3f(P[0] - D[0] * h * 0.125f, P[1] - D[1] * h * 0.125f, 0);
                        }
                        at[2] = 0;
                        trans->translation = at;
                        t->SetInnerLoc(MOX_PNT32{at[0], at[1], at[2]});
                    }
                }
                kit->serializeFromMOX_TextKit(t, true);
            }
        } else if (kit->getPart("label2d", FALSE) && k == 1) {
            kit->serializeFromMOX_TextKit(texts, write);
        }
        auto* font = static_cast<SoFont*>(kit->getPart("font", FALSE));
        if (!font) return;
        fs = font->size.getValue();
    }

    if (!getKAFState() || (!model && !frame)) return;
    const int cc = static_cast<int>(c);
    short W = 0, M = 0;
    if (!write) {
        short H = 0;
        measure(W, H);
        M = SetMargin(cc, H);
        if (last && last->getPart("label2d", FALSE)) {
            const auto y = toPixels(H * 0.5 - 0.65 * (cc == 1 ? M : fs));
            const auto xo = toPixels(bPositive.getValue() == 0 ? kStubPixels : -kStubPixels - (0.3 * fs + W));
            last->setOffset(xo, y);
        }
    }
    if (withEnvelope && frame) {
        float size[2] = {static_cast<float>(0.3 * fs + W), static_cast<float>(M)};
        short margins[2] = {kStubPixels, toPixels(M * 0.5)};
        frame->serializeFromMOX_EnvelopeKit(model, anchorpnt.getValue(), write, write ? nullptr : size,
                                            write ? nullptr : margins, bPositive.getValue(),
                                            m_envelopeType.getValue());
    }
}

bool SoKAF_CompositeTextKit::WriteToXml(TiXmlElement* compositeTexts, Mox_ComText* comText) {
    if (!compositeTexts || !comText || comText->GetNumTexts() == 0) return false;
    TiXmlElement* e = kafnotexml::AddElement(compositeTexts, "CompositeText");
    TiXmlElement* texts = kafnotexml::AddElement(e, "Texts");
    // The text kit writes from the model text alone; a block whose texts made no kit is written
    // in the same form without one.
    SoKAF_TextKit* writer = getTextByIndex(0);
    for (Mox_Text* text : comText->GetTexts()) {
        if (writer)
            writer->WriteToXml(texts, text);
        else if (text)
            kafnotexml::AddText(texts, *text);
    }
    kafnotexml::AddOuterBox(e, *comText);
    if (SoKAF_EnvelopeKit* frame = getEnvelope()) frame->WriteToXML(e, comText->GetEnvelope());
    return true;
}
