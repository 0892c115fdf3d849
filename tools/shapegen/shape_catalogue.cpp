/*
 * Paints a fixed catalogue of images as floating-point light on a square canvas spanning -1..1,
 * with y pointing up. DrawShapeImage turns a name into a number and picks a drawing routine, which
 * passes a colour function to AddFunction or places glows and streaks. The drawing calls add to
 * what the canvas already holds, so layers build up and the order matters only for CutDarkToBlack,
 * which has to run after the last of them. Most shapes are signed distances turned into soft edges
 * by Fill, while bursts and stars draw their positions from a seeded Random. DrawResponseHandle
 * stands apart: it fills a plain pixel vector and measures in pixels.
 */
#include "tools/shapegen/shape_catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace {

constexpr float kPi = 3.14159265358979f;

Colour operator*(Colour c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
// Gives a at t = 0 and b at t = 1. Since t is not clamped here, a value outside 0..1 extrapolates
// past the end colours.
Colour Mix(Colour a, Colour b, float t) {
    return a * (1.0f - t) + b * t;
}

const Colour kWhite{1.0f, 1.0f, 1.0f};
const Colour kWarm{1.0f, 0.92f, 0.8f};
const Colour kCool{0.75f, 0.85f, 1.0f};

// Hue in turns (0..1), full saturation and value scaled by v.
Colour Hue(float h, float saturation = 1.0f, float v = 1.0f) {
    // Keeps only the fractional part, so a hue pushed past 1 by an offset wraps round, and floor
    // brings negative hues into range as well.
    h = h - std::floor(h);
    const float k[3] = {5.0f, 3.0f, 1.0f};
    float out[3];
    for (int i = 0; i < 3; ++i) {
        // Each channel is the same trapezoid wave, shifted by its entry in k. For h = 0, t is 5,
        // 3, 1 and f becomes 0, 1, 1, so red keeps the full v while green and blue drop to v * (1
        // - saturation).
        const float t = std::fmod(k[i] + h * 6.0f, 6.0f);
        const float f = std::clamp(std::min(t, 4.0f - t), 0.0f, 1.0f);
        out[i] = v * (1.0f - saturation * f);
    }
    return {out[0], out[1], out[2]};
}

// Coverage of a signed distance (negative inside) with an edge one pixel of a 256 canvas wide.
float Fill(float distance) {
    // A 256 canvas is 2 units wide, so one pixel is 1/128 unit. Distance 0 gives 0.5, 1/256 inside
    // gives 1 and 1/256 outside gives 0. The width is fixed in canvas units: on a 512 canvas the
    // same edge covers two pixels.
    return std::clamp(0.5f - distance * 128.0f, 0.0f, 1.0f);
}

// A small deterministic random sequence, so the images are the same on every build.
class Random {
public:
    // The shift steps in Next turn zero into zero, so the state has to start non-zero; with the
    // added constant, seed 0 starts at 12345. The multiplication spreads neighbouring small seeds
    // far apart.
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Takes the low 24 bits, which a float holds exactly, and divides by 2^24. The result can
        // be 0 but never reaches 1, so scaling it and truncating cannot yield the upper bound.
        return static_cast<float>(state_ & 0xFFFFFF) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    std::uint32_t state_;
};

using Point = std::pair<float, float>;

// Signed distance to a closed polygon (negative inside, even-odd rule).
float PolygonDistance(const std::vector<Point>& v, float x, float y) {
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last vertex, which includes the closing edge. With no vertices
    // the loop does not run and the result is a huge positive distance, so nothing gets drawn.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const auto [xi, yi] = v[i];
        const auto [xj, yj] = v[j];
        const float ex = xj - xi, ey = yj - yi;
        // Projects the point onto the edge and clamps to its two ends, so beyond a corner the
        // distance is to the corner itself. Neighbouring vertices must differ, or this divides
        // zero by zero.
        const float t = std::clamp(((x - xi) * ex + (y - yi) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        best = std::min(best, std::hypot(x - xi - ex * t, y - yi - ey * t));
        // Counts edges crossed by a ray going towards larger x. Comparing both ends with the same
        // strict test counts a shared vertex once and skips horizontal edges, which also keeps yj
        // - yi from being zero in the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

// Places the corners counter-clockwise from angle turn. The radius reaches the corners, not the
// sides, and a turn of kPi / 2 puts a corner at the top, so four sides give a diamond rather than
// an upright square.
std::vector<Point> RegularPolygon(int sides, float radius, float turn) {
    std::vector<Point> v;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        v.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return v;
}

// Alternates tips and notches at steps of pi / points. Five points give ten vertices 36 degrees
// apart, beginning with a tip at angle turn.
std::vector<Point> Star(int points, float outer, float inner, float turn) {
    std::vector<Point> v;
    for (int i = 0; i < 2 * points; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = turn + kPi * static_cast<float>(i) / static_cast<float>(points);
        v.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return v;
}

// A flat white shape from a signed distance.
void Solid(Canvas& c, const std::function<float(float, float)>& distance) {
    // Capturing by reference works because AddFunction calls the function only while it runs, so
    // the caller's lambda and any local vertex list are still alive. Two samples per axis average
    // four evaluations per pixel.
    c.AddFunction([&](float x, float y) { return kWhite * Fill(distance(x, y)); }, 2);
}

// A shape with a bright body and a soft glow around it.
void Glowing(Canvas& c, const std::function<float(float, float)>& distance, Colour body, Colour glow,
             float reach) {
    c.AddFunction(
        [&](float x, float y) {
            const float d = distance(x, y);
            // Outside the shape the halo falls to about 37% for every reach of distance; inside it
            // stays at 1, so it has no step at the edge.
            const float halo = d > 0.0f ? std::exp(-d / reach) : 1.0f;
            // The glow is weighted by what the body leaves uncovered, so the two cross-fade rather
            // than add. Exactly on the edge the result is half body and half glow.
            return body * Fill(d) + glow * (halo * (1.0f - Fill(d)));
        },
        2);
}

float Circle(float x, float y, float r) {
    return std::hypot(x, y) - r;
}

// hx and hy are the outer half sizes, rounding included: the box is shrunk by round and the
// distance then pushed out again. With 0.82 and a round of 0.25, the core is 0.57 and the flat
// sides still sit at 0.82. The hypot term measures outside the core, the min term inside it.
float Box(float x, float y, float hx, float hy, float round) {
    const float qx = std::fabs(x) - hx + round, qy = std::fabs(y) - hy + round;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}

// Signed distance to a heart whose point is at the bottom, scaled into the canvas.
float Heart(float x, float y) {
    // The formula below describes a heart with its point at the origin and its notch at (0, 1).
    // Scaling and shifting put the point at y = -0.55 / 0.9, about -0.61, on the canvas. Results
    // are divided by kScale to get back to canvas units.
    constexpr float kScale = 0.9f;
    float px = std::fabs(x) * kScale;
    const float py = y * kScale + 0.55f;
    // Above this diagonal the nearest outline is the round lobe, a circle about (0.25, 0.75) whose
    // radius is sqrt(2) / 4. Taking fabs of x lets one lobe serve both sides.
    if (px + py > 1.0f) {
        return (std::hypot(px - 0.25f, py - 0.75f) - 0.35355339f) / kScale;
    }
    // Below the diagonal the outline is either the notch at (0, 1) or the straight side px = py. m
    // is the point's projection onto that side, held at the tip for points beneath it.
    const float m = 0.5f * std::max(px + py, 0.0f);
    const float d =
        std::sqrt(std::min((px * px + (py - 1.0f) * (py - 1.0f)), (px - m) * (px - m) + (py - m) * (py - m)));
    return (px > py ? d : -d) / kScale;
}

// The absolute cosine peaks count times per turn, moving the outline between radius * (1 - depth)
// and radius; 0.95 with depth 0.6 gives 0.38 to 0.95. This is the gap along the ray from the
// centre, not the true distance, so Fill makes a sharper edge where the outline runs steeply.
float Petals(float x, float y, int count, float radius, float depth) {
    const float a = std::atan2(y, x);
    const float r =
        radius * (1.0f - depth + depth * std::fabs(std::cos(static_cast<float>(count) * a * 0.5f)));
    return std::hypot(x, y) - r;
}

// Value noise on an integer lattice, smoothly interpolated, summed over octaves (0..1).
float Lattice(int x, int y, std::uint32_t seed) {
    // Converting to unsigned first lets negative coordinates and large products wrap in a defined
    // way. The same cell and seed therefore give the same value each time, which neighbouring
    // cells need in order to agree at shared corners.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 982451653u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y, std::uint32_t seed) {
    // floor is needed rather than a plain cast: truncation would put both -0.5 and 0.5 in cell 0,
    // while floor puts -0.5 in cell -1.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - std::floor(x), fy = y - std::floor(y);
    // The easing curve is flat at 0 and 1, so brightness changes smoothly across cell borders and
    // the lattice does not show as creases.
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a * (1 - ux) + b * ux) * (1 - uy) + (c * (1 - ux) + d * ux) * uy;
}

float Fbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0.0f, amplitude = 0.5f, scale = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave doubles the frequency, halves the weight and moves to the next seed.
        // Dividing by the summed weights keeps the result within 0..1; three octaves weigh 0.5 +
        // 0.25 + 0.125 = 0.875. At least one octave is required, or the division is 0 / 0.
        sum += amplitude * Noise(x * scale, y * scale, seed + static_cast<std::uint32_t>(i));
        total += amplitude;
        amplitude *= 0.5f;
        scale *= 2.0f;
    }
    return sum / total;
}

// ----- The "Basic" set: clean white geometry with crisp anti-aliased edges.
void DrawBasic(int n, Canvas& c) {
    // Number 20 is handled by default, as is any number without a case of its own.
    switch (n) {
    case 1: // disc
        Solid(c, [](float x, float y) { return Circle(x, y, 0.9f); });
        break;
    case 2: // ring
        // The absolute value of a distance measures from the outline to either side, and
        // subtracting 0.15 thickens that line into a band from radius 0.60 to 0.90.
        Solid(c, [](float x, float y) { return std::fabs(Circle(x, y, 0.75f)) - 0.15f; });
        break;
    case 3: // square
        Solid(c, [](float x, float y) { return Box(x, y, 0.8f, 0.8f, 0.0f); });
        break;
    case 4: // rounded square
        Solid(c, [](float x, float y) { return Box(x, y, 0.82f, 0.82f, 0.25f); });
        break;
    case 5: { // diamond
        const auto v = RegularPolygon(4, 0.95f, kPi / 2);
        Solid(c, [&](float x, float y) { return PolygonDistance(v, x, y); });
        break;
    }
    case 6: { // triangle
        const auto v = RegularPolygon(3, 0.95f, kPi / 2);
        // Adding to y moves the shape down. The triangle reaches from -0.475 to 0.95 around its
        // centre, so the shift makes it -0.625 to 0.80, which sits more evenly on the canvas.
        Solid(c, [&](float x, float y) { return PolygonDistance(v, x, y + 0.15f); });
        break;
    }
    case 7: { // hexagon
        const auto v = RegularPolygon(6, 0.92f, 0.0f);
        Solid(c, [&](float x, float y) { return PolygonDistance(v, x, y); });
        break;
    }
    case 8: { // five-pointed star
        const auto v = Star(5, 0.95f, 0.4f, kPi / 2);
        Solid(c, [&](float x, float y) { return PolygonDistance(v, x, y + 0.05f); });
        break;
    }
    case 9: { // six-pointed star
        const auto v = Star(6, 0.95f, 0.55f, kPi / 2);
        Solid(c, [&](float x, float y) { return PolygonDistance(v, x, y); });
        break;
    }
    case 10: // plus
        Solid(c, [](float x, float y) {
            // The smaller of two distances is the union of the shapes, here a horizontal and a
            // vertical bar.
            return std::min(Box(x, y, 0.85f, 0.25f, 0.0f), Box(x, y, 0.25f, 0.85f, 0.0f));
        });
        break;
    case 11: { // diagonal cross
        const float k = 0.70710678f;
        Solid(c, [&](float x, float y) {
            // Rotates the point by 45 degrees. The factor 1 / sqrt(2) preserves lengths, so the
            // distances stay in canvas units and the edges keep their normal softness.
            const float u = (x + y) * k, w = (x - y) * k;
            return std::min(Box(u, w, 0.9f, 0.2f, 0.05f), Box(u, w, 0.2f, 0.9f, 0.05f));
        });
        break;
    }
    case 12: // heart
        Solid(c, [](float x, float y) { return Heart(x, y); });
        break;
    case 13: // crescent
        Solid(c, [](float x, float y) {
            // max with a negated distance cuts the second shape out of the first. The cutting
            // circle is centred at (0.35, -0.15), which leaves the thick side of the crescent at
            // the upper left.
            return std::max(Circle(x, y, 0.85f), -Circle(x - 0.35f, y + 0.15f, 0.7f));
        });
        break;
    case 14: { // octagon
        const auto v = RegularPolygon(8, 0.92f, kPi / 8);
        Solid(c, [&](float x, float y) { return PolygonDistance(v, x, y); });
        break;
    }
    case 15: // ring with a centre dot
        Solid(c, [](float x, float y) {
            return std::min(std::fabs(Circle(x, y, 0.78f)) - 0.1f, Circle(x, y, 0.3f));
        });
        break;
    case 16: // three concentric rings
        Solid(c, [](float x, float y) {
            const float r = std::hypot(x, y);
            float d = 1e9f;
            for (float ring : {0.25f, 0.55f, 0.85f}) {
                // Keeps the nearest of three bands, each 0.14 wide: the first runs from 0.18 to
                // 0.32.
                d = std::min(d, std::fabs(r - ring) - 0.07f);
            }
            return d;
        });
        break;
    case 17: { // four-pointed star
        const auto v = Star(4, 0.97f, 0.28f, kPi / 2);
        Solid(c, [&](float x, float y) { return PolygonDistance(v, x, y); });
        break;
    }
    case 18: { // pentagon
        const auto v = RegularPolygon(5, 0.93f, kPi / 2);
        Solid(c, [&](float x, float y) { return PolygonDistance(v, x, y + 0.05f); });
        break;
    }
    case 19: // five-petal flower
        Solid(c, [](float x, float y) { return std::min(Petals(x, y, 5, 0.95f, 0.6f), Circle(x, y, 0.3f)); });
        break;
    default: { // gear
        Solid(c, [](float x, float y) {
            const float a = std::atan2(y, x);
            // cos(10a) gives ten teeth per turn. Multiplying by 3 and clamping flattens the wave
            // into plateaus with short flanks, so the rim alternates between radius 0.66 and 0.90.
            const float teeth = std::clamp(std::cos(10.0f * a) * 3.0f, -1.0f, 1.0f);
            const float outer = std::hypot(x, y) - (0.78f + 0.12f * teeth);
            return std::max(outer, -Circle(x, y, 0.3f));
        });
        break;
    }
    }
}

// ----- The "BasicNew" set: soft, glowing versions with light falling off towards the edges.
void DrawBasicNew(int n, Canvas& c) {

    // Light values may go above 1 in these designs, since neither the lambdas nor the canvas limit
    // the sum. As in DrawBasic, default takes 20 and any other number without a case.
    switch (n) {
    case 1: // glowing orb
        c.AddFunction(
            [](float x, float y) {
                const float r = std::hypot(x, y);
                return kWhite * (std::exp(-r * r * 5.0f) * 0.8f + Fill(r - 0.35f) * 0.35f);
            },
            2);
        break;
    case 2: // soft ring of light
        c.AddFunction(
            [](float x, float y) {
                const float d = std::hypot(x, y) - 0.65f;
                // A bell curve across the ring: brightness is 1 at radius 0.65 and falls to 37%
                // about 0.105 away on either side.
                return kWhite * std::exp(-d * d * 90.0f);
            },
            2);
        break;
    case 3: { // glowing star
        const auto v = Star(5, 0.85f, 0.38f, kPi / 2);
        Glowing(
            c, [&](float x, float y) { return PolygonDistance(v, x, y + 0.05f); }, kWhite, kWarm * 0.8f,
            0.12f);
        break;
    }
    case 4: // lit sphere with a highlight
        c.AddFunction(
            [](float x, float y) {
                const float r2 = x * x + y * y;
                // Leaves before the square root below, whose argument would be negative outside
                // the sphere.
                if (r2 > 0.9f * 0.9f) {
                    return Colour{};
                }
                // The height of the sphere's surface above the canvas, scaled so that it is 1 at
                // the centre and 0 at the rim. The weights in the next step put the light at the
                // upper left and towards the viewer.
                const float z = std::sqrt(0.81f - r2) / 0.9f;
                const float light =
                    std::clamp(0.25f + 0.75f * (-0.45f * x + 0.55f * y + 0.7f * z), 0.0f, 1.0f);
                // The highlight is centred at (-0.3, 0.35) and ends at distance 0.35. The max
                // keeps points further out from turning bright again when squared.
                const float spot =
                    std::pow(std::max(0.0f, 1.0f - std::hypot(x + 0.3f, y - 0.35f) / 0.35f), 2.0f);
                return kWhite * (Fill(std::sqrt(r2) - 0.9f) * (0.2f + 0.8f * light) + spot * 0.6f);
            },
            2);
        break;
    case 5: // bokeh: a flat disc with a bright rim
        c.AddFunction(
            [](float x, float y) {
                const float r = std::hypot(x, y);
                const float rim = std::exp(-(r - 0.82f) * (r - 0.82f) * 400.0f);
                return kWhite * (Fill(r - 0.88f) * 0.45f + rim * 0.6f);
            },
            2);
        break;
    case 6: // four-ray sparkle
        c.AddFunction(
            [](float x, float y) {
                const float ax = std::fabs(x), ay = std::fabs(y);
                // Each ray is thin across its axis and fades linearly to nothing at the canvas
                // edge. At the centre both rays and the core add up to 3, so the sum is capped at
                // 1.2 below.
                const float rays = std::exp(-ay * 40.0f) * std::max(0.0f, 1.0f - ax) +
                                   std::exp(-ax * 40.0f) * std::max(0.0f, 1.0f - ay);
                const float core = std::exp(-(x * x + y * y) * 30.0f);
                return kWhite * std::min(1.2f, rays + core);
            },
            2);
        break;
    case 7: // rose of eight petals
        c.AddFunction(
            [](float x, float y) {
                const float d = Petals(x, y, 8, 0.92f, 0.7f);
                const float r = std::hypot(x, y);
                return Mix(kWhite, kWarm, r) * (Fill(d) * (1.0f - 0.5f * r));
            },
            2);
        break;
    case 8: { // soft triangle
        const auto v = RegularPolygon(3, 0.8f, kPi / 2);
        Glowing(
            c, [&](float x, float y) { return PolygonDistance(v, x, y + 0.12f); }, kWhite * 0.9f,
            kCool * 0.7f, 0.1f);
        break;
    }
    case 9: { // glowing hexagon outline
        const auto v = RegularPolygon(6, 0.78f, 0.0f);
        c.AddFunction(
            [&](float x, float y) {
                // Dropping the sign makes the glow fall off equally inward and outward, so only
                // the outline lights up.
                const float d = std::fabs(PolygonDistance(v, x, y));
                return kWhite * (std::exp(-d * 30.0f) + Fill(d - 0.03f) * 0.4f) * 0.8f;
            },
            2);
        break;
    }
    case 10: // double ring
        c.AddFunction(
            [](float x, float y) {
                const float r = std::hypot(x, y);
                const float a = std::exp(-(r - 0.8f) * (r - 0.8f) * 300.0f);
                const float b = std::exp(-(r - 0.45f) * (r - 0.45f) * 300.0f);
                return kWhite * a + kCool * b;
            },
            2);
        break;
    case 11: // glowing cross
        Glowing(
            c,
            [](float x, float y) {
                return std::min(Box(x, y, 0.7f, 0.12f, 0.1f), Box(x, y, 0.12f, 0.7f, 0.1f));
            },
            kWhite, kWarm * 0.7f, 0.15f);
        break;
    case 12: // sunburst of twelve rays
        c.AddFunction(
            [](float x, float y) {
                const float r = std::hypot(x, y);
                const float a = std::atan2(y, x);
                // The absolute cosine has twelve peaks per turn and the high power narrows them: 5
                // degrees off a ray's axis only about 18% is left. The last factor fades the rays
                // to zero at radius 1.
                const float rays = std::pow(std::fabs(std::cos(6.0f * a)), 12.0f) * std::max(0.0f, 1.0f - r);
                return kWhite * (rays * 0.9f + std::exp(-r * r * 20.0f));
            },
            2);
        break;
    case 13: // halo with a hot core
        c.AddFunction(
            [](float x, float y) {
                const float r = std::hypot(x, y);
                return kWhite * std::exp(-r * r * 60.0f) +
                       Colour{1.0f, 0.85f, 0.6f} * (0.5f * std::exp(-(r - 0.55f) * (r - 0.55f) * 40.0f));
            },
            2);
        break;
    case 14: // snowflake
        c.AddFunction(
            [](float x, float y) {
                float best = 1e9f;
                for (int k = 0; k < 6; ++k) {
                    const float a = kPi * static_cast<float>(k) / 3.0f;
                    // Turns the point into the arm's own frame, where u runs along the arm and w
                    // across it. The box below then covers u from 0 to 0.9, starting at the
                    // snowflake's centre.
                    const float u = x * std::cos(a) + y * std::sin(a), w = -x * std::sin(a) + y * std::cos(a);
                    best = std::min(best, Box(u - 0.45f, w, 0.45f, 0.04f, 0.02f));
                    // Two side branches on every arm.
                    for (float at : {0.45f, 0.7f}) {
                        // Folding w onto its positive side makes one box serve as both mirrored
                        // branches.
                        const float bu = u - at, bw = std::fabs(w);
                        const float s = 0.70710678f;
                        // Rotates by a further 45 degrees so the branch slants outwards. It spans
                        // -0.02 to 0.22 from its root, and the small overlap joins it to the arm
                        // without a gap.
                        best = std::min(best, Box((bu + bw) * s - 0.1f, (bw - bu) * s, 0.12f, 0.03f, 0.02f));
                    }
                }
                return kWhite * Fill(best) +
                       Colour{0.6f, 0.8f, 1.0f} *
                           (0.3f * std::exp(-std::max(best, 0.0f) * 25.0f) * (1.0f - Fill(best)));
            },
            2);
        break;
    case 15: { // teardrop
        // The triangle's lower corners are about 0.54 from the circle's centre at (0, -0.25),
        // inside its radius of 0.55, so the base is hidden and only the tip sticks out.
        const std::vector<Point> tip = {{0.0f, 0.92f}, {-0.5f, -0.05f}, {0.5f, -0.05f}};
        Glowing(
            c,
            [&](float x, float y) {
                return std::min(Circle(x, y + 0.25f, 0.55f), PolygonDistance(tip, x, y));
            },
            kWhite, kCool * 0.6f, 0.1f);
        break;
    }
    case 16: { // soft diamond
        const auto v = RegularPolygon(4, 0.85f, kPi / 2);
        c.AddFunction(
            [&](float x, float y) {
                const float d = PolygonDistance(v, x, y);
                // Both branches meet at 0.5 on the edge, so there is no visible step. Inside,
                // brightness reaches 1 at a depth of 0.25; outside it decays exponentially.
                return kWhite *
                       (d < 0.0f ? 0.5f + 0.5f * std::min(1.0f, -d * 4.0f) : std::exp(-d * 20.0f) * 0.5f);
            },
            2);
        break;
    }
    case 17: // six-petal flower with a gold centre
        c.AddFunction(
            [](float x, float y) {
                const float petals = Fill(Petals(x, y, 6, 0.92f, 0.55f));
                const float centre = Fill(Circle(x, y, 0.22f));
                // centre chooses the colour and the max chooses the coverage, so the gold disc
                // replaces the petals' white instead of adding to it.
                return Mix(kWhite * 0.9f, Colour{1.0f, 0.8f, 0.3f}, centre) * std::max(petals, centre);
            },
            2);
        break;
    case 18: // soft heart
        // Scaling the input by 1.1 shrinks the heart to leave room for the glow. The distances
        // grow by the same factor, so the halo fades slightly faster than its reach of 0.08
        // suggests.
        Glowing(
            c, [](float x, float y) { return Heart(x * 1.1f, y * 1.1f); }, kWhite,
            Colour{1.0f, 0.7f, 0.75f} * 0.7f, 0.08f);
        break;
    case 19: // spiral galaxy
        c.AddFunction(
            [](float x, float y) {
                const float r = std::hypot(x, y);
                const float a = std::atan2(y, x);
                // The factor 2 on the angle makes two arms, and subtracting 7r turns them by 3.5
                // radians per unit of radius. Cubing darkens the gaps and thins the arms.
                const float arms = std::pow(0.5f + 0.5f * std::cos(2.0f * a - 7.0f * r), 3.0f);
                return kWhite * (arms * std::max(0.0f, 1.0f - r) * 0.9f + std::exp(-r * r * 25.0f));
            },
            2);
        break;
    default: // radial gradient ring
        c.AddFunction(
            [](float x, float y) {
                const float r = std::hypot(x, y);
                // Brightness rises with the square of the radius, so it is 0 at the centre and
                // 0.25 at half the rim radius, then stops at the rim.
                return r < 0.92f ? kWhite * std::pow(r / 0.92f, 2.0f) * Fill(r - 0.92f) : Colour{};
            },
            2);
        break;
    }
}

// ----- Fireworks: bursts of sparks, each design seeded by its number and coloured by its name.
// Some numbers are backgrounds in the built-in presets; they are soft textures instead.
void DrawBurst(int n, Canvas& c) {
    // Everything random in a design comes from this one sequence. Adding, removing or moving a
    // draw changes whatever is drawn after it, so even a small edit can alter the whole picture.
    Random random(static_cast<std::uint32_t>(n));
    // Steps of 0.137 turns give neighbouring numbers clearly different hues: 2 gets 0.274 and 4
    // gets 0.548.
    const float hue = std::fmod(static_cast<float>(n) * 0.137f, 1.0f);
    const Colour main = Hue(hue, 0.75f);
    const Colour second = Hue(hue + 0.12f, 0.6f);
    const int style = n % 5;
    // Next stays below 1, so this gives 14 to 31 rays.
    const int rays = 14 + static_cast<int>(random.Next() * 18.0f);
    // Hot white core.
    c.AddGlow(0.0f, 0.0f, 0.12f, kWhite * 0.9f);
    for (int i = 0; i < rays; ++i) {
        // The jitter is at most a fifth of the spacing either way, so neighbouring rays stay at
        // least 0.6 of a step apart and keep their order.
        const float a =
            2.0f * kPi * (static_cast<float>(i) + random.Range(-0.2f, 0.2f)) / static_cast<float>(rays);
        // Drawn before the switch, and the styles draw nothing themselves, so each ray uses three
        // or fewer numbers in the same way whatever the style.
        const float reach = random.Range(0.7f, 0.92f);
        const float ca = std::cos(a), sa = std::sin(a);
        switch (style) {
        case 0: // chrysanthemum: fine trails ending in a spark
            c.AddStreak(ca * 0.1f, sa * 0.1f, ca * reach, sa * reach, 0.012f, kWhite * 0.5f, main * 0.8f);
            c.AddGlow(ca * reach, sa * reach, 0.035f, Mix(main, kWhite, 0.4f));
            break;
        case 1: // peony: chains of dots growing dimmer outwards
            for (int k = 1; k <= 6; ++k) {
                const float r = reach * static_cast<float>(k) / 6.0f;
                // From k = 1 to 6 the dots widen from 0.024 to 0.054 while their strength falls
                // from 0.82 to 0.42.
                c.AddGlow(ca * r, sa * r, 0.018f + 0.006f * static_cast<float>(k),
                          Mix(kWhite, main, static_cast<float>(k) / 6.0f) *
                              (0.9f - 0.08f * static_cast<float>(k)));
            }
            break;
        case 2: { // willow: trails that droop under gravity
            float px = 0.0f, py = 0.0f;
            for (int k = 1; k <= 8; ++k) {
                const float t = static_cast<float>(k) / 8.0f;
                // The sideways part grows with t and the drop with its square, which traces a
                // falling curve. A level ray with reach 0.8 ends at (0.8, -0.35). Eight straight
                // streaks approximate it, each starting where the previous one ended.
                const float x = ca * reach * t, y = sa * reach * t - 0.35f * t * t;
                c.AddStreak(px, py, x, y, 0.01f, Mix(kWhite, second, t) * (1.0f - t * 0.5f),
                            Mix(kWhite, second, t) * (1.0f - t * 0.6f));
                px = x;
                py = y;
            }
            break;
        }
        case 3: // ring burst: sparks on two rings
            c.AddGlow(ca * 0.8f, sa * 0.8f, 0.04f, main);
            c.AddGlow(ca * 0.45f, sa * 0.45f, 0.03f, second * 0.9f);
            break;
        default: // crossette: rays that split in two at their end
            c.AddStreak(0.0f, 0.0f, ca * reach * 0.6f, sa * reach * 0.6f, 0.014f, kWhite * 0.7f, main);
            for (float turn : {-0.35f, 0.35f}) {
                const float b = a + turn;
                // Both branches start at 60% of the reach and turn about 20 degrees to either
                // side. The farthest tip is at most 0.92 * 0.6 + 0.3, about 0.85, so it stays on
                // the canvas.
                c.AddStreak(ca * reach * 0.6f, sa * reach * 0.6f, ca * reach * 0.6f + std::cos(b) * 0.3f,
                            sa * reach * 0.6f + std::sin(b) * 0.3f, 0.01f, main, second * 0.6f);
            }
            break;
        }
    }
    // Stray glitter.
    for (int i = 0; i < 40; ++i) {
        // The radius is drawn evenly rather than by area, so the glitter is denser near the
        // middle.
        const float a = random.Range(0.0f, 2.0f * kPi), r = random.Range(0.15f, 0.9f);
        c.AddGlow(r * std::cos(a), r * std::sin(a), 0.01f,
                  Mix(main, kWhite, random.Next()) * random.Range(0.3f, 0.9f));
    }
}

void DrawSoftBackground(int n, Canvas& c) {
    const auto seed = static_cast<std::uint32_t>(n);
    // The number picks both the texture and the seed. Of the numbers listed in IsBackgroundNumber,
    // 24 and 42 give the nebula, 20 the aurora, 40 and 46 the plasma and 51 the radial glow; pairs
    // that share a texture differ through their seeds.
    switch (n % 6) {
    case 0: // nebula: coloured clouds with stars
        c.AddFunction(
            [seed](float x, float y) {
                const float a = Fbm(x * 2.0f + 3.0f, y * 2.0f, seed, 5);
                // The first field uses seeds up to seed + 4, so starting at seed + 7 keeps the two
                // cloud layers independent.
                const float b = Fbm(x * 3.0f, y * 3.0f + 5.0f, seed + 7, 4);
                return Colour{0.35f * a * a + 0.1f, 0.1f * b, 0.55f * a * b + 0.12f * b} * 1.4f;
            },
            1);
        break;
    case 1: // night sky: a deep gradient with a horizon glow
        c.AddFunction(
            [](float x, float y) {
                const float t = (y + 1.0f) * 0.5f;
                // t is 0 at the bottom and 1 at the top. The square root makes the colour change
                // fastest just above the horizon. Samples lie inside the canvas, so t is not
                // negative.
                return Mix(Colour{0.35f, 0.18f, 0.3f}, Colour{0.02f, 0.04f, 0.15f}, std::sqrt(t)) +
                       Colour{0.2f, 0.12f, 0.05f} * std::exp(-(y + 1.0f) * 4.0f) * (1.0f - 0.3f * x * x);
            },
            1);
        break;
    case 2: // aurora: soft wavy bands
        c.AddFunction(
            [seed](float x, float y) {
                // Measures the height above a wavy centre line. Noise added to the sine's phase
                // makes the wave irregular from left to right.
                const float wave = y - 0.3f * std::sin(x * 3.0f + Fbm(x, 0.5f, seed, 3) * 4.0f);
                const float band =
                    std::exp(-wave * wave * 6.0f) * (0.6f + 0.4f * Fbm(x * 6.0f, y * 1.5f, seed + 3, 3));
                return Colour{0.05f, 0.05f, 0.12f} + Colour{0.1f, 0.8f, 0.5f} * band * 0.8f +
                       Colour{0.4f, 0.2f, 0.6f} * band * band * 0.3f;
            },
            1);
        break;
    case 3: // radial glow from the centre
        c.AddFunction(
            [](float x, float y) {
                const float r = std::hypot(x, y);
                // The blend reaches its dark end at r = 1.25, and the corners lie at about 1.41,
                // so without the min they would extrapolate beyond it.
                return Mix(Colour{0.45f, 0.3f, 0.65f}, Colour{0.03f, 0.02f, 0.08f}, std::min(1.0f, r * 0.8f));
            },
            1);
        break;
    case 4: // marbled plasma
        c.AddFunction(
            [seed](float x, float y) {
                // Shifting x by noise before the sine bends what would be straight vertical
                // stripes into marbling; the scaling then maps -1..1 to 0..1 for Mix.
                const float v = std::sin((x + Fbm(x * 2.0f, y * 2.0f, seed, 4) * 2.5f) * 5.0f) * 0.5f + 0.5f;
                return Mix(Colour{0.05f, 0.1f, 0.25f}, Colour{0.2f, 0.45f, 0.6f}, v);
            },
            1);
        break;
    default: // kWarm dusk gradient across
        c.AddFunction(
            [seed](float x, float y) {
                const float t = (x + 1.0f) * 0.5f;
                const float grain = 0.9f + 0.1f * Fbm(x * 8.0f, y * 8.0f, seed, 2);
                return Mix(Colour{0.5f, 0.15f, 0.1f}, Colour{0.1f, 0.05f, 0.3f}, t) * grain;
            },
            1);
        break;
    }
    // A sprinkling of faint stars over every background.
    Random random(seed + 99);
    for (int i = 0; i < 60; ++i) {
        c.AddGlow(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 0.006f,
                  kWhite * random.Range(0.2f, 0.7f));
    }
}

// The fireworks numbers that built-in presets show as backgrounds.
bool IsBackgroundNumber(int n) {
    // These numbers have to appear in kFireworks too, as they do now, for ShapeImageNames to list
    // them.
    for (int b : {20, 24, 40, 42, 46, 51}) {
        if (n == b) {
            return true;
        }
    }
    return false;
}

// Each number serves as the file suffix, the random seed and the choice of style, so renumbering
// an entry gives a different picture and not just a different name.
const int kFireworks[] = {2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 21, 22, 24, 26, 28,
                          30, 32, 34, 36, 38, 40, 42, 44, 46, 47, 48, 50, 51, 52};

std::string Numbered(const char* stem, int n) {
    char name[32];
    // Pads to two digits, so 2 becomes 02. DrawShapeImage reads the number back with %d, which is
    // decimal even with a leading zero, so 08 returns as 8.
    std::snprintf(name, sizeof name, "%s%02d.bmp", stem, n);
    return name;
}

} // namespace

Canvas::Canvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size * size)) {}

