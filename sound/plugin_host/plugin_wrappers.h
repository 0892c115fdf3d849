// Host wrappers of the ten plug-in interfaces: each operation forwards to the bound export with the
// object handle first and returns its result unchanged (0 when nothing is bound). The wrapper's address
// is the interface pointer handed to other code and to other plug-ins.
#pragma once

#include "sound/plugin_host/plugin_module.h"

// The interface is the first base, which puts it at the wrapper's own address. Keep that order
// here and in the other wrappers, since the wrapper's address doubles as the interface pointer.
class CAudioInPlugin final : public fenn::IAudioIn, public CPluginBinder {
public:
    using Interface = fenn::IAudioIn;
    // Starts unbound: the constructor records kind, type and table, and the slots stay null until
    // LoadPlugin succeeds.
    CAudioInPlugin();
    // Distinct from the contract's _createObject export: by now the object exists, and this runs
    // the interface's own create on it.
    PluginWord create() override { return Call(0); }
    // Leaves the wrapper bound. The object handle and the library are given up only by
    // ReleaseObject, on destruction or rebinding.
    PluginWord release() override { return Call(1); }
    PluginWord init(PluginWord flags) override { return Call(2, flags); }
    // With nothing bound, the 0 comes back without a write through the pointer, so set the
    // variable before the call. The same holds for the other out parameters in these wrappers.
    PluginWord getFormat(const WAVEFORMATEX** format) override { return Call(3, format); }
    PluginWord getPos(DWORD* captured) override { return Call(4, captured); }
    // The plug-in's function receives six words: the object handle, then these five in order. The
    // last two are passed on untouched.
    PluginWord getFrameEx(void* b, PluginWord n, DWORD* got, PluginWord r1, PluginWord r2) override {
        return Call(5, b, n, got, r1, r2);
    }
    PluginWord getFrame(void* b, PluginWord n, DWORD* got) override { return Call(6, b, n, got); }
    PluginWord start() override { return Call(7); }
    PluginWord stop() override { return Call(8); }
    // The full word is returned unmasked, unlike the signature check, which reads only the low
    // byte.
    PluginWord isStart() override { return Call(9); }
    // Passes the interface pointer itself, not the other wrapper's object handle. Nothing here
    // extends that object's life.
    PluginWord setAudioInObject(quor::IAudioInObject* o) override { return Call(10, o); }
    PluginWord setAudioInBuffer(quor::IAudioInSBuffer* b) override { return Call(11, b); }
};

