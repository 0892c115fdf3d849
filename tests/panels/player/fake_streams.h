// Playback and capture streams that record what the player bar asks of them and fail on request.
#pragma once

#include "sound/plugin_api/audio_plugin.h"

namespace ptest {

class FakeOut : public fenn::IAudioOut {
public:
    int stops = 0, pauses = 0, resumes = 0, starts = 0, inits = 0;
    bool failStop = false, failPause = false;
    DWORD position = 0, length = 240000, playInfo = 0;
    bool loaded = true;
    PluginWord lastSeek = ~PluginWord{0};
    IDataBuffer* buffer = nullptr;

    PluginWord create(HWND) override { return 1; }
    PluginWord release() override { return 1; }
    PluginWord init(PluginWord) override { return ++inits, 1; }
    PluginWord getFormat(const WAVEFORMATEX**) override { return 0; }
    PluginWord getPos(DWORD*) override { return 0; }
    PluginWord getPlayInfo(DWORD* state) override {
        *state = playInfo;
        return 1;
    }
    PluginWord getLength_Byte(DWORD*) override { return 0; }
    PluginWord getPos_Byte(DWORD*) override { return 0; }
    PluginWord setPos_Byte(PluginWord) override { return 0; }
    PluginWord getLength_Time(DWORD* ms) override {
        if (!ms) {
            return loaded ? 1 : 0;
        }
        *ms = length;
        return 1;
    }
    PluginWord getPos_Time(DWORD* ms) override {
        *ms = position;
        return 1;
    }
    PluginWord setPos_Time(PluginWord ms) override {
        lastSeek = ms;
        position = static_cast<DWORD>(ms);
        return 1;
    }
    PluginWord getFrameEx(void*, PluginWord, DWORD*, PluginWord, PluginWord) override { return 0; }
    PluginWord getFrame(void*, PluginWord, DWORD*) override { return 0; }
    PluginWord start() override {
        ++starts;
        playInfo = 1;
        return 1;
    }
    PluginWord stop() override {
        ++stops;
        if (failStop) {
            return 0;
        }
        playInfo = 0;
        return 1;
    }
    PluginWord pause() override {
        ++pauses;
        return failPause ? 0 : 1;
    }
    PluginWord resume() override { return ++resumes, 1; }
    PluginWord isStart() override { return playInfo == 1 ? 1 : 0; }
    PluginWord setDebugInfo(PluginWord) override { return 1; }
    PluginWord setDataBuffer(IDataBuffer* decoder) override {
        buffer = decoder;
        return 1;
    }
    PluginWord setAudioOutObject(quor::IAudioOutObject*) override { return 1; }
    PluginWord setAudioOutPBuffer(quor::IAudioOutPBuffer*) override { return 1; }
    PluginWord setAudioOutSBuffer(quor::IAudioOutSBuffer*) override { return 1; }
    PluginWord setAudioOut3DBuffer(quor::IAudioOut3DBuffer*) override { return 1; }
    PluginWord getDataBuffer() override { return 0; }
    PluginWord getAudioOutObject() override { return 0; }
    PluginWord getAudioOutPBuffer() override { return 0; }
    PluginWord getAudioOutSBuffer() override { return 0; }
    PluginWord getAudioOut3DBuffer() override { return 0; }
};

class FakeIn : public fenn::IAudioIn {
public:
    int starts = 0, stops = 0;
    bool started = true;
    bool failStop = false;

    PluginWord create() override { return 1; }
    PluginWord release() override { return 1; }
    PluginWord init(PluginWord) override { return 1; }
    PluginWord getFormat(const WAVEFORMATEX**) override { return 0; }
    PluginWord getPos(DWORD*) override { return 0; }
    PluginWord getFrameEx(void*, PluginWord, DWORD*, PluginWord, PluginWord) override { return 0; }
    PluginWord getFrame(void*, PluginWord, DWORD*) override { return 0; }
    PluginWord start() override {
        ++starts;
        started = true;
        return 1;
    }
    PluginWord stop() override {
        ++stops;
        if (failStop) {
            return 0;
        }
        started = false;
        return 1;
    }
    PluginWord isStart() override { return started ? 1 : 0; }
    PluginWord setAudioInObject(quor::IAudioInObject*) override { return 1; }
    PluginWord setAudioInBuffer(quor::IAudioInSBuffer*) override { return 1; }
};

} // namespace ptest
