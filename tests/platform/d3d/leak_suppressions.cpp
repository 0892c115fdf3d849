// The video library and the OpenGL driver keep allocations for the life of the process; they are
// not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:libEGL_mesa\nleak:swrast_dri\nleak:libLLVM\nleak:libgallium\nleak:"
           "libSDL2\n"
           "leak:libglapi\nleak:libdrm\nleak:libX11\n";
}
