/*
 * Turns the analyser's notes into shapes that outlive their frame, fade with age and are drawn as
 * textured quads or wave outlines. BuildShapes fills NewShapes; the live pass started by Render or
 * AdvanceUnseen then moves them into the Live list, drops the expired ones and draws the rest,
 * group by group. CreateResources has to come first, as it sets the device and builds the buffers
 * that the pass draws from. The Live list, the group counter and the preset's image index carry
 * over from frame to frame, so unseen frames run the pass too.
 */
#include "engine/effects/shape_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/analysis/note_analyzer.h"
#include "engine/effects/effect_host.h"
#include "engine/effects/note_colour.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// Samples of the frame's waveform copied into an outline outside main-tone mode.
constexpr int kWaveOutlineSamples = 512;

// Clamping comes before the cast because converting an out-of-range float to int is undefined; a
// value that is not finite becomes 0. A channel of 200 at 0.5 gives 100, at 1.5 it gives 255.
std::uint8_t ScaledByte(std::uint8_t channel, float alpha) {
    const float v = static_cast<float>(channel) * alpha;
    return static_cast<std::uint8_t>(static_cast<int>(std::isfinite(v) ? std::clamp(v, 0.0f, 255.0f) : 0.0f));
}

} // namespace

// The fade goes either into the blend factor, with the colour left whole, or into the colour
// itself as well; `blend` is set in both cases. Darkening the colour when the device already
// blends by the factor would fade the shape twice.
void FadeColour(ShapeState& state, const ShapeRecord& shape, float alpha, int alphaBlend,
                std::uint8_t blendFactorMode) {
    if (alphaBlend == 0 && blendFactorMode == 1) {
        state.red = shape.red;
        state.green = shape.green;
        state.blue = shape.blue;
    } else {
        state.red = ScaledByte(shape.red, alpha);
        state.green = ScaledByte(shape.green, alpha);
        state.blue = ScaledByte(shape.blue, alpha);
    }
    state.blend = alpha;
}

// The envelope e climbs from 0 to 1 over the fade-in and falls back over the fade-out, and the
// strength runs from nFoEndValue at e = 0 to nFoStartValue at e = 1. With 0.5 s in, 2 s out, start
// 80 and end 20, ages of 250 ms and 1500 ms both give e = 0.5 and a strength of 0.5. An expired
// state is returned before its position and colour are filled in, so callers test `expired` first.
ShapeState FadeEnvelope(const ShapeRecord& shape, double now, const PresetData& preset,
                        const PresetOptions& options, std::uint8_t blendFactorMode) {
    ShapeState state;
    const double fadeIn = static_cast<double>(options.fFadeInTime) * 1000.0;
    const double fadeOut = static_cast<double>(preset.fFoTime) * 1000.0;
    const double age = now - shape.birth;
    if (age > fadeIn + fadeOut) {
        state.expired = true;
        return state;
    }
    double e = 0.0;
    if (age <= fadeIn) {
        e = fadeIn != 0.0 ? age / fadeIn : 1.0;
    } else {
        e = fadeOut != 0.0 ? 1.0 - (age - fadeIn) / fadeOut : 0.0;
    }
    const auto p = static_cast<float>(
        (preset.nFoStartValue + (preset.nFoEndValue - preset.nFoStartValue) * (1.0 - e)) * 0.01);
    state.x = shape.x;
    state.y = shape.y;
    state.z = shape.z;
    state.size = shape.size;
    FadeColour(state, shape, p, preset.bAlphaBlend, blendFactorMode);
    return state;
}

CShapeEffect::CShapeEffect(int batchQuads)
    : BatchQuads(batchQuads), Staging(static_cast<std::size_t>(batchQuads) * 4) {}

CShapeEffect::~CShapeEffect() = default;

NoteColour CShapeEffect::ShapeColour(const NoteRecord& note) {
    return MixNoteColour(note.red, note.green, note.blue, *Options);
}

