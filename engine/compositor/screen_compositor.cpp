#include "engine/compositor/screen_compositor.h"

CScreenCompositor* Compositor = nullptr;
