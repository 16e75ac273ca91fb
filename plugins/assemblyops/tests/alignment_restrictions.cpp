// The alignment solver of the quick-assembly command on hand-made frames: what each kind and mode
// does to a source reference, the half turn, the offsets in the target frame and the placement
// under a parent.
#include <gtest/gtest.h>

#include <cmath>

#include "CRestriction.h"

namespace {

SbVec3f Point(const SbMatrix& m, const SbVec3f& p) {
    SbVec3f out;
    m.multVecMatrix(p, out);
    return out;
}

SbVec3f Dir(const SbMatrix& m, const SbVec3f& v) {
    SbVec3f out;
    m.multDirMatrix(v, out);
    return out;
}

SbMatrix Frame(SbVec3f point, SbVec3f direction) {
    SbMatrix f;
    CRestriction::MakeFrame(point, direction, f);
    return f;
}

CRestriction Restriction(int kind, int mode, int reverse = 0) {
    CRestriction r;
    r.m_kind = kind;
    r.m_mode = mode;
    r.m_reverse = reverse;
    r.m_insPath = L"PATH|0|1";
    r.m_srcPath = L"PATH|0|1";
    r.m_tgtPath = L"PATH|0|2";
    return r;
}

#define EXPECT_VEC(actual, expected)                                                                       \
    do {                                                                                                   \
        const SbVec3f a_ = (actual), e_ = (expected);                                                      \
        EXPECT_LT((a_ - e_).length(), 1e-4f) << "(" << a_[0] << ", " << a_[1] << ", " << a_[2] << ") vs (" \
                                             << e_[0] << ", " << e_[1] << ", " << e_[2] << ")";            \
    } while (0)

// A face of the instance at x = 1 facing +X, brought onto a face through (5, 3, 0) facing +Y.
TEST(AlignmentRestriction, FaceKindByModeMovesPointAndNormalAsAsked) {
    struct Case {
        const char* what;
        int mode, reverse;
        SbVec3f point, normal;  // where the source point (1, 0, 0) and normal (1, 0, 0) end up
    };
    const Case cases[] = {
        {"mate: onto the plane along its normal only, normal along the target's",
         CRestriction::ModeMate,
         0,
         {1, 3, 0},
         {0, 1, 0}},
        {"mate reversed: half turn about the target X through the target origin",
         CRestriction::ModeMate,
         1,
         {1, 3, 0},
         {0, -1, 0}},
        {"orient: turned about the source origin, not moved",
         CRestriction::ModeOrient,
         0,
         {1, 0, 0},
         {0, 1, 0}},
        {"locate: moved, not turned", CRestriction::ModeLocate, 0, {1, 3, 0}, {1, 0, 0}},
        {"locate reversed: half turn about the source X through the source origin",
         CRestriction::ModeLocate,
         1,
         {1, -3, 0},
         {-1, 0, 0}},
    };
    const SbMatrix S = Frame({1, 0, 0}, {1, 0, 0}), T = Frame({5, 3, 0}, {0, 1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SbMatrix M = SbMatrix::identity();
        Restriction(CRestriction::KindFace, c.mode, c.reverse).Solve(M, S, T);
        EXPECT_VEC(Point(M, {1, 0, 0}), c.point);
        EXPECT_VEC(Dir(M, {1, 0, 0}), c.normal);
    }
}

TEST(AlignmentRestriction, AxisKindUsesOnlyTheTargetLine) {
    // The source axis already on the target line: no shift, only the turn onto its direction.
    SbMatrix M = SbMatrix::identity();
    Restriction(CRestriction::KindAxis, CRestriction::ModeMate)
        .Solve(M, Frame({0, 0, 2}, {0, 1, 0}), Frame({0, 0, 10}, {0, 0, 1}));
    EXPECT_VEC(Point(M, {0, 0, 2}), SbVec3f(0, 0, 2));
    EXPECT_VEC(Dir(M, {0, 1, 0}), SbVec3f(0, 0, 1));

    // Off the line: the source origin goes to the closest point of the line.
    M = SbMatrix::identity();
    Restriction(CRestriction::KindAxis, CRestriction::ModeMate)
        .Solve(M, Frame({1, 2, 7}, {0, 0, 1}), Frame({4, 5, 0}, {0, 0, 1}));
    EXPECT_VEC(Point(M, {1, 2, 7}), SbVec3f(4, 5, 7));
}

TEST(AlignmentRestriction, FrameKindOntoGlobalAxesGivesTheWorldFrame) {
    SbMatrix source;
    source.setTransform(SbVec3f(2, -1, 4), SbRotation(SbVec3f(0, 0, 1), 1.2f), SbVec3f(1, 1, 1));
    SbMatrix M = source;  // the instance's own coordinate system is the source
    CRestriction r = Restriction(CRestriction::KindFrame, CRestriction::ModeMate);
    r.m_tgtPath = L"PATH|0";
    r.Solve(M, source, SbMatrix::identity());
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(M[row][col], row == col ? 1.0f : 0.0f, 1e-5f) << row << "," << col;
}

TEST(AlignmentRestriction, AnEmptyPathLeavesTheMatrix) {
    const SbMatrix S = Frame({1, 0, 0}, {1, 0, 0}), T = Frame({5, 3, 0}, {0, 1, 0});
    for (int which = 0; which < 3; ++which) {
        CRestriction r = Restriction(CRestriction::KindFace, CRestriction::ModeMate);
        (which == 0 ? r.m_insPath : which == 1 ? r.m_srcPath : r.m_tgtPath).clear();
        SbMatrix M;
        M.setTranslate(SbVec3f(7, 8, 9));
        const SbMatrix before = M;
        r.Solve(M, S, T);
        EXPECT_TRUE(M == before) << which;
    }
}

TEST(AlignmentRestriction, OffsetsActInTheTargetFrame) {
    // Target frame: origin (0, 0, 0), Z along world X (so its X axis is world -Z).
    const SbMatrix T = Frame({0, 0, 0}, {1, 0, 0});
    CRestriction r = Restriction(CRestriction::KindFrame, CRestriction::ModeMate);
    r.m_posOffset = SbVec3f(0, 0, 2);
    r.m_angleOffset = SbVec3f(90, 0, 0);
    SbRotation turn;
    SbVec3f shift;
    r.OffsetTransform(T, turn, shift);
    EXPECT_VEC(shift, SbVec3f(2, 0, 0));
    SbVec3f axis;
    float angle = 0;
    turn.getValue(axis, angle);
    // Degrees by pi/180: 90 degrees is a right angle (not 1.5705 radians).
    EXPECT_NEAR(angle, static_cast<float>(M_PI / 2), 1e-6f);
    EXPECT_VEC(axis, Dir(T, {1, 0, 0}));

    // Z turns first, then X: (1, 0, 0) by 90 about Z is (0, 1, 0), then by 90 about X (0, 0, 1).
    r.m_angleOffset = SbVec3f(90, 0, 90);
    r.OffsetTransform(SbMatrix::identity(), turn, shift);
    SbVec3f moved;
    turn.multVec(SbVec3f(1, 0, 0), moved);
    EXPECT_VEC(moved, SbVec3f(0, 0, 1));
}

TEST(AlignmentRestriction, RotateAboutTurnsAboutAWorldPoint) {
    SbMatrix M;
    M.setTransform(SbVec3f(3, 0, 0), SbRotation(SbVec3f(0, 1, 0), 0.5f), SbVec3f(2, 2, 2));
    const SbVec3f pivot(3, 1, 0);
    const SbVec3f local(0.5f, 0.5f, 0);
    const SbVec3f before = Point(M, local);
    CRestriction::RotateAbout(M, pivot, SbRotation(SbVec3f(0, 0, 1), static_cast<float>(M_PI / 2)));
    const SbVec3f arm = before - pivot;
    EXPECT_VEC(Point(M, local), pivot + SbVec3f(-arm[1], arm[0], arm[2]));
}

TEST(AlignmentRestriction, WorldToLocalUndoesTheParent) {
    SbMatrix parent, world;
    parent.setTransform(SbVec3f(1, 2, 3), SbRotation(SbVec3f(1, 1, 0), 0.7f), SbVec3f(1, 1, 1));
    world.setTransform(SbVec3f(-4, 0, 5), SbRotation(SbVec3f(0, 0, 1), 2.0f), SbVec3f(1, 1, 1));
    SbMatrix local, inverse;
    CRestriction::WorldToLocal(local, inverse, parent, world);
    SbMatrix back = local;
    back.multRight(parent);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(back[row][col], world[row][col], 1e-5f);
    SbMatrix one = local;
    one.multRight(inverse);
    EXPECT_NEAR(one[3][0], 0.0f, 1e-5f);
    EXPECT_NEAR(one[0][0], 1.0f, 1e-5f);
}

TEST(AlignmentRestriction, FrameLookupFailsWithIdentityWithoutPathOrDocument) {
    const CRestriction r;
    SbMatrix frame;
    frame.setTranslate(SbVec3f(1, 1, 1));
    EXPECT_EQ(r.GetEntityFrame(L"", 0, 0, frame), 0);
    EXPECT_TRUE(frame == SbMatrix::identity());
    frame.setTranslate(SbVec3f(1, 1, 1));
    EXPECT_EQ(r.GetEntityFrame(L"PATH|0|1", 4030, 3, frame), 0);  // no document open
    EXPECT_TRUE(frame == SbMatrix::identity());
}

}  // namespace
