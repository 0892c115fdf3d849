#include "engine/compositor/screen_compositor.h"

#include <cstring>
#include <optional>

#include "core/d3d/dx_device.h"
#include "engine/capture_request.h"
#include "engine/compositor/live_value_reads.h"
#include "engine/compositor/overlay_draw.h"
#include "engine/compositor/redraw_background.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_globals.h"
#include "engine/osd/osd_text.h"
#include "engine/outputs/display_outputs.h"
#include "engine/outputs/output_globals.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

CScreenCompositor* Compositor = nullptr;
float CrossFadeStartTime = 0.0f;

void CScreenCompositor::RenderScreens() {
    still_.Forget();
    DrawScreens(false);
}

void CScreenCompositor::RedrawScreens() {
    if (still_.NeedsDraw(CurrentStillPicture())) {
        DrawScreens(true);
    }
}

void CScreenCompositor::DrawScreens(bool redraw) {
    for (unsigned s = 0; s < OutputCount && s < 2; ++s) {
        if (s > 0 && SecondScreenActive.load(std::memory_order_relaxed) != 1) {
            continue;
        }
        const int screen = static_cast<int>(s);
        IDirect3DDevice9* device = ScreenDevices[s].GetDevice();
        if (!device) {
            continue;
        }
        // A view nobody can see (under the help or start page, hidden, minimised) is not drawn, but
        // its effects move on unseen as if it were: when the view shows again, or a quick capture
        // draws this frame for its picture, the picture is the one the view would show now, with
        // every shape born, grown and faded meanwhile.
        const bool shows = plat::d3d::PresentShows(device);
        const bool captured = ScreenPictureWanted(screen);
        if (!shows && !captured) {
            if (!redraw) {
                AdvanceUnseen(device, s);
            }
            continue;
        }
        if (CrossFadeActive.load(std::memory_order_relaxed) != 0) {
            RenderEffect(device, OutgoingTargets[s], PreviousEffect[s], PreviousPreset, PreviousPresetOptions,
                         redraw);
        }
        RenderEffect(device, CurrentTargets[s], CurrentEffect[s], CurrentPreset, CurrentPresetOptions,
                     redraw);
        if (captured) {
            TakeScreenPicture(screen);
        }
        if (!shows) {
            continue;
        }
        ComposeScreen(device, screen);
        if (s == 0) {
            DrawResponseRange(device);
            if (OsdShown(HelpMode.load(std::memory_order_relaxed), LiveInt(CurrentPreset.OsdCode))) {
                DrawOsd(device);
            }
        }
        if (!redraw && VoiceAnalysisMode.load(std::memory_order_relaxed) != 0) {
            DrawSpectrumChart(device, screen);
            DrawVoicePanel(device, screen);
        }
        // A present that fails arms the recovery once: the flag goes from 0 to 1 on the first failure
        // only, so frames that keep failing do not push the rebuild further away.
        Presents.fetch_add(1, std::memory_order_relaxed);
        if (ScreenDevices[s].Present() != 1) {
            // Nothing shows: the next idle turn tries again.
            still_.Forget();
            if (DeviceLostFlag.exchange(1) == 0 && DisplayOutputs) {
                DisplayOutputs->RequestModeReapply(100);
            }
        }
    }
}

void CScreenCompositor::AdvanceUnseen(IDirect3DDevice9* device, unsigned s) {
    if (CrossFadeActive.load(std::memory_order_relaxed) != 0 && PreviousEffect[s]) {
        PreviousEffect[s]->SetPreset(&PreviousPreset);
        PreviousEffect[s]->SetOptions(&PreviousPresetOptions);
        PreviousEffect[s]->AdvanceUnseen();
    }
    if (CurrentEffect[s]) {
        CurrentEffect[s]->SetPreset(&CurrentPreset);
        CurrentEffect[s]->SetOptions(&CurrentPresetOptions);
        CurrentEffect[s]->AdvanceUnseen();
    }
    // The cross-fade ends on time unseen too, and the outgoing effect stops with it.
    CrossFadePosition();
    // What was drawn (a trail, targets cleared) is not presented, and a present is what leaves the
    // device to the user-interface thread: inside a render pause it would wait for this thread's next
    // call to the device, which the pause holds back.
    plat::d3d::EndUnshownFrame(device);
}

