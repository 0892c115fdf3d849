// The built-in shape images and backgrounds, each drawn by a small procedure on a square canvas of
// floating-point colour. Black is the transparent colour of every shape image, so shapes are drawn
// as light on black.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Colour {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

// A square picture in normalised coordinates: x from -1 (left) to 1 (right), y from -1 (bottom) to
// 1 (top), whatever its size in pixels.
class Canvas {
public:
    explicit Canvas(int size);
    int Size() const { return size_; }
    Colour& At(int x, int y) { return pixels_[static_cast<std::size_t>(y * size_ + x)]; }
    const Colour& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * size_ + x)]; }

    // Adds f at every pixel, averaged over `samples` x `samples` points inside it (edges come out
    // anti-aliased).
    void AddFunction(const std::function<Colour(float x, float y)>& f, int samples);
    // Adds a soft dot: colour x exp(-d^2 / (2 sigma^2)), drawn only where it shows.
    void AddGlow(float cx, float cy, float sigma, Colour colour);
    // Adds a soft line: the glow of its nearest point along the segment.
    void AddStreak(float x0, float y0, float x1, float y1, float sigma, Colour from, Colour to);

    // Colours whose brightest channel is at most `cut` become black; the others are rescaled so the
    // brightness still rises smoothly from black.
    void CutDarkToBlack(float cut);
    // The picture halved in both directions by averaging 2 x 2 pixels.
    Canvas Halved() const;

private:
    int size_;
    std::vector<Colour> pixels_;
};

// Every image of the shape packages: the 49 common names, the 20 "BasicNew" names and the two outline
// fills.
std::vector<std::string> ShapeImageNames();
// Draws the named image; false for a name that is not in the catalogue.
bool DrawShapeImage(const std::string& name, Canvas& canvas);
// The 64 x 32 handle of the response range: a rounded, lit button with a grip.
void DrawResponseHandle(std::vector<Colour>& pixels, int width, int height);
