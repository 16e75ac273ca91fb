// Text kits built from model texts: line order of screen blocks, font sizes, write-back, the text
// roles a refresh keeps, and the frame kit's shapes and model colours.
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "KoltaTestBytes.h"
#include "Mox_Envelope.h"
#include "Mox_LogFileEx.h"
#include "Mox_OutFrame.h"
#include "Mox_PolyLine.h"
#include "Mox_Text.h"
#include "SceneTestKits.h"
#include "coinext/SoFace2DSet.h"
#include "coinext/SoLine2DSet.h"
#include "coinext/SoOffsetText2.h"
#include "core/KafProgramLog.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_TextKit.h"
#include "pmi/TextBlockLayout.h"

namespace {

struct TextSpec {
    const wchar_t* text;
    float x, y;
    int usage;
    float height;
};

class Texts {
public:
    explicit Texts(std::initializer_list<TextSpec> specs) {
        for (const TextSpec& s : specs) {
            auto t = std::make_unique<Mox_Text>();
            t->SetText(s.text);
            t->SetInnerLoc(MOX_PNT32{s.x, s.y, 0});
            t->SetUsageType(static_cast<MoxTextTypeEnum>(s.usage));
            t->SetCharWidthHeight(0, s.height);
            t->SetInnerXYAxis(MOX_DIR32{1, 0, 0}, MOX_DIR32{0, 1, 0});
            owned.push_back(std::move(t));
        }
    }
    std::vector<Mox_Text*> list() const {
        std::vector<Mox_Text*> out;
        for (const auto& t : owned) out.push_back(t.get());
        return out;
    }
    Mox_Text* operator[](size_t i) const { return owned[i].get(); }
    std::vector<std::unique_ptr<Mox_Text>> owned;
};

template <class T>
struct Ref {
    explicit Ref(T* n) : node(n) { node->ref(); }
    ~Ref() { node->unref(); }
    T* operator->() const { return node; }
    T* node;
};

std::vector<std::string> Strings(const SoMFString& field) {
    std::vector<std::string> out;
    for (int i = 0; i < field.getNum(); ++i) out.push_back(field[i].getString());
    return out;
}

class TextKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    static Ref<SoKAF_TextKit> BlockKit(int prep = SoKAF_TextKit::TEXT2D, bool correct = false) {
        Ref<SoKAF_TextKit> kit(new SoKAF_TextKit);
        kit->textPrep = prep;
        kit->correctSize = correct;
        return kit;
    }
};

TEST_F(TextKitTest, TypesRegisterUnderTheirSceneNames) {
    EXPECT_EQ(SoType::fromName("KAF_TextKit"), SoKAF_TextKit::getClassTypeId());
    EXPECT_EQ(SoType::fromName("KAF_EnvelopeKit"), SoKAF_EnvelopeKit::getClassTypeId());
    EXPECT_EQ(SoKAF_EnvelopeKit::getClassTypeId().getParent(), SoKAF_EntityKit::getClassTypeId());
    EXPECT_EQ(SoType::fromName("KAF_CompositeTextKit").getParent(), SoKAF_BaseKit::getClassTypeId());
    Ref<SoNode> made(MakeByName("KAF_TextKit"));
    EXPECT_TRUE(made.node->isOfType(SoKAF_TextKit::getClassTypeId()));
}

TEST_F(TextKitTest, BlockLinesRunFromTheHighestDown) {
    struct Case {
        const char* name;
        Texts texts;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"heights 5, 10, 7",
         Texts{{L"five", 0, 5, 2, 3}, {L"ten", 0, 10, 2, 3}, {L"seven", 0, 7, 2, 3}},
         {"ten", "seven", "five"}},
        {"one height joins in order",
         Texts{{L"A", 0, 4, 0, 3}, {L"B", 9, 4, 2, 3}, {L"C", 3, 4, 5, 3}},
         {"ABC"}},
        {"suffix texts add no line",
         Texts{{L"12", 0, 4, 2, 3}, {L"mm", 0, 9, 7, 3}, {L"+1", 0, 2, 6, 3}},
         {"12", "+1"}},
        {"negative heights",
         Texts{{L"low", 0, -8, 2, 3}, {L"zero", 0, 0, 2, 3}, {L"mid", 0, -1, 2, 3}},
         {"zero", "mid", "low"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto kit = BlockKit();
        ASSERT_EQ(kit->initData(c.texts.list()), 1);
        auto* label = static_cast<SoText2*>(kit->getPart("label2d", FALSE));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isOfType(SoOffsetText2::getClassTypeId()));
        EXPECT_EQ(Strings(label->string), c.lines);
    }
}