// The slot numbers must follow kAudioOutExports. A wrong number below 30 still compiles and calls
// another export with these arguments.
class CAudioOutPlugin final : public fenn::IAudioOut, public CPluginBinder {
public:
    using Interface = fenn::IAudioOut;
    CAudioOutPlugin();
    // The window travels as a plain word behind the object handle, so the export takes two words.
    PluginWord create(HWND window) override { return Call(0, window); }
    PluginWord release() override { return Call(1); }
    PluginWord init(PluginWord flags) override { return Call(2, flags); }
    PluginWord getFormat(const WAVEFORMATEX** format) override { return Call(3, format); }
    PluginWord getPos(DWORD* ms) override { return Call(4, ms); }
    PluginWord getPlayInfo(DWORD* state) override { return Call(5, state); }
    PluginWord getLength_Byte(DWORD* bytes) override { return Call(6, bytes); }
    PluginWord getPos_Byte(DWORD* bytes) override { return Call(7, bytes); }
    // Setters take the position by value, getters take an address; mixing up slots 7 and 8 would
    // make a plug-in treat a number as a pointer.
    PluginWord setPos_Byte(PluginWord bytes) override { return Call(8, bytes); }
    PluginWord getLength_Time(DWORD* ms) override { return Call(9, ms); }
    PluginWord getPos_Time(DWORD* ms) override { return Call(10, ms); }
    PluginWord setPos_Time(PluginWord ms) override { return Call(11, ms); }
    // Same parameters as in IAudioIn but slot 12 instead of 5, because the position and length
    // calls come first.
    PluginWord getFrameEx(void* b, PluginWord n, DWORD* got, PluginWord r1, PluginWord r2) override {
        return Call(12, b, n, got, r1, r2);
    }
    PluginWord getFrame(void* b, PluginWord n, DWORD* got) override { return Call(13, b, n, got); }
    PluginWord start() override { return Call(14); }
    PluginWord stop() override { return Call(15); }
    PluginWord pause() override { return Call(16); }
    PluginWord resume() override { return Call(17); }
    PluginWord isStart() override { return Call(18); }
    PluginWord setDebugInfo(PluginWord on) override { return Call(19, on); }
    // As with the four setters below, only the pointer is handed over; this wrapper keeps no copy
    // of it.
    PluginWord setDataBuffer(IDataBuffer* d) override { return Call(20, d); }
    PluginWord setAudioOutObject(quor::IAudioOutObject* o) override { return Call(21, o); }
    PluginWord setAudioOutPBuffer(quor::IAudioOutPBuffer* b) override { return Call(22, b); }
    PluginWord setAudioOutSBuffer(quor::IAudioOutSBuffer* b) override { return Call(23, b); }
    PluginWord setAudioOut3DBuffer(quor::IAudioOut3DBuffer* b) override { return Call(24, b); }
    // This and the four getters below return a bare word rather than a typed pointer, so a caller
    // that needs the interface has to convert it.
    PluginWord getDataBuffer() override { return Call(25); }
    PluginWord getAudioOutObject() override { return Call(26); }
    PluginWord getAudioOutPBuffer() override { return Call(27); }
    PluginWord getAudioOutSBuffer() override { return Call(28); }
    PluginWord getAudioOut3DBuffer() override { return Call(29); }
};

// Uses kObjectExports, where release is slot 0 and create slot 1. The two wrappers below that
// share the table must keep the same numbers.
class CAudioInObjectPlugin final : public quor::IAudioInObject, public CPluginBinder {
public:
    using Interface = quor::IAudioInObject;
    CAudioInObjectPlugin();
    PluginWord release() override { return Call(0); }
    PluginWord create() override { return Call(1); }
    PluginWord getHandle() override { return Call(2); }
};

// Slots follow kAudioInSBufferExports, which has no getHandle.
class CAudioInSBufferPlugin final : public quor::IAudioInSBuffer, public CPluginBinder {
public:
    using Interface = quor::IAudioInSBuffer;
    CAudioInSBufferPlugin();
    PluginWord release() override { return Call(0); }
    // The format goes across as an address, so it has to stay valid at least for the length of the
    // call.
    PluginWord create(const WAVEFORMATEX* f, PluginWord n, PluginWord flags) override {
        return Call(1, f, n, flags);
    }
    PluginWord lockentire(void** d, DWORD* n) override { return Call(2, d, n); }
    // Seven words reach the plug-in, counting the object handle. Four of the arguments are
    // addresses for results.
    PluginWord lock(PluginWord o, PluginWord n, void** d1, DWORD* n1, void** d2, DWORD* n2) override {
        return Call(3, o, n, d1, n1, d2, n2);
    }
    // Takes by value the two pointers and two sizes whose addresses lock was given.
    PluginWord unlock(void* d1, PluginWord n1, void* d2, PluginWord n2) override {
        return Call(4, d1, n1, d2, n2);
    }
    PluginWord getPos(DWORD* c, DWORD* r) override { return Call(5, c, r); }
    PluginWord isCapturing() override { return Call(6); }
    PluginWord capture() override { return Call(7); }
    PluginWord stop() override { return Call(8); }
};

class CAudioOutObjectPlugin final : public quor::IAudioOutObject, public CPluginBinder {
public:
    using Interface = quor::IAudioOutObject;
    CAudioOutObjectPlugin();
    PluginWord release() override { return Call(0); }
    // Slot 1 here, although create with a window is slot 0 in CAudioOutPlugin.
    PluginWord create(HWND window) override { return Call(1, window); }
    PluginWord getHandle() override { return Call(2); }
};

