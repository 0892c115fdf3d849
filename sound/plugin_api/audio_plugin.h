// The audio plug-in contract shared by the host and every plug-in shared object.
//
// A plug-in offers an object of an interface through plain C exports named after the interface:
// P_createObject, P_releaseObject, P_isSignature, P_getMajorType and one P_<operation> per virtual
// operation. Every export takes the object handle first and then the operation's own arguments; every
// argument and every result is one pointer-sized word (PluginWord). The host binds the exports to a
// wrapper object whose virtual table is the interface below, so plug-ins can call each other's objects
// (a stream calling a decoder) as ordinary C++ objects. Slot order is binding: never reorder.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/base/handles.h"
#include "platform/base/types.h"

using PluginWord = std::uintptr_t;

// Interface identifier, laid out as a Windows GUID record; only used as a kind tag.
struct PluginInterfaceId {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

inline bool SameInterfaceId(const PluginInterfaceId& a, const PluginInterfaceId& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// The ten identifiers, one after the other, in this order.
enum PluginKind {
    kAudioIn,
    kAudioInObject,
    kAudioInSBuffer,
    kAudioOut,
    kAudioOutObject,
    kAudioOutPBuffer,
    kAudioOutSBuffer,
    kAudioOut3DBuffer,
    kManageCD,
    kManageFile,
    kPluginKindCount
};

inline constexpr PluginInterfaceId PluginInterfaceIds[kPluginKindCount] = {
    {0x91DA2027, 0xC4E0, 0x43E4, {0xB3, 0xFA, 0xCA, 0xDC, 0xC6, 0xCE, 0xD1, 0xB5}},
    {0xA73EF986, 0x2E05, 0x46EF, {0xB9, 0xF5, 0xFF, 0x8F, 0xEC, 0xF4, 0x7D, 0x02}},
    {0x9946044B, 0xBA90, 0x4633, {0xA1, 0xC5, 0x2D, 0x05, 0xDF, 0xDA, 0xDE, 0x82}},
    {0x1E4CE5FA, 0xA9B8, 0x43A7, {0xAF, 0xE3, 0x92, 0x39, 0x5D, 0xD9, 0xAC, 0x9E}},
    {0x05237E47, 0x98EC, 0x48EB, {0x94, 0x2E, 0x39, 0x03, 0x7D, 0x80, 0x1B, 0x1D}},
    {0x36E0BEE7, 0xE5F0, 0x4DB3, {0xBB, 0x13, 0x04, 0x9F, 0x76, 0x48, 0x50, 0xC8}},
    {0x23540097, 0x37FF, 0x49BA, {0x90, 0xB2, 0x5B, 0x0B, 0x13, 0xAA, 0x7B, 0x8C}},
    {0xC8989199, 0x1554, 0x4A36, {0xBF, 0x14, 0xEF, 0x33, 0x1C, 0x60, 0x01, 0xC1}},
    {0x06C60399, 0x1041, 0x4194, {0xAF, 0xC3, 0xA3, 0x47, 0x56, 0x48, 0xB2, 0xD5}},
    {0xD104285C, 0x6B65, 0x4676, {0x97, 0x70, 0xF4, 0xB8, 0xDE, 0x27, 0x67, 0xAE}},
};

// PCM format record, laid out as the Windows record (18 bytes, packed).
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr WORD WAVE_FORMAT_PCM = 1;

// Posted by the playback plug-in to the window it was created with when a file has played to its end.
inline constexpr UINT WM_STREAM_END = 0x0400 + 3000;

// The plug-ins post WM_STREAM_END through the host program's thread-safe post, found at run time under
// this name (the host exports it; a plug-in loaded elsewhere simply posts nothing).
using PluginPostFn = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
inline constexpr const char* kPluginPostExport = "KalevoPluginPostMessage";

// Times are milliseconds from the start of the stream; byte counts are of 16-bit PCM as delivered.
// Results are truth values (non-zero is success) unless stated otherwise.

class IDataBuffer {
public:
    virtual ~IDataBuffer() = default;
    virtual PluginWord close() = 0;
    virtual PluginWord reset() = 0;                                          // back to the first byte
    virtual PluginWord seek(PluginWord bytePos) = 0;                         // PCM byte position
    virtual PluginWord getSeek(DWORD* bytePos) = 0;                          // current PCM byte position
    virtual PluginWord read(void* buffer, PluginWord bytes, DWORD* got) = 0; // got 0 at the end
    virtual PluginWord getFormat(const WAVEFORMATEX** format) = 0;
    virtual PluginWord getDataSize(DWORD* bytes) = 0; // decoded PCM bytes of the whole file
    virtual PluginWord isEof() = 0;
    virtual PluginWord isValid() = 0; // a file is open
};

class IFilterString {
public:
    virtual ~IFilterString() = default;
    // "Description|patterns|" pairs, patterns separated by ';'; the text is owned by the plug-in.
    virtual const char* getFilterString() = 0;
};

namespace quor {

class IAudioInObject {
public:
    virtual PluginWord release() = 0;
    virtual PluginWord create() = 0;
    virtual PluginWord getHandle() = 0;

protected:
    ~IAudioInObject() = default;
};

class IAudioInSBuffer {
public:
    virtual PluginWord release() = 0;
    virtual PluginWord create(const WAVEFORMATEX* format, PluginWord bytes, PluginWord flags) = 0;
    virtual PluginWord lockentire(void** data, DWORD* bytes) = 0;
    virtual PluginWord lock(PluginWord offset, PluginWord bytes, void** data1, DWORD* bytes1, void** data2,
                            DWORD* bytes2) = 0;
    virtual PluginWord unlock(void* data1, PluginWord bytes1, void* data2, PluginWord bytes2) = 0;
    virtual PluginWord getPos(DWORD* capturePos, DWORD* readPos) = 0;
    virtual PluginWord isCapturing() = 0;
    virtual PluginWord capture() = 0;
    virtual PluginWord stop() = 0;

protected:
    ~IAudioInSBuffer() = default;
};

class IAudioOutObject {
public:
    virtual PluginWord release() = 0;
    virtual PluginWord create(HWND window) = 0;
    virtual PluginWord getHandle() = 0;

protected:
    ~IAudioOutObject() = default;
};

class IAudioOutPBuffer {
public:
    virtual PluginWord release() = 0;
    virtual PluginWord create(IAudioOutObject* device, const WAVEFORMATEX* format) = 0;
    virtual PluginWord getHandle() = 0;

protected:
    ~IAudioOutPBuffer() = default;
};

class IAudioOutSBuffer {
public:
    virtual PluginWord release() = 0;
    virtual PluginWord create(IAudioOutObject* device, const WAVEFORMATEX* format, PluginWord bytes,
                              PluginWord flags) = 0;
    virtual PluginWord getHandle() = 0;
    virtual PluginWord play(PluginWord loop) = 0;
    virtual PluginWord isPlay() = 0;
    virtual PluginWord stop() = 0;
    virtual PluginWord resume(PluginWord loop) = 0;
    virtual PluginWord setVolume(PluginWord volume) = 0;
    virtual PluginWord lockentire(void** data, DWORD* bytes) = 0;
    virtual PluginWord lock(PluginWord offset, PluginWord bytes, void** data1, DWORD* bytes1, void** data2,
                            DWORD* bytes2) = 0;
    virtual PluginWord unlock(void* data1, PluginWord bytes1, void* data2, PluginWord bytes2) = 0;
    virtual PluginWord setPos(PluginWord playPos) = 0;
    virtual PluginWord getPos(DWORD* playPos, DWORD* writePos) = 0;

protected:
    ~IAudioOutSBuffer() = default;
};

// Positions, distances and angles are 32-bit values as the caller chooses to encode them; the buffer
// only keeps them.
class IAudioOut3DBuffer {
public:
    virtual PluginWord release() = 0;
    virtual PluginWord create(IAudioOutSBuffer* buffer) = 0;
    virtual PluginWord getHandle() = 0;
    virtual PluginWord setMode(PluginWord mode) = 0;
    virtual PluginWord getMode(DWORD* mode) = 0;
    virtual PluginWord setPosition(PluginWord x, PluginWord y, PluginWord z) = 0;
    virtual PluginWord getPosition(DWORD* x, DWORD* y, DWORD* z) = 0;
    virtual PluginWord setMaxDistance(PluginWord distance) = 0;
    virtual PluginWord getMaxDistance(DWORD* distance) = 0;
    virtual PluginWord setMinDistance(PluginWord distance) = 0;
    virtual PluginWord getMinDistance(DWORD* distance) = 0;
    virtual PluginWord getConeAngles(DWORD* inside, DWORD* outside) = 0;
    virtual PluginWord getConeOrientation(DWORD* x, DWORD* y, DWORD* z) = 0;
    virtual PluginWord getConeOutsideVolume(DWORD* volume) = 0;
    virtual PluginWord setConeAngles(PluginWord inside, PluginWord outside) = 0;
    virtual PluginWord setConeOrientation(PluginWord x, PluginWord y, PluginWord z) = 0;
    virtual PluginWord setConeOutsideVolume(PluginWord volume) = 0;
    virtual PluginWord getVelocity(DWORD* x, DWORD* y, DWORD* z) = 0;
    virtual PluginWord setVelocity(PluginWord x, PluginWord y, PluginWord z) = 0;

protected:
    ~IAudioOut3DBuffer() = default;
};

class IManageFile : public IDataBuffer {
public:
    virtual PluginWord openFile(const char* path) = 0; // exactly 1 when opened
    virtual PluginWord openBuffer(const void* data, PluginWord bytes) = 0;
};

// Reads one audio track of a CD, named by a CD-audio track file (its track number and position).
class IManageCD : public IDataBuffer {
public:
    virtual PluginWord openFile(const char* path) = 0; // exactly 1 when opened
    virtual PluginWord openTrack(PluginWord track) = 0;
    virtual PluginWord getTrackCount() = 0;
    virtual PluginWord getStartSector(PluginWord track) = 0;
    virtual PluginWord getEndSector(PluginWord track) = 0;
    virtual PluginWord getDuringSector(PluginWord track) = 0;
    virtual PluginWord getTimeMs(PluginWord track) = 0;
    virtual PluginWord getSizeByte(PluginWord track) = 0;
    virtual PluginWord refresh_cdrom() = 0;
};

} // namespace quor

namespace fenn {

class IAudioIn {
public:
    virtual PluginWord create() = 0;
    virtual PluginWord release() = 0;
    virtual PluginWord init(PluginWord flags) = 0;
    virtual PluginWord getFormat(const WAVEFORMATEX** format) = 0;
    virtual PluginWord getPos(DWORD* capturedBytes) = 0;
    virtual PluginWord getFrameEx(void* buffer, PluginWord bytes, DWORD* got, PluginWord reserved1,
                                  PluginWord reserved2) = 0;
    // The most recent `bytes` bytes captured; *got is `bytes` or 0 (a short frame is never padded).
    virtual PluginWord getFrame(void* buffer, PluginWord bytes, DWORD* got) = 0;
    virtual PluginWord start() = 0;
    virtual PluginWord stop() = 0;
    virtual PluginWord isStart() = 0;
    virtual PluginWord setAudioInObject(quor::IAudioInObject* object) = 0;
    virtual PluginWord setAudioInBuffer(quor::IAudioInSBuffer* buffer) = 0;

protected:
    ~IAudioIn() = default;
};

class IAudioOut {
public:
    virtual PluginWord create(HWND window) = 0;
    virtual PluginWord release() = 0;
    virtual PluginWord init(PluginWord flags) = 0;
    virtual PluginWord getFormat(const WAVEFORMATEX** format) = 0;
    virtual PluginWord getPos(DWORD* ms) = 0;
    virtual PluginWord getPlayInfo(DWORD* state) = 0; // 0 stopped, 1 playing, 2 paused
    virtual PluginWord getLength_Byte(DWORD* bytes) = 0;
    virtual PluginWord getPos_Byte(DWORD* bytes) = 0;
    virtual PluginWord setPos_Byte(PluginWord bytes) = 0;
    // With a null pointer: exactly 1 when a stream is loaded.
    virtual PluginWord getLength_Time(DWORD* ms) = 0;
    virtual PluginWord getPos_Time(DWORD* ms) = 0;
    virtual PluginWord setPos_Time(PluginWord ms) = 0;
    virtual PluginWord getFrameEx(void* buffer, PluginWord bytes, DWORD* got, PluginWord reserved1,
                                  PluginWord reserved2) = 0;
    // The most recent `bytes` bytes heard; *got is `bytes` or 0 (a short frame is never padded).
    virtual PluginWord getFrame(void* buffer, PluginWord bytes, DWORD* got) = 0;
    virtual PluginWord start() = 0;
    virtual PluginWord stop() = 0;
    virtual PluginWord pause() = 0;
    virtual PluginWord resume() = 0;
    virtual PluginWord isStart() = 0;
    virtual PluginWord setDebugInfo(PluginWord on) = 0;
    virtual PluginWord setDataBuffer(IDataBuffer* decoder) = 0;
    virtual PluginWord setAudioOutObject(quor::IAudioOutObject* object) = 0;
    virtual PluginWord setAudioOutPBuffer(quor::IAudioOutPBuffer* buffer) = 0;
    virtual PluginWord setAudioOutSBuffer(quor::IAudioOutSBuffer* buffer) = 0;
    virtual PluginWord setAudioOut3DBuffer(quor::IAudioOut3DBuffer* buffer) = 0;
    virtual PluginWord getDataBuffer() = 0;
    virtual PluginWord getAudioOutObject() = 0;
    virtual PluginWord getAudioOutPBuffer() = 0;
    virtual PluginWord getAudioOutSBuffer() = 0;
    virtual PluginWord getAudioOut3DBuffer() = 0;

protected:
    ~IAudioOut() = default;
};

} // namespace fenn

// Converts an argument to the word the exports take (pointers by address, integers by value).
template <class T>
inline PluginWord ToPluginWord(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<PluginWord>(value);
    else
        return static_cast<PluginWord>(value);
}

// Turns a word back into the pointer a plug-in export received.
template <class T>
inline T* FromPluginWord(PluginWord word) {
    return reinterpret_cast<T*>(word);
}
