// Outlines: a shape whose radius follows a wave of samples round its centre, drawn as a ring, a
// filled disc or a line.
#include <algorithm>
#include <cmath>

#include "core/d3d/dx_resources.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_host.h"
#include "engine/effects/visual_effect.h"
#include "presets/record/preset_options.h"

namespace {

// (n - 1) / 3590: the sample step per tenth of a degree once round.
constexpr float kStepPerTenth = 0.00027855154f;
constexpr double kOutlineTolerance = 100.0;

// The radius of one sample: waveType 1 scales by the wave's peak, other types map 16-bit sample
// values to 0..1 (1.2 times that for a main-tone outline).
struct RadiusRule {
    bool byPeak = false;
    double peak = 0.0;
    double gain = 1.0;
    const double* samples = nullptr;

    // A peak of 0 means a silent wave, or none, and gives every step the same radius; the test
    // also keeps the division below from dividing by zero. The main-tone gain does not reach this
    // case, so the radius there is 0.5 and not 0.6.
    double operator()(int k) const {
        if (!samples || peak == 0.0) {
            return byPeak ? 0.0 : 0.5;
        }
        // By peak, a sample at the peak gives 0.8 and a negative one is cut to 0 below. Otherwise
        // a sample of 16384 gives 0.25 + 0.5 = 0.75, or 0.9 with the main-tone gain, and -32768
        // gives 0.
        const double r = byPeak ? samples[k] / peak * 0.8 : (samples[k] / 65536.0 + 0.5) * gain;
        return std::max(0.0, r);
    }
};

} // namespace

// Finds where the wave comes back to its first value while moving the same way as at its
// beginning, so that an outline cut there meets its own start without a jump. The index returned
// serves as the sample count, which leaves out the matching sample itself because it repeats
// sample 0. With no match the result is `start` and `closed` stays false.
int OutlineClosingPoint(const double* samples, int count, std::uint16_t start, double tolerance,
                        bool* closed) {
    *closed = false;
    if (!samples || count < 2) {
        return 0;
    }
    const bool rising = samples[1] > samples[0];
    for (int i = start; i < count - 1; ++i) {
        // A flat step counts as falling, as it does for `rising`. The loop stops one short of the
        // end because of the sample read ahead here.
        const bool sameWay = rising ? samples[i + 1] > samples[i] : samples[i + 1] <= samples[i];
        if (sameWay && samples[0] - tolerance <= samples[i] && samples[i] <= samples[0] + tolerance) {
            *closed = true;
            return i;
        }
    }
    return start;
}

int CVisualEffect::OutlineRadiiFor(double* radii, const double* samples, int count, std::uint16_t start,
                                   double tolerance, bool* closed) const {
    // Fewer than two samples (very low main tones) make an all-zero outline: one radius for all.
    if (!samples || count < 2) {
        *closed = false;
        RadiusRule rule{Options && Options->waveType == 1};
        radii[0] = rule(0);
        return 1;
    }
    int n = OutlineClosingPoint(samples, count, start, tolerance, closed);
    // At least one radius must exist, since StepAt can fall back to index 0, and no more than one
    // row of OutlineRadii holds.
    n = std::clamp(n, 1, std::min(count, 65536));
    RadiusRule rule;
    rule.byPeak = Options && Options->waveType == 1;
    rule.samples = samples;
    rule.gain = Options && Options->bMainTone == 1 ? 1.2 : 1.0;
    // The peak must be complete before the first radius is worked out, and it covers just the
    // samples kept, not the whole wave.
    for (int k = 0; k < n; ++k) {
        rule.peak = std::max(rule.peak, std::fabs(samples[k]));
    }
    for (int k = 0; k < n; ++k) {
        radii[k] = rule(k);
    }
    return n;
}

namespace {

// The sample index and angle of step s (0..359) round an outline of n samples.
struct OutlineStep {
    int angle;
    int sample;
};

OutlineStep StepAt(int s, int n, bool closed) {
    const float step = static_cast<float>(n - 1) * kStepPerTenth;
    const int a = s * 10;
    int p = a;
    if (!closed) {
        // The first quarter of the samples mirrored into every quadrant.
        const int quarter = s / 90;
        const int within = (s % 90) * 10;
        // Odd quadrants run backwards, so the radii agree at the quadrants' edges and at the full
        // turn although the wave itself does not close. With 257 samples, steps 80 and 100 both
        // give p = 800 and so sample 57.
        p = (quarter & 1) ? 900 - within : within;
    }
    const int index = std::clamp(static_cast<int>(static_cast<float>(p) * step), 0, std::max(n - 1, 0));
    return {a, index};
}

// Radii of the outline being built; the outlines are built on the engine thread only.
double OutlineRadii[2][65536];

// The 360 steps round an outline: `emit(s, rx, ry, c, sn)` with the step's radius fitted to the
// view and the cosine and sine of its angle.
template <typename Emit>
void WalkOutline(const CVisualEffect& effect, const double* radii, int n, bool closed, float size,
                 bool noCorrection, Emit emit) {
    for (int s = 0; s < 360; ++s) {
        const OutlineStep step = StepAt(s, n, closed);
        float rx = 0.0f, ry = 0.0f;
        effect.FitAspect(static_cast<float>(radii[step.sample] * size), &rx, &ry, noCorrection);
        const auto c = static_cast<float>(CosineTable[static_cast<std::size_t>(step.angle)]);
        const auto sn = static_cast<float>(SineTable[static_cast<std::size_t>(step.angle)]);
        emit(s, rx, ry, c, sn);
    }
}

} // namespace