void Canvas::AddFunction(const std::function<Colour(float x, float y)>& f, int samples) {
    // The canvas is 2 units wide whatever its size, so the drawings scale with the resolution.
    const float pixel = 2.0f / static_cast<float>(size_);
    const float weight = 1.0f / static_cast<float>(samples * samples);
    for (int py = 0; py < size_; ++py) {
        for (int px = 0; px < size_; ++px) {
            Colour sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit at the centres of an even grid inside the pixel. With size 256
                    // and two samples per axis, the first x is -1 + 0.25 / 128, about -0.998.
                    const float x = -1.0f + (static_cast<float>(px) +
                                             (static_cast<float>(sx) + 0.5f) / static_cast<float>(samples)) *
                                                pixel;
                    // Row 0 is the top of the image, so y starts near 1 and decreases as rows go
                    // down.
                    const float y = 1.0f - (static_cast<float>(py) +
                                            (static_cast<float>(sy) + 0.5f) / static_cast<float>(samples)) *
                                               pixel;
                    sum = sum + f(x, y);
                }
            }
            At(px, py) = At(px, py) + sum * weight;
        }
    }
}

void Canvas::AddGlow(float cx, float cy, float sigma, Colour colour) {
    const float pixel = 2.0f / static_cast<float>(size_);
    // At 3.5 sigma the glow has fallen to about 0.2% of its strength, so stopping there leaves no
    // visible edge and avoids visiting the whole canvas.
    const float reach = sigma * 3.5f;
    const int x0 = std::max(0, static_cast<int>((cx - reach + 1.0f) / pixel));
    const int x1 = std::min(size_ - 1, static_cast<int>((cx + reach + 1.0f) / pixel));
    // y is flipped, so the upper end of the glow gives the first row. The limits clip to the
    // canvas; a glow entirely beyond it leaves an empty range and draws nothing.
    const int y0 = std::max(0, static_cast<int>((1.0f - cy - reach) / pixel));
    const int y1 = std::min(size_ - 1, static_cast<int>((1.0f - cy + reach) / pixel));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            const float x = -1.0f + (static_cast<float>(px) + 0.5f) * pixel;
            const float y = 1.0f - (static_cast<float>(py) + 0.5f) * pixel;
            const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            At(px, py) = At(px, py) + colour * std::exp(-d2 / (2.0f * sigma * sigma));
        }
    }
}

