// The PMI host kit: caption, colour, plane and text mode from the model PMI, the sub-kit by PMI
// type, visibility and transparency, markers and counting.

#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CStringTable.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_MetaData.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/ModelDocFixtures.h"

namespace {

Mox_Text* Text(const std::wstring& s, MoxTextTypeEnum usage = MoxTextTypeEnum(0)) {
    auto* t = new Mox_Text;
    t->SetText(s);
    t->SetUsageType(usage);
    return t;
}

std::unique_ptr<Mox_PMI> Pmi(int type, std::vector<Mox_Text*> texts = {}) {
    auto pmi = std::make_unique<Mox_PMI>(nullptr);
    pmi->SetType(MoxPMITypeEnum(type));
    if (!texts.empty()) {
        auto* comText = new Mox_ComText;
        comText->SetTexts(texts);
        pmi->AddComText(comText);
    }
    return pmi;
}

struct Host {
    SoKAF_FdtKit* kit;
    Host() {
        InitSceneForTests();
        kit = new SoKAF_FdtKit;
        kit->ref();
    }
    ~Host() { kit->unref(); }
    SbColor colour() const {
        SbColor c;
        kit->getKAF_Info(false)->getBaseColor(c);
        return c;
    }
};

TEST(FdtKit, CaptionOfAnUnnamedPmi) {
    InitSceneForTests();
    CStringTable::SetLanguage(UiLanguage::Chinese);
    // A note is cut at ten characters, inside its first text; a distance is not.
    EXPECT_EQ(SoKAF_FdtKit::caption(Pmi(12, {Text(L"abcdefghij"), Text(L"kl")}).get()), L"注释:abcdefg...");
    EXPECT_EQ(SoKAF_FdtKit::caption(Pmi(10, {Text(L"abcdefghij"), Text(L"kl")}).get()), L"距离:abcdefghijkl");
    // The first metadata entry titled Torque or Gap names a note.
    Mox_DocumentManager doc;
    Mox_ProtoType* proto = docfix::NewPrototype(doc, L"P", MoxProtoPart, true);
    auto* gap = new Mox_PMI(proto);
    gap->RegisterID(0);
    gap->SetType(MoxPMINote);
    ASSERT_EQ(proto->AddPMI(gap), MOX_SUCCESS);
    auto* g = new Mox_MetaData(proto);
    g->SetTitle(L"Gap");
    auto* t = new Mox_MetaData(proto);
    t->SetTitle(L"Torque");
    ASSERT_EQ(gap->AddMetaData(g), MOX_SUCCESS);
    ASSERT_EQ(gap->AddMetaData(t), MOX_SUCCESS);
    EXPECT_EQ(SoKAF_FdtKit::caption(gap), L"间隙:");
    // A "*" suffix (usage 7) is shown as "-*", another suffix is not.
    EXPECT_EQ(SoKAF_FdtKit::caption(Pmi(27, {Text(L"ab"), Text(L"*", MoxTextTypeEnum(7))}).get()),
              L"批注:ab-*");
    EXPECT_EQ(SoKAF_FdtKit::caption(Pmi(27, {Text(L"ab"), Text(L"12", MoxTextTypeEnum(7))}).get()),
              L"批注:ab");
    // Characters outside the two ranges are dropped; an unlisted type has no prefix.
    EXPECT_EQ(SoKAF_FdtKit::caption(Pmi(8, {Text(L"a\u00ff\u4e00\u9fa5\u4e01b")}).get()), L"a\u4e01b");
    EXPECT_EQ(SoKAF_FdtKit::caption(nullptr), L"");
}

// In the English interface the prefix is English and the text is cut where the Chinese caption
// is cut, so that both show as much of the PMI's text.
TEST(FdtKit, CaptionInTheEnglishInterface) {
    InitSceneForTests();
    CStringTable::SetLanguage(UiLanguage::English);
    const struct {
        int type;
        std::wstring first, second, caption;
    } cases[] = {
        {12, L"abcdefghij", L"kl", L"Note:abcdefg..."},
        {10, L"abcdefghij", L"kl", L"Distance:abcdefghijkl"},
        {34, L"12.5", L"", L"Point to point:12.5"},
        {31, L"12", L"", L"Component No.:12"},
        {31, L"abcdefgh", L"", L"Component No.:abcd..."},
        {27, L"ab", L"", L"Annotation:ab"},
        {8, L"ab", L"", L"ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoKAF_FdtKit::caption((c.second.empty() ? Pmi(c.type, {Text(c.first)})
                                                          : Pmi(c.type, {Text(c.first), Text(c.second)}))
                                            .get()),
                  c.caption)
            << c.type;
    }
    CStringTable::SetLanguage(UiLanguage::Chinese);
}

