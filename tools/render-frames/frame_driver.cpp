/*
 * Plays a built-in preset's effect one frame at a time on its own device, and supplies test sound
 * and PNG output around it. Open loads the preset, options, tables and images, then makes the
 * device, target and effect. RenderFrame turns PCM into spectra, peaks and notes, has the effect
 * draw them into the target and draws that over the back buffer, which ReadView copies. These
 * calls use the device and effect unchecked, so Open must have succeeded first. FftSize, the
 * effect host and the window handle are common to all drivers, so keep one open at a time.
 */
#include "tools/render-frames/frame_driver.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/d3d/dx_device.h"
#include "core/d3d/dx_resources.h"
#include "core/infi/infi_archive.h"
#include "core/settings/ini_file.h"
#include "engine/analysis/analysis_tables.h"
#include "engine/analysis/note_analyzer.h"
#include "engine/analysis/spectrum_analysis.h"
#include "engine/compositor/screen_compositor.h"
#include "engine/effects/built_in_effects.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_host.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "libs/veltane/veltane.h"
#include "platform/d3d/simulation.h"
#include "plugins/common/byte_source.h"
#include "plugins/decoder_wav/wav_source.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "presets/store/preset_options_text.h"
#include "presets/store/preset_store.h"

namespace {

// The effects' clock and frame rate follow the frames asked for, not the wall clock: a frame tool
// renders as fast as it can and still shows what 60 frames a second would.
class FrameClock : public CEffectHost {
public:
    double Now() override { return now; }
    float MeasuredFrameRate() override { return 60.0f; }
    double now = 0.0;
};

// A missing, empty or short-read entry gives an empty vector alike, so callers test only empty().
// The bytes carry no terminating zero; pass the size along.
std::vector<char> ReadEntry(CInFiArchive& package, const char* name) {
    std::vector<char> bytes;
    InFiStream* entry = package.OpenEntry(name);
    if (!entry) {
        return bytes;
    }
    bytes.resize(entry->GetSize());
    if (bytes.empty() ||
        entry->Read(bytes.data(), static_cast<unsigned>(bytes.size())) != static_cast<int>(bytes.size())) {
        bytes.clear();
    }
    package.CloseEntry(entry);
    return bytes;
}

int PowerOfTwoAtLeast(int v) {
    int p = 512;
    while (p < v) {
        p *= 2;
    }
    return p;
}

} // namespace

struct CFrameDriver::State {
    FrameDriverConfig config;
    FrameClock clock;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    // A made-up handle, the same in every driver; it ties the size given to SetWindowClientSize to
    // the device's window.
    HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x7A00});
    CPresetStore store;
    // The effect is given the addresses of preset and options, so both must stay in place while it
    // lives.
    PresetData preset;
    PresetOptions options;
    std::unique_ptr<CPresetImageLibrary> library;
    std::unique_ptr<CVisualEffect> effect;
    CSpectrumAnalysis analysis;
    CNoteAnalyzer notes;
    CVeltane colours;
    YDXTexture target;
    YDXDepthSurface depth;
    YDXVB quad;
    int targetWidth = 0, targetHeight = 0;
    std::string effectName;

    // Also runs after an Open that stopped halfway, hence the null checks. What was made from the
    // device goes before the device, and the device before d3d.
    ~State() {
        if (effect) {
            effect->ReleaseResources();
        }
        // Destroyed here by hand: in the members' reverse order notes and analysis would go first,
        // and the effect was given pointers to both.
        effect.reset();
        if (library) {
            library->ReleaseTextures();
        }
        target.ReleaseWrapped();
        depth.ReleaseWrapped();
        quad.ReleaseWrapped();
        if (device) {
            device->Release();
        }
        if (d3d) {
            d3d->Release();
        }
        plat::d3d::SetWindowClientSize(window, 0, 0);
        // The host is this State's clock, which is about to go.
        SetEffectHost(nullptr);
    }
};

CFrameDriver::CFrameDriver() : state_(std::make_unique<State>()) {}
CFrameDriver::~CFrameDriver() = default;

const std::string& CFrameDriver::EffectName() const {
    return state_->effectName;
}
int CFrameDriver::TargetWidth() const {
    return state_->targetWidth;
}
int CFrameDriver::TargetHeight() const {
    return state_->targetHeight;
}

