// The frame of the restorers compiled into the test programs: a listener that notes a piece of the
// process's state when each suite and each test starts, and hands it back with the name of the suite
// or test when that ends, to fail and put back what was left changed. A suite's own set-up may change
// the state for all its tests; its tear-down then gives it back.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

template <typename State, State (*Note)(), void (*Check)(const State& then, const std::string& who)>
class StateRestorer : public ::testing::EmptyTestEventListener {
public:
    // Appends one to the program's listeners, which own it; call once, at static initialisation.
    static bool Register() {
        ::testing::UnitTest::GetInstance()->listeners().Append(new StateRestorer);
        return true;
    }

private:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { suite_ = Note(); }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override { Check(suite_, suite.name()); }
    void OnTestStart(const ::testing::TestInfo&) override { test_ = Note(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        Check(test_, std::string(info.test_suite_name()) + "." + info.name());
    }

    State suite_{};
    State test_{};
};

} // namespace testsupport