TEST_F(TextKitTest, ChineseLinesAreUtf8AndDrawWithTheCjkFont) {
    Texts texts{{L"\u6280\u672F\u8981\u6C42", 0, 5, 2, 3}, {L"R0.5", 0, 1, 2, 3}};
    auto kit = BlockKit();
    kit->initData(texts.list());
    auto* label = static_cast<SoText2*>(kit->getPart("label2d", FALSE));
    EXPECT_EQ(Strings(label->string),
              (std::vector<std::string>{"\xE6\x8A\x80\xE6\x9C\xAF\xE8\xA6\x81\xE6\xB1\x82", "R0.5"}));
    auto* font = static_cast<SoFont*>(kit->getPart("font", FALSE));
    EXPECT_EQ(std::string(font->name.getValue().getString()), kaftext::fontNameFor(std::wstring(L"\u6280")));
    EXPECT_NE(kaftext::fontNameFor(std::wstring(L"\u6280")), kaftext::fontNameFor(std::wstring(L"abc")));
    EXPECT_FALSE(kaftext::fontNameFor(std::wstring(L"\u6280")).empty()) << "no CJK font installed";
}

TEST_F(TextKitTest, BlockFontSizeSpacingAndPlacement) {
    struct Case {
        float height;
        bool correct;
        float size;
    };
    // Beyond the pixel ceiling the size is clamped to it: no real note comes near, and FreeType
    // would render glyphs of hundreds of megabytes.
    for (const Case c : {Case{0.5f, false, 1}, Case{13.9f, false, 13}, Case{13.9f, true, 10},
                         Case{0, true, 1}, Case{512.9f, false, 512}, Case{35000, false, 512},
                         Case{5e10f, true, 512}, Case{std::nanf(""), false, 1}}) {
        Texts texts{{L"x", 2, 3, 2, c.height}};
        auto kit = BlockKit(SoKAF_TextKit::TEXT2D, c.correct);
        kit->initData(texts.list());
        EXPECT_EQ(static_cast<SoFont*>(kit->getPart("font", FALSE))->size.getValue(), c.size) << c.height;
    }
    Texts texts{{L"x", 2, 3, 2, 5}};
    auto screen = BlockKit(SoKAF_TextKit::TEXT2D);
    screen->initData(texts.list());
    EXPECT_EQ(static_cast<SoText2*>(screen->getPart("label2d", FALSE))->spacing.getValue(), 1.0f);
    EXPECT_EQ(screen->getTransform()->translation.getValue(), SbVec3f(2, 3, 0));
    auto pinned = BlockKit(SoKAF_TextKit::TEXT2D_ParallelToScreen);
    pinned->initData(texts.list());
    EXPECT_EQ(pinned->localPnt.getValue(), SbVec2f(2, 3));
    EXPECT_EQ(pinned->getTransform()->translation.getValue(), SbVec3f(0, 0, 0));
}

// Character heights of 3-D texts keep their sign and stay within the model-unit ceiling.
TEST_F(TextKitTest, TextHeightsStayWithinTheCeiling) {
    const float top = kaftext::kMaxTextHeight;
    const struct {
        float height, bounded;
    } cases[] = {{2.5f, 2.5f},   {-2.5f, -2.5f},  {top, top},        {1e26f, top},
                 {-5e10f, -top}, {INFINITY, top}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(kaftext::boundedTextHeight(c.height), c.bounded) << c.height;
        Mox_Text text;
        text.SetText(L"x");
        text.SetCharWidthHeight(1, c.height);
        Ref<SoKAF_TextKit> kit(new SoKAF_TextKit);
        kit->initData(&text);
        EXPECT_EQ(static_cast<SoFont*>(kit->getPart("font", FALSE))->size.getValue(), c.bounded) << c.height;
        kit->serializeFromMOX_TextKit(&text, false);
        EXPECT_EQ(static_cast<SoFont*>(kit->getPart("font", FALSE))->size.getValue(), c.bounded) << c.height;
    }
}