TEST(FdtKit, ColourRules) {
    const struct {
        MOX_RGBA32 model;
        SbColor shown;
    } cases[] = {{{0.2f, -1, 0.3f, 1}, SbColor(0, 0, 1)},
                 {{1.5f, 0, 0, 1}, SbColor(0, 0, 1)},
                 {{-0.5f, 0, 0, 1}, SbColor(-0.5f, 0, 0)},
                 {{0.25f, 0.5f, 0.75f, 1}, SbColor(0.25f, 0.5f, 0.75f)}};
    for (const auto& c : cases) {
        Host h;
        auto pmi = Pmi(10);
        pmi->SetColor(c.model);
        h.kit->initData(pmi.get(), true);
        EXPECT_EQ(h.colour(), c.shown) << c.model.r << " " << c.model.g;
    }
}

TEST(FdtKit, PlaneTextModeAndPinnedPoint) {
    Host h;
    auto pmi = Pmi(12);
    MOX_MTX32 plane{{1, 0.00005f, -0.00005f, 500, 0.0001f, 1, 0, 421.5f, 0, 0, 1, 7, 0, 0, 0, 1}};
    pmi->SetDefPlane(plane);
    pmi->SetParallelScreen(true);
    pmi->SetFix(true);
    h.kit->initData(pmi.get(), true);
    EXPECT_EQ(h.kit->textPrep.getValue(), int(SoKAF_FdtKit::TEXT2D_ParallelToScreen));
    EXPECT_TRUE(h.kit->bOnTop.getValue());
    EXPECT_TRUE(h.kit->isPMI.getValue());
    EXPECT_EQ(h.kit->localPnt.getValue(), SbVec2f(0.5f, 0.5f));
    const SbMatrix m = h.kit->getPMIDefPlnMtx();
    EXPECT_FLOAT_EQ(m[3][0], 0);
    EXPECT_FLOAT_EQ(m[3][1], 0);
    EXPECT_FLOAT_EQ(m[3][2], 7);
    // Transposed: the model's row 0 is the matrix's column 0; a tiny positive value becomes 0.
    const SbMatrix raw = SoKAF_FdtKit::planeToMatrix(plane.m);
    EXPECT_EQ(raw[1][0], 0.0f);
    EXPECT_FLOAT_EQ(raw[2][0], -0.00005f);
    EXPECT_FLOAT_EQ(raw[0][1], 0.0001f);

    // Made in the viewer: the translation stays, nothing is pinned.
    Host viewer;
    pmi->SetPMISource(MoxPMIFromViewer);
    viewer.kit->initData(pmi.get(), true);
    EXPECT_FALSE(viewer.kit->isPMI.getValue());
    EXPECT_EQ(viewer.kit->localPnt.getValue(), SbVec2f(0, 0));
    EXPECT_FLOAT_EQ(viewer.kit->getPMIDefPlnMtx()[3][0], 500);

    // Parallel alone is a screen text.
    Host parallel;
    pmi->SetFix(false);
    parallel.kit->initData(pmi.get(), true);
    EXPECT_EQ(parallel.kit->textPrep.getValue(), int(SoKAF_FdtKit::TEXT2D));
}

