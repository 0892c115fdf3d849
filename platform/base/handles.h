// Opaque handle types of the window system, declared here so that code which only passes handles
// along (the audio plug-in contract, the graphics types) needs nothing of the window system itself. A handle
// is a number, never a pointer to dereference: a stale handle is simply not found.
#pragma once

#include <cstdint>

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON; // cursors and icons share one handle space, as callers assume