void Canvas::AddStreak(float x0, float y0, float x1, float y1, float sigma, Colour from, Colour to) {
    const float pixel = 2.0f / static_cast<float>(size_);
    const float reach = sigma * 3.5f;
    const int px0 = std::max(0, static_cast<int>((std::min(x0, x1) - reach + 1.0f) / pixel));
    const int px1 = std::min(size_ - 1, static_cast<int>((std::max(x0, x1) + reach + 1.0f) / pixel));
    const int py0 = std::max(0, static_cast<int>((1.0f - std::max(y0, y1) - reach) / pixel));
    const int py1 = std::min(size_ - 1, static_cast<int>((1.0f - std::min(y0, y1) + reach) / pixel));
    const float ex = x1 - x0, ey = y1 - y0;
    // Keeps a streak whose ends coincide from dividing by zero. t is then 0 and the streak becomes
    // a round glow in the from colour.
    const float length2 = std::max(ex * ex + ey * ey, 1e-9f);
    for (int py = py0; py <= py1; ++py) {
        for (int px = px0; px <= px1; ++px) {
            const float x = -1.0f + (static_cast<float>(px) + 0.5f) * pixel;
            const float y = 1.0f - (static_cast<float>(py) + 0.5f) * pixel;
            // Finds the nearest point on the segment. The clamp gives the streak rounded ends, and
            // the same t blends the colour along its length.
            const float t = std::clamp(((x - x0) * ex + (y - y0) * ey) / length2, 0.0f, 1.0f);
            const float dx = x - x0 - ex * t, dy = y - y0 - ey * t;
            const float glow = std::exp(-(dx * dx + dy * dy) / (2.0f * sigma * sigma));
            At(px, py) = At(px, py) + Mix(from, to, t) * glow;
        }
    }
}