void CScreenCompositor::RenderEffect(IDirect3DDevice9* device, YDXTexture& target, CVisualEffect* effect,
                                     PresetData& preset, PresetOptions& options, bool redraw) {
    RenderTargetState state;
    // Without a depth surface: no effect draw tests depth.
    if (!BeginRenderToTexture(device, target.GetInterface(), nullptr, &state)) {
        return;
    }
    if (effect) {
        effect->SetPreset(&preset);
        effect->SetOptions(&options);
        if (redraw) {
            RedrawBackground(effect, device);
        } else {
            effect->Render();
        }
    }
    EndRenderToTexture(device, &state);
}

void CScreenCompositor::EndCrossFade() {
    // Every screen's outgoing effect stops drawing now, so each clears the targets it keeps.
    for (unsigned s = 0; s < OutputCount && s < 2; ++s) {
        if (PreviousEffect[s]) {
            PreviousEffect[s]->ResetTargets();
        }
    }
    CrossFadeActive.store(0, std::memory_order_relaxed);
}

std::optional<float> CScreenCompositor::CrossFadePosition() {
    if (CrossFadeActive.load(std::memory_order_relaxed) == 0) {
        return std::nullopt;
    }
    const float seconds = LiveFloat(CurrentPreset.fTransitionTime);
    if (seconds == 0.0f) {
        CrossFadeActive.store(0, std::memory_order_relaxed);
        return std::nullopt;
    }
    const auto t = static_cast<float>((TransitionTimer.Elapsed() - CrossFadeStartTime) / (seconds * 1000.0));
    if (t > 1.0f) {
        EndCrossFade();
        return std::nullopt;
    }
    return t;
}

void CScreenCompositor::ComposeScreen(IDirect3DDevice9* device, int s) {
    const std::optional<float> fade = CrossFadePosition();
    const bool fading = fade.has_value();
    const float t = fade.value_or(0.0f);

    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0.0f, 0);
    if (device->BeginScene() != D3D_OK) {
        return;
    }
    SetComposeStates(device);
    if (fading) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0.0f, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        SetQuadAlpha(&OutgoingQuads[s], 1.0f - t, s);
        DrawScreenTarget(device, OutgoingQuads[s], OutgoingTargets[s], LiveInt(PreviousPreset.bInvertColor));
        SetQuadAlpha(&CurrentQuads[s], t, s);
        DrawScreenTarget(device, CurrentQuads[s], CurrentTargets[s], LiveInt(CurrentPreset.bInvertColor));
    } else {
        SetQuadAlpha(&CurrentQuads[s], 1.0f, s);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        DrawScreenTarget(device, CurrentQuads[s], CurrentTargets[s], LiveInt(CurrentPreset.bInvertColor));
    }
    device->EndScene();
}

void SetComposeStates(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

void DrawScreenTarget(IDirect3DDevice9* device, YDXVB& quad, YDXTexture& target, int invert) {
    // Colour and alpha set whole, so the complemented texture of one quad never leaks into the next.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | (invert ? D3DTA_COMPLEMENT : 0));
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTexture(0, target.GetInterface());
    device->SetStreamSource(0, quad.GetInterface(), 0, sizeof(OverlayVertex));
    device->SetFVF(kOverlayFvf);
    device->SetPixelShader(nullptr);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    device->SetTexture(0, nullptr);
}

int CScreenCompositor::SetQuadAlpha(YDXVB* quad, float alpha, int s) {
    void* data = nullptr;
    if (!quad || !quad->Lock(&data)) {
        return 0;
    }
    const float w = ScreenViewWidth[s] - 0.5f;
    const float h = ScreenViewHeight[s] - 0.5f;
    const DWORD colour = (static_cast<DWORD>(static_cast<int>(alpha * 255.0f) % 256) << 24) | 0xFFFFFF;
    const OverlayVertex vertices[6] = {
        {-0.5f, -0.5f, 0.0f, 1.0f, colour, 0.0f, 0.0f}, {w, -0.5f, 0.0f, 1.0f, colour, 1.0f, 0.0f},
        {-0.5f, h, 0.0f, 1.0f, colour, 0.0f, 1.0f},     {-0.5f, h, 0.0f, 1.0f, colour, 0.0f, 1.0f},
        {w, -0.5f, 0.0f, 1.0f, colour, 1.0f, 0.0f},     {w, h, 0.0f, 1.0f, colour, 1.0f, 1.0f}};
    std::memcpy(data, vertices, sizeof vertices);
    quad->Unlock();
    return 1;
}