// A size clamped to its ceiling is told in the program log; a size within the range is not.
TEST_F(TextKitTest, ClampedSizesAreLogged) {
    koltatest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const auto logged = [&](const char* name, float height, float pixels) {
        const std::filesystem::path logs = folder.path() / name;
        std::filesystem::create_directories(logs);
        Mox_LogFileEx log(logs.wstring(), Mox_LogFileEx::LOG_DAY);
        kafSetProgramLog(&log);
        kaftext::boundedTextHeight(height);
        kaftext::blockFontSize(pixels, false);
        kafSetProgramLog(nullptr);
        log.Close();
        std::uintmax_t written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(logs)) written += entry.file_size();
        return written;
    };
    EXPECT_GT(logged("clamped", 1e26f, 35000), logged("within", 2.5f, 14));
    EXPECT_GT(logged("pixels only", 2.5f, 35000), logged("within again", 2.5f, 14));
}

TEST_F(TextKitTest, BlockWriteBackStacksTextsBelowTheLabel) {
    Texts texts{{L"a", 0, 0, 2, 9}, {L"mm", 7, 7, 7, 9}, {L"b", 0, -3, 2, 9}, {L"c", 0, -6, 0, 9}};
    auto kit = BlockKit();
    kit->initData(texts.list());
    kit->setFontSize(4);
    kit->getTransform()->translation = SbVec3f(10, 20, 0);
    std::vector<Mox_Text*> list = texts.list();
    kit->serializeFromMOX_TextKit(list, true);
    const MOX_PNT32 want[] = {{10, 20, 0}, {7, 7, 0}, {10, 16, 0}, {10, 12, 0}};
    for (size_t i = 0; i < 4; ++i) {
        const MOX_PNT32 p = texts[i]->GetInnerLoc();
        EXPECT_EQ(p.x, want[i].x) << i;
        EXPECT_EQ(p.y, want[i].y) << i;
        float w = 0, h = 0;
        texts[i]->GetCharWidthHeight(w, h);
        EXPECT_EQ(h, i == 1 ? 9.0f : 4.0f) << i;
    }
    EXPECT_EQ(texts[1]->GetUsageType(), 7u);  // the suffix keeps its role
}

TEST_F(TextKitTest, RefreshKeepsUpperAndLowerTextRoles) {
    // Tolerance texts are found again by their role after every refresh.
    for (int usage : {10, 11}) {
        Texts texts{{L"+0.1", 1, 2, usage, 3}};
        Ref<SoKAF_TextKit> kit(new SoKAF_TextKit);
        ASSERT_EQ(kit->initData(texts[0]), 1);
        kit->textType = usage;
        kit->serializeFromMOX_TextKit(texts[0], false);
        EXPECT_EQ(kit->textType.getValue(), usage);
        kit->serializeFromMOX_TextKit(texts[0], true);
        EXPECT_EQ(kit->textType.getValue(), usage);
    }
    struct Case {
        int usage, before, after;
    };
    for (const Case c : {Case{26, 5, 5}, Case{0, 2, 0}, Case{7, 2, 7}, Case{5, 0, 2}, Case{27, 1, 2}})
        EXPECT_EQ(kaftext::textTypeOfUsage(c.usage, c.before), c.after) << c.usage;
}

TEST_F(TextKitTest, SingleTextRefreshAndWriteBack) {
    Texts texts{{L"", 0, 0, 2, 3}, {L"\u00D812", 4, 5, 2, 3.5f}};
    Ref<SoKAF_TextKit> kit(new SoKAF_TextKit);
    EXPECT_EQ(kit->initData(texts[0]), 0);
    EXPECT_EQ(kit->getPart("label3d", FALSE), nullptr);
    ASSERT_EQ(kit->initData(texts[1]), 1);
    EXPECT_EQ(Strings(static_cast<SoText3*>(kit->getPart("label3d", FALSE))->string),
              std::vector<std::string>{"\xC3\x98"
                                       "12"});
    EXPECT_EQ(kit->getTransform()->translation.getValue(), SbVec3f(4, 5, 0));

    kit->getTransform()->translation = SbVec3f(6, 7, 0);
    kit->setFontSize(5);
    kit->setText({L"\u00D814"}, SoKAF_TextKit::TEXT3D);
    kit->serializeFromMOX_TextKit(texts[1], true);
    EXPECT_EQ(kit->getAttachMoxTextObj(), texts[1]);
    EXPECT_EQ(texts[1]->GetInnerLoc().x, 6);
    EXPECT_EQ(texts[1]->GetText(), L"\u00D814");
    float w = 0, h = 0;
    texts[1]->GetCharWidthHeight(w, h);
    EXPECT_EQ(h, 5);

    kit->SetFixedState(0);
    EXPECT_EQ(kit->textPrep.getValue(), SoKAF_TextKit::TEXT2D);
    EXPECT_NE(kit->getPart("label3d", FALSE), nullptr);  // parts unchanged
    kit->serializeFromMOX_TextKit(texts[1], false);
    EXPECT_EQ(kit->getPart("label3d", FALSE), nullptr);
    EXPECT_NE(kit->getPart("label2d", FALSE), nullptr);
}

