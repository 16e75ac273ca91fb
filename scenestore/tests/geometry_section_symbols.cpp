// The section depth symbol (a line with end symbols and a distance label between two points)
// and the section cap plane (a grey square in a plane).

#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <clocale>
#include <vector>

#include "SceneTestKits.h"
#include "core/SoKAF_InfoKit.h"
#include "doc/SoKAF_ClipDepthKit.h"
#include "geometry/SoCapPlaneKit.h"
#include "pmi/SoKAF_TextKit.h"

namespace {

void ExpectNear(const SbVec3f& got, const SbVec3f& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got[0], want[0], tolerance);
    EXPECT_NEAR(got[1], want[1], tolerance);
    EXPECT_NEAR(got[2], want[2], tolerance);
}

template <class T>
T* PartOf(SoBaseKit* kit, const char* name) {
    return static_cast<T*>(kit->getPart(name, FALSE));
}

SoVertexProperty* VerticesOf(SoBaseKit* kit, const char* name) {
    SoNode* shape = PartOf<SoNode>(kit, name);
    if (!shape) return nullptr;
    return static_cast<SoVertexProperty*>(
        static_cast<SoSFNode*>(shape->getField("vertexProperty"))->getValue());
}

// The text of the label's 2-D text node, or "".
std::string LabelText(SoKAF_ClipDepthKit* kit) {
    auto* label = PartOf<SoKAF_TextKit>(kit, "labeltext");
    SoNode* text = label ? static_cast<SoNode*>(label->getPart("label2d", FALSE)) : nullptr;
    if (!text) return "";
    auto* strings = static_cast<SoMFString*>(text->getField("string"));
    return strings && strings->getNum() > 0 ? std::string((*strings)[0].getString()) : "";
}

class SectionSymbolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void TearDown() override {
        for (SoNode* node : kept) node->unref();
    }
    template <class T>
    T* Keep(T* node) {
        node->ref();
        kept.push_back(node);
        return node;
    }
    std::vector<SoNode*> kept;
};

TEST_F(SectionSymbolsTest, KitsRegisterUnderTheirSceneNames) {
    EXPECT_EQ(SoType::fromName("KAF_ClipDepthKit"), SoKAF_ClipDepthKit::getClassTypeId());
    EXPECT_EQ(SoKAF_ClipDepthKit::getClassTypeId().getParent(), SoKAF_EntityKit::getClassTypeId());
    EXPECT_EQ(SoType::fromName("CapPlaneKit"), SoCapPlaneKit::getClassTypeId());
    EXPECT_EQ(SoCapPlaneKit::getClassTypeId().getParent(), SoKAF_BaseKit::getClassTypeId());
    EXPECT_EQ(SoType::fromName("KAF_ModelDisplay").getParent(), SoKAF_EntityKit::getClassTypeId());
    for (const char* name : {"KAF_ClipDepthKit", "CapPlaneKit", "KAF_ModelDisplay"}) {
        SoNode* made = Keep(MakeByName(name));
        EXPECT_EQ(made->getTypeId(), SoType::fromName(name)) << name;
    }
}

