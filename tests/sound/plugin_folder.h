// A temporary program folder holding copies of chosen plug-ins under chosen names; the scan sees only
// this folder while the object lives.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/dynlib.h"
#include "tests/support/temp_folder.h"

class PluginFolder {
public:
    PluginFolder();
    ~PluginFolder();
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    // Copies fake plug-in `fake` ("full", "badsig", ...) as `name`; returns its absolute path.
    std::string AddFake(const std::string& fake, const std::string& name);
    // Copies a file (a real plug-in, any library) as `name`.
    std::string AddFile(const std::string& source, const std::string& name);
    const std::string& Path() const { return path_; }

private:
    testsupport::TempFolder folder_; // removed after the program folder is given back
    std::string path_;
};

// A fake plug-in held open by the test, so its call log outlives the host's loads and unloads.
class FakeControl {
public:
    explicit FakeControl(const std::string& path);
    // Clears the log; the listed exports (";IAudioIn_create;") answer 0 from now on.
    void Script(const char* failing = "");
    std::string Log() const;

private:
    plat::DynamicLibrary library_;
};

// Counts the calls of `op` in a fake's log ("IAudioOut_stop").
int CountCalls(const std::string& log, const std::string& op);
// The program folder of the build (our own plug-ins).
std::string AppFolder();
