// Linked into every test program: the environment a test starts with is the one the next test finds.
// A variable a test sets and leaves (a HOME of a removed temporary folder, an audio driver writing to
// a file) changes what every later test of its program reads, so the order of the tests would decide
// their results. A test that leaves the environment changed fails, naming each variable, and the
// environment is put back exactly: variables added are removed, changed and removed ones restored.
// Tests change variables through testsupport::ScopedEnvironment, which gives them back itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "tests/support/state_restorer.h"

namespace {

using Variables = std::map<std::string, std::string>;

Variables CurrentEnvironment() {
    Variables vars;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const auto eq = text.find('=');
        if (eq != std::string::npos) {
            vars.emplace(text.substr(0, eq), text.substr(eq + 1));
        }
    }
    return vars;
}

// What `now` differs in from `then`, one variable a line; empty when nothing does.
std::string Differences(const Variables& then, const Variables& now) {
    std::string out;
    for (const auto& [name, value] : now) {
        const auto old = then.find(name);
        if (old == then.end()) {
            out += "  " + name + " added (\"" + value + "\")\n";
        } else if (old->second != value) {
            out += "  " + name + " changed from \"" + old->second + "\" to \"" + value + "\"\n";
        }
    }
    for (const auto& [name, value] : then) {
        if (!now.count(name)) {
            out += "  " + name + " removed (was \"" + value + "\")\n";
        }
    }
    return out;
}

void Restore(const Variables& then, const Variables& now) {
    for (const auto& [name, value] : now) {
        if (!then.count(name)) {
            ::unsetenv(name.c_str());
        }
    }
    for (const auto& [name, value] : then) {
        const auto current = now.find(name);
        if (current == now.end() || current->second != value) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
}

void Check(const Variables& then, const std::string& who) {
    const Variables now = CurrentEnvironment();
    const std::string changes = Differences(then, now);
    if (changes.empty()) {
        return;
    }
    ADD_FAILURE() << who << " left the environment changed (restored now):\n" << changes;
    Restore(then, now);
}

const bool kRegistered = testsupport::StateRestorer<Variables, CurrentEnvironment, Check>::Register();

} // namespace