TEST_F(SectionSymbolsTest, CatalogsAddTheirPartsInDrawingOrder) {
    struct Part {
        const char* name;
        const char* parent;
    };
    struct Case {
        const char* kit;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        {"KAF_ClipDepthKit",
         {{"topSeparator", "this"},
          {"information", "topSeparator"},
          {"geomsPolyline", "topSeparator"},
          {"startsymbol", "topSeparator"},
          {"endsymbol", "topSeparator"},
          {"labeltext", "topSeparator"}}},
        {"CapPlaneKit",
         {{"topSeparator", "this"},
          {"transMat", "this"},
          {"normals", "this"},
          {"normalBinding", "this"},
          {"material", "this"},
          {"coords", "this"},
          {"faceset", "this"}}},
        {"KAF_ModelDisplay",
         {{"topSeparator", "this"},
          {"information", "topSeparator"},
          {"planeSeparator", "topSeparator"},
          {"indexedFaceMaterial", "planeSeparator"},
          {"indexedFaceShapeHints", "planeSeparator"},
          {"indexedFaceSet", "planeSeparator"},
          {"indexedLineMaterial", "planeSeparator"},
          {"indexedLineShapeHints", "planeSeparator"},
          {"indexedLineSet", "planeSeparator"},
          {"depthSeparator", "topSeparator"},
          {"depthSet", "depthSeparator"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kit);
        auto* kit = Keep(MakeByName<SoBaseKit>(c.kit));
        const SoNodekitCatalog* catalog = kit->getNodekitCatalog();
        int previous = 0;  // part 0 is the kit itself
        for (const Part& part : c.parts) {
            const int number = catalog->getPartNumber(part.name);
            ASSERT_NE(number, SO_CATALOG_NAME_NOT_FOUND) << part.name;
            EXPECT_GT(number, previous) << part.name;
            EXPECT_STREQ(catalog->getParentName(number).getString(), part.parent) << part.name;
            previous = number;
        }
    }
}

TEST_F(SectionSymbolsTest, ResetLeavesOneLineAtTheOriginAndEmptySymbols) {
    auto* kit = Keep(new SoKAF_ClipDepthKit);
    // The constructor gives the symbol a one-pixel line.
    ASSERT_NE(kit->getKAF_Info(false), nullptr);
    EXPECT_FLOAT_EQ(kit->getKAF_Info(false)->getDrawStyle()->lineWidth.getValue(), 1.0f);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(kit->serializeClipDepth(), 0);
        SoVertexProperty* line = VerticesOf(kit, "geomsPolyline");
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->vertex.getNum(), 2);
        EXPECT_EQ(line->vertex[0], SbVec3f(0, 0, 0));
        EXPECT_EQ(line->vertex[1], SbVec3f(0, 0, 0));
        for (const char* name : {"startsymbol", "endsymbol"}) {
            SoVertexProperty* symbol = VerticesOf(kit, name);
            ASSERT_NE(symbol, nullptr) << name;
            EXPECT_EQ(symbol->vertex.getNum(), 0);
            ASSERT_EQ(symbol->normal.getNum(), 1);
            EXPECT_EQ(symbol->normal[0], SbVec3f(0, 0, -1));
            EXPECT_EQ(symbol->normalBinding.getValue(), int(SoVertexProperty::OVERALL));
        }
        EXPECT_EQ(LabelText(kit), "");
    }
}

TEST_F(SectionSymbolsTest, UpdateDrawsLineSymbolsAndTheRoundedDistanceHalfway) {
    // The label is written the same under a locale with a decimal comma, where one is installed.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = before ? before : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    auto* kit = Keep(new SoKAF_ClipDepthKit);
    kit->serializeClipDepth();
    SbVec3f a(0, 0, 0), b(10, 0, 0);
    float distance = 12.3456f;
    EXPECT_EQ(kit->updateData(a, b, distance), 0);
    std::setlocale(LC_NUMERIC, saved.c_str());

    SoVertexProperty* line = VerticesOf(kit, "geomsPolyline");
    EXPECT_EQ(line->vertex[0], a);
    EXPECT_EQ(line->vertex[1], b);
    EXPECT_EQ(LabelText(kit), "12.346");
    ExpectNear(PartOf<SoKAF_TextKit>(kit, "labeltext")->getTransform()->translation.getValue(),
               SbVec3f(5, 0, 0));

    // Filled arrows of size 3.36, tips on the ends, pointing outwards, in one plane.
    SoVertexProperty* start = VerticesOf(kit, "startsymbol");
    SoVertexProperty* end = VerticesOf(kit, "endsymbol");
    ASSERT_EQ(start->vertex.getNum(), 3);
    ASSERT_EQ(end->vertex.getNum(), 3);
    ExpectNear(start->vertex[1], a);
    ExpectNear(end->vertex[1], b);
    EXPECT_NEAR(start->vertex[0][0], 3.36f, 1e-4f);
    EXPECT_NEAR(end->vertex[0][0], 10.0f - 3.36f, 1e-4f);
    EXPECT_NEAR((start->vertex[0] - start->vertex[2]).length(), 3.36f, 1e-3f);
    // The direction lies on the x axis: the orientation is built from the y axis.
    const SbVec3f side = kit->getSymbolNormal();
    EXPECT_NEAR(side[0], 0.0f, 1e-5f);
    EXPECT_GT(side.length(), 0.0f);
}

TEST_F(SectionSymbolsTest, EndsCloserThanTheToleranceMoveOnlyTheLine) {
    auto* kit = Keep(new SoKAF_ClipDepthKit);
    kit->serializeClipDepth();
    SbVec3f a(0, 0, 0), b(10, 0, 0);
    float distance = 10.0f;
    kit->updateData(a, b, distance);
    const SbVec3f startTip = VerticesOf(kit, "startsymbol")->vertex[0];

    SbVec3f c(1, 1, 1), d(1.05f, 1, 1);
    float small = 0.05f;
    kit->updateData(c, d, small);
    SoVertexProperty* line = VerticesOf(kit, "geomsPolyline");
    EXPECT_EQ(line->vertex[0], c);
    EXPECT_EQ(line->vertex[1], d);
    EXPECT_EQ(VerticesOf(kit, "startsymbol")->vertex[0], startTip);
    EXPECT_EQ(LabelText(kit), "10.000");
}

