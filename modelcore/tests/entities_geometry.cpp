#include <gtest/gtest.h>

#include <memory>

#include "Mox_Ellipse.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Line.h"
#include "Mox_PlaneSurface.h"
#include "entities_support.h"

using namespace enttest;
using kaftest::PutU32;
using kaftest::Record;

namespace {

Bytes Records(const std::function<void(MoxSegmentHead&, Mox_File&)>& write) {
    Bytes all = Capture([&](Mox_File& f) {
        MoxSegmentHead head;
        head.kind = MoxSegMesh;
        ASSERT_EQ(f.WriteSegmentHeadData(head), MOX_SUCCESS);
        write(head, f);
        ASSERT_EQ(f.WriteSegmentFinishData(head), MOX_SUCCESS);
    });
    return Bytes(all.begin() + 28, all.end());
}

MoxRecordPtr AsRecord(const Bytes& r) {
    return MakeRecord(GetU32(r, 0), GetU32(r, 8), Bytes(r.begin() + 12, r.end()));
}

std::unique_ptr<Mox_GeometryAttribute> ReadAttr(const Bytes& r, MOX_STATUS expect = 0) {
    MoxRecordPtr rec = AsRecord(r);
    Mox_GeometryAttribute* a = nullptr;
    EXPECT_EQ(Mox_GeometryAttribute::ReadRecord(rec.get(), a), expect);
    return std::unique_ptr<Mox_GeometryAttribute>(a);
}

}  // namespace

TEST(EntitiesGeometry, ClipPlaneRecordHoldsEachDirectionInItsField) {
    Mox_PlaneSurface plane;
    plane.SetID(3);
    plane.SetOrigin({1, 2, 3});
    plane.SetNormal({0, 0, 1});
    plane.SetUVDir({1, 0, 0}, {0, 1, 0});
    plane.SetDistance(12.5f);
    plane.SetColor({1, 0, 0, 1});  // not stored
    MOX_DIR32 u, v;
    EXPECT_EQ(plane.GetUVDir(u, v), MOX_SUCCESS);
    EXPECT_TRUE(SameDir(u, {1, 0, 0}));
    EXPECT_TRUE(SameDir(v, {0, 1, 0}));
    const Bytes r =
        Records([&](MoxSegmentHead& h, Mox_File& f) { ASSERT_EQ(plane.WriteClipPlane(&h, &f), 0); });
    ASSERT_EQ(r.size(), 68u);
    EXPECT_EQ(GetU32(r, 0), 27u);
    EXPECT_EQ(GetU32(r, 8), 2u);
    EXPECT_EQ(GetU32(r, 12), 3u);
    EXPECT_EQ(GetF32(r, 40), 1.0f);  // U
    EXPECT_EQ(GetF32(r, 56), 1.0f);  // V, y
    EXPECT_EQ(GetF32(r, 64), 12.5f);

    MoxRecordPtr rec = AsRecord(r);
    Mox_PlaneSurface* back = nullptr;
    ASSERT_EQ(Mox_PlaneSurface::ReadClipPlane(rec.get(), back), MOX_SUCCESS);
    std::unique_ptr<Mox_PlaneSurface> keep(back);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetID(), 3u);
    EXPECT_EQ(back->GetType(), MoxSurfacePlane);
    EXPECT_EQ(back->GetDistance(), 12.5f);
    EXPECT_EQ(back->GetColor().r, -1.0f);

    // Version 1 has no distance.
    Bytes v1(r.begin() + 12, r.end() - 4);
    MoxRecordPtr old = MakeRecord(27, 1, v1);
    ASSERT_EQ(Mox_PlaneSurface::ReadClipPlane(old.get(), back), MOX_SUCCESS);
    keep.reset(back);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDistance(), 0.0f);
    EXPECT_TRUE(SamePnt(back->GetOrigin(), {1, 2, 3}));
}

