// The variables of a test's own environment that every program it starts gets too, whatever else it
// sets for that program: the one list of leak suppressions, and the message boxes that end an
// unattended process instead of waiting (cmake/Kalevo.cmake's KALEVO_TEST_ENV sets them).
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

inline constexpr const char* kPassedOnVariables[] = {"LSAN_OPTIONS", "KALEVO_UNATTENDED"};

// Appends to `env` ("NAME=value" entries) each passed-on variable the test has and `env` does not
// name yet: a program that must wait on its boxes is started with KALEVO_UNATTENDED=0 of its own.
inline void PassOn(std::vector<std::string>& env) {
    for (const char* name : kPassedOnVariables) {
        const std::string prefix = std::string(name) + "=";
        bool named = false;
        for (const std::string& e : env) {
            named = named || e.rfind(prefix, 0) == 0;
        }
        if (const char* value = std::getenv(name); value && !named) {
            env.push_back(prefix + value);
        }
    }
}

} // namespace testsupport
