// The add-leader command without a selected note ends at once.
#include <gtest/gtest.h>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

TEST(AddLeader, WithoutASelectedNoteItEndsAtOnce) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    scene.doc()->deselectAll(TRUE);
    ASSERT_NE(scene.Start(24724), nullptr);
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);
}

}  // namespace
