// Whole entries of a package and whole image files from disk, each with a size cap, so that a
// damaged directory or a named FIFO, device or huge file never makes the reader block or hoard.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/image/image_bytes.h"

class CInFiArchive;

// Larger entries and files than this are never read: no preset entry or image comes close.
constexpr std::size_t kPackageEntryCap = 64u << 20;
constexpr std::size_t kImageFileCap = 32u << 20;

// The entry's bytes; empty when it is missing, empty, above the cap or cannot be read.
std::vector<unsigned char> ReadPackageEntry(CInFiArchive& package, const std::string& name);
// The bytes as an image file in memory; null for none.
std::unique_ptr<ImageBytes> ToImageBytes(const std::vector<unsigned char>& bytes);
// A regular picture file of at most kImageFileCap bytes; null for anything else, and `why`, when
// given, then says what is at the path, for a log line ("not on disk", "on disk but too large", ...).
std::unique_ptr<ImageBytes> ReadRegularFile(const std::string& path, std::string* why = nullptr);
