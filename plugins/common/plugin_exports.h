// Helpers for writing a plug-in: the object class implements the interface of the shared header, and
// these macros make the C exports that the host binds, each unwrapping the object handle and calling
// the object's operation with its words converted back to the operation's argument types.
#pragma once

#include <new>
#include <type_traits>

#include "sound/plugin_api/audio_plugin.h"

// C linkage keeps the exported name exactly as the macros paste it, without C++ mangling. Default
// visibility keeps the symbol visible from outside the library even when the build hides symbols
// by default.
#define KALEVO_EXPORT extern "C" __attribute__((visibility("default")))

// Turns one word back into the type T that a method parameter has: a DWORD* parameter gets the
// word as an address, a numeric one gets it as a value, narrowed if T is smaller.
template <class T>
inline T PluginWordAs(PluginWord word) {
    // The branch must be chosen at compile time: a static_cast from an integer to a pointer does
    // not compile, and `if constexpr` discards it for pointer types.
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(word);
    else
        return static_cast<T>(word);
}

template <class Class, class R, class I, class... Args, class... Words>
inline PluginWord PluginForward(PluginWord handle, R (I::*op)(Args...), Words... words) {
    // Catches an operation listed under the wrong macro, such as a method with one parameter under
    // KALEVO_OP0, with an error at this line.
    static_assert(sizeof...(Args) == sizeof...(Words));
    Class* object = FromPluginWord<Class>(handle);
    // A null handle answers 0, the same word the decoders return for a failed operation.
    if (!object)
        return 0;
    // Args and Words expand side by side, so the first word is converted to the first parameter's
    // type, and so on. The result becomes a word too, be it a number or a pointer such as the text
    // of getFilterString.
    return ToPluginWord((object->*op)(PluginWordAs<Args>(words)...));
}

// The four contract exports: the object handle is the address of a new Class.
#define KALEVO_PLUGIN_OBJECT(P, Kind, Class)                                                                 \
    KALEVO_EXPORT PluginWord P##_createObject(PluginWord) {                                                  \
        return ToPluginWord(new (std::nothrow) Class);                                                       \
    }                                                                                                        \
    KALEVO_EXPORT PluginWord P##_releaseObject(PluginWord h) {                                               \
        delete FromPluginWord<Class>(h);                                                                     \
        return 1;                                                                                            \
    }                                                                                                        \
    KALEVO_EXPORT PluginWord P##_isSignature(PluginWord h, PluginWord id) {                                  \
        const auto* given = FromPluginWord<const PluginInterfaceId>(id);                                     \
        return h && given && SameInterfaceId(*given, PluginInterfaceIds[Kind]) ? 1 : 0;                      \
    }                                                                                                        \
    KALEVO_EXPORT PluginWord P##_getMajorType(PluginWord) {                                                  \
        return Kind;                                                                                         \
    }

// Every export takes its handle and arguments as this one type, whatever the method declares, so
// exports with the same number of arguments share one C signature.
#define KALEVO_W PluginWord
// The operation's name is used twice, pasted into the export and as the member: (IManageCD,
// CdReader, close) defines IManageCD_close, which calls CdReader::close. It must therefore match
// the method's name exactly. Each use expands to a whole function definition and needs no
// semicolon.
#define KALEVO_OP0(P, C, op)                                                                                 \
    KALEVO_EXPORT PluginWord P##_##op(KALEVO_W h) {                                                          \
        return PluginForward<C>(h, &C::op);                                                                  \
    }
// The digit counts the method's parameters without the handle. For seek the word `a` stays a
// number, while for getSeek the same word becomes a DWORD*.
#define KALEVO_OP1(P, C, op)                                                                                 \
    KALEVO_EXPORT PluginWord P##_##op(KALEVO_W h, KALEVO_W a) {                                              \
        return PluginForward<C>(h, &C::op, a);                                                               \
    }
// The words go on in the order the method declares its parameters. As they all have one type, the
// compiler would not notice two of them swapped here.
#define KALEVO_OP2(P, C, op)                                                                                 \
    KALEVO_EXPORT PluginWord P##_##op(KALEVO_W h, KALEVO_W a, KALEVO_W b) {                                  \
        return PluginForward<C>(h, &C::op, a, b);                                                            \
    }
// Used for read: `a` becomes the buffer pointer, `b` stays the byte count and `c` becomes the
// DWORD* that receives the number of bytes read.
#define KALEVO_OP3(P, C, op)                                                                                 \
    KALEVO_EXPORT PluginWord P##_##op(KALEVO_W h, KALEVO_W a, KALEVO_W b, KALEVO_W c) {                      \
        return PluginForward<C>(h, &C::op, a, b, c);                                                         \
    }
// With the handle, the export has five words.
#define KALEVO_OP4(P, C, op)                                                                                 \
    KALEVO_EXPORT PluginWord P##_##op(KALEVO_W h, KALEVO_W a, KALEVO_W b, KALEVO_W c, KALEVO_W d) {          \
        return PluginForward<C>(h, &C::op, a, b, c, d);                                                      \
    }
// Fits a method shaped like IAudioOut's getFrameEx, which has five parameters; even those it
// ignores need a word.
#define KALEVO_OP5(P, C, op)                                                                                 \
    KALEVO_EXPORT PluginWord P##_##op(KALEVO_W h, KALEVO_W a, KALEVO_W b, KALEVO_W c, KALEVO_W d,            \
                                      KALEVO_W e) {                                                          \
        return PluginForward<C>(h, &C::op, a, b, c, d, e);                                                   \
    }
// PluginForward takes any number of words, so a longer operation needs only another macro of this
// form.
#define KALEVO_OP6(P, C, op)                                                                                 \
    KALEVO_EXPORT PluginWord P##_##op(KALEVO_W h, KALEVO_W a, KALEVO_W b, KALEVO_W c, KALEVO_W d,            \
                                      KALEVO_W e, KALEVO_W f) {                                              \
        return PluginForward<C>(h, &C::op, a, b, c, d, e, f);                                                \
    }

// The data-source exports shared by both decoder interfaces.
#define KALEVO_DATA_BUFFER_OPS(P, C)                                                                         \
    KALEVO_OP0(P, C, close)                                                                                  \
    KALEVO_OP0(P, C, reset)                                                                                  \
    KALEVO_OP1(P, C, seek)                                                                                   \
    KALEVO_OP1(P, C, getSeek)                                                                                \
    KALEVO_OP3(P, C, read)                                                                                   \
    KALEVO_OP1(P, C, getFormat)                                                                              \
    KALEVO_OP1(P, C, getDataSize)                                                                            \
    KALEVO_OP0(P, C, isEof)                                                                                  \
    KALEVO_OP0(P, C, isValid)                                                                                \
    KALEVO_OP0(P, C, getFilterString)
