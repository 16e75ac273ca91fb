#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "Mox_CurveIO.h"
#include "Mox_Ellipse.h"
#include "Mox_Hyperbola.h"
#include "Mox_Line.h"
#include "Mox_NurbsCurve.h"
#include "Mox_Parabola.h"
#include "Mox_PolyLine.h"
#include "entities_support.h"

using namespace enttest;
using kaftest::PutU32;
using kaftest::Record;

namespace {

// The records one writer appends, without the segment head.
Bytes WriteOne(const Mox_CurveEntity& curve) {
    Bytes all = Capture([&](Mox_File& f) {
        MoxSegmentHead head;
        head.kind = MoxSegBodySubLines;
        ASSERT_EQ(f.WriteSegmentHeadData(head), MOX_SUCCESS);
        ASSERT_EQ(Mox_CurveIO::WriteCurve(&head, &f, &curve), MOX_SUCCESS);
        ASSERT_EQ(f.WriteSegmentFinishData(head), MOX_SUCCESS);
    });
    return Bytes(all.begin() + 28, all.end());
}

std::unique_ptr<Mox_CurveEntity> ReadOne(const Bytes& record, MoxCurveReadScope scope,
                                         MOX_STATUS expect = 0) {
    MoxRecordPtr r =
        MakeRecord(GetU32(record, 0), GetU32(record, 8), Bytes(record.begin() + 12, record.end()));
    Mox_CurveEntity* c = nullptr;
    EXPECT_EQ(Mox_CurveIO::ReadCurve(r.get(), scope, c), expect);
    return std::unique_ptr<Mox_CurveEntity>(c);
}

Mox_NurbsCurve SampleNurbs() {
    Mox_NurbsCurve n;
    n.SetID(9);
    n.SetDegree(3);
    n.SetDomain(0.5f, 2.5f);
    n.AddKnotMultiplicity(4);
    n.AddKnotMultiplicity(16777216);
    n.AddKnot(0.0f);
    n.AddKnot(1.0f);
    for (int i = 0; i < 4; ++i) n.AddPoint({float(i), float(2 * i), -1.0f});
    for (int i = 0; i < 4; ++i) n.AddWeight(1.0f + i);
    return n;
}

}  // namespace

TEST(EntitiesCurve, NewestRecordsHaveTheirSizesAndPrefix) {
    Mox_Line line;
    Mox_PolyLine poly;
    Mox_Ellipse ellipse;
    Mox_NurbsCurve emptyNurbs;
    Mox_Hyperbola hyperbola;
    Mox_Parabola parabola;
    const Mox_NurbsCurve nurbs = SampleNurbs();
    struct Case {
        const Mox_CurveEntity* curve;
        std::uint32_t type, version, payload, curveType;
    } cases[] = {
        {&line, 33, 3, 60, 3},       {&poly, 14, 3, 48, 1},   {&ellipse, 15, 4, 156, 2},
        {&emptyNurbs, 42, 1, 64, 4}, {&nurbs, 42, 1, 144, 4}, {&hyperbola, 43, 1, 124, 5},
        {&parabola, 44, 1, 120, 6},
    };
    for (const Case& c : cases) {
        const Bytes r = WriteOne(*c.curve);
        ASSERT_EQ(r.size(), 12u + c.payload) << c.type;
        EXPECT_EQ(GetU32(r, 0), c.type);
        EXPECT_EQ(GetU32(r, 4), c.payload);
        EXPECT_EQ(GetU32(r, 8), c.version);
        // No own colour is -1 in all four components; shown, solid by default.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(GetF32(r, 16 + 4 * i), -1.0f);
        EXPECT_EQ(GetU32(r, 32), c.curveType);
        EXPECT_EQ(GetU32(r, 40), 1u);
        EXPECT_EQ(GetU32(r, 44), 2u);
    }
}