// Call it once per driver: d3d and device are assigned without a release of earlier ones. A
// failure returns at once and leaves what was made so far to ~State.
bool CFrameDriver::Open(const FrameDriverConfig& config, std::string* error) {
    State& s = *state_;
    s.config = config;
    const std::string folder = config.dataFolder + "/";
    CInFiArchive configPackage;
    if (!configPackage.Open((folder + "config.dat").c_str())) {
        *error = "cannot open " + folder + "config.dat";
        return false;
    }
    std::vector<char> presets = ReadEntry(configPackage, "preset_config.ini");
    std::vector<char> extra = ReadEntry(configPackage, "preset_extraConfig.ini");
    if (presets.empty() || !s.store.Parse(presets.data(), static_cast<unsigned>(presets.size()))) {
        *error = "config.dat holds no built-in presets";
        return false;
    }
    const PresetData* stored = s.store.FindPreset(config.preset.c_str());
    if (!stored) {
        *error = "no built-in preset named " + config.preset;
        return false;
    }
    s.preset = *stored;
    CIniFile optionsText;
    // Missing or unreadable option text is no error: the preset then runs on the default options.
    if (!extra.empty() && optionsText.LoadFromMemory(extra.data(), static_cast<unsigned>(extra.size()), 0)) {
        s.options = ReadPresetOptionsSection(optionsText, config.preset.c_str());
    } else {
        s.options = DefaultPresetOptions(s.preset.bImageShape);
    }
    s.effectName = s.preset.strEqualizer;
    if (EffectTypeOfName(s.effectName.c_str()) < 0) {
        *error = config.preset + " names no effect of this build: " + s.effectName;
        return false;
    }
    // Loading comes first, since AthTableFor looks in the loaded tables. A size without a table
    // ends here, so RenderFrame can pass the table on unchecked.
    if (!LoadAnalysisTables(config.dataFolder.c_str()) || !AthTableFor(config.fftSize)) {
        *error = "cannot read the analysis tables from " + config.dataFolder;
        return false;
    }
    FftSize = config.fftSize;
    if (!s.analysis.Setup(config.fftSize)) {
        *error = "unsupported FFT size";
        return false;
    }

    s.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!s.d3d) {
        *error = "no Direct3D";
        return false;
    }
    // Must precede CreateDevice: the present parameters below set no back buffer size, so the view
    // size reaches the device through the window.
    plat::d3d::SetWindowClientSize(s.window, config.width, config.height);
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = TRUE;
    pp.hDeviceWindow = s.window;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    if (s.d3d->CreateDevice(0, D3DDEVTYPE_HAL, s.window,
                            D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                            &s.device) != D3D_OK) {
        *error = "cannot create the device";
        return false;
    }
    // A 640 x 480 view gets a 1024 x 512 target; the quad's texture coordinates run from 0 to 1,
    // so the whole target is squeezed onto the view.
    s.targetWidth = PowerOfTwoAtLeast(config.width);
    s.targetHeight = PowerOfTwoAtLeast(config.height);
    // Like the player, no depth surface under the target, but for the benchmark's earlier passes.
    if (!s.target.Create(s.device, static_cast<UINT>(s.targetWidth), static_cast<UINT>(s.targetHeight), 1,
                         D3DUSAGE_RENDERTARGET, TargetFormat, D3DPOOL_DEFAULT) ||
        (SurplusPasses.load() && !s.depth.Create(s.device, static_cast<UINT>(s.targetWidth),
                                                 static_cast<UINT>(s.targetHeight), D3DFMT_D16)) ||
        !s.quad.Create(s.device, 6 * sizeof(ScreenVertex), 0, kScreenVertexFvf, D3DPOOL_MANAGED)) {
        *error = "cannot create the render target";
        return false;
    }
    void* data = nullptr;
    if (!s.quad.Lock(&data)) {
        *error = "cannot fill the screen quad";
        return false;
    }
    // Direct3D 9 puts pixel centres on whole coordinates, so the quad is moved by half a pixel:
    // for width 640 it spans -0.5 to 639.5 and covers pixels 0 to 639 exactly.
    const float w = static_cast<float>(config.width) - 0.5f, h = static_cast<float>(config.height) - 0.5f;
    const ScreenVertex corners[6] = {
        {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0}, {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
        {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1},     {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1},
        {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},     {w, h, 0, 1, 0xFFFFFFFF, 1, 1}};
    std::memcpy(data, corners, sizeof corners);
    s.quad.Unlock();

    // The images the preset names, and the outline fills, from the shape package of the chosen size.
    s.library = std::make_unique<CPresetImageLibrary>();
    CInFiArchive shapes;
    const std::string shapePath = folder + "Shape" + std::to_string(config.shapeSize) + ".dat";
    if (!shapes.Open(shapePath.c_str())) {
        *error = "cannot open " + shapePath;
        return false;
    }
    // An image missing from the package is skipped without an error. The bytes have to be in the
    // library under their name before LoadCommonTexture is asked for that name.
    auto addImage = [&](const std::string& name, int filter, int levels) {
        std::vector<char> bytes = ReadEntry(shapes, name.c_str());
        if (bytes.empty()) {
            return;
        }
        auto image = std::make_unique<ImageBytes>();
        image->size = static_cast<int>(bytes.size());
        image->data = std::make_unique<char[]>(bytes.size());
        std::memcpy(image->data.get(), bytes.data(), bytes.size());
        s.library->AddCommonImage(name, std::move(image), CPresetImageLibrary::kCommonPreviewWidth,
                                  CPresetImageLibrary::kCommonPreviewHeight);
        s.library->LoadCommonTexture(name, filter, s.device, 0, levels);
    };
    // The count comes from the preset, so the clamp keeps the index within the list's slots; a
    // negative count adds nothing.
    for (int i = 0; i < std::clamp(s.preset.nShapeCnt, 0, kPresetListSlots); ++i) {
        addImage(s.preset.aStrShape[static_cast<std::size_t>(i)], kShapeTextureFilter, kShapeTextureLevels);
    }
    for (int i = 0; i < std::clamp(s.preset.nBgCnt, 0, kPresetListSlots); ++i) {
        addImage(s.preset.aStrBg[static_cast<std::size_t>(i)], kBackgroundTextureFilter,
                 kBackgroundTextureLevels);
    }
    for (const char* fill : {"51w-b.bmp", "51b-w-b.bmp"}) {
        addImage(fill, kShapeTextureFilter, kShapeTextureLevels);
    }

    // Set before the effect is made, so that anything asking for the time during its setup gets
    // this clock, still at 0.
    SetEffectHost(&s.clock);
    s.effect = MakeEffectOfType(EffectTypeOfName(s.effectName.c_str()));
    s.effect->SetPreset(&s.preset);
    s.effect->SetOptions(&s.options);
    s.effect->SetScreenMetrics(static_cast<float>(config.width), static_cast<float>(config.height),
                               static_cast<float>(s.targetWidth), static_cast<float>(s.targetHeight));
    s.effect->SetSampleFormat(2, static_cast<std::uint32_t>(config.sampleRate));
    if (!s.effect->CreateResources(s.device)) {
        *error = "the effect could not create its resources";
        return false;
    }
    return true;
}