// Model texts narrower than drawn are squeezed to their width; a text without a usable width
// (0, negative, not a number) is drawn as it is instead of vanishing.
TEST_F(TextKitTest, WidthFittingNeedsAUsableWidth) {
    Texts texts{{L"ABCDEFGH", 0, 0, 0, 2}};  // usage 0, height 2
    Ref<SoKAF_TextKit> kit(new SoKAF_TextKit);
    ASSERT_EQ(kit->initData(texts[0]), 1);
    const SbBox3f box = kit->getBoundingBox();
    ASSERT_FALSE(box.isEmpty());
    float dx = 0, dy = 0, dz = 0;
    box.getSize(dx, dy, dz);
    const float extent = std::max({dx, dy, dz});
    const struct {
        float width;
        bool fit;
        float scale;
    } cases[] = {{extent / 2, true, 0.5f}, {extent * 2, true, 1}, {0, true, 1}, {-1, true, 1},
                 {std::nanf(""), true, 1}, {extent / 2, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        kit->getTransform()->scaleFactor = SbVec3f(1, 1, 1);
        texts[0]->SetCharWidthHeight(c.width, 2);
        kit->setWidthScale(texts[0], c.fit);
        EXPECT_NEAR(kit->getTransform()->scaleFactor.getValue()[0], c.scale, 1e-5f);
        EXPECT_EQ(kit->getTransform()->scaleFactor.getValue()[1], 1.0f);
    }
}

TEST_F(TextKitTest, OuterFrameDrawsEvenForAnEmptyText) {
    Texts texts{{L"", 0, 0, 2, 3}};
    auto* frame = new Mox_OutFrame;  // owned by the text
    auto* square = new Mox_PolyLine;
    square->SetPoints({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}});
    frame->SetFrameData(square);
    texts[0]->AddOutFrame(frame);
    Ref<SoKAF_TextKit> kit(new SoKAF_TextKit);
    EXPECT_EQ(kit->initData(texts[0]), 0);
    EXPECT_EQ(kit->getPart("label3d", FALSE), nullptr);
    EXPECT_TRUE(kit->getPart("txtOutFrame", FALSE) &&
                kit->getPart("txtOutFrame", FALSE)->isOfType(SoKAF_CurveKit::getClassTypeId()));
    kit->initData();
    EXPECT_EQ(kit->getPart("txtOutFrame", FALSE), nullptr);
}

class EnvelopeKitTest : public TextKitTest {
protected:
    static std::vector<SbVec3f> Vertices(SoKAF_EnvelopeKit* kit, const char* part) {
        auto* set = static_cast<SoScreenSet*>(kit->getPart(part, FALSE));
        std::vector<SbVec3f> out;
        if (!set) return out;
        auto* vp = static_cast<SoVertexProperty*>(set->vertexProperty.getValue());
        for (int i = 0; vp && i < vp->vertex.getNum(); ++i) out.push_back(vp->vertex[i]);
        return out;
    }
};

TEST_F(EnvelopeKitTest, OrientationRedrawsRectanglesOnly) {
    Ref<SoKAF_EnvelopeKit> kit(new SoKAF_EnvelopeKit);
    EXPECT_EQ(kit->setEnvelopeOrientation(2), -1);
    kit->setEnvelopeWidthAndHeight(40, 20, 0);
    EXPECT_EQ(kit->setEnvelopeOrientation(1), 0);
    const std::vector<SbVec3f> left{{0, 0, 0}, {-40, 0, 0}, {-40, 20, 0}, {0, 20, 0}, {0, 0, 0}};
    EXPECT_EQ(Vertices(kit.node, "frame"), left);
    EXPECT_EQ(Vertices(kit.node, "envelope"), left);
    EXPECT_EQ(kit->setEnvelopeOrientation(-1), -1);
    EXPECT_EQ(kit->getOrientation(), 1);

    for (int type : {3, 4, 5}) {
        Ref<SoKAF_EnvelopeKit> other(new SoKAF_EnvelopeKit);
        other->setEnvelopeWidthAndHeight(30, 10, type);
        const std::vector<SbVec3f> before = Vertices(other.node, "frame");
        other->setEnvelopeOrientation(1);
        EXPECT_EQ(Vertices(other.node, "frame"), before) << "type " << type;
    }
}

