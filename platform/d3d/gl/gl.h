// The OpenGL declarations the layer uses (core profile 3.3); nothing outside platform/d3d includes it.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

#if defined(__SANITIZE_THREAD__)
#define KALEVO_GL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KALEVO_GL_TSAN 1
#endif
#endif

#if KALEVO_GL_TSAN
extern "C" void __tsan_read_range(void* address, unsigned long size);
extern "C" void __tsan_write_range(void* address, unsigned long size);
#endif

namespace plat::d3d::gl {

// Our memory that a call hands the driver, which reads or writes it in code ThreadSanitizer does not
// see (and whose reports the driver's suppressions hide): said here, in our own frame, so that a
// thread of ours that writes the memory meanwhile is reported. Nothing outside that tree.
inline void DriverReads(const void* memory, std::size_t bytes) {
#if KALEVO_GL_TSAN
    __tsan_read_range(const_cast<void*>(memory), bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

inline void DriverWrites(void* memory, std::size_t bytes) {
#if KALEVO_GL_TSAN
    __tsan_write_range(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

} // namespace plat::d3d::gl

#if KALEVO_GL_THREAD_CHECKS
// A call into the context from a thread that does not hold it (the device lock taken and the context
// current here) corrupts the driver's memory, and the damage shows much later and elsewhere, in a
// free() of another thread's. In the sanitized trees every call the layer makes asks first and ends
// the program on the spot. A call written as `(glName)(...)` is not checked: the context's own
// set-up, before any thread holds it.
namespace plat::d3d::gl {
void CheckCallingThread(const char* call);
} // namespace plat::d3d::gl

#define KALEVO_GL_CHECKED(name, ...) (::plat::d3d::gl::CheckCallingThread(#name), name(__VA_ARGS__))
#define glActiveTexture(...) KALEVO_GL_CHECKED(glActiveTexture, __VA_ARGS__)
#define glAttachShader(...) KALEVO_GL_CHECKED(glAttachShader, __VA_ARGS__)
#define glBindBuffer(...) KALEVO_GL_CHECKED(glBindBuffer, __VA_ARGS__)
#define glBindFramebuffer(...) KALEVO_GL_CHECKED(glBindFramebuffer, __VA_ARGS__)
#define glBindRenderbuffer(...) KALEVO_GL_CHECKED(glBindRenderbuffer, __VA_ARGS__)
#define glBindTexture(...) KALEVO_GL_CHECKED(glBindTexture, __VA_ARGS__)
#define glBindVertexArray(...) KALEVO_GL_CHECKED(glBindVertexArray, __VA_ARGS__)
#define glBlendColor(...) KALEVO_GL_CHECKED(glBlendColor, __VA_ARGS__)
#define glBlendEquation(...) KALEVO_GL_CHECKED(glBlendEquation, __VA_ARGS__)
#define glBlendEquationSeparate(...) KALEVO_GL_CHECKED(glBlendEquationSeparate, __VA_ARGS__)
#define glBlendFunc(...) KALEVO_GL_CHECKED(glBlendFunc, __VA_ARGS__)
#define glBlendFuncSeparate(...) KALEVO_GL_CHECKED(glBlendFuncSeparate, __VA_ARGS__)
#define glBufferData(...) KALEVO_GL_CHECKED(glBufferData, __VA_ARGS__)
#define glCheckFramebufferStatus(...) KALEVO_GL_CHECKED(glCheckFramebufferStatus, __VA_ARGS__)
#define glClear(...) KALEVO_GL_CHECKED(glClear, __VA_ARGS__)
#define glClearColor(...) KALEVO_GL_CHECKED(glClearColor, __VA_ARGS__)
#define glClearDepth(...) KALEVO_GL_CHECKED(glClearDepth, __VA_ARGS__)
#define glClearStencil(...) KALEVO_GL_CHECKED(glClearStencil, __VA_ARGS__)
#define glColorMask(...) KALEVO_GL_CHECKED(glColorMask, __VA_ARGS__)
#define glCompileShader(...) KALEVO_GL_CHECKED(glCompileShader, __VA_ARGS__)
#define glCreateProgram(...) KALEVO_GL_CHECKED(glCreateProgram, __VA_ARGS__)
#define glCreateShader(...) KALEVO_GL_CHECKED(glCreateShader, __VA_ARGS__)
#define glCullFace(...) KALEVO_GL_CHECKED(glCullFace, __VA_ARGS__)
#define glDeleteBuffers(...) KALEVO_GL_CHECKED(glDeleteBuffers, __VA_ARGS__)
#define glDeleteFramebuffers(...) KALEVO_GL_CHECKED(glDeleteFramebuffers, __VA_ARGS__)
#define glDeleteProgram(...) KALEVO_GL_CHECKED(glDeleteProgram, __VA_ARGS__)
#define glDeleteRenderbuffers(...) KALEVO_GL_CHECKED(glDeleteRenderbuffers, __VA_ARGS__)
#define glDeleteSync(...) KALEVO_GL_CHECKED(glDeleteSync, __VA_ARGS__)
#define glDeleteShader(...) KALEVO_GL_CHECKED(glDeleteShader, __VA_ARGS__)
#define glDeleteTextures(...) KALEVO_GL_CHECKED(glDeleteTextures, __VA_ARGS__)
#define glDeleteVertexArrays(...) KALEVO_GL_CHECKED(glDeleteVertexArrays, __VA_ARGS__)
#define glDepthFunc(...) KALEVO_GL_CHECKED(glDepthFunc, __VA_ARGS__)
#define glDepthMask(...) KALEVO_GL_CHECKED(glDepthMask, __VA_ARGS__)
#define glDepthRange(...) KALEVO_GL_CHECKED(glDepthRange, __VA_ARGS__)
#define glDisable(...) KALEVO_GL_CHECKED(glDisable, __VA_ARGS__)
#define glDisableVertexAttribArray(...) KALEVO_GL_CHECKED(glDisableVertexAttribArray, __VA_ARGS__)
#define glDrawArrays(...) KALEVO_GL_CHECKED(glDrawArrays, __VA_ARGS__)
#define glDrawElementsBaseVertex(...) KALEVO_GL_CHECKED(glDrawElementsBaseVertex, __VA_ARGS__)
#define glEnable(...) KALEVO_GL_CHECKED(glEnable, __VA_ARGS__)
#define glEnableVertexAttribArray(...) KALEVO_GL_CHECKED(glEnableVertexAttribArray, __VA_ARGS__)
#define glFramebufferRenderbuffer(...) KALEVO_GL_CHECKED(glFramebufferRenderbuffer, __VA_ARGS__)
#define glFramebufferTexture2D(...) KALEVO_GL_CHECKED(glFramebufferTexture2D, __VA_ARGS__)
#define glFenceSync(...) KALEVO_GL_CHECKED(glFenceSync, __VA_ARGS__)
#define glFrontFace(...) KALEVO_GL_CHECKED(glFrontFace, __VA_ARGS__)
#define glGenBuffers(...) KALEVO_GL_CHECKED(glGenBuffers, __VA_ARGS__)
#define glGenFramebuffers(...) KALEVO_GL_CHECKED(glGenFramebuffers, __VA_ARGS__)
#define glGenRenderbuffers(...) KALEVO_GL_CHECKED(glGenRenderbuffers, __VA_ARGS__)
#define glGenTextures(...) KALEVO_GL_CHECKED(glGenTextures, __VA_ARGS__)
#define glGenVertexArrays(...) KALEVO_GL_CHECKED(glGenVertexArrays, __VA_ARGS__)
#define glGetIntegerv(...) KALEVO_GL_CHECKED(glGetIntegerv, __VA_ARGS__)
#define glGetProgramiv(...) KALEVO_GL_CHECKED(glGetProgramiv, __VA_ARGS__)
#define glGetShaderInfoLog(...) KALEVO_GL_CHECKED(glGetShaderInfoLog, __VA_ARGS__)
#define glGetShaderiv(...) KALEVO_GL_CHECKED(glGetShaderiv, __VA_ARGS__)
#define glGetUniformLocation(...) KALEVO_GL_CHECKED(glGetUniformLocation, __VA_ARGS__)
#define glLinkProgram(...) KALEVO_GL_CHECKED(glLinkProgram, __VA_ARGS__)
#define glPixelStorei(...) KALEVO_GL_CHECKED(glPixelStorei, __VA_ARGS__)
#define glPolygonMode(...) KALEVO_GL_CHECKED(glPolygonMode, __VA_ARGS__)
#define glReadPixels(...) KALEVO_GL_CHECKED(glReadPixels, __VA_ARGS__)
#define glRenderbufferStorage(...) KALEVO_GL_CHECKED(glRenderbufferStorage, __VA_ARGS__)
#define glScissor(...) KALEVO_GL_CHECKED(glScissor, __VA_ARGS__)
#define glShaderSource(...) KALEVO_GL_CHECKED(glShaderSource, __VA_ARGS__)
#define glStencilMask(...) KALEVO_GL_CHECKED(glStencilMask, __VA_ARGS__)
#define glTexImage2D(...) KALEVO_GL_CHECKED(glTexImage2D, __VA_ARGS__)
#define glTexParameteri(...) KALEVO_GL_CHECKED(glTexParameteri, __VA_ARGS__)
#define glTexSubImage2D(...) KALEVO_GL_CHECKED(glTexSubImage2D, __VA_ARGS__)
#define glUniform1i(...) KALEVO_GL_CHECKED(glUniform1i, __VA_ARGS__)
#define glUniform4fv(...) KALEVO_GL_CHECKED(glUniform4fv, __VA_ARGS__)
#define glUniformMatrix4fv(...) KALEVO_GL_CHECKED(glUniformMatrix4fv, __VA_ARGS__)
#define glUseProgram(...) KALEVO_GL_CHECKED(glUseProgram, __VA_ARGS__)
#define glVertexAttribPointer(...) KALEVO_GL_CHECKED(glVertexAttribPointer, __VA_ARGS__)
#define glViewport(...) KALEVO_GL_CHECKED(glViewport, __VA_ARGS__)
#endif