bool CShapeEffect::GroupsPerShape() const {
    return NoteSource && NoteSource->MainToneMode == 1;
}

bool CShapeEffect::CreateResources(IDirect3DDevice9* device) {
    ReleaseResources();
    Device = device;
    const auto quads = static_cast<UINT>(BatchQuads);
    if (!ShapeVB.Create(device, quads * 4 * sizeof(ShapeVertex), 0, kShapeVertexFvf, D3DPOOL_MANAGED) ||
        !ShapeIB.Create(device, quads * 6 * sizeof(std::uint16_t), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED)) {
        return false;
    }
    void* data = nullptr;
    if (!ShapeIB.Lock(&data)) {
        return false;
    }
    auto* indices = static_cast<std::uint16_t*>(data);
    for (int k = 0; k < BatchQuads; ++k) {
        // Indices are 16-bit, so BatchQuads must not exceed 16384. Quad 1 gets 4 5 6, 6 5 7.
        const auto b = static_cast<std::uint16_t>(4 * k);
        const std::uint16_t quad[6] = {b,
                                       static_cast<std::uint16_t>(b + 1),
                                       static_cast<std::uint16_t>(b + 2),
                                       static_cast<std::uint16_t>(b + 2),
                                       static_cast<std::uint16_t>(b + 1),
                                       static_cast<std::uint16_t>(b + 3)};
        std::memcpy(indices + 6 * k, quad, sizeof quad);
    }
    ShapeIB.Unlock();
    if (!BackgroundVB.Create(device, 4 * sizeof(BackgroundVertex), 0, kBackgroundVertexFvf,
                             D3DPOOL_MANAGED) ||
        !BackgroundIB.Create(device, 6 * sizeof(std::uint16_t), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED) ||
        !LoadBackground(&BackgroundVB, &BackgroundIB)) {
        return false;
    }
    if (!OutlineVB.Create(device, kOutlineStripVertices * sizeof(ShapeVertex), 0, kShapeVertexFvf,
                          D3DPOOL_MANAGED)) {
        return false;
    }
    CheckBlendFactor(device);
    return true;
}

void CShapeEffect::ReleaseResources() {
    Live.clear();
    NewShapeCount = 0;
    ShapeVB.ReleaseWrapped();
    ShapeIB.ReleaseWrapped();
    BackgroundVB.ReleaseWrapped();
    BackgroundIB.ReleaseWrapped();
    OutlineVB.ReleaseWrapped();
}

void CShapeEffect::BuildShapes() {
    NewShapeCount = 0;
    if (!NoteSource || !Preset || !Options) {
        return;
    }
    const int notes = std::clamp(NoteSource->NoteCount, 0, kMaxNoteRecords);
    for (int i = 0; i < notes; ++i) {
        const NoteRecord& note = NoteSource->NoteRecords[static_cast<std::size_t>(i)];
        // Written as a negation so that a NaN level is dropped as well as one below 1.
        if (!(note.level >= 1.0f)) {
            continue;
        }
        ShapeRecord& shape = NewShapes[static_cast<std::size_t>(NewShapeCount)];
        shape = ShapeRecord{};
        shape.bin = note.bin;
        shape.frequency = static_cast<float>(note.bin) * HzPerBin;
        // The analyser carries each note's pan (from the spectra for sound, from the channel for MIDI).
        shape.pan = Channels == 2 && std::isfinite(note.pan) ? note.pan : 0.0f;
        // PlaceShape runs once bin, frequency and pan are set, and KeepsShape judges the placed
        // shape. A rejected shape leaves NewShapeCount alone, so the next note reuses its slot.
        PlaceShape(shape, note);
        if (!KeepsShape(shape)) {
            continue;
        }
        const NoteColour colour = ShapeColour(note);
        shape.red = colour.red;
        shape.green = colour.green;
        shape.blue = colour.blue;
        if (TakesOutlines()) {
            // The analyser's waves are indexed by note, not by shape; the two differ once a note
            // has been skipped.
            MakeOutline(shape, i);
        }
        ++NewShapeCount;
    }
}

