// The common base of the PMI content kits: the loose curves of a PMI's special lines and the
// attached PMI.
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include "Mox_Hyperbola.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_SpecialLine.h"
#include "SceneTestKits.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/SoKAF_2dEntityKit.h"

namespace {

class TwoDEntityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        kit = new SoKAF_2dEntityKit;
        kit->ref();
    }
    void TearDown() override { kit->unref(); }
    SoGroup* loose() { return static_cast<SoGroup*>(kit->getPart("additionnalGeoList", FALSE)); }
    SoKAF_2dEntityKit* kit = nullptr;
};

Mox_PolyLine* Polyline(std::initializer_list<MOX_PNT32> points) {
    auto* line = new Mox_PolyLine;
    line->SetPoints(std::vector<MOX_PNT32>(points));
    return line;
}

TEST_F(TwoDEntityTest, RegistersUnderItsSceneName) {
    EXPECT_EQ(SoType::fromName("KAF_2dEntityKit"), SoKAF_2dEntityKit::getClassTypeId());
    EXPECT_TRUE(SoKAF_2dEntityKit::getClassTypeId().isDerivedFrom(SoKAF_EntityKit::getClassTypeId()));
}

TEST_F(TwoDEntityTest, PmiWithoutSpecialLinesIsAttachedAndDrawsNothing) {
    Mox_PMI pmi(nullptr);
    EXPECT_EQ(kit->initData(&pmi), 0);
    EXPECT_EQ(kit->getMoxObjCache(), &pmi);
    EXPECT_EQ(loose(), nullptr);
    EXPECT_EQ(kit->initData(static_cast<Mox_PMI*>(nullptr)), 0);
}

TEST_F(TwoDEntityTest, SpecialLinesWithoutCurvesAreRefused) {
    Mox_PMI pmi(nullptr);
    pmi.AddSpecialLine(new Mox_SpecialLine);
    EXPECT_EQ(kit->initData(&pmi), 0);
    EXPECT_EQ(loose(), nullptr);
}

TEST_F(TwoDEntityTest, CurvesOfAllSpecialLinesMakeOneCurveKitAndARebuildDropsThem) {
    Mox_PMI pmi(nullptr);
    for (float y : {0.0f, 5.0f}) {
        auto* line = new Mox_SpecialLine;
        line->AddCurve(Polyline({{0, y, 0}, {10, y, 0}}));
        line->AddCurve(Polyline({{10, y, 0}, {10, y + 2, 0}}));
        pmi.AddSpecialLine(line);
    }
    ASSERT_EQ(kit->initData(&pmi), 1);
    ASSERT_NE(loose(), nullptr);
    ASSERT_EQ(loose()->getNumChildren(), 1);
    auto* curves = static_cast<SoKAF_CurveKit*>(loose()->getChild(0));
    ASSERT_TRUE(curves->isOfType(SoKAF_CurveKit::getClassTypeId()));
    ASSERT_NE(curves->getVertexProp(), nullptr);
    EXPECT_EQ(curves->getVertexProp()->vertex.getNum(), 8);
    EXPECT_EQ(curves->getGeomsCurve()->numVertices.getNum(), 4);

    // The same kit built again from a PMI without special lines keeps none of the old curves.
    Mox_PMI bare(nullptr);
    EXPECT_EQ(kit->initData(&bare), 0);
    ASSERT_NE(loose(), nullptr);
    EXPECT_EQ(loose()->getNumChildren(), 0);
    EXPECT_EQ(kit->getMoxObjCache(), &bare);
}

TEST_F(TwoDEntityTest, AddedCurvesEachGetAKitAndRefusedOnesAddNothing) {
    EXPECT_EQ(kit->addAdditionnalGeo(nullptr), -1);
    Mox_Hyperbola hyperbola;
    EXPECT_EQ(kit->addAdditionnalGeo(&hyperbola), -1);
    EXPECT_EQ(loose(), nullptr);
    std::unique_ptr<Mox_PolyLine> line(Polyline({{0, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(kit->addAdditionnalGeo(line.get()), 0);
    EXPECT_EQ(kit->addAdditionnalGeo(line.get()), 0);
    ASSERT_NE(loose(), nullptr);
    EXPECT_EQ(loose()->getNumChildren(), 2);
}

}  // namespace