TEST_F(EnvelopeKitTest, ArchHasNoFillAndModelColoursAreOpaque) {
    Ref<SoKAF_EnvelopeKit> kit(new SoKAF_EnvelopeKit);
    kit->setEnvelopeWidthAndHeight(30, 10, 5);
    EXPECT_EQ(kit->getPart("envelope", FALSE), nullptr);
    EXPECT_NE(kit->getPart("frame", FALSE), nullptr);
    kit->setEnvelopeFillFlag(1);
    auto* fill = static_cast<SoFace2DSet*>(kit->getPart("envelope", FALSE));
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->visible.getValue());
    EXPECT_EQ(Vertices(kit.node, "envelope").size(), 0u);

    Mox_Envelope model;
    model.SetBackgroundColor(MOX_RGBA32{1, 1, 0, 0.2f});
    model.SetFrameColor(MOX_RGBA32{0, 0, 1, 0.5f});
    float size[2] = {40.7f, 20.2f};
    short margins[2] = {15, 10};
    Ref<SoKAF_EnvelopeKit> framed(new SoKAF_EnvelopeKit);
    framed->serializeFromMOX_EnvelopeKit(&model, SbVec3f(1, 2, 3), false, size, margins, 1, 0);
    SbVec3f start;
    int w = 0, h = 0;
    framed->getEnvelopeData(start, w, h);
    EXPECT_EQ(start, SbVec3f(1, 2, 3));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    auto* line = static_cast<SoLine2DSet*>(framed->getPart("frame", FALSE));
    EXPECT_EQ(line->translatePixels.getValue(), SbVec2f(-15, -10));
    EXPECT_TRUE(line->location.getValue());
    EXPECT_EQ(static_cast<SoMaterial*>(framed->getPart("fillMaterial", FALSE))->transparency[0], 0.0f);

    framed->serializeFromMOX_EnvelopeKit(&model, SbVec3f(4, 5, 6), true, nullptr, nullptr, 0, 0);
    MOX_PNT32 anchor{};
    ASSERT_EQ(model.GetAnchorPointByType(static_cast<MoxAnchorTypeEnum>(6), anchor), 0);
    EXPECT_EQ(anchor.y, 5);
    EXPECT_TRUE(model.IsHaveFrame());
}

TEST_F(EnvelopeKitTest, StartsBlueWithThinLinesAndHidesThroughItsDrawStyle) {
    Ref<SoKAF_EnvelopeKit> kit(new SoKAF_EnvelopeKit);
    SbColor colour;
    ASSERT_TRUE(kit->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0, 0, 1));
    ASSERT_NE(kit->getDrawStyle(), nullptr);
    EXPECT_EQ(kit->getDrawStyle()->lineWidth.getValue(), 1.0f);
    EXPECT_EQ(kit->getPart("frame", FALSE), nullptr);  // no shape yet
    kit->setVisbile(false);
    ASSERT_NE(kit->getDrawStyle(), nullptr);
    EXPECT_EQ(kit->getDrawStyle()->style.getValue(), SoDrawStyle::INVISIBLE);
    kit->setVisbile(true);
    EXPECT_EQ(kit->getDrawStyle(), nullptr);

    // The parts follow the information part in drawing order.
    kit->setFillColor(SbColor(1, 1, 1));
    kit->setFrameColor(SbColor(0, 0, 0));
    kit->setEnvelopeWidthAndHeight(4, 4, 0);
    SoGroup* top = nullptr;
    SoChildList* children = kit->getChildren();
    for (int i = 0; children && i < children->getLength(); ++i)
        if ((*children)[i]->isOfType(SoSeparator::getClassTypeId()))
            top = static_cast<SoGroup*>((*children)[i]);
    ASSERT_NE(top, nullptr);
    const char* order[] = {"information", "fillColor", "fillMaterial", "envelope", "frameColor", "frame"};
    ASSERT_EQ(top->getNumChildren(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(top->getChild(i), kit->getPart(order[i], FALSE)) << order[i];
}

}  // namespace
