// The axis the transform editor takes from a picked element's analytic geometry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CTransformEdit.h"
#include "Mox_GeometryAttribute.h"

namespace {

std::unique_ptr<Mox_GeometryAttribute> Plane() {
    auto a = std::make_unique<Mox_PlaneFaceAttribute>();
    a->SetNormal({0, 0, 1});
    a->SetOrigin({1, 2, 3});
    return a;
}

template <class Revolution>
std::unique_ptr<Mox_GeometryAttribute> Turned() {
    auto a = std::make_unique<Revolution>();
    a->SetRevoAxis({0, 1, 0});
    a->SetAxisOrigin({4, 0, 0});
    a->SetRadius(2);
    return a;
}

std::unique_ptr<Mox_GeometryAttribute> Line(MOX_PNT32 start, MOX_PNT32 end) {
    auto a = std::make_unique<Mox_LineAttribute>();
    a->SetStartPoint(start);
    a->SetEndPoint(end);
    return a;
}

std::unique_ptr<Mox_GeometryAttribute> Ellipse() {
    auto a = std::make_unique<Mox_EllipseAttribute>();
    a->SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    a->SetCenterPoint({0, 5, 0});
    return a;
}

TEST(TransformAxis, AnalyticKindsGiveTheirAxisAndTheOthersNone) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Mox_GeometryAttribute>()> make;
        int found;
        SbVec3f direction, origin;
    };
    const SbVec3f untouched(9, 9, 9);
    const Case cases[] = {
        {"plane: normal through its origin", Plane, 1, {0, 0, 1}, {1, 2, 3}},
        {"general revolution: its axis", Turned<Mox_RevolutionFaceAttribute>, 1, {0, 1, 0}, {4, 0, 0}},
        {"cylinder", Turned<Mox_CylinderFaceAttribute>, 1, {0, 1, 0}, {4, 0, 0}},
        {"cone", Turned<Mox_ConicalFaceAttribute>, 1, {0, 1, 0}, {4, 0, 0}},
        {"line: normalised, through its middle",
         [] {
             return Line({0, 0, 0}, {0, 0, 4});
         },
         1,
         {0, 0, 1},
         {0, 0, 2}},
        {"ellipse: its plane normal through its centre", Ellipse, 1, {0, 0, -1}, {0, 5, 0}},
        {"sphere: no single axis", Turned<Mox_SphereFaceAttribute>, 0, untouched, untouched},
        {"torus", Turned<Mox_ToroidalFaceAttribute>, 0, untouched, untouched},
        {"line without length",
         [] {
             return Line({1, 1, 1}, {1, 1, 1});
         },
         0, untouched, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mox_GeometryAttribute> attribute = c.make();
        SbVec3f direction = untouched, origin = untouched;
        EXPECT_EQ(CTransformEdit::GetAttributeAxis(attribute.get(), direction, origin), c.found);
        EXPECT_LT((direction - c.direction).length(), 1e-6f);
        EXPECT_LT((origin - c.origin).length(), 1e-6f);
    }
    SbVec3f direction, origin;
    EXPECT_EQ(CTransformEdit::GetAttributeAxis(nullptr, direction, origin), 0);
}

}  // namespace