TEST(FdtKit, SubKitByPmiType) {
    const struct {
        int type;
        const char* kit;  // null: no sub-kit
    } cases[] = {{7, nullptr},
                 {8, nullptr},
                 {9, nullptr},
                 {42, nullptr},
                 {10, "KAF_DimensionKit"},
                 {907, "KAF_DimensionKit"},
                 {12, "KAF_SymbolKit"},
                 {27, "KAF_SymbolKit"},
                 {8000, "KAF_SymbolKit"},
                 {33, "KAF_ImageKit"}};
    for (const auto& c : cases) {
        Host h;
        auto pmi = Pmi(c.type, {Text(L"n")});
        EXPECT_EQ(h.kit->initData(pmi.get(), true), c.kit ? 1 : 0) << c.type;
        SoKAF_2dEntityKit* sub = h.kit->getSub2DEntity();
        if (!c.kit) {
            EXPECT_EQ(sub, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(sub, nullptr) << c.type;
        const SoType wanted = SoType::fromName(c.kit);
        // Until a kind's kit is registered its PMI gets the plain two-dimensional entity.
        EXPECT_EQ(sub->getTypeId(), wanted.isBad() ? SoKAF_2dEntityKit::getClassTypeId() : wanted) << c.type;
        if (c.type != 33) {
            EXPECT_EQ(sub->getMoxObjCache(), pmi.get()) << c.type;
        }
    }
}

TEST(FdtKit, PreviewKitsAreNotAttached) {
    Host h;
    auto pmi = Pmi(10, {Text(L"5")});
    EXPECT_EQ(h.kit->initData(pmi.get(), false), 1);
    EXPECT_EQ(h.kit->getAttchMoxPMI(), nullptr);
    std::wstring name;
    h.kit->getKAFName(name);
    EXPECT_EQ(name, L"");
    EXPECT_EQ(h.kit->updateData(true), 0);

    Host named;
    pmi->SetName(L"Hole");
    pmi->SetID(17);
    named.kit->initData(pmi.get(), true);
    named.kit->getKAFName(name);
    EXPECT_EQ(name, L"Hole");
    EXPECT_EQ(named.kit->getID(), 17u);
    EXPECT_EQ(named.kit->updateData(true), 1);
    SoCountInfoAction count;
    count.apply(named.kit);
    EXPECT_EQ(count.getPMICount(), 1u);
}

TEST(FdtKit, VisibilityAndTransparency) {
    Host h;
    auto pmi = Pmi(10);
    h.kit->initData(pmi.get(), true);
    EXPECT_TRUE(h.kit->setVisible(false));
    EXPECT_FALSE(pmi->IsDisplay());
    EXPECT_FALSE(h.kit->setVisible(false));
    EXPECT_FALSE(h.kit->setVisible(true));
    EXPECT_TRUE(pmi->IsDisplay());

    h.kit->setTransparency(0.5f);
    SoMaterial* material = h.kit->getKAF_Info(false)->getMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->transparency[0], 0.5f);
    EXPECT_TRUE(material->isOverride());
    h.kit->setTransparency(0);
    EXPECT_EQ(h.kit->getKAF_Info(false)->getMaterial(), material);
    EXPECT_TRUE(material->transparency.isIgnored());
    EXPECT_FALSE(material->isOverride());
}

TEST(FdtKit, MarkerList) {
    Host h;
    EXPECT_EQ(h.kit->getNumMarker(), 0);
    EXPECT_EQ(h.kit->appendMarker(new SoKAF_Marker), 1);
    EXPECT_EQ(h.kit->appendMarker(new SoKAF_Marker), 2);
    EXPECT_NE(h.kit->getMarker(1), nullptr);
    EXPECT_EQ(h.kit->getMarker(2), nullptr);
    h.kit->clearMarker();
    EXPECT_EQ(h.kit->getNumMarker(), 0);
    EXPECT_EQ(h.kit->appendMarker(new SoKAF_Marker), 1);

    // A converted PMI gets no markers, a kit without a sub-kit cannot make them.
    auto converted = Pmi(10);
    h.kit->initData(converted.get(), true);
    EXPECT_EQ(h.kit->makeMarkerFormNodeConnector(), 0);
    Host empty;
    EXPECT_EQ(empty.kit->makeMarkerFormNodeConnector(), -1);
    // Without an owning node kit there are no connectors to follow.
    auto measure = Pmi(34);
    measure->SetPMISource(MoxPMIFromViewer);
    Host m;
    m.kit->initData(measure.get(), true);
    std::vector<SoKAF_EntityDetail*> details;
    std::vector<SbMatrix> matrices;
    std::vector<SbVec3f> first, second;
    EXPECT_EQ(m.kit->getConnectEntity(details, matrices, first, second), 0);
}

}  // namespace

