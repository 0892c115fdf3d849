// The pieces of the player's resource table, one file each.
#pragma once

#include <span>

#include "platform/win/resource.h"

namespace res {

std::span<const plat::win::MenuResource> PlayerMenus();
std::span<const plat::win::DialogResource> PlayerDialogs();
void DrawPlayerIcon(std::uint32_t* pixels, int width, int height);
void DrawHoverCursor(std::uint32_t* pixels, int width, int height);
void DrawDragCursor(std::uint32_t* pixels, int width, int height);
// The capture sound: a RIFF WAVE file, PCM mono 8-bit 11025 Hz, 5480 sample bytes (5524 bytes in all).
std::span<const BYTE> ShutterSound();

} // namespace res