// Reads 2 x fftSize samples from pcm. False when the target cannot be bound or the effect's Render
// fails; the result says nothing about the view pass.
bool CFrameDriver::RenderFrame(const std::int16_t* pcm, double timeMs) {
    State& s = *state_;
    s.clock.now = timeMs;
    s.analysis.LoadPcm(reinterpret_cast<const std::uint8_t*>(pcm), true);
    s.analysis.ComputeSpectra(true);
    s.analysis.DetectPeaks(AthTableFor(s.config.fftSize), ContrastCurve(kContrast100), true);
    const int count = s.analysis.BuildAudioInput(s.preset.nShapeNumber, true);
    // The analyzer is kept between frames, so the last frame's notes must go before new input
    // comes.
    s.notes.Clear();
    s.notes.SetMixColorMode(s.preset.bMixShape);
    // A waveType of -1 means no wave; any other value, 0 included, turns wave mode on.
    s.notes.SetWaveMode(s.options.waveType != -1);
    s.notes.SetMainToneMode(s.options.bMainTone);
    s.notes.SetMainAxisNumber(s.options.nMainAxis);
    s.notes.SetTotalShapeNumber(s.options.nTotalShape);
    s.notes.SetAxisInternalNumber(static_cast<float>(s.options.nAxisInternal));
    s.notes.SetVeltane(&s.colours);
    s.notes.SetSampleFormat(static_cast<std::uint32_t>(s.config.sampleRate),
                            static_cast<std::uint32_t>(s.config.fftSize));
    s.notes.SetInput(s.analysis.AnalyzerInput.data(), count);
    s.notes.Analyze();

    CVisualEffect& effect = *s.effect;
    effect.SetSampleFormat(2, static_cast<std::uint32_t>(s.config.sampleRate));
    effect.SetSpectra(s.analysis.LeftDb.data(), s.analysis.RightDb.data());
    effect.SetSamples(s.analysis.LeftSamples.data());
    effect.SetFftSize(s.config.fftSize);
    effect.SetAnalyzer(&s.notes);
    // Comes after this frame's spectra, samples and notes are set, and before the device is
    // redirected to the target.
    effect.BuildShapes();

    RenderTargetState redirect;
    if (!BeginRenderToTexture(s.device, s.target.GetInterface(), s.depth.GetInterface(), &redirect)) {
        return false;
    }
    // Kept, not returned at once: EndRenderToTexture must run even after a failed Render, or the
    // view would be drawn into the target itself.
    const bool drawn = effect.Render();
    EndRenderToTexture(s.device, &redirect);

    // The target over the view, drawn as the screen compositor shows it (point-sampled, complemented
    // for a preset that inverts its colours).
    IDirect3DDevice9* d = s.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.0f, 0);
    if (d->BeginScene() == D3D_OK) {
        SetComposeStates(d);
        // Has to follow SetComposeStates, which could otherwise override it; the target must
        // replace the black whatever its alpha.
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        DrawScreenTarget(d, s.quad, s.target, s.preset.bInvertColor);
        d->EndScene();
    }
    return drawn;
}