namespace {

// A measured entity: a line, or an arc of radius 1 about its first point in the x-y plane.
struct Measured {
    bool circle = false;
    SbVec3f a, b;
};

std::unique_ptr<Mox_CurveEntity> CurveOf(const Measured& m) {
    if (m.circle) {
        auto arc = std::make_unique<Mox_Ellipse>();
        arc->SetCenterPoint({m.a[0], m.a[1], m.a[2]});
        arc->SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        arc->SetNormal({0, 0, 1});
        arc->SetRadius(1, 1);
        arc->SetCoordiantePnt({m.a[0] + 1, m.a[1], m.a[2]}, {m.a[0], m.a[1] + 1, m.a[2]});
        return arc;
    }
    auto line = std::make_unique<Mox_Line>();
    line->SetStartPoint({m.a[0], m.a[1], m.a[2]});
    line->SetEndPoint({m.b[0], m.b[1], m.b[2]});
    return line;
}

// What the host's markers hold: their number, their curves, the dashed ones among them.
struct Marks {
    int markers = 0, curves = 0, dashed = 0;
    bool operator==(const Marks& o) const {
        return markers == o.markers && curves == o.curves && dashed == o.dashed;
    }
};
std::ostream& operator<<(std::ostream& out, const Marks& m) {
    return out << "{" << m.markers << " markers, " << m.curves << " curves, " << m.dashed << " dashed}";
}

// Gives a bare kit the scene state a document would.
struct StateAccess : SoKAF_NodeKit {
    static void Give(SoKAF_NodeKit* kit, SoKAF_State* state) { (kit->*(&StateAccess::setKAFState))(state); }
};

// A measurement's PMI kit as a scene document makes it (the PMI kit of a node kit, with a scene
// state), its dimension kit of the kind, and the pick details of what it measures.
struct MeasureHost {
    SoKAF_NodeKit* parent = new SoKAF_NodeKit;
    SoKAF_FdtKit* host = nullptr;
    SoKAF_DimensionKit* dimension = nullptr;
    std::unique_ptr<Mox_PMI> pmi;
    std::vector<std::unique_ptr<Mox_CurveEntity>> curves;
    std::vector<std::unique_ptr<SoKAF_EntityDetail>> owned;
    std::vector<SoKAF_EntityDetail*> details;

    MeasureHost(SoKAF_State* state, int type) : pmi(Pmi(type)) {
        parent->ref();
        StateAccess::Give(parent, state);
        SoKAF_NodeKit* node = SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, parent, nullptr);
        SoKAF_EntityKit* entity = node ? node->getNodeEnt() : nullptr;
        if (!entity || !entity->isOfType(SoKAF_FdtKit::getClassTypeId())) return;
        host = static_cast<SoKAF_FdtKit*>(entity);
        pmi->SetPMISource(MoxPMIFromViewer);
        host->initData(pmi.get(), true);
        SoKAF_2dEntityKit* sub = host->getSub2DEntity();
        if (!sub || !sub->isOfType(SoKAF_DimensionKit::getClassTypeId())) return;
        dimension = static_cast<SoKAF_DimensionKit*>(sub);
        dimension->typeEnum = type;
    }
    ~MeasureHost() { parent->unref(); }
    MeasureHost(const MeasureHost&) = delete;
    MeasureHost& operator=(const MeasureHost&) = delete;

