/*
 * Gives a sound test a program folder of its own and reads back what fake plug-ins were asked to
 * do. The constructor points the program folder at a temporary one and the destructor takes that
 * back. FakeControl loads a library and looks up its script and log exports by name at each call;
 * CountCalls then searches that log.
 */
#include "tests/sound/plugin_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/paths.h"

// path_ is read from folder_, so folder_ must stay declared first.
PluginFolder::PluginFolder() : path_(folder_.Path().string()) {
    EXPECT_FALSE(path_.empty());
    plat::OverrideProgramFolder(path_);
}

PluginFolder::~PluginFolder() {
    plat::OverrideProgramFolder("");
}

std::string PluginFolder::AddFile(const std::string& source, const std::string& name) {
    std::string target = plat::JoinPath(path_, name);
    std::error_code ec;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << source << ": " << ec.message();
    return target;
}

std::string PluginFolder::AddFake(const std::string& fake, const std::string& name) {
    return AddFile(std::string(KALEVO_FAKE_PLUGIN_DIR) + "/fake-" + fake + ".so", name);
}

FakeControl::FakeControl(const std::string& path) {
    EXPECT_TRUE(library_.Load(path)) << path;
}

void FakeControl::Script(const char* failing) {
    auto script = reinterpret_cast<void (*)(const char*)>(library_.Symbol("FakePlugin_Script"));
    ASSERT_NE(script, nullptr);
    script(failing);
}

std::string FakeControl::Log() const {
    auto log = reinterpret_cast<const char* (*)()>(library_.Symbol("FakePlugin_Log"));
    return log ? log() : "";
}

int CountCalls(const std::string& log, const std::string& op) {
    int count = 0;
    for (size_t at = log.find(op); at != std::string::npos; at = log.find(op, at + 1)) {
        // Only a whole entry counts: "IAudioOut_create" scores 0 in "IAudioOut_createObject(0);"
        // because 'O' follows it, while "IAudioOut_createObject(0)" scores 1 because ';' does.
        bool whole =
            (at == 0 || log[at - 1] == ';') &&
            (at + op.size() < log.size() && (log[at + op.size()] == ';' || log[at + op.size()] == '('));
        count += whole ? 1 : 0;
    }
    return count;
}

std::string AppFolder() {
    const char* dir = std::getenv("KALEVO_APP_DIR");
    return dir ? dir : "";
}
