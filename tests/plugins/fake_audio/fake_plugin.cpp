// A scriptable stand-in for an audio plug-in: it offers all ten interfaces (or fewer, by compile-time
// switches), logs every call it receives and answers 1 unless the test asked an operation to fail.
#include <cstring>
#include <mutex>
#include <string>

#include "sound/plugin_api/audio_plugin.h"

#ifndef FAKE_ID
// The guard lets a build set its own id. The id goes into the value createObject answers and is
// what the getHandle exports made by OBJECT answer, so two libraries built with different ids can
// be told apart by their results.
#define FAKE_ID 1
#endif
#ifndef FAKE_SIGNATURE
// What isSignature answers when the interface id matches; a mismatch answers 0 whatever this is
// set to.
#define FAKE_SIGNATURE 1
#endif

// C linkage keeps each export's name exactly as spelled, so it can be looked up by that string,
// and default visibility keeps it exported even if the build hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Held on the heap and never destroyed: the host releases objects from its own static destructors at
// exit, which may run after this library's (the library is linked never to be unmapped).
struct FakeState {
    // Guards the three strings below; each function that touches them takes it first, so calls
    // from several threads cannot interleave inside one log entry.
    std::mutex mutex;
    // Calls in the order they arrived, each ended by a semicolon. A create with a live handle
    // followed by an init with handle 0 reads "IAudioIn_create;IAudioIn_init(0);".
    std::string log;
    std::string failing; // ";name;name;" of operations that answer 0
    // Backs the pointer that FakePlugin_Log hands out. It is separate from the live log because
    // appending there may move the text while the test is still reading it.
    std::string logCopy;
};
// The function-local static is built on the first call, and the language makes that first call
// thread-safe, so no export depends on the library's initialisation order.
FakeState& State() {
    static FakeState* state = new FakeState;
    return *state;
}

// Shared body of the exports: records the call, then decides the answer from the script. Both
// happen under one lock, so a concurrent FakePlugin_Script takes effect either wholly before or
// wholly after a call. A scripted failure is still logged.
PluginWord Op(const char* name, PluginWord handle) {
    FakeState& s = State();
    std::lock_guard lock(s.mutex);
    s.log += name;
    // Marks calls made without an object, so a test can tell from the log that the host passed an
    // empty handle. The mark is not part of the name searched for below, so a failing entry is
    // written without it.
    if (handle == 0)
        s.log += "(0)";
    s.log += ';';
    // The semicolons on both sides force a whole-name match. With ";IAudioIn_getFrameEx;"
    // scripted, IAudioIn_getFrameEx answers 0, but the search for ";IAudioIn_getFrame;" finds
    // nothing and that call still answers 1. An entry lacking its leading or trailing semicolon
    // never matches.
    return s.failing.find(std::string(";") + name + ";") == std::string::npos ? 1 : 0;
}

} // namespace

// Returns a snapshot of the log without clearing it. The text belongs to the library and holds
// until the next call of this function, which overwrites the copy, so a caller that needs it
// longer must copy it.
FAKE_EXPORT const char* FakePlugin_Log() {
    FakeState& s = State();
    std::lock_guard lock(s.mutex);
    s.logCopy = s.log;
    return s.logCopy.c_str();
}

// Clears the log; `failing` lists the exports (";IAudioIn_create;") that answer 0 from now on.
FAKE_EXPORT void FakePlugin_Script(const char* failing) {
    FakeState& s = State();
    std::lock_guard lock(s.mutex);
    s.log.clear();
    // Null means nothing fails, and it has to be tested because assigning a null pointer to a
    // std::string is undefined. The new list replaces the old one rather than adding to it.
    s.failing = failing ? failing : "";
}

// Defines one export that logs itself. The name is pasted for the symbol and turned into text for
// the log, so the two cannot drift apart: OP1(IAudioIn, init) becomes IAudioIn_init(PluginWord h,
// PluginWord), logging "IAudioIn_init". Arguments after the handle are unnamed and ignored.
// __VA_OPT__ supplies the comma only when there are such arguments, which OP0 needs.
#define OPN(P, name, ...)                                                                                    \
    FAKE_EXPORT PluginWord P##_##name(PluginWord h __VA_OPT__(, ) __VA_ARGS__) {                             \
        return Op(#P "_" #name, h);                                                                          \
    }
// Stays defined to the end of the file, so a plain identifier of this name further down would be
// replaced too.
#define W PluginWord
// The digit counts the words after the handle, so OP3 yields a function of four parameters. C
// linkage leaves parameter types out of the symbol, so a wrong digit would still link; check it
// against the interface when adding an export.
#define OP0(P, n) OPN(P, n)
#define OP1(P, n) OPN(P, n, W)
#define OP2(P, n) OPN(P, n, W, W)
#define OP3(P, n) OPN(P, n, W, W, W)
#define OP4(P, n) OPN(P, n, W, W, W, W)
#define OP5(P, n) OPN(P, n, W, W, W, W, W)
#define OP6(P, n) OPN(P, n, W, W, W, W, W, W)

