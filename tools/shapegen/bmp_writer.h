// Writes 24-bit bottom-up BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb8 {
    std::uint8_t r, g, b;
};

// `pixels` holds width x height colours, top row first. False when the file cannot be written.
bool WriteBmp24(const std::string& path, int width, int height, const std::vector<Rgb8>& pixels);
