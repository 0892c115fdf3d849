// Playback and capture streams that do nothing: every setting and transport call succeeds, every
// query and read gives nothing. Fakes derive from them and override only what a test watches.
#pragma once

#include "sound/plugin_api/audio_plugin.h"

namespace testsupport {

// Both classes answer with fixed numbers and keep no fields, so no call changes what a later one
// returns and no order of calls is needed. Arguments are ignored: pointers passed in are neither
// read, written nor kept. A fake that must show progress, such as a position that moves after a
// start, has to hold that state itself and override each method that reports it.
class QuietAudioOut : public fenn::IAudioOut {
public:
    PluginWord create(HWND) override { return 1; }
    // Does not delete the object; its lifetime stays with whoever made it.
    PluginWord release() override { return 1; }
    PluginWord init(PluginWord) override { return 1; }
    PluginWord getFormat(const WAVEFORMATEX**) override { return 0; }
    // The DWORD behind the pointer is left unwritten here and in the queries below, so a caller
    // that reads it afterwards sees its own earlier value.
    PluginWord getPos(DWORD*) override { return 0; }
    PluginWord getPlayInfo(DWORD*) override { return 0; }
    PluginWord getLength_Byte(DWORD*) override { return 0; }
    PluginWord getPos_Byte(DWORD*) override { return 0; }
    // Both seeks return 0, unlike the other setters, which return 1.
    PluginWord setPos_Byte(PluginWord) override { return 0; }
    PluginWord getLength_Time(DWORD*) override { return 0; }
    PluginWord getPos_Time(DWORD*) override { return 0; }
    PluginWord setPos_Time(PluginWord) override { return 0; }
    // The buffer is left as it was, not filled with silence.
    PluginWord getFrameEx(void*, PluginWord, DWORD*, PluginWord, PluginWord) override { return 0; }
    PluginWord getFrame(void*, PluginWord, DWORD*) override { return 0; }
    PluginWord start() override { return 1; }
    PluginWord stop() override { return 1; }
    PluginWord pause() override { return 1; }
    PluginWord resume() override { return 1; }
    // Stays 1 before start and after stop or pause, so a loop waiting for it to become 0 would not
    // end.
    PluginWord isStart() override { return 1; }
    PluginWord setDebugInfo(PluginWord) override { return 1; }
    PluginWord setDataBuffer(IDataBuffer*) override { return 1; }
    PluginWord setAudioOutObject(quor::IAudioOutObject*) override { return 1; }
    PluginWord setAudioOutPBuffer(quor::IAudioOutPBuffer*) override { return 1; }
    PluginWord setAudioOutSBuffer(quor::IAudioOutSBuffer*) override { return 1; }
    PluginWord setAudioOut3DBuffer(quor::IAudioOut3DBuffer*) override { return 1; }
    // Still 0 after setDataBuffer, which drops its pointer; the four getters below likewise ignore
    // their setters.
    PluginWord getDataBuffer() override { return 0; }
    PluginWord getAudioOutObject() override { return 0; }
    PluginWord getAudioOutPBuffer() override { return 0; }
    PluginWord getAudioOutSBuffer() override { return 0; }
    PluginWord getAudioOut3DBuffer() override { return 0; }
};

// The capture side follows the same pattern, with no window for create.
class QuietAudioIn : public fenn::IAudioIn {
public:
    PluginWord create() override { return 1; }
    PluginWord release() override { return 1; }
    PluginWord init(PluginWord) override { return 1; }
    PluginWord getFormat(const WAVEFORMATEX**) override { return 0; }
    PluginWord getPos(DWORD*) override { return 0; }
    PluginWord getFrameEx(void*, PluginWord, DWORD*, PluginWord, PluginWord) override { return 0; }
    // No bytes are delivered and the DWORD count is not set to zero.
    PluginWord getFrame(void*, PluginWord, DWORD*) override { return 0; }
    PluginWord start() override { return 1; }
    PluginWord stop() override { return 1; }
    // As in playback, 1 even after stop.
    PluginWord isStart() override { return 1; }
    PluginWord setAudioInObject(quor::IAudioInObject*) override { return 1; }
    PluginWord setAudioInBuffer(quor::IAudioInSBuffer*) override { return 1; }
};

} // namespace testsupport