bool CFrameDriver::Present() {
    return state_->device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
}

bool CFrameDriver::ReadView(std::vector<std::uint32_t>* pixels) {
    IDirect3DSurface9* back = nullptr;
    // Gives the back buffer because RenderFrame has ended its redirection by now. The call adds a
    // reference, which the Release below returns.
    if (state_->device->GetRenderTarget(0, &back) != D3D_OK) {
        return false;
    }
    UINT w = 0, h = 0;
    const bool read = plat::d3d::ReadSurface(back, pixels, &w, &h) == D3D_OK;
    back->Release();
    for (std::uint32_t& p : *pixels) {
        // The top byte of X8R8G8B8 carries no colour, so clearing it makes equal pictures equal
        // words: 0xFF102030 becomes 0x00102030.
        p &= 0x00FFFFFFu;
    }
    return read;
}

// Appends blocks of up to 4096 frames until the source gives none. On failure rate and stereo are
// left as they were; a file without sound gives true and an empty vector.
bool LoadWavFrames(const std::string& path, std::vector<std::int16_t>* stereo, int* rate,
                   std::string* error) {
    std::unique_ptr<PcmSource> source = OpenWavSource(OpenFileSource(path));
    if (!source) {
        *error = path + " is not a WAVE file this player reads";
        return false;
    }
    *rate = static_cast<int>(source->Rate());
    stereo->clear();
    std::vector<std::int16_t> chunk(2 * 4096);
    for (;;) {
        const size_t frames = source->ReadFrames(chunk.data(), 4096);
        if (frames == 0) {
            break;
        }
        // Two samples a frame, and only those read: a last block of 100 frames adds 200 samples,
        // not all 8192.
        stereo->insert(stereo->end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(2 * frames));
    }
    return true;
}

std::vector<std::int16_t> ChordFrames(int rate, double seconds) {
    const auto frames = static_cast<std::size_t>(rate * seconds);
    std::vector<std::int16_t> out(2 * frames);
    // C major over two octaves: each note panned and pulsing at its own pace.
    const double notes[] = {130.81, 164.81, 196.00, 261.63, 329.63, 392.00, 523.25};
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double left = 0.0, right = 0.0;
        for (std::size_t k = 0; k < std::size(notes); ++k) {
            // Swings between 0.05 and 0.95, so no note leaves a channel entirely; adding k starts
            // each note at another place.
            const double pan =
                0.5 + 0.45 * std::sin(t * (0.3 + 0.2 * static_cast<double>(k)) + static_cast<double>(k));
            const double level = 0.55 + 0.45 * std::sin(t * (1.1 + 0.37 * static_cast<double>(k)));
            const double v = std::sin(2.0 * 3.141592653589793 * notes[k] * t) * level / std::size(notes);
            left += v * (1.0 - pan);
            right += v * pan;
        }
        // Doubling makes up for the split between channels. A side could then reach 2 x 0.95 = 1.9
        // of full scale, so the clamp keeps the cast within 16 bits.
        out[2 * i] = static_cast<std::int16_t>(std::clamp(left * 2.0 * 32767.0, -32768.0, 32767.0));
        out[2 * i + 1] = static_cast<std::int16_t>(std::clamp(right * 2.0 * 32767.0, -32768.0, 32767.0));
    }
    return out;
}

// The vector must hold at least width x height words. The file is put together in memory first, so
// a failed compression creates no file.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
        }
    }
    // compress2 takes the buffer's capacity here and puts the packed length in its place; the
    // resize below cuts off the unused rest, which must not get into IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Length, type, body, checksum. The length counts the body alone, high byte first (13 becomes
    // 0, 0, 0, 13), while the checksum covers type and body but not the length.
    auto chunk = [&](const char* type, const std::vector<unsigned char>& body) {
        const auto n = static_cast<std::uint32_t>(body.size());
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<unsigned char>(n >> shift));
        }
        std::vector<unsigned char> crcInput(type, type + 4);
        crcInput.insert(crcInput.end(), body.begin(), body.end());
        file.insert(file.end(), crcInput.begin(), crcInput.end());
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, crcInput.data(), static_cast<uInt>(crcInput.size())));
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<unsigned char>(crc >> shift));
        }
    };
    std::vector<unsigned char> header;
    for (std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<unsigned char>(v >> shift));
        }
    }
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    return out && std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
}
