// A program folder made for one test: the built program's plug-ins and analysis packages, a small
// generated skin package and a settings file, so a start-up finds everything it reads.
#pragma once

#include <string>

struct AppFolderParts {
    bool imagePackage = true;
    bool configIni = true;
    // The built layout and preset package; without it the start-up goes on with empty stores.
    bool configPackage = true;
    bool program = false; // a hard link (or copy) of the built player, for tests that run it
    // The CD reader plug-in; a folder without it reads no CD tracks, as where its CD library is missing.
    bool cdReader = true;
    // "config.ini": the shipped one when empty.
    std::string configText;
};

class AppFolder {
public:
    explicit AppFolder(const AppFolderParts& parts = {});
    ~AppFolder();
    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Data(const char* name) const { return path_ + "/Kalevo/dat/" + name; }
    std::string Program() const { return path_ + "/kalevo"; }

private:
    std::string path_;
};

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