class CAudioOutPBufferPlugin final : public quor::IAudioOutPBuffer, public CPluginBinder {
public:
    using Interface = quor::IAudioOutPBuffer;
    CAudioOutPBufferPlugin();
    PluginWord release() override { return Call(0); }
    // The first argument is the interface pointer of the output object, and the plug-in gets it as
    // a word. Passing getHandle()'s result instead would hand over a different kind of value.
    PluginWord create(quor::IAudioOutObject* d, const WAVEFORMATEX* f) override { return Call(1, d, f); }
    PluginWord getHandle() override { return Call(2); }
};

// Slots follow kAudioOutSBufferExports.
class CAudioOutSBufferPlugin final : public quor::IAudioOutSBuffer, public CPluginBinder {
public:
    using Interface = quor::IAudioOutSBuffer;
    CAudioOutSBufferPlugin();
    PluginWord release() override { return Call(0); }
    PluginWord create(quor::IAudioOutObject* d, const WAVEFORMATEX* f, PluginWord n,
                      PluginWord flags) override {
        return Call(1, d, f, n, flags);
    }
    PluginWord getHandle() override { return Call(2); }
    // play and resume pass the loop word on as given, through slots 3 and 6.
    PluginWord play(PluginWord loop) override { return Call(3, loop); }
    PluginWord isPlay() override { return Call(4); }
    PluginWord stop() override { return Call(5); }
    PluginWord resume(PluginWord loop) override { return Call(6, loop); }
    PluginWord setVolume(PluginWord v) override { return Call(7, v); }
    PluginWord lockentire(void** d, DWORD* n) override { return Call(8, d, n); }
    // Same arguments as the capture buffer's lock, but slot 9; slot 3 in this table is play.
    PluginWord lock(PluginWord o, PluginWord n, void** d1, DWORD* n1, void** d2, DWORD* n2) override {
        return Call(9, o, n, d1, n1, d2, n2);
    }
    PluginWord unlock(void* d1, PluginWord n1, void* d2, PluginWord n2) override {
        return Call(10, d1, n1, d2, n2);
    }
    PluginWord setPos(PluginWord p) override { return Call(11, p); }
    // Writes through two addresses, while setPos takes a single value.
    PluginWord getPos(DWORD* p, DWORD* w) override { return Call(12, p, w); }
};

// Slots follow kAudioOut3DBufferExports, whose get and set order changes at slot 11.
class CAudioOut3DBufferPlugin final : public quor::IAudioOut3DBuffer, public CPluginBinder {
public:
    using Interface = quor::IAudioOut3DBuffer;
    CAudioOut3DBufferPlugin();
    PluginWord release() override { return Call(0); }
    PluginWord create(quor::IAudioOutSBuffer* b) override { return Call(1, b); }
    PluginWord getHandle() override { return Call(2); }
    PluginWord setMode(PluginWord m) override { return Call(3, m); }
    PluginWord getMode(DWORD* m) override { return Call(4, m); }
    // Coordinates cross as three words, with no conversion to or from floating point here.
    PluginWord setPosition(PluginWord x, PluginWord y, PluginWord z) override { return Call(5, x, y, z); }
    PluginWord getPosition(DWORD* x, DWORD* y, DWORD* z) override { return Call(6, x, y, z); }
    PluginWord setMaxDistance(PluginWord d) override { return Call(7, d); }
    PluginWord getMaxDistance(DWORD* d) override { return Call(8, d); }
    PluginWord setMinDistance(PluginWord d) override { return Call(9, d); }
    PluginWord getMinDistance(DWORD* d) override { return Call(10, d); }
    // Slots 11 to 13 are the cone getters and 14 to 16 the setters, so each pair lies three apart:
    // angles are 11 and 14.
    PluginWord getConeAngles(DWORD* i, DWORD* o) override { return Call(11, i, o); }
    PluginWord getConeOrientation(DWORD* x, DWORD* y, DWORD* z) override { return Call(12, x, y, z); }
    PluginWord getConeOutsideVolume(DWORD* v) override { return Call(13, v); }
    PluginWord setConeAngles(PluginWord i, PluginWord o) override { return Call(14, i, o); }
    PluginWord setConeOrientation(PluginWord x, PluginWord y, PluginWord z) override {
        return Call(15, x, y, z);
    }
    PluginWord setConeOutsideVolume(PluginWord v) override { return Call(16, v); }
    PluginWord getVelocity(DWORD* x, DWORD* y, DWORD* z) override { return Call(17, x, y, z); }
    PluginWord setVelocity(PluginWord x, PluginWord y, PluginWord z) override { return Call(18, x, y, z); }
};