    void Measure(const std::vector<Measured>& entities) {
        for (const Measured& m : entities) {
            curves.push_back(CurveOf(m));
            owned.push_back(std::make_unique<SoKAF_EntityDetail>());
            owned.back()->setMoxEntity(curves.back().get(), 120);
            details.push_back(owned.back().get());
        }
    }
};

Marks MarksOf(SoKAF_FdtKit* host) {
    Marks m;
    m.markers = host->getNumMarker();
    for (int i = 0; i < m.markers; ++i) {
        auto* list = static_cast<SoNodeKitListPart*>(host->getMarker(i)->getPart("geoCurves", FALSE));
        for (int k = 0; list && k < list->getNumChildren(); ++k) {
            ++m.curves;
            auto* curve = static_cast<SoKAF_CurveKit*>(list->getChild(k));
            SoKAF_InfoKit* info = curve->getKAF_Info(false);
            SoDrawStyle* style = info ? info->getDrawStyle() : nullptr;
            if (style && style->linePattern.getValue() == 0x0F0F) ++m.dashed;
        }
    }
    return m;
}

TEST(FdtKit, DimensionKindsMarkWhatTheyMeasure) {
    InitSceneForTests();
    auto* state = new SoKAF_State;
    state->ref();
    const Measured x{false, {2, 0, 0}, {10, 0, 0}}, y{false, {0, 2, 0}, {0, 10, 0}};
    const Measured xFromOrigin{false, {0, 0, 0}, {10, 0, 0}}, yFromOrigin{false, {0, 0, 0}, {0, 10, 0}};
    const Measured circle{true, {0, 0, 0}, {}}, otherCircle{true, {5, 0, 0}, {}};
    const std::vector<SbVec3f> up{{0, 0, 1}, {0, 0, 1}}, threeUp{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    struct Case {
        const char* name;
        int type;
        std::vector<Measured> entities;
        int matrices;  // -1: one per entity
        std::vector<SbVec3f> points, normals;
        int result;
        Marks marks;
    };
    const Case cases[] = {
        // Lines that stop short of their vertex get the dashed lines to it.
        {"angle apart", 2, {x, y}, -1, {}, {}, 0, {4, 4, 2}},
        {"angle meeting", 2, {xFromOrigin, yFromOrigin}, -1, {}, {}, 0, {2, 2, 0}},
        // Only the line that stops short gets its dashed line; the other one's is never made.
        {"angle, first apart", 2, {x, yFromOrigin}, -1, {}, {}, 0, {3, 3, 1}},
        {"angle, second apart", 2, {xFromOrigin, y}, -1, {}, {}, 0, {3, 3, 1}},
        {"angle of an arc", 2, {x, circle}, -1, {}, {}, -1, {0, 0, 0}},
        {"angle of one line", 2, {x}, -1, {}, {}, -1, {0, 0, 0}},
        {"diameter", 4, {circle}, -1, {}, {}, 0, {1, 4, 1}},
        {"radius without its matrix", 6, {circle}, 0, {}, {}, 0, {0, 0, 0}},
        {"length", 11, {x}, -1, {}, {}, 0, {1, 1, 0}},
        {"point to point", 34, {}, 0, {{0, 0, 0}, {3, 0, 0}}, {}, 0, {2, 1, 1}},
        {"three points", 34, {}, 0, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}, {}, 0, {0, 0, 0}},
        {"point to line", 35, {x}, -1, {{0, 0, 0}, {5, 4, 0}}, {}, 0, {3, 2, 1}},
        {"point to arc", 35, {circle}, -1, {{0, 0, 0}, {5, 4, 0}}, {}, 0, {1, 1, 0}},
        {"line to line", 37, {x, {false, {0, 3, 0}, {8, 3, 0}}}, -1, {}, {}, 0, {4, 4, 2}},
        {"line to line without the first", 37, {}, 0, {}, {}, 0, {0, 0, 0}},
        {"face to face", 39, {}, 0, {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}}, threeUp, 0, {3, 12, 0}},
        {"centre to centre", 40, {circle, otherCircle}, -1, {}, {}, 0, {3, 9, 3}},
        // The axis distance draws the circles' axes and the perpendicular between them.
        {"axis distance", 41, {circle, otherCircle}, -1, {}, {}, 0, {3, 11, 5}},
        {"axis distance, one matrix", 41, {circle, otherCircle}, 1, {}, {}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasureHost h(state, c.type);
        ASSERT_NE(h.dimension, nullptr);
        h.Measure(c.entities);
        if (std::string(c.name) == "line to line without the first") h.details = {nullptr, nullptr};
        const std::vector<SbMatrix> matrices(c.matrices < 0 ? h.details.size() : std::size_t(c.matrices),
                                             SbMatrix::identity());
        EXPECT_EQ(h.dimension->makeMarkerFormNodeConnector(h.details, matrices, c.points, c.normals),
                  c.result);
        EXPECT_EQ(MarksOf(h.host), c.marks);
    }
    state->unref();

    // The point-to-point member asks for its host.
    auto* alone = new SoKAF_DimensionKit;
    alone->ref();
    EXPECT_EQ(alone->makeMarkerForP2P({{0, 0, 0}, {1, 0, 0}}), -1);
    alone->unref();
}