#ifdef FAKE_NULL_OBJECT
// With this switch createObject is still exported and still logged but yields no object, which
// exercises the host's path for a failed creation.
#define FAKE_OBJECT(kind) 0
#else
// A number that encodes library and interface, not an address: id 2 with kind 3 gives 2 * 100 + 3
// + 1 = 204. Values from different libraries stay distinct while kinds are below 100, and the
// added 1 keeps the result nonzero even for id 0 and kind 0.
#define FAKE_OBJECT(kind) (FAKE_ID * 100 + (kind) + 1)
#endif

// The three exports for an interface's object lifetime and identity check. createObject and
// isSignature call Op for the log alone: their answers come from FAKE_OBJECT and from the id
// comparison, so the failing list does not change them, while releaseObject obeys it. isSignature
// tests the converted pointer before reading through it, so a null id answers 0.
#define CONTRACT(P, kind)                                                                                    \
    FAKE_EXPORT PluginWord P##_createObject(PluginWord h) {                                                  \
        Op(#P "_createObject", h);                                                                           \
        return FAKE_OBJECT(kind);                                                                            \
    }                                                                                                        \
    OP0(P, releaseObject)                                                                                    \
    FAKE_EXPORT PluginWord P##_isSignature(PluginWord h, PluginWord id) {                                    \
        Op(#P "_isSignature", h);                                                                            \
        const auto* given = FromPluginWord<const PluginInterfaceId>(id);                                     \
        return given && SameInterfaceId(*given, PluginInterfaceIds[kind]) ? FAKE_SIGNATURE : 0;              \
    }

// Kept out of CONTRACT so that one interface can go without it: FAKE_NO_MAJOR drops this export
// for IAudioOut while its CONTRACT exports remain.
#define MAJOR(P) OP0(P, getMajorType)

// clang-format off
CONTRACT(IAudioIn, kAudioIn)
MAJOR(IAudioIn)
OP0(IAudioIn, create)
OP0(IAudioIn, release)
OP1(IAudioIn, init)
OP1(IAudioIn, getFormat)
OP1(IAudioIn, getPos)
OP5(IAudioIn, getFrameEx)
OP3(IAudioIn, getFrame)
OP0(IAudioIn, start)
OP0(IAudioIn, stop)
OP0(IAudioIn, isStart)
OP1(IAudioIn, setAudioInObject)
OP1(IAudioIn, setAudioInBuffer)

CONTRACT(IAudioOut, kAudioOut)
#ifndef FAKE_NO_MAJOR
MAJOR(IAudioOut)
#endif
OP1(IAudioOut, create)
OP0(IAudioOut, release)
OP1(IAudioOut, init)
OP1(IAudioOut, getFormat)
OP1(IAudioOut, getPos)
OP1(IAudioOut, getPlayInfo)
OP1(IAudioOut, getLength_Byte)
OP1(IAudioOut, getPos_Byte)
OP1(IAudioOut, setPos_Byte)
OP1(IAudioOut, getLength_Time)
OP1(IAudioOut, getPos_Time)
OP1(IAudioOut, setPos_Time)
OP5(IAudioOut, getFrameEx)
OP3(IAudioOut, getFrame)
OP0(IAudioOut, start)
OP0(IAudioOut, stop)
OP0(IAudioOut, pause)
OP0(IAudioOut, resume)
OP0(IAudioOut, isStart)
OP1(IAudioOut, setDebugInfo)
OP1(IAudioOut, setDataBuffer)
OP1(IAudioOut, setAudioOutObject)
OP1(IAudioOut, setAudioOutPBuffer)
OP1(IAudioOut, setAudioOutSBuffer)
OP1(IAudioOut, setAudioOut3DBuffer)
OP0(IAudioOut, getDataBuffer)
OP0(IAudioOut, getAudioOutObject)
OP0(IAudioOut, getAudioOutPBuffer)
OP0(IAudioOut, getAudioOutSBuffer)
OP0(IAudioOut, getAudioOut3DBuffer)

// The device objects answer their identity so a test can tell which library won.
#define OBJECT(P, kind, createArgs)                                                                          \
    CONTRACT(P, kind)                                                                                        \
    MAJOR(P)                                                                                                 \
    OP0(P, release)                                                                                          \
    createArgs                                                                                               \
    FAKE_EXPORT PluginWord P##_getHandle(PluginWord h) {                                                     \
        Op(#P "_getHandle", h);                                                                              \
        return FAKE_ID;                                                                                      \
    }