TEST(EntitiesGeometry, AttributeRecordsHaveTheirLayouts) {
    Mox_CylinderFaceAttribute cyl;
    cyl.SetID(11);
    cyl.SetRadius(0.1);
    cyl.SetRevoAxis({0, 0, 1});
    cyl.SetAxisOrigin({5, 6, 7});
    Mox_ToroidalFaceAttribute torus;
    torus.SetMajorRaius(10);
    torus.SetMinorRadius(2);
    Mox_PlaneFaceAttribute planeAttr;
    planeAttr.SetNormal({0, 1, 0});
    Mox_LineAttribute lineAttr;
    lineAttr.SetLength(4);
    lineAttr.SetDirection({1, 0, 0});
    Mox_EllipseAttribute ellAttr;
    ellAttr.SetMajorRadius(5);
    ellAttr.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    struct Case {
        const Mox_GeometryAttribute* attr;
        bool edge;
        std::uint32_t type, payload;
    } cases[] = {{&planeAttr, false, 51, 32},
                 {&cyl, false, 52, 44},
                 {&torus, false, 56, 52},
                 {&lineAttr, true, 58, 60},
                 {&ellAttr, true, 59, 88}};
    for (const Case& c : cases) {
        const Bytes r = Records([&](MoxSegmentHead& h, Mox_File& f) {
            ASSERT_EQ(Mox_GeometryAttribute::WriteRecord(&h, &f, c.attr, c.edge), 0);
        });
        ASSERT_EQ(r.size(), 12u + c.payload) << c.type;
        EXPECT_EQ(GetU32(r, 0), c.type);
        EXPECT_EQ(GetU32(r, 8), 1u);
        EXPECT_EQ(GetU32(r, 12), c.attr->GetGeoAttrType());
        auto back = ReadAttr(r);
        ASSERT_TRUE(back) << c.type;
        EXPECT_EQ(back->GetGeoAttrType(), c.attr->GetGeoAttrType());
    }

    const Bytes r = Records(
        [&](MoxSegmentHead& h, Mox_File& f) { Mox_GeometryAttribute::WriteRecord(&h, &f, &cyl, false); });
    EXPECT_EQ(GetU32(r, 16), 11u);
    EXPECT_EQ(GetU32(r, 20), 0u);  // padding before the double
    EXPECT_EQ(MoxBytes::GetF64(r.data() + 24), 0.1);
    auto back = ReadAttr(r);
    auto* rc = dynamic_cast<Mox_CylinderFaceAttribute*>(back.get());
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetRadius(), 0.1);
    EXPECT_TRUE(SamePnt(rc->GetAxisOrigin(), {5, 6, 7}));

    const Bytes t = Records(
        [&](MoxSegmentHead& h, Mox_File& f) { Mox_GeometryAttribute::WriteRecord(&h, &f, &torus, false); });
    EXPECT_EQ(GetF32(t, 56), 10.0f);
    EXPECT_EQ(GetF32(t, 60), 2.0f);
    const Bytes l = Records(
        [&](MoxSegmentHead& h, Mox_File& f) { Mox_GeometryAttribute::WriteRecord(&h, &f, &lineAttr, true); });
    EXPECT_EQ(GetF32(l, 56), 4.0f);
    EXPECT_EQ(GetF32(l, 60), 1.0f);
}

TEST(EntitiesGeometry, CarrierTakesOnlyItsOwnKinds) {
    Mox_PlaneFaceAttribute face;
    Mox_LineAttribute edge;
    const Bytes r = Records([&](MoxSegmentHead& h, Mox_File& f) {
        EXPECT_EQ(Mox_GeometryAttribute::WriteRecord(&h, &f, &face, true), 0);
        EXPECT_EQ(Mox_GeometryAttribute::WriteRecord(&h, &f, &edge, false), 0);
    });
    EXPECT_TRUE(r.empty());
}