TEST(FdtKit, AngleMarkersShowTheLinesAndTheirDashedRunsToTheVertex) {
    InitSceneForTests();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    auto* state = new SoKAF_State;
    state->ref();
    {
        MeasureHost h(state, 2);
        ASSERT_NE(h.dimension, nullptr);
        h.Measure({{false, {2, 0, 0}, {10, 0, 0}}, {false, {0, 2, 0}, {0, 10, 0}}});
        ASSERT_EQ(h.dimension->makeMarkerForAngle(h.details, {SbMatrix::identity(), SbMatrix::identity()}),
                  0);
        // The markers alone, 20 pixels a unit, the vertex at pixel (40, 200).
        auto* markers = new SoSeparator;
        for (int i = 0; i < h.host->getNumMarker(); ++i) markers->addChild(h.host->getMarker(i));
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(4, 4, 20);
        camera->height = 12;
        camera->nearDistance = 1;
        camera->farDistance = 40;
        SoSeparator* root = rendertest::MakeViewRoot(markers, camera);
        root->ref();
        rendertest::RenderSettings settings;
        settings.background = SbColor(1, 1, 1);
        const QImage image = rendertest::Render(root, 240, 240, settings);
        root->unref();
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, "fdt_kit_angle_markers");
        const SbColor red(1, 0, 0);
        // The measured lines solid from 2 to 10; the runs from the vertex to 2 dashed: drawn, with gaps.
        const int solidX = rendertest::CountColor(image, red, 60, QRect(90, 196, 140, 9));
        const int dashedX = rendertest::CountColor(image, red, 60, QRect(46, 196, 28, 9));
        const int dashedY = rendertest::CountColor(image, red, 60, QRect(36, 166, 9, 28));
        EXPECT_GE(solidX, 140 * 2);
        EXPECT_GT(dashedX, 10);
        EXPECT_LT(dashedX * 140, solidX * 28 * 9 / 10);
        EXPECT_GT(dashedY, 10);
    }
    state->unref();
}

}  // namespace
