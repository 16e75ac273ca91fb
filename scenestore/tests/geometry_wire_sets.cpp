// Wire-set and shell kits built from model line sets: both geometry forms, styles and colours,
// the curve a pick reports, and drawing under Xvfb.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <string>

#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_PolyLine.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "geometry/SoKAF_ShellKit.h"
#include "geometry/SoKAF_WireSet.h"
#include "support/KitTestSupport.h"

namespace {

using kittest::ExpectKitType;
using kittest::FrontCamera;
using kittest::Init;
using kittest::Ref;
using kittest::State;

Mox_Line* Line(MOX_PNT32 a, MOX_PNT32 b, std::uint32_t id = 0) {
    auto* line = new Mox_Line;
    line->SetStartPoint(a);
    line->SetEndPoint(b);
    line->SetID(id);
    return line;
}

Mox_PolyLine* Poly(std::vector<MOX_PNT32> points) {
    auto* poly = new Mox_PolyLine;
    poly->SetPoints(std::move(points));
    return poly;
}

std::wstring NameOf(SoKAF_EntityKit* kit) {
    std::wstring name;
    kit->getKAFName(name);
    return name;
}

SoDrawStyle* StyleOf(SoKAF_EntityKit* kit) {
    SoKAF_InfoKit* info = kit->getKAF_Info(false);
    return info ? info->getDrawStyle() : nullptr;
}

TEST(WireKitTypes, RegisteredUnderTheEntityKit) {
    Init();
    for (const char* name : {"KAF_WireSet", "KAF_ShellKit"})
        ExpectKitType(name, SoKAF_EntityKit::getClassTypeId());
    Ref<SoKAF_WireSet> fresh(new SoKAF_WireSet);
    EXPECT_EQ(fresh->wireType.getValue(), int(SoKAF_WireSet::WIRE_TYPE_DRAWING));
    EXPECT_TRUE(fresh->getVisibleFlg());
    EXPECT_TRUE(fresh->getEnablePickFlg());
}

TEST(WireSetIndexedForm, TypeNameStyleAndColourFromTheLineSet) {
    Init();
    State state;
    struct Case {
        int type;
        int wireType;
        const wchar_t* name;
    };
    const Case cases[] = {{1, 1, L"线缆"}, {2, 2, L"线"}, {0, 0, L"线"}, {5, 10, L"线"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Mox_LineSet set(nullptr);
        set.SetID(40);
        set.SetType(MoxLineSetTypeEnum(c.type));
        set.SetDispStat(true);
        set.AddLine(Line({0, 0, 0}, {1, 0, 0}));
        Ref<SoKAF_WireSet> kit(new SoKAF_WireSet(state.s));
        ASSERT_EQ(kit->serializeFromMOX_SubLine(&set, false), 0);
        EXPECT_EQ(kit->wireType.getValue(), c.wireType);
        EXPECT_EQ(NameOf(kit.p), c.name);
        EXPECT_EQ(kit->getID(), 40u);
    }

    // A polyline, a dashed line and an arc: one run each, -1 after each.
    Mox_LineSet set(nullptr);
    set.SetDispStat(false);
    Mox_PolyLine* first = Poly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    first->SetColor({255, 0, 0, 0});  // out of range: not applied
    set.AddLine(first);
    auto* arc = new Mox_Ellipse;
    arc->SetCenterPoint({0, 0, 0});
    arc->SetRadius(1, 1);
    arc->SetParameter(0.0f, float(M_PI / 2));
    arc->SetNormal({0, 0, 1});
    set.AddLine(arc);
    Mox_Line* dashed = Line({0, 2, 0}, {3, 2, 0});
    dashed->SetCurveDispType(MoxCurveDispDashed);
    set.AddLine(dashed);
    Ref<SoKAF_WireSet> kit(new SoKAF_WireSet(state.s));
    ASSERT_EQ(kit->serializeFromMOX_SubLine(&set, false), 0);
    auto* lines = static_cast<SoIndexedLineSet*>(kit->getPart("lineSetPkg", FALSE));
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(kit->getVertexProp(), nullptr);
    const int n = kit->getVertexProp()->vertex.getNum();
    ASSERT_GT(n, 3 + 4 + 2);
    EXPECT_EQ(lines->coordIndex.getNum(), n + 3);
    EXPECT_EQ(lines->coordIndex[3], -1);
    EXPECT_EQ(lines->coordIndex[n + 2], -1);
    EXPECT_EQ(lines->coordIndex[n + 1], n - 1);
    EXPECT_EQ(kit->getVertexProp()->vertex[n - 1], SbVec3f(3, 2, 0));
    SoDrawStyle* style = StyleOf(kit.p);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->style.getValue(), int(SoDrawStyle::INVISIBLE));  // the set is hidden
    EXPECT_EQ(style->linePattern.getValue(), 0x0F0F);                 // the last curve is dashed
    SbColor colour;
    EXPECT_FALSE(kit->getBaseColor(colour));
}

TEST(WireSetIndexedForm, ACurveThatCannotBeDrawnDropsTheIndexSet) {
    Init();
    State state;
    Mox_LineSet set(nullptr);
    set.AddLine(Line({0, 0, 0}, {1, 0, 0}));
    set.AddLine(Poly({{5, 5, 5}}));
    Ref<SoKAF_WireSet> kit(new SoKAF_WireSet(state.s));
    EXPECT_EQ(kit->serializeFromMOX_SubLine(&set, false), -2);
    EXPECT_EQ(kit->getPart("lineSetPkg", FALSE), nullptr);
    ASSERT_NE(kit->getVertexProp(), nullptr);
    EXPECT_EQ(kit->getVertexProp()->vertex[0], SbVec3f(0, 0, 0));
    EXPECT_EQ(kit->getVertexProp()->vertex[1], SbVec3f(1, 0, 0));

    Mox_LineSet empty(nullptr);
    EXPECT_EQ(kit->serializeFromMOX_SubLine(nullptr, false), -1);
    EXPECT_EQ(kit->serializeFromMOX_SubLine(&empty, false), -2);
}

TEST(WireSetCurveForm, DetailsNameTheModelCurves) {
    Init();
    State state;
    std::unique_ptr<Mox_Line> line(Line({0, 0, 0}, {2, 0, 0}, 71));
    line->SetColor({0.0f, 0.5f, 1.0f, 0.0f});
    line->SetCurveDispType(MoxCurveDispDashed);
    Ref<SoKAF_WireSet> kit(new SoKAF_WireSet(state.s));
    EXPECT_EQ(kit->serializeFromMOX_Curves({}, false), -1);
    EXPECT_EQ(kit->serializeFromMOX_Curves({nullptr}, false), -1);
    ASSERT_EQ(kit->serializeFromMOX_Curves({nullptr, line.get()}, false), 0);
    ASSERT_EQ(kit->getDetailLength(), 1);
    const SoKAF_EntityDetail* detail = kit->getEntDetail(0);
    EXPECT_EQ(detail->getMoxEntity(), line.get());
    EXPECT_EQ(detail->getEntityType(), KAF_ENTITY_CURVE);
    EXPECT_EQ(detail->getIndex(), 0u);
    EXPECT_EQ(detail->getCount(), 2u);
    ASSERT_NE(StyleOf(kit.p), nullptr);
    EXPECT_EQ(StyleOf(kit.p)->linePattern.getValue(), 0x0F0F);
    SbColor colour;
    ASSERT_TRUE(kit->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0.0f, 0.5f, 1.0f));

