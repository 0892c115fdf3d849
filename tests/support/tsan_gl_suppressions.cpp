// Compiled into the ThreadSanitizer programs that draw. The software OpenGL driver synchronises its
// own threads in ways ThreadSanitizer cannot see (it is not instrumented), and its code generator
// registers frames under locks of its own: what is reported inside it is suppressed here. Our threads'
// use of it is not hidden by that: every call of the graphics layer writes a stand-in for the
// context's state in our own code, and the memory a call hands the driver is read or written there
// too (platform/d3d/gl/gl.h), so two of our threads that reach the driver without the device lock's
// order, or one that changes what the driver reads, are reported as races of ours.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:swrast_dri.so\n"
           "called_from_lib:libgallium\n"
           "called_from_lib:libLLVM\n"
           "called_from_lib:libEGL_mesa.so\n"
           "race:swrast_dri.so\n"
           "race:libgallium\n"
           "race:libLLVM\n"
           "deadlock:swrast_dri.so\n"
           "deadlock:libLLVM\n"
           "deadlock:__register_frame_info\n"
           "deadlock:__deregister_frame_info\n"
           // The code generator of a second device's first draw takes the frame registry's lock
           // that the first device's code generator took, on a thread that has ended since.
           "mutex:__register_frame_info\n"
           "mutex:__deregister_frame_info\n";
}