TEST(EntitiesCurve, NurbsArraysFollowTheirCounts) {
    const Bytes r = WriteOne(SampleNurbs());
    EXPECT_EQ(GetU32(r, 56), 3u);
    EXPECT_EQ(GetU32(r, 60), 2u);
    EXPECT_EQ(GetU32(r, 64), 2u);
    EXPECT_EQ(GetU32(r, 68), 4u);
    EXPECT_EQ(GetU32(r, 72), 4u);
    EXPECT_EQ(GetF32(r, 76), 4.0f);  // multiplicities are stored as floats
    EXPECT_EQ(GetF32(r, 84), 0.0f);  // knots
    EXPECT_EQ(GetF32(r, 88), 1.0f);
    EXPECT_EQ(GetF32(r, 92 + 12 + 4), 2.0f);  // second control point, y
    EXPECT_EQ(GetF32(r, 140), 1.0f);          // weights
    EXPECT_EQ(GetF32(r, 152), 4.0f);

    auto back = ReadOne(r, MoxCurveReadScope::Geometry);
    ASSERT_TRUE(back);
    auto* n = static_cast<Mox_NurbsCurve*>(back.get());
    EXPECT_EQ(n->GetID(), 9u);
    EXPECT_EQ(n->GetDegree(), 3u);
    EXPECT_EQ(n->GetKnotMultiplicity(), (std::vector<std::uint32_t>{4, 16777216}));
    EXPECT_EQ(n->GetKnots(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(n->GetWeights(), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    ASSERT_EQ(n->GetPoints().size(), 4u);
    EXPECT_TRUE(SamePnt(n->GetPoints()[3], {3.0f, 6.0f, -1.0f}));
    float mn, mx;
    n->GetDomain(mn, mx);
    EXPECT_EQ(mn, 0.5f);
    EXPECT_EQ(mx, 2.5f);
}

TEST(EntitiesCurve, EveryCurveRoundTripsWithItsFields) {
    Mox_Ellipse e;
    e.SetID(4);
    e.SetColor({0.1f, 0.2f, 0.3f, 1.0f});
    e.SetUsageType(7);
    e.SetCurveDispStat(false);
    e.SetCurveDispType(MoxCurveDispDashed);
    e.SetDomain(1, 2);
    e.SetCenterPoint({1, 2, 3});
    e.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    e.SetNormal({0, 0, -1});
    e.SetOriginDir({0, -1, 0});
    e.SetRadius(5, 3);
    e.SetCoordiantePnt({6, 2, 3}, {1, 5, 3});
    e.SetParameter(0.25f, 0.75f);
    auto back = ReadOne(WriteOne(e), MoxCurveReadScope::Geometry);
    ASSERT_TRUE(back);
    auto* r = static_cast<Mox_Ellipse*>(back.get());
    EXPECT_EQ(r->GetID(), 4u);
    EXPECT_TRUE(SameRgba(r->GetColor(), {0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(r->GetUsageType(), 7u);
    EXPECT_FALSE(r->GetCurveDispStat());
    EXPECT_EQ(r->GetCurveDispType(), MoxCurveDispDashed);
    MOX_DIR32 x, y, z;
    r->GetXYZDir(x, y, z);
    EXPECT_TRUE(SameDir(z, {0, 0, 1}));
    EXPECT_TRUE(SameDir(r->GetNormal(), {0, 0, -1}));
    EXPECT_TRUE(SameDir(r->GetOriginDir(), {0, -1, 0}));
    float a, b;
    r->GetRadius(a, b);
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(b, 3.0f);
    r->GetParameter(a, b);
    EXPECT_EQ(b, 0.75f);
    r->GetDomain(a, b);
    EXPECT_EQ(a, 1.0f);
    MOX_PNT32 s, t;
    r->GetCoordinatePnt(s, t);
    EXPECT_TRUE(SamePnt(t, {1, 5, 3}));

    Mox_PolyLine p;
    p.SetDomain(3, 4);
    p.SetPoints({{1, 2, 3}, {4, 5, 6}});
    auto pb = ReadOne(WriteOne(p), MoxCurveReadScope::Geometry);
    ASSERT_TRUE(pb);
    auto* pr = static_cast<Mox_PolyLine*>(pb.get());
    ASSERT_EQ(pr->GetPoints().size(), 2u);
    EXPECT_TRUE(SamePnt(pr->GetPoints()[1], {4, 5, 6}));
    pr->GetDomain(a, b);
    EXPECT_EQ(a, 0.0f);  // a read polyline keeps the domain 0 and 0
    EXPECT_EQ(b, 0.0f);

    Mox_Hyperbola h;
    h.SetSemiAxis(2);
    h.SetSemiImgAxis(1.5f);
    h.SetEndPoint({9, 8, 7});
    h.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    auto hb = ReadOne(WriteOne(h), MoxCurveReadScope::Geometry);
    ASSERT_TRUE(hb);
    EXPECT_EQ(static_cast<Mox_Hyperbola*>(hb.get())->GetSemiImgAxis(), 1.5f);
    EXPECT_TRUE(SamePnt(static_cast<Mox_Hyperbola*>(hb.get())->GetEndPoint(), {9, 8, 7}));

    Mox_Parabola q;
    q.SetFocalDistance(0.125f);
    q.SetStartPoint({1, 1, 1});
    q.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    auto qb = ReadOne(WriteOne(q), MoxCurveReadScope::Geometry);
    ASSERT_TRUE(qb);
    EXPECT_EQ(static_cast<Mox_Parabola*>(qb.get())->GetFocalDistance(), 0.125f);
    MOX_DIR32 qz;
    static_cast<Mox_Parabola*>(qb.get())->GetXYZDir(x, y, qz);
    EXPECT_TRUE(SameDir(qz, {0, 0, 1}));

    Mox_Line l;
    l.SetStartPoint({1, 2, 3});
    l.SetEndPoint({4, 5, 6});
    const Bytes lr = WriteOne(l);
    EXPECT_EQ(GetF32(lr, 48), 1.0f);
    EXPECT_EQ(GetF32(lr, 68), 6.0f);
    auto lb = ReadOne(lr, MoxCurveReadScope::Geometry);
    ASSERT_TRUE(lb);
    EXPECT_TRUE(SamePnt(static_cast<Mox_Line*>(lb.get())->GetEndPoint(), {4, 5, 6}));
}

TEST(EntitiesCurve, PmiScopeKeepsDisplayDefaultsAndReadsNoNurbs) {
    Mox_Line l;
    l.SetCurveDispStat(false);
    l.SetCurveDispType(MoxCurveDispDashed);
    auto back = ReadOne(WriteOne(l), MoxCurveReadScope::PMI);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->GetCurveDispStat());
    EXPECT_EQ(back->GetCurveDispType(), MoxCurveDispSolid);
    EXPECT_FALSE(ReadOne(WriteOne(SampleNurbs()), MoxCurveReadScope::PMI));
    EXPECT_FALSE(ReadOne(WriteOne(Mox_Hyperbola()), MoxCurveReadScope::PMI));
}

namespace {

// Old record versions, built by hand from their layouts.
Bytes OldLineV2() {
    Bytes p;
    PutU32(p, 5);                      // ID
    PutFloats(p, {1, 0, 0, 1});        // colour
    PutU32(p, 0);                      // ignored
    PutU32(p, 3);                      // usage
    PutFloats(p, {1, 2, 3, 4, 5, 6});  // start, end
    return Record(33, 2, p);
}

Bytes OldEllipse(std::uint32_t version) {
    Bytes p;
    PutU32(p, 6);
    PutFloats(p, {-1, -1, -1, -1});
    PutU32(p, 0);
    if (version == 3) PutU32(p, 8);                      // usage
    PutFloats(p, {0.5f, 1.5f});                          // domain
    PutFloats(p, {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1});  // centre, X, Y, Z
    if (version >= 2) PutFloats(p, {0, 0, 9, 9, 0, 0});  // normal, origin direction
    PutFloats(p, {4, 2, 5, 1, 1, 1, 3, 1, 0.1f, 0.9f});  // radii, start, end, parameters
    return Record(15, version, p);
}

Bytes OldPolyline(std::uint32_t version) {
    Bytes p;
    PutU32(p, 7);
    PutFloats(p, {-1, -1, -1, -1});
    if (version == 1) {
        for (int i = 0; i < 3; ++i) PutU32(p, 0);
    } else {
        PutU32(p, 0);
        PutU32(p, 2);  // usage
        PutU32(p, 0);
        PutU32(p, 0);
    }
    PutU32(p, 2);
    PutFloats(p, {1, 2, 3, 4, 5, 6});
    return Record(14, version, p);
}

}  // namespace

TEST(EntitiesCurve, OldVersionsReadInsidePmiOnly) {
    EXPECT_EQ(OldLineV2().size(), 12u + 52u);
    EXPECT_FALSE(ReadOne(OldLineV2(), MoxCurveReadScope::Geometry));
    auto line = ReadOne(OldLineV2(), MoxCurveReadScope::PMI);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetID(), 5u);
    EXPECT_EQ(line->GetUsageType(), 3u);
    EXPECT_TRUE(SamePnt(static_cast<Mox_Line*>(line.get())->GetEndPoint(), {4, 5, 6}));

    struct Case {
        std::uint32_t version, payload;
        MOX_DIR32 normal;
        std::uint32_t usage;
    } cases[] = {{1, 120, {0, 0, 0}, 0}, {2, 144, {0, 0, 9}, 0}, {3, 148, {0, 0, 9}, 8}};
    for (const Case& c : cases) {
        const Bytes rec = OldEllipse(c.version);
        ASSERT_EQ(rec.size(), 12u + c.payload);
        EXPECT_FALSE(ReadOne(rec, MoxCurveReadScope::Geometry));
        auto e = ReadOne(rec, MoxCurveReadScope::PMI);
        ASSERT_TRUE(e) << c.version;
        auto* el = static_cast<Mox_Ellipse*>(e.get());
        EXPECT_TRUE(SameDir(el->GetNormal(), c.normal)) << c.version;
        EXPECT_EQ(el->GetUsageType(), c.usage);
        float a, b;
        el->GetRadius(a, b);
        EXPECT_EQ(a, 4.0f) << c.version;
        el->GetParameter(a, b);
        EXPECT_EQ(b, 0.9f) << c.version;
        el->GetDomain(a, b);
        EXPECT_EQ(a, 0.5f);
        MOX_PNT32 s, t;
        el->GetCoordinatePnt(s, t);
        EXPECT_TRUE(SamePnt(s, {5, 1, 1})) << c.version;
        EXPECT_TRUE(SamePnt(t, {1, 3, 1})) << c.version;
    }

    for (std::uint32_t version : {1u, 2u}) {
        auto p = ReadOne(OldPolyline(version), MoxCurveReadScope::PMI);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetUsageType(), version == 2 ? 2u : 0u);
        ASSERT_EQ(static_cast<Mox_PolyLine*>(p.get())->GetPoints().size(), 2u);
        EXPECT_TRUE(SamePnt(static_cast<Mox_PolyLine*>(p.get())->GetPoints()[1], {4, 5, 6}));
    }
}

TEST(EntitiesCurve, RecordsShorterThanTheirCountsAreRefused) {
    Bytes nurbs = WriteOne(SampleNurbs());
    kaftest::Bytes bigCount = nurbs;
    MoxBytes::PutU32(bigCount.data() + 68, 0x40000000u);  // control points far past the payload
    EXPECT_FALSE(ReadOne(bigCount, MoxCurveReadScope::Geometry, MOX_ERR_RECORD_READ));

    Mox_PolyLine p;
    p.SetPoints({{1, 2, 3}});
    Bytes poly = WriteOne(p);
    MoxBytes::PutU32(poly.data() + 56, 0xFFFFFFFFu);
    EXPECT_FALSE(ReadOne(poly, MoxCurveReadScope::Geometry, MOX_ERR_RECORD_READ));

    Bytes line = WriteOne(Mox_Line());
    line.resize(line.size() - 4);
    MoxBytes::PutU32(line.data() + 4, static_cast<std::uint32_t>(line.size() - 12));
    EXPECT_FALSE(ReadOne(line, MoxCurveReadScope::Geometry, MOX_ERR_RECORD_READ));

    // Other record types give no curve and no error.
    EXPECT_FALSE(ReadOne(Record(24, 5, Bytes(52, 0)), MoxCurveReadScope::Geometry));
}

TEST(EntitiesCurve, KnotMultiplicitiesMustBeWholeUnsignedNumbers) {
    struct Case {
        float stored;
        bool read;
        std::uint32_t value;
    };
    // clang-format off
    const Case cases[] = {
        {0.0f, true, 0},
        {-0.0f, true, 0},
        {4294967040.0f, true, 4294967040u},  // the largest float below 2^32
        {4294967296.0f, false, 0},
        {-1.0f, false, 0},
        {2.5f, false, 0},
        {1e30f, false, 0},
        {-1e30f, false, 0},
        {std::numeric_limits<float>::infinity(), false, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
        {std::numeric_limits<float>::denorm_min(), false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        Bytes r = WriteOne(SampleNurbs());
        std::uint32_t bits;
        std::memcpy(&bits, &c.stored, 4);
        MoxBytes::PutU32(r.data() + 80, bits);  // the second multiplicity
        auto back = ReadOne(r, MoxCurveReadScope::Geometry, c.read ? MOX_SUCCESS : MOX_ERR_RECORD_READ);
        ASSERT_EQ(bool(back), c.read) << c.stored;
        if (back) {
            EXPECT_EQ(static_cast<Mox_NurbsCurve*>(back.get())->GetKnotMultiplicity(),
                      (std::vector<std::uint32_t>{4, c.value}))
                << c.stored;
        }
    }
}

TEST(EntitiesCurve, WriteVertexAndWritersRefuseMissingTargets) {
    Mox_PolyLine p;
    float out[3] = {};
    EXPECT_EQ(p.WriteVertex(nullptr, {1, 2, 3}), MOX_FAILURE);
    EXPECT_EQ(p.WriteVertex(out, {1, 2, 3}), MOX_SUCCESS);
    EXPECT_EQ(out[2], 3.0f);
    Mox_File f(nullptr);
    MoxSegmentHead head;
    EXPECT_EQ(p.WritePolyline(nullptr, &f), MOX_FAILURE);
    EXPECT_EQ(Mox_Line().WriteLine(&head, nullptr), MOX_FAILURE);
    EXPECT_EQ(head.recordCount, 0u);
}

TEST(EntitiesCurve, CopiesOwnTheirLists) {
    Mox_NurbsCurve a = SampleNurbs();
    Mox_NurbsCurve b = a;
    b.AddKnot(7.0f);
    EXPECT_EQ(a.GetKnots().size(), 2u);
    EXPECT_EQ(b.GetKnots().size(), 3u);
    EXPECT_EQ(b.GetCurveType(), MoxCurveNurbs);
}
