// The voice analysis on every screen: a labelled chart frame and the panel with the voice's range,
// average pitch and its colour as text and swatch. Each screen draws with its own font and overlay
// buffer, so the second screen of a two-screen output shows the same panel as the first.
#include <cstdio>
#include <string>

#include "core/d3d/font.h"
#include "engine/compositor/overlay_draw.h"
#include "engine/compositor/screen_compositor.h"
#include "engine/outputs/output_globals.h"
#include "engine/sound_analyzer.h"
#include "engine/voice/voice_analysis.h"
#include "presets/record/preset_record.h"

namespace {

constexpr DWORD kPanelTextColour = 0xFFA0A0A0u;
constexpr DWORD kChartTextColour = 0xFF464646u;
// Sets both the number of labels and the number of loop steps in the chart. The labels run from
// the top row down, each about half the frequency of the one above.
constexpr int kChartRows = 9;
constexpr const char* kFrequencyLabels[kChartRows] = {"10kHz", "5.1kHz", "2.5kHz", "1.3kHz", "640Hz",
                                                      "320Hz", "160Hz",  "80Hz",   "40Hz"};
// The delay mode whose chart has no lines and other label rows.
constexpr int kChartWithoutLines = 4;

// A screen without a font draws no text, but the rest of its chart and panel still appears.
void Text(YDXFont* font, float x, float y, DWORD colour, const std::string& text) {
    if (font) {
        font->DrawString(x, y, colour, text.c_str(), 0);
    }
}

} // namespace

void CScreenCompositor::DrawBox(IDirect3DDevice9* device, YDXVB* buffer, float x0, float y0, float x1,
                                float y1, int alpha, int red, int green, int blue, int fill) {
    // Each channel keeps only its low eight bits, so 256 becomes 0 instead of spilling into its
    // neighbour. Alpha 255 with 128 for each colour packs to 0xFF808080.
    const DWORD colour = (static_cast<DWORD>(alpha & 0xFF) << 24) | (static_cast<DWORD>(red & 0xFF) << 16) |
                         (static_cast<DWORD>(green & 0xFF) << 8) | static_cast<DWORD>(blue & 0xFF);
    const OverlayVertex corners[5] = {{x0, y0, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                                      {x1, y0, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                                      {x1, y1, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                                      {x0, y1, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                                      {x0, y0, 0.0f, 1.0f, colour, 0.0f, 0.0f}};
    // Five vertices make three fan triangles (the last has no area) or four lines.
    if (buffer) {
        DrawOverlay(device, *buffer, fill ? D3DPT_TRIANGLEFAN : D3DPT_LINESTRIP, corners, 5, fill ? 3 : 4,
                    nullptr);
    }
}

void CScreenCompositor::DrawVoicePanel(IDirect3DDevice9* device, int screen) {
    // Analyzer is tested first so that no scene is opened without one. If the scene cannot begin,
    // the statistics do not advance for this screen either.
    if (!Analyzer || device->BeginScene() != D3D_OK) {
        return;
    }
    // DrawSpectrumChart runs just before this and leaves blending on, so it is switched off here
    // for the panel.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    CVoiceAnalysis& voice = Analyzer->Voice;
    // The order matters: the statistics are advanced first, then the result is built, and only
    // then are the texts formatted and the colour read from the same object.
    voice.UpdateStatistics();
    voice.BuildResult(Analyzer->ColorLib);
    YDXFont* font = OsdFont[screen].get();
    const VoicePanelTexts texts = FormatVoicePanel(voice);
    Text(font, 42.0f, 8.0f, kPanelTextColour, texts.range);
    Text(font, 42.0f, 22.0f, kPanelTextColour, texts.average);
    Text(font, 42.0f, 36.0f, kPanelTextColour, texts.colour);
    YDXVB* quad = &OverlayQuad[screen];
    // The fill goes first and the grey outline over the same corners second; the other way round
    // the swatch would cover its own frame.
    DrawBox(device, quad, 14.0f, 24.0f, 38.0f, 48.0f, 255, voice.VoiceRed, voice.VoiceGreen, voice.VoiceBlue,
            1);
    DrawBox(device, quad, 14.0f, 24.0f, 38.0f, 48.0f, 255, 128, 128, 128, 0);
    device->EndScene();
}

void CScreenCompositor::DrawSpectrumChart(IDirect3DDevice9* device, int screen) {
    if (device->BeginScene() != D3D_OK) {
        return;
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The scene is already open at this point, so this early exit has to end it before returning.
    if (OutputMode.load(std::memory_order_relaxed) == 8) {
        device->EndScene();
        return;
    }
    YDXFont* font = OsdFont[screen].get();
    YDXVB* quad = &OverlayQuad[screen];
    Text(font, 2.0f, 3.0f, kChartTextColour, "Octave");
    Text(font, 346.0f, 3.0f, kChartTextColour, "Frequency");
    Text(font, 25.0f, 288.0f, kChartTextColour, "L");
    const bool lines = CurrentPreset.eDelayMode != kChartWithoutLines;
    // Draws a line as an unfilled box whose corners share an x or a y, so its outline collapses to
    // a single stroke. Its alpha is 1 of 255, not full opacity.
    auto line = [&](float x0, float y0, float x1, float y1) {
        DrawBox(device, quad, x0, y0, x1, y1, 1, 5, 5, 5, 0);
    };
    // One index drives both directions: each step goes one row down for the octave and frequency
    // labels and one column right for the numbers along the bottom.
    for (int r = 0; r < kChartRows; ++r) {
        if (lines) {
            // For r = 0 the row is at y 30 and the column at x 40, with labels 9, -8 and 10kHz;
            // for r = 8 they are at 270 and 360, with 1, 8 and 40Hz.
            const auto y = static_cast<float>(30 + 30 * r);
            const auto x = static_cast<float>(40 + 40 * r);
            Text(font, 2.0f, y - 4.0f, kChartTextColour, std::to_string(9 - r));
            Text(font, x + 3.0f, 288.0f, kChartTextColour, std::to_string(-8 + 2 * r));
            Text(font, 366.0f, y - 12.0f, kChartTextColour, kFrequencyLabels[r]);
            line(200.0f, y, 400.0f, y);
            // The lines of the left half sit 8 pixels lower than those of the right half, so the
            // two halves have separate grids that meet at x 200.
            line(0.0f, y + 8.0f, 200.0f, y + 8.0f);
            line(x, 0.0f, x, 300.0f);
        } else {
            // Rows are 38 pixels apart here instead of 30, and the octave number stands 27 above
            // its frequency: for r = 1 they are at y 60 and 87.
            const auto y = static_cast<float>(49 + 38 * r);
            Text(font, 2.0f, y - 27.0f, kChartTextColour, std::to_string(9 - r));
            Text(font, static_cast<float>(43 + 40 * r), 288.0f, kChartTextColour, std::to_string(-8 + 2 * r));
            Text(font, 366.0f, y, kChartTextColour, kFrequencyLabels[r]);
        }
    }
    if (lines) {
        // These three double the middle lines. For r = 4 the loop drew y 158 on the left, x 200
        // and y 150 on the right; each of these lies one pixel beside its partner, so the centre
        // looks two pixels thick. If the spacing in the loop changes, they must move with it.
        line(0.0f, 157.0f, 200.0f, 157.0f);
        line(201.0f, 0.0f, 201.0f, 300.0f);
        line(200.0f, 149.0f, 400.0f, 149.0f);
    }
    device->EndScene();
}