    // Several line sets: every curve, polylines one after the other; null and empty sets skipped.
    Mox_LineSet a(nullptr), b(nullptr), none(nullptr);
    a.AddLine(Poly({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
    b.AddLine(Line({0, 3, 0}, {4, 3, 0}));
    std::vector<Mox_LineSet*> sets{&a, nullptr, &none, &b};
    Ref<SoKAF_WireSet> many(new SoKAF_WireSet(state.s));
    ASSERT_EQ(many->serializeFromMOX_SubLine(sets, false), 0);
    EXPECT_EQ(NameOf(many.p), L"线集");
    ASSERT_EQ(many->getDetailLength(), 2);
    EXPECT_EQ(many->getEntDetail(1)->getIndex(), 3u);
    EXPECT_EQ(many->getEntDetail(1)->getMoxEntity(), b.GetAllLines()[0]);
    auto* lineSet = static_cast<SoLineSet*>(many->getPart("lineSet", FALSE));
    ASSERT_NE(lineSet, nullptr);
    ASSERT_EQ(lineSet->numVertices.getNum(), 2);
    EXPECT_EQ(lineSet->numVertices[0], 3);
    std::vector<Mox_LineSet*> nothing{&none};
    std::vector<Mox_LineSet*> noSets;
    EXPECT_EQ(many->serializeFromMOX_SubLine(nothing, false), -1);
    EXPECT_EQ(many->serializeFromMOX_SubLine(noSets, false), -1);
}

const SoPickedPoint* PickAt(SoRayPickAction& pick, SoNode* root, float x, float y) {
    pick.setRay(SbVec3f(x, y, 50), SbVec3f(0, 0, -1));
    pick.setRadius(2.0f);
    pick.apply(root);
    return pick.getPickedPoint();
}

// The per-curve form holds one curve (at y = 5); the indexed form two lines (y = 0 and y = 2).
// A pick on the indexed form has no curve detail of its own: it must neither take the per-curve
// form's first detail nor copy a missing one.
TEST(WireSetPick, OnlyThePerCurveFormReportsItsCurve) {
    Init();
    State state;
    state.s->setSelectionFilterType(0x08);
    Mox_LineSet set(nullptr);
    set.SetDispStat(true);
    set.AddLine(Line({-1, 0, 0}, {1, 0, 0}));
    set.AddLine(Line({-1, 2, 0}, {1, 2, 0}));
    std::unique_ptr<Mox_Line> own(Line({-1, 5, 0}, {1, 5, 0}, 90));
    Ref<SoKAF_WireSet> kit(new SoKAF_WireSet(state.s));
    ASSERT_EQ(kit->serializeFromMOX_SubLine(&set, false), 0);
    ASSERT_EQ(kit->serializeFromMOX_Curves({own.get()}, false), 0);

    SoRayPickAction onOwn(SbViewportRegion(200, 200));
    const SoPickedPoint* point = PickAt(onOwn, kit.p, 0.0f, 5.0f);
    ASSERT_NE(point, nullptr);
    const auto* detail = dynamic_cast<const SoKAF_EntityDetail*>(point->getDetail(kit.p));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getMoxEntity(), own.get());
    ASSERT_NE(detail->getVertexProp(), nullptr);
    EXPECT_EQ(detail->getVertexProp()->vertex.getNum(), 2);

    for (float y : {0.0f, 2.0f}) {
        SCOPED_TRACE(y);
        SoRayPickAction onIndexed(SbViewportRegion(200, 200));
        point = PickAt(onIndexed, kit.p, 0.0f, y);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(dynamic_cast<const SoKAF_EntityDetail*>(point->getDetail(kit.p)), nullptr);
        EXPECT_EQ(kafFullTail(point->getPath()), kit->getPart("lineSetPkg", FALSE));
    }

    // Without the curve bit, or not pickable, nothing is translated or hit.
    state.s->setSelectionFilterType(0x10);
    SoRayPickAction unfiltered(SbViewportRegion(200, 200));
    point = PickAt(unfiltered, kit.p, 0.0f, 5.0f);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(dynamic_cast<const SoKAF_EntityDetail*>(point->getDetail(kit.p)), nullptr);
    kit->enablePick(false);
    SoRayPickAction off(SbViewportRegion(200, 200));
    EXPECT_EQ(PickAt(off, kit.p, 0.0f, 5.0f), nullptr);

    // A factory-made wire set has no scene state: it picks without translating.
    Ref<SoKAF_WireSet> bare(static_cast<SoKAF_WireSet*>(SoKAF_WireSet::getClassTypeId().createInstance()));
    ASSERT_EQ(bare->serializeFromMOX_Curves({own.get()}, false), 0);
    SoRayPickAction plain(SbViewportRegion(200, 200));
    point = PickAt(plain, bare.p, 0.0f, 5.0f);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(dynamic_cast<const SoKAF_EntityDetail*>(point->getDetail(bare.p)), nullptr);
}

TEST(ShellKit, OneBlueLineSetPerLineSetOfShownCurves) {
    Init();
    Ref<SoKAF_ShellKit> kit(new SoKAF_ShellKit);
    EXPECT_EQ(kit->getNumWireSet(), 0);
    EXPECT_EQ(kit->getPart("wireSetList", FALSE), nullptr);
    EXPECT_EQ(kit->serializeFromMOX_SubLines({}, false), -1);

    Mox_LineSet hidden(nullptr);
    Mox_Line* off = Line({0, 0, 0}, {1, 0, 0});
    off->SetCurveDispStat(false);
    hidden.AddLine(off);
    EXPECT_EQ(kit->serializeFromMOX_SubLines({&hidden}, false), -3);
    EXPECT_EQ(kit->getPart("wireSetList", FALSE), nullptr);

    Mox_LineSet a(nullptr), b(nullptr), none(nullptr);
    a.AddLine(Poly({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
    a.AddLine(Line({0, -1, 0}, {2, -1, 0}));
    Mox_Line* skipped = Line({9, 9, 9}, {8, 8, 8});
    skipped->SetCurveDispStat(false);
    a.AddLine(skipped);
    b.AddLine(Line({0, 3, 0}, {4, 3, 0}));
    ASSERT_EQ(kit->serializeFromMOX_SubLines({&a, &none, &hidden, &b}, false), 0);
    ASSERT_EQ(kit->getNumWireSet(), 2);
    auto* first =
        static_cast<SoLineSet*>(static_cast<SoGroup*>(kit->getPart("wireSetList", FALSE))->getChild(0));
    ASSERT_EQ(first->numVertices.getNum(), 2);
    EXPECT_EQ(first->numVertices[0], 3);
    EXPECT_EQ(first->numVertices[1], 2);
    EXPECT_EQ(static_cast<SoVertexProperty*>(first->vertexProperty.getValue())->vertex.getNum(), 5);
    SbColor colour;
    ASSERT_TRUE(kit->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0, 0, 1));
    EXPECT_EQ(kit->getDetailLength(), 0);
}

TEST(WireKitDrawing, WiresAndShellLinesShowInTheirColours) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    State state;
    Mox_LineSet cable(nullptr);
    cable.SetType(MoxLineSetCable);
    cable.SetDispStat(true);
    Mox_Line* red = Line({-2, 1, 0}, {2, 1, 0});
    red->SetColor({1, 0, 0, 0});
    cable.AddLine(red);
    cable.AddLine(Poly({{-2, 0.5f, 0}, {0, 1.5f, 0}, {2, 0.5f, 0}}));
    Ref<SoKAF_WireSet> wires(new SoKAF_WireSet(state.s));
    ASSERT_EQ(wires->serializeFromMOX_SubLine(&cable, false), 0);
    Mox_LineSet outline(nullptr);
    outline.AddLine(Poly({{-2, -2, 0}, {2, -2, 0}, {2, -1, 0}, {-2, -1, 0}, {-2, -2, 0}}));
    Ref<SoKAF_ShellKit> shell(new SoKAF_ShellKit);
    ASSERT_EQ(shell->serializeFromMOX_SubLines({&outline}, false), 0);

    auto* content = new SoSeparator;
    content->addChild(wires.p);
    content->addChild(shell.p);
    auto* camera = FrontCamera(6.0f);
    Ref<SoSeparator> root(rendertest::MakeViewRoot(content, camera));
    rendertest::RenderSettings settings;
    settings.background = SbColor(1, 1, 1);
    const QImage image = rendertest::Render(root.p, 300, 300, settings);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "wire-set-and-shell");
    // 50 pixels a unit, the origin at (150, 150): the red cable line at y = 1 (row 100), the
    // blue shell outline from row 200 to 250.
    EXPECT_GT(rendertest::CountColor(image, SbColor(1, 0, 0), 60, QRect(60, 96, 180, 9)), 150);
    EXPECT_GT(rendertest::CountColor(image, SbColor(0, 0, 1), 60, QRect(60, 196, 180, 9)), 150);
    EXPECT_GT(rendertest::CountColor(image, SbColor(0, 0, 1), 60, QRect(45, 200, 10, 50)), 30);
    EXPECT_TRUE(rendertest::IsColor(image, 150, 225, SbColor(1, 1, 1), 10));
}

}  // namespace