TEST(EntitiesGeometry, ReaderKeepsTheStoredKindAndTakesRecord60) {
    Bytes p;
    PutU32(p, 4);  // kind word: cone, in a cylinder record
    PutU32(p, 2);
    PutU32(p, 0);
    Bytes rad(8);
    MoxBytes::PutF64(rad.data(), 2.5);
    p.insert(p.end(), rad.begin(), rad.end());
    PutFloats(p, {0, 0, 1, 0, 0, 0});
    auto a = ReadAttr(Record(52, 1, p));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetGeoAttrType(), MoxGeoAttrCone);
    EXPECT_TRUE(dynamic_cast<Mox_CylinderFaceAttribute*>(a.get()));

    Bytes e;
    PutU32(e, 8);
    PutU32(e, 3);
    PutFloats(e, {1, 0, 0, 0, 1, 0, 0, 0, 0, 5, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    auto ell = ReadAttr(Record(60, 1, e));
    auto* ea = dynamic_cast<Mox_EllipseAttribute*>(ell.get());
    ASSERT_TRUE(ea);
    EXPECT_EQ(ea->GetMajorRadius(), 5.0f);
    EXPECT_EQ(ea->GetID(), 3u);

    EXPECT_FALSE(ReadAttr(Record(52, 2, p)));                                  // other version: skipped
    EXPECT_FALSE(ReadAttr(Record(59, 1, Bytes(40, 0)), MOX_ERR_RECORD_READ));  // short
}

TEST(EntitiesGeometry, ConversionsMakeCurvesAndLeaveTheAttribute) {
    Mox_EllipseAttribute fresh;
    MOX_DIR32 x, y, z;
    fresh.GetXYZDir(x, y, z);
    EXPECT_TRUE(SameDir(x, {0, 0, 0}) && SameDir(y, {0, 0, 0}) && SameDir(z, {0, 0, 0}));

    Mox_EllipseAttribute e;
    e.SetMajorRadius(5);
    e.SetMinorRadius(3);
    e.SetCenterPoint({1, 1, 1});
    e.SetStartPoint({6, 1, 1});
    e.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    std::unique_ptr<Mox_Ellipse> curve(e.ConvertToEllipse());
    ASSERT_TRUE(curve);
    float a, b;
    curve->GetRadius(a, b);
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(b, 3.0f);
    curve->GetXYZDir(x, y, z);
    EXPECT_TRUE(SameDir(x, {0, 0, 0}));
    MOX_PNT32 s, t;
    curve->GetCoordinatePnt(s, t);
    EXPECT_TRUE(SamePnt(s, {6, 1, 1}));
    EXPECT_EQ(e.GetMajorRadius(), 5.0f);
    EXPECT_EQ(e.GetMinorRadius(), 3.0f);
    EXPECT_EQ(curve->GetProtoType(), nullptr);

    Mox_LineAttribute l;
    l.SetStartPoint({1, 2, 3});
    l.SetEndPoint({4, 5, 6});
    std::unique_ptr<Mox_Line> line(l.ConvertToLine());
    ASSERT_TRUE(line);
    EXPECT_TRUE(SamePnt(line->GetEndPoint(), {4, 5, 6}));
    EXPECT_EQ(line->GetUsageType(), 0u);
}

TEST(EntitiesGeometry, StoredKindOfAnotherClassIsNeverWrittenWithItsLayout) {
    // A plane record whose kind word claims a cylinder: read as a plane attribute with kind 3.
    Bytes p;
    PutU32(p, 3);
    PutU32(p, 1);
    PutFloats(p, {0, 0, 1, 0, 0, 0});
    auto a = ReadAttr(Record(51, 1, p));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetGeoAttrType(), MoxGeoAttrCylinder);
    const Bytes r = Records([&](MoxSegmentHead& h, Mox_File& f) {
        EXPECT_EQ(Mox_GeometryAttribute::WriteRecord(&h, &f, a.get(), false), MOX_SUCCESS);
    });
    EXPECT_TRUE(r.empty());
}