// The decoder wrappers have a virtual destructor through IDataBuffer: deleting one through the
// interface releases the plug-in's object and unloads the library. Both decoder interfaces open with
// the same data-source slots 0-9, forwarded here once.
template <class I>
class CDataSourcePlugin : public I, public IFilterString, public CPluginBinder {
public:
    using Interface = I;
    // Reaches only the plug-in's close export. The object and its library stay until the wrapper
    // is destroyed or bound again.
    PluginWord close() override { return Call(0); }
    PluginWord reset() override { return Call(1); }
    PluginWord seek(PluginWord p) override { return Call(2, p); }
    PluginWord getSeek(DWORD* p) override { return Call(3, p); }
    // Slot 4 in both decoder tables, although its row comes seventh in one and thirteenth in the
    // other: Call goes by slot, not by row.
    PluginWord read(void* b, PluginWord n, DWORD* got) override { return Call(4, b, n, got); }
    PluginWord getFormat(const WAVEFORMATEX** f) override { return Call(5, f); }
    PluginWord getDataSize(DWORD* n) override { return Call(6, n); }
    PluginWord isEof() override { return Call(7); }
    PluginWord isValid() override { return Call(8); }
    // The last shared slot. Slot 10 opens a buffer in one decoder and a track in the other, so the
    // derived classes forward the rest.
    PluginWord openFile(const char* path) override { return Call(9, path); }

protected:
    using CPluginBinder::CPluginBinder;
};

// Adds slots 10 and 11 to the shared ten.
class CManageFilePlugin final : public CDataSourcePlugin<quor::IManageFile> {
public:
    CManageFilePlugin();
    // The data is passed by address and not copied here, so the caller keeps ownership of it.
    PluginWord openBuffer(const void* d, PluginWord n) override { return Call(10, d, n); }
    // The text is not copied, so do not keep the pointer once the library is unloaded. The
    // extension lookup accepts a null result.
    const char* getFilterString() override { return FromPluginWord<const char>(Call(11)); }
};

// Adds slots 10 to 18 to the shared ten.
class CManageCDPlugin final : public CDataSourcePlugin<quor::IManageCD> {
public:
    CManageCDPlugin();
    // The track number goes through as given, here and in the sector, time and size calls below;
    // no range is checked on this side.
    PluginWord openTrack(PluginWord t) override { return Call(10, t); }
    PluginWord getTrackCount() override { return Call(11); }
    PluginWord getStartSector(PluginWord t) override { return Call(12, t); }
    PluginWord getEndSector(PluginWord t) override { return Call(13, t); }
    PluginWord getDuringSector(PluginWord t) override { return Call(14, t); }
    PluginWord getTimeMs(PluginWord t) override { return Call(15, t); }
    PluginWord getSizeByte(PluginWord t) override { return Call(16, t); }
    // The name keeps its underscore, so the export looked up is IManageCD_refresh_cdrom.
    PluginWord refresh_cdrom() override { return Call(17); }
    // Slot 18, not 11 as in the file decoder, which is why the shared base leaves this method to
    // each class.
    const char* getFilterString() override { return FromPluginWord<const char>(Call(18)); }
};
