// What the shape, image-background and colour lists do after they changed the live preset: keep the
// outgoing preset for the cross-fade, make the textures the changed lists need and give every screen
// a fresh effect for the live preset. The caller holds the render pause (CRenderPause) and ends it.
#pragma once

#include <string>

// Which textures the change needs again; the colour list needs none.
enum class LiveTextures { None, Shapes, Backgrounds };

// The file's texture on every screen, as a shape or as a background, in the live preset's group.
void LoadLiveTexture(const std::string& file, LiveTextures kind);

// PreviousPreset := CurrentPreset and the outgoing options likewise; inside the render pause.
void KeepOutgoingPreset();
// Loads the textures (unless a purge of the image library remade them) and re-creates the effects;
// starts a cross-fade when screen 0 has an outgoing effect and crossFade is set. When the effects
// cannot be made the output mode is re-entered, inside the caller's pause; 0 then.
int RecreateLiveEffects(LiveTextures textures, bool crossFade);
