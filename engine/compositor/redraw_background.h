// What an effect draws while nothing plays: its background alone, through its own transforms.
#pragma once

class CVisualEffect;
class IDirect3DDevice9;

void RedrawBackground(CVisualEffect* effect, IDirect3DDevice9* device);
