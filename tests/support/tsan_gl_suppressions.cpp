// Compiled into the ThreadSanitizer programs that draw. The software OpenGL driver synchronises its
// own threads in ways ThreadSanitizer cannot see (it is not instrumented), and its code generator
// registers frames under locks of its own; what such a program checks is our side.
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