void Canvas::CutDarkToBlack(float cut) {
    for (Colour& c : pixels_) {
        const float peak = std::max({c.r, c.g, c.b});
        if (peak <= cut) {
            c = Colour{};
            continue;
        }
        // One factor for all channels keeps the hue. With a cut of 0.08, a peak of 0.54 becomes
        // 0.46 / 0.92 = 0.5, a peak just above the cut lands near 0, and peaks of 1 or more stay
        // as they are. The condition avoids a division by zero when the cut is 1.
        const float scale = std::min(peak, 1.0f) > cut
                                ? (std::min(peak, 1.0f) - cut) / (1.0f - cut) / std::min(peak, 1.0f)
                                : 0.0f;
        c = c * scale;
    }
}

Canvas Canvas::Halved() const {
    // Averages 2 x 2 blocks into a new canvas. An odd size rounds down, so size 5 gives 2 and the
    // last row and column are left out.
    Canvas out(size_ / 2);
    for (int y = 0; y < out.size_; ++y) {
        for (int x = 0; x < out.size_; ++x) {
            out.At(x, y) =
                (At(2 * x, 2 * y) + At(2 * x + 1, 2 * y) + At(2 * x, 2 * y + 1) + At(2 * x + 1, 2 * y + 1)) *
                0.25f;
        }
    }
    return out;
}

