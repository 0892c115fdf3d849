// The capture of the player bar: the picture of the visual effect stands frozen in the view, with a
// shutter sound, while a save dialog asks where its 32-bit BMP file goes; then the live preset's
// effects come back with a cross-fade. The UIMainFrame members are in capture.cpp.
#pragma once

#include <ctime>
#include <memory>
#include <string>

class YImage;

// The picture of the last capture; a new grab replaces it (null when that grab failed).
extern std::unique_ptr<YImage> CaptureImage;

// The name proposed for a capture taken at `local`: YYMMDDhhmmss.bmp.
std::string CaptureFileName(const std::tm& local);

// Where the save dialog starts: "Veltanix" in the user's documents folder, else the program's
// "Capture" folder.
std::string CaptureStartFolder();
