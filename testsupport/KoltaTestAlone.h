#pragma once

// A test of what a process does from its start (a registration made once, a setting read once)
// cannot see it when other tests of its program ran first: it runs again, alone, in a process of
// its own.

#include <gtest/gtest.h>

#include <string>

namespace koltatest {

// True in a process that RunAlone started.
bool RunningAlone();

// Runs this test program again with only the tests the filter names (gtest's --gtest_filter) and
// the same environment, its output going to this one's, and waits for it: its exit status, -1
// when it could not start or did not exit. In a process it started itself it runs nothing and
// gives -1, so that a test that cannot find the start it needs never starts another.
int RunAlone(const std::string& filter);

// True when this process runs no other test (as each test runs under ctest): the test starts
// from the process's start.
inline bool OnlyTestOfProcess() {
    return ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;
}

// RunAlone with only the test that is running.
inline int RunThisTestAlone() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? RunAlone(std::string(test->test_suite_name()) + "." + test->name()) : -1;
}

}  // namespace koltatest
