// Playback and capture streams that record what the player bar asks of them and fail on request.
#pragma once

#include <functional>

#include "sound/plugin_api/audio_plugin.h"
#include "tests/support/quiet_streams.h"

namespace ptest {

class FakeOut : public testsupport::QuietAudioOut {
public:
    // Counts calls. The count goes up before any failure is decided, so calls that fail are
    // counted too.
    int stops = 0, pauses = 0, resumes = 0, starts = 0, inits = 0;
    bool failStop = false, failPause = false;
    DWORD position = 0, length = 240000, playInfo = 0;
    bool loaded = true;
    // All bits set means that nothing was sought yet, so a seek to 0 can be told from none.
    PluginWord lastSeek = ~PluginWord{0};
    IDataBuffer* buffer = nullptr;
    // Runs at every stop: what happens while the player switches songs.
    std::function<void()> onStop;

    PluginWord init(PluginWord) override { return ++inits, 1; }
    PluginWord getPlayInfo(DWORD* state) override {
        *state = playInfo;
        return 1;
    }
    PluginWord getLength_Time(DWORD* ms) override {
        // A null pointer only asks whether there is a length, and `loaded` answers. With a pointer
        // the call succeeds and gives `length` even while `loaded` is false.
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
    PluginWord start() override {
        ++starts;
        playInfo = 1;
        return 1;
    }
    PluginWord stop() override {
        ++stops;
        // Runs before `failStop` is looked at and before `playInfo` is cleared, so the hook also
        // runs at a stop that fails and still sees the old play state.
        if (onStop) {
            onStop();
        }
        // A stop that fails leaves `playInfo` alone, so `isStart` goes on answering as before.
        if (failStop) {
            return 0;
        }
        playInfo = 0;
        return 1;
    }
    PluginWord pause() override {
        ++pauses;
        // `playInfo` stays as it was even when the pause succeeds; a test that needs another state
        // sets it itself.
        return failPause ? 0 : 1;
    }
    PluginWord resume() override { return ++resumes, 1; }
    PluginWord isStart() override { return playInfo == 1 ? 1 : 0; }
    PluginWord setDataBuffer(IDataBuffer* decoder) override {
        buffer = decoder;
        return 1;
    }
};

class FakeIn : public testsupport::QuietAudioIn {
public:
    int starts = 0, stops = 0;
    // Starts out true, so `isStart` answers 1 before `start` was ever called.
    bool started = true;
    bool failStop = false;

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
};

} // namespace ptest