TEST_F(SectionSymbolsTest, UpdateBeforeAResetSkipsTheMissingParts) {
    auto* kit = Keep(new SoKAF_ClipDepthKit);
    SbVec3f a(0, 0, 0), b(0, 0, 5);
    float distance = 5.0f;
    EXPECT_EQ(kit->updateData(a, b, distance), 0);
    EXPECT_EQ(PartOf<SoNode>(kit, "geomsPolyline"), nullptr);
    EXPECT_EQ(PartOf<SoNode>(kit, "labeltext"), nullptr);
}

TEST_F(SectionSymbolsTest, HidingUsesTheDrawStyleAndKeepsTheVisibleFlag) {
    auto* kit = Keep(new SoKAF_ClipDepthKit);
    EXPECT_TRUE(kit->setVisible(false));
    SoDrawStyle* style = kit->getKAF_Info(false)->getDrawStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->style.getValue(), int(SoDrawStyle::INVISIBLE));
    EXPECT_TRUE(kit->getVisibleFlg());
    EXPECT_TRUE(kit->setVisible(true));
    EXPECT_EQ(kit->getKAF_Info(false)->getDrawStyle(), nullptr);

    auto* fresh = Keep(new SoKAF_ClipDepthKit);  // showing also drops the constructor's style
    fresh->setVisible(true);
    EXPECT_EQ(fresh->getKAF_Info(false)->getDrawStyle(), nullptr);
    fresh->initData();
    EXPECT_EQ(fresh->getKAF_Info(false), nullptr);
}

TEST_F(SectionSymbolsTest, CapSquareCornersAndNormal) {
    struct Case {
        const char* name;
        SbPlane plane;
        float size;
        SbVec3f corners[4];
        SbVec3f normal;
    };
    const Case cases[] = {
        {"defaults",
         SbPlane(SbVec3f(0, 0, 1), 0.0f),
         1000.0f,
         {{-1000, -1000, 0}, {1000, -1000, 0}, {1000, 1000, 0}, {-1000, 1000, 0}},
         {0, 0, -1}},
        {"normal on the x axis",
         SbPlane(SbVec3f(1, 0, 0), 5.0f),
         2.0f,
         {{5, -2, -2}, {5, 2, -2}, {5, 2, 2}, {5, -2, 2}},
         {-1, 0, 0}},
        // V = (0, 0.8, 0) and W = (0.64, 0, -0.48) are not unit vectors: 8 from the centre, not 10.
        {"tilted normal",
         SbPlane(SbVec3f(0.6f, 0, 0.8f), 0.0f),
         10.0f,
         {{-6.4f, -8, 4.8f}, {6.4f, -8, -4.8f}, {6.4f, 8, -4.8f}, {-6.4f, 8, 4.8f}},
         {-0.6f, 0, -0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* kit = Keep(c.size == 1000.0f ? new SoCapPlaneKit : new SoCapPlaneKit(c.plane, c.size));
        auto* coords = PartOf<SoCoordinate3>(kit, "coords");
        ASSERT_NE(coords, nullptr);
        ASSERT_EQ(coords->point.getNum(), 4);
        for (int i = 0; i < 4; ++i) ExpectNear(coords->point[i], c.corners[i]);
        auto* normal = PartOf<SoNormal>(kit, "normals");
        ASSERT_EQ(normal->vector.getNum(), 1);
        ExpectNear(normal->vector[0], c.normal);
        auto* face = PartOf<SoFaceSet>(kit, "faceset");
        ASSERT_EQ(face->numVertices.getNum(), 1);
        EXPECT_EQ(face->numVertices[0], 4);
        EXPECT_EQ(PartOf<SoNormalBinding>(kit, "normalBinding")->value.getValue(),
                  int(SoNormalBinding::PER_FACE));
        EXPECT_EQ(PartOf<SoMaterial>(kit, "material")->diffuseColor[0], SbColor(0.4f, 0.4f, 0.4f));
        EXPECT_EQ(PartOf<SoTransform>(kit, "transMat"), nullptr);
    }
}

TEST_F(SectionSymbolsTest, NewCapPlaneKeepsTheBuiltSquare) {
    auto* kit = Keep(new SoCapPlaneKit(SbPlane(SbVec3f(0, 0, 1), 0.0f), 2.0f));
    kit->SetPlane(SbPlane(SbVec3f(1, 0, 0), 3.0f), 7.0f);
    EXPECT_EQ(kit->getSize(), 7.0f);
    EXPECT_EQ(kit->getPlane().getNormal(), SbVec3f(1, 0, 0));
    ExpectNear(PartOf<SoCoordinate3>(kit, "coords")->point[0], SbVec3f(-2, -2, 0));
    ExpectNear(PartOf<SoNormal>(kit, "normals")->vector[0], SbVec3f(0, 0, -1));
}

}  // namespace