void CShapeEffect::MakeOutline(ShapeRecord& shape, int index) {
    if (NoteSource->MainToneMode == 1) {
        const std::uint16_t n = NoteSource->GetShapeWaveLength(index);
        // At least one element is allocated even for an empty wave; the length stays 0, which
        // makes DrawOutline use one constant radius.
        shape.outline = std::make_unique<double[]>(std::max<std::size_t>(n, 1));
        if (n > 0) {
            NoteSource->GetShapeWave(index, shape.outline.get(), OutlineAmplitude(),
                                     static_cast<short>(Options->waveType));
        }
        shape.outlineLength = n;
    } else {
        shape.outline = std::make_unique<double[]>(kWaveOutlineSamples);
        // Without samples the zeroed array stands as a flat wave; otherwise LeftSamples must hold
        // at least 512 values.
        if (LeftSamples) {
            std::copy(LeftSamples, LeftSamples + kWaveOutlineSamples, shape.outline.get());
        }
        shape.outlineLength = kWaveOutlineSamples;
    }
}

// Takes the records over by moving them, outlines included. Equal neighbouring group numbers mark
// shapes that are drawn together: each shape gets its own number, or the whole call shares one,
// and the numbers wrap from 63 to 0. A shared number moves on even when `count` is 0.
bool CShapeEffect::AddShapes(ShapeRecord* records, int count) {
    const double now = EffectHost().Now();
    std::uint8_t& counter = GroupCounter();
    const bool perShape = GroupsPerShape();
    for (int i = 0; i < count; ++i) {
        ShapeRecord& record = records[i];
        record.birth = now;
        record.textureGroup = counter;
        record.imageIndex = -1;
        Live.push_back(std::move(record));
        if (perShape) {
            counter = static_cast<std::uint8_t>((counter + 1) % 64);
        }
    }
    if (!perShape) {
        counter = static_cast<std::uint8_t>((counter + 1) % 64);
    }
    TrimLiveShapes(true);
    return true;
}

void CShapeEffect::TrimLiveShapes(bool oldestFirst) {
    while (Live.size() > kMaxLiveShapes) {
        if (oldestFirst) {
            Live.pop_front();
        } else {
            Live.pop_back();
        }
    }
}

ShapeState CShapeEffect::FadeShape(const ShapeRecord& shape, double now) {
    return FadeEnvelope(shape, now, *Preset, *Options, BlendFactorMode);
}

YDXTexture* CShapeEffect::GroupTexture(ShapeRecord& shape) {
    // Counts and indexes from files are kept within the list: an index past the images, or a count
    // of 0, never reads outside it or divides by zero.
    const int count = std::clamp(Preset->nShapeCnt, 0, kPresetListSlots);
    const int slots = std::max(count, 1);
    int index = std::clamp(Preset->nShapeIndex, 0, slots - 1);
    // An animated shape picks its image once and keeps it. With 5 images, index 3 and 7 steps the
    // pick is (2 + 3) % 5 = 0. Writing it back to the preset makes it the starting point for the
    // next pick.
    if (Preset->bAnimateShape == 1) {
        if (shape.imageIndex == -1) {
            shape.imageIndex = (AnimationSteps() % slots + index) % slots;
        }
        index = std::clamp(shape.imageIndex, 0, slots - 1);
        Preset->nShapeIndex = index;
    }
    if (count == 0) {
        return nullptr;
    }
    return EffectHost().GetTexture(Preset->aStrShape[static_cast<std::size_t>(index)], Screen);
}

bool CShapeEffect::FlushBatch(int pending, YDXTexture* texture, float blend) {
    if (!FillBatch(ShapeVB, Staging, 4 * pending, 6 * pending)) {
        return false;
    }
    SetShapeTransforms(Device);
    DrawQuadBatch(Device, &ShapeVB, &ShapeIB, texture, blend);
    return true;
}

