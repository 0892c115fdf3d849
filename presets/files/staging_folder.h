// A private folder (mode 0700, made with mkdtemp) in which the files of a package are staged before
// it is written; it is removed with everything in it when the object goes, so nothing is ever
// written into the user's folders and no user file of the same name is touched.
#pragma once

#include <string>

class CStagingFolder {
public:
    CStagingFolder();
    ~CStagingFolder();
    CStagingFolder(const CStagingFolder&) = delete;
    CStagingFolder& operator=(const CStagingFolder&) = delete;

    bool IsOpen() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    // The path of a staged file; empty for a name that is not a plain file name.
    std::string PathOf(const std::string& name) const;

private:
    std::string path_;
};

// Whether a name can be a file inside a folder: not empty, not "." or "..", no separator, no NUL.
bool IsPlainFileName(const std::string& name);