// Builds a triangle strip of rim and inner vertices in pairs: `inner` 0 puts the inner ones at the
// centre (a disc), 0.6 leaves a ring. `out` must have room for 722 vertices, which are 360 pairs
// and the first pair again.
std::uint16_t CVisualEffect::BuildOutlineVertices(ShapeVertex* out, const double* samples, int count,
                                                  std::uint16_t start, double tolerance, float inner,
                                                  float cx, float cy, float z, float size, D3DCOLOR colour,
                                                  bool noCorrection) const {
    double* radii = OutlineRadii[0];
    bool closed = false;
    const int n = OutlineRadiiFor(radii, samples, count, start, tolerance, &closed);
    WalkOutline(*this, radii, n, closed, size, noCorrection,
                [&](int s, float rx, float ry, float c, float sn) {
                    // u runs from 1 at the rim to 0 at the inner edge, and v flips at each degree,
                    // so a segment spans the texture's full height. Step 359 has v = 1 and the
                    // closing pair v = 0, which keeps the alternation unbroken.
                    const float v = (s & 1) ? 1.0f : 0.0f;
                    out[2 * s] = {cx + rx * c, cy + ry * sn, z, colour, 1.0f, v};
                    out[2 * s + 1] = {cx + inner * rx * c, cy + inner * ry * sn, z, colour, 0.0f, v};
                });
    out[720] = out[0];
    out[721] = out[1];
    return kOutlineStripVertices;
}

std::uint16_t CVisualEffect::BuildOutlineLine(ShapeVertex* out, const double* samples, int count,
                                              std::uint16_t start, double tolerance, float cx, float cy,
                                              float z, float size, D3DCOLOR colour, bool noCorrection) const {
    double* radii = OutlineRadii[1];
    bool closed = false;
    const int n = OutlineRadiiFor(radii, samples, count, start, tolerance, &closed);
    WalkOutline(*this, radii, n, closed, size, noCorrection,
                [&](int s, float rx, float ry, float c, float sn) {
                    out[s] = {cx + rx * c, cy + ry * sn, z, colour, 0.0f, 0.0f};
                });
    out[360] = out[0];
    return kOutlineLineVertices;
}

bool CVisualEffect::DrawOutline(IDirect3DDevice9* device, YDXVB* vb, float cx, float cy, float z, float size,
                                std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                const double* samples, std::uint16_t count, float blendFactor) {
    const D3DCOLOR colour = OpaqueColour(red, green, blue);
    // Searching from the middle keeps about half of the wave or more: 512 samples start at 256,
    // and if none from there on closes the outline, 256 samples are kept and mirrored.
    const auto start = static_cast<std::uint16_t>(count / 2);
    const bool fill = Options && Options->bFillInside != 0;
    const bool smooth = Options && Options->bSmoothOutline != 0;
    const bool strip = fill || smooth;
    void* data = nullptr;
    int vertices = 0;
    // The buffer must hold a full strip even when the shorter line is drawn; if it is too small or
    // cannot be locked, `vertices` stays 0 and the outline is skipped with a true result.
    if (vb->length >= kOutlineStripVertices * sizeof(ShapeVertex) && vb->Lock(&data)) {
        auto* out = static_cast<ShapeVertex*>(data);
        if (strip) {
            vertices = BuildOutlineVertices(out, samples, count, start, kOutlineTolerance, fill ? 0.0f : 0.6f,
                                            cx, cy, z, size, colour, false);
        } else {
            vertices = BuildOutlineLine(out, samples, count, start, kOutlineTolerance, cx, cy, z, size,
                                        colour, false);
        }
        vb->Unlock();
    }
    if (vertices == 0 || device->BeginScene() != D3D_OK) {
        return true;
    }
    SetRenderStates(device, blendFactor);
    YDXTexture* texture = nullptr;
    if (Options && Options->bSmoothOutline == 1) {
        texture = EffectHost().GetTexture(Options->bFillInside == 1 ? "51w-b.bmp" : "51b-w-b.bmp", Screen);
    }
    device->SetTexture(0, texture ? texture->GetInterface() : nullptr);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetFVF(kShapeVertexFvf);
    device->SetStreamSource(0, vb->GetInterface(), 0, sizeof(ShapeVertex));
    device->SetPixelShader(nullptr);
    if (strip) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, static_cast<UINT>(vertices - 2));
    } else {
        device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE);
        // The line takes its colour from the vertices alone, so the zero texture coordinates
        // written by BuildOutlineLine have no effect.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->DrawPrimitive(D3DPT_LINESTRIP, 0, static_cast<UINT>(vertices - 1));
        device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, FALSE);
    }
    device->SetTexture(0, nullptr);
    device->EndScene();
    return true;
}