CShapeEffect::LivePass CShapeEffect::StartLivePass(IDirect3DDevice9* device, double* now) {
    Device = device;
    *now = EffectHost().Now();
    // NewShapeCount is not reset here, so BuildShapes has to run before each pass or the same
    // records would be added again. They are added even when there is no preset to draw with.
    if (!AddShapes(NewShapes.data(), NewShapeCount)) {
        return LivePass::Failed;
    }
    return Preset && Options ? LivePass::Draw : LivePass::Nothing;
}

bool CShapeEffect::RenderLiveShapes(IDirect3DDevice9* device, bool draw) {
    double now = 0.0;
    if (const LivePass pass = StartLivePass(device, &now); pass != LivePass::Draw) {
        return pass == LivePass::Nothing;
    }
    return PassLiveShapes(device, now, draw);
}

bool CShapeEffect::PassLiveShapes(IDirect3DDevice9* device, double now, bool draw) {
    // Values other than 0 and 1 (only an edited preset holds them) are clamped: negative ones draw
    // outlines, larger ones image shapes.
    const bool imageMode = std::clamp(Preset->bImageShape, 0, 1) == 1;
    int lastGroup = -1;
    YDXTexture* texture = nullptr;
    float blend = 1.0f, scaleX = 1.0f, scaleY = 1.0f;
    int pending = 0;
    for (auto it = Live.begin(); it != Live.end();) {
        if (it->textureGroup != lastGroup) {
            lastGroup = it->textureGroup;
            // The waiting quads belong to the previous group and must go out before its texture
            // and scales are replaced.
            if (imageMode && pending > 0 && !FlushBatch(pending, texture, blend)) {
                return false;
            }
            // Unseen too: a group taking its image moves the preset's image animation on.
            texture = imageMode ? ShapeTexture(*it) : nullptr;
            scaleX = scaleY = 1.0f;
            if (texture && texture->width > 0 && texture->height > 0) {
                const auto w = static_cast<float>(texture->width);
                const auto h = static_cast<float>(texture->height);
                // The longer side keeps the full size: a 200 by 100 image gives scaleY = 0.5.
                if (w >= h) {
                    scaleY = h / w;
                } else {
                    scaleX = w / h;
                }
            }
            pending = 0;
        }
        const ShapeState state = FadeShape(*it, now);
        if (state.expired) {
            it = Live.erase(it);
            continue;
        }
        if (draw && !imageMode) {
            SetShapeTransforms(device);
            DrawOutline(device, &OutlineVB, state.x, state.y, state.z, state.size, state.red, state.green,
                        state.blue, it->outline.get(), it->outlineLength, state.blend);
        } else if (draw && pending < BatchQuads) {
            // Shapes beyond BatchQuads in a group are not drawn but stay alive and go on ageing.
            // The batch goes out with the blend factor of the last shape added, which suits shapes
            // born together, as their fades are alike.
            BuildShapeQuad(state.x, state.y, state.z, state.size, state.red, state.green, state.blue, scaleX,
                           scaleY, &Staging[static_cast<std::size_t>(pending) * 4]);
            ++pending;
            blend = state.blend;
        }
        ++it;
    }
    if (imageMode && pending > 0) {
        return FlushBatch(pending, texture, blend);
    }
    return true;
}

bool CShapeEffect::Render() {
    if (!Device) {
        return false;
    }
    SetTransforms(Device);
    const bool background = DrawBackground(Device, &BackgroundVB, &BackgroundIB);
    // Both results are taken before they are joined, so a failed background does not keep the live
    // shapes from ageing.
    const bool shapes = RenderLive(Device, true);
    return background && shapes;
}

// The pass without drawing still admits new shapes and drops expired ones, so the live list is up
// to date when the effect is shown again.
void CShapeEffect::AdvanceUnseen() {
    if (Device) {
        RenderLive(Device, false);
    }
}