std::vector<std::string> ShapeImageNames() {
    std::vector<std::string> names;
    for (int n : kFireworks) {
        names.push_back(Numbered("A-FireWorks", n));
    }
    for (int n = 1; n <= 20; ++n) {
        names.push_back(Numbered("Basic", n));
    }
    for (int n = 1; n <= 20; ++n) {
        names.push_back(Numbered("BasicNew", n));
    }
    names.emplace_back("51w-b.bmp");
    names.emplace_back("51b-w-b.bmp");
    return names;
}

bool DrawShapeImage(const std::string& name, Canvas& canvas) {
    int n = 0;
    if (name == "51w-b.bmp") {
        // Filled outlines run u from 0 at the centre to 1 at the rim: white to black across.
        canvas.AddFunction(
            [](float x, float) {
                const float u = (x + 1.0f) * 0.5f;
                return kWhite * (1.0f - u * u);
            },
            2);
        // Returns before the cut at the end, which would turn the dark end of the gradient black
        // too early. The ring gradient below does the same.
        return true;
    }
    if (name == "51b-w-b.bmp") {
        // Ring outlines run u from the inner edge (0) to the outer (1): black, white, black.
        canvas.AddFunction(
            [](float x, float) {
                const float u = (x + 1.0f) * 0.5f;
                // The squared sine is 0 at both edges, 0.5 a quarter of the way in and 1 in the
                // middle, and it is flat at all three extremes.
                return kWhite * std::pow(std::sin(kPi * u), 2.0f);
            },
            2);
        return true;
    }
    if (std::sscanf(name.c_str(), "A-FireWorks%d.bmp", &n) == 1) {
        if (IsBackgroundNumber(n)) {
            // Backgrounds skip the cut as well, since much of their colour is dark and would be
            // lost.
            DrawSoftBackground(n, canvas);
            return true;
        }
        DrawBurst(n, canvas);
    } else if (std::sscanf(name.c_str(), "BasicNew%d.bmp", &n) == 1) {
        DrawBasicNew(n, canvas);
    } else if (std::sscanf(name.c_str(), "Basic%d.bmp", &n) == 1) {
        // A BasicNew name cannot match here, because %d does not accept the letter N.
        DrawBasic(n, canvas);
    } else {
        // An unknown name leaves the canvas untouched.
        return false;
    }
    // Shapes are drawn opaque with black keyed out: the faint tail of a glow would show as a dark
    // square around the shape, so light below the cut becomes black and the rest is stretched to
    // meet it smoothly.
    canvas.CutDarkToBlack(0.08f);
    return true;
}