OBJECT(IAudioInObject, kAudioInObject, OP0(IAudioInObject, create))
OBJECT(IAudioOutObject, kAudioOutObject, OP1(IAudioOutObject, create))
OBJECT(IAudioOutPBuffer, kAudioOutPBuffer, OP2(IAudioOutPBuffer, create))

CONTRACT(IAudioInSBuffer, kAudioInSBuffer)
MAJOR(IAudioInSBuffer)
OP0(IAudioInSBuffer, release)
OP3(IAudioInSBuffer, create)
OP2(IAudioInSBuffer, lockentire)
OP6(IAudioInSBuffer, lock)
OP4(IAudioInSBuffer, unlock)
OP2(IAudioInSBuffer, getPos)
OP0(IAudioInSBuffer, isCapturing)
OP0(IAudioInSBuffer, capture)
OP0(IAudioInSBuffer, stop)

CONTRACT(IAudioOutSBuffer, kAudioOutSBuffer)
MAJOR(IAudioOutSBuffer)
OP0(IAudioOutSBuffer, release)
OP4(IAudioOutSBuffer, create)
OP0(IAudioOutSBuffer, getHandle)
OP1(IAudioOutSBuffer, play)
OP0(IAudioOutSBuffer, isPlay)
OP0(IAudioOutSBuffer, stop)
OP1(IAudioOutSBuffer, resume)
OP1(IAudioOutSBuffer, setVolume)
OP2(IAudioOutSBuffer, lockentire)
OP6(IAudioOutSBuffer, lock)
OP4(IAudioOutSBuffer, unlock)
OP1(IAudioOutSBuffer, setPos)
#ifndef FAKE_NO_SBUFFER_GETPOS
OP2(IAudioOutSBuffer, getPos)
#endif

#ifndef FAKE_NO_3D
CONTRACT(IAudioOut3DBuffer, kAudioOut3DBuffer)
MAJOR(IAudioOut3DBuffer)
OP0(IAudioOut3DBuffer, release)
OP1(IAudioOut3DBuffer, create)
OP0(IAudioOut3DBuffer, getHandle)
OP1(IAudioOut3DBuffer, setMode)
OP1(IAudioOut3DBuffer, getMode)
OP3(IAudioOut3DBuffer, setPosition)
OP3(IAudioOut3DBuffer, getPosition)
OP1(IAudioOut3DBuffer, setMaxDistance)
OP1(IAudioOut3DBuffer, getMaxDistance)
OP1(IAudioOut3DBuffer, setMinDistance)
OP1(IAudioOut3DBuffer, getMinDistance)
OP2(IAudioOut3DBuffer, getConeAngles)
OP3(IAudioOut3DBuffer, getConeOrientation)
OP1(IAudioOut3DBuffer, getConeOutsideVolume)
OP2(IAudioOut3DBuffer, setConeAngles)
OP3(IAudioOut3DBuffer, setConeOrientation)
OP1(IAudioOut3DBuffer, setConeOutsideVolume)
OP3(IAudioOut3DBuffer, getVelocity)
OP3(IAudioOut3DBuffer, setVelocity)
#endif

#define DATA_BUFFER(P)                                                                                       \
    OP0(P, close)                                                                                            \
    OP0(P, reset)                                                                                            \
    OP1(P, seek)                                                                                             \
    OP1(P, getSeek)                                                                                          \
    OP3(P, read)                                                                                             \
    OP1(P, getFormat)                                                                                        \
    OP1(P, getDataSize)                                                                                      \
    OP0(P, isEof)                                                                                            \
    OP0(P, isValid)
#define FILTER(P, text)                                                                                      \
    FAKE_EXPORT PluginWord P##_getFilterString(PluginWord h) {                                               \
        Op(#P "_getFilterString", h);                                                                        \
        return ToPluginWord(text);                                                                           \
    }

#ifndef FAKE_NO_FILE
CONTRACT(IManageFile, kManageFile)
MAJOR(IManageFile)
DATA_BUFFER(IManageFile)
OP1(IManageFile, openFile)
OP2(IManageFile, openBuffer)
FILTER(IManageFile, "Fake Files (*.fak)|*.fak|")
#endif

#ifndef FAKE_NO_CD
CONTRACT(IManageCD, kManageCD)
MAJOR(IManageCD)
DATA_BUFFER(IManageCD)
OP1(IManageCD, openFile)
OP1(IManageCD, openTrack)
OP0(IManageCD, getTrackCount)
OP1(IManageCD, getStartSector)
OP1(IManageCD, getEndSector)
OP1(IManageCD, getDuringSector)
OP1(IManageCD, getTimeMs)
OP1(IManageCD, getSizeByte)
OP0(IManageCD, refresh_cdrom)
FILTER(IManageCD, "Fake Tracks (*.ftk)|*.ftk|")
#endif
// clang-format on
