// The object behind a cursor handle.
#pragma once

#include <vector>

#include "platform/base/handles.h"

struct SDL_Cursor;

namespace win {

struct CursorObject {
    bool shared = false;
    int systemId = 0;                  // IDC_ number of a system cursor
    std::vector<unsigned char> pixels; // B,G,R,A rows of a made cursor
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    SDL_Cursor* sdl = nullptr; // made on the display thread when first shown
};

// Null for a handle that is not a live cursor. The object lives until DestroyCursor.
CursorObject* FindCursor(HCURSOR cursor);

} // namespace win