void DrawResponseHandle(std::vector<Colour>& pixels, int width, int height) {
    // Replaces whatever the vector held. Pixels are stored row by row from the top.
    pixels.assign(static_cast<std::size_t>(width * height), Colour{});
    const float hw = static_cast<float>(width) * 0.5f, hh = static_cast<float>(height) * 0.5f;
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // In pixels from the centre: a rounded bar lit from above, with three grip lines.
            const float x = static_cast<float>(px) + 0.5f - hw, y = static_cast<float>(py) + 0.5f - hh;
            // Leaves a margin of 2 pixels at the sides and 6 above and below. Distances are in
            // pixels, so the coverage needs no factor like the 128 in Fill.
            const float d = Box(x, y, hw - 2.0f, hh - 6.0f, 6.0f);
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            // Runs from about 0.95 at the top row to 0.15 at the bottom.
            const float light = 0.55f + 0.4f * (-y / hh);
            Colour c = Colour{0.55f, 0.7f, 0.95f} * (light * cover);
            for (float gx : {-6.0f, 0.0f, 6.0f}) {
                const float g = std::clamp(1.5f - std::fabs(x - gx), 0.0f, 1.0f) *
                                (std::fabs(y) < hh - 10.0f ? 1.0f : 0.0f);
                c = Mix(c, Colour{0.15f, 0.2f, 0.35f}, g * cover);
            }
            // Brightest half a pixel inside the outline and zero one pixel to either side of that,
            // which gives a thin rim that is added on top of the bar.
            const float edge = std::clamp(1.0f - std::fabs(d + 0.5f), 0.0f, 1.0f);
            c = c + Colour{0.9f, 0.95f, 1.0f} * (edge * 0.6f);
            pixels[static_cast<std::size_t>(py * width + px)] = c;
        }
    }
}
