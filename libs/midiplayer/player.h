// One player object of the library: the open file, the play state and position, and the sound.
// Every operation may be called from any thread; the audio callback shares the same lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "libs/midiplayer/smf_reader.h"
#include "libs/midiplayer/synth_output.h"

namespace tonewire {

class Player {
public:
    Player() = default;
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Refuses anything that is not a MIDI file; a refused file leaves the open one as it was.
    bool Open(const char* path);
    void Close();
    bool Play();
    bool Stop();
    bool Pause();
    bool Resume();
    bool IsPlaying();
    bool IsStopped();
    bool IsPaused();

    const MidiEvent* Events();
    std::int32_t EventCount();
    std::uint32_t EventPos();
    bool SetEventPos(std::uint32_t index);
    bool SetTimePos(std::uint32_t ms);
    std::uint32_t TimePos();
    std::uint32_t TimeLength();
    std::uint32_t Division();
    std::uint32_t CurrentTempo();
    std::uint32_t BaseTime();
    bool IsChannelUsed(std::uint32_t channel);

    // Opens the synthesiser and the audio device now rather than at the first play.
    bool PrepareOutput();
    void ReleaseOutput();
    // Peak sample of the block heard last (0 when silent).
    std::uint32_t OutputLevel();
    void ResetNoteInfo();
    // Velocity of the note sounding on (channel, key), 0 when none.
    std::uint32_t NoteInfo(std::uint32_t channel, std::uint32_t key);

    bool SetSpeed(std::uint32_t percent);
    std::uint32_t Speed();
    bool SetPitch(std::int32_t semitones);
    std::int32_t Pitch();

    std::uintptr_t window = 0;
    std::uintptr_t beatRate = 0;

private:
    enum class State { Stopped, Playing, Paused };
    using Clock = std::chrono::steady_clock;

    // Stops and rewinds; with `replace`, `song` takes the open file's place (null closes it).
    void Halt(bool replace, std::unique_ptr<SmfSong> song);
    static void RenderThunk(void* self, std::int16_t* out, int frames);
    void Render(std::int16_t* out, int frames);
    void EnsureOutputLocked();
    void CatchUpLocked();
    void EndOfSongLocked();
    void DispatchDueLocked();
    void DispatchLocked(const MidiEvent& e);
    void SeekLocked(std::uint32_t ms);
    void SetRunning(bool on);
    double MsPerFrameLocked() const;

    std::mutex control_; // orders the control operations; never taken by the audio callback
    std::mutex mutex_;   // the state below, shared with the audio callback
    std::unique_ptr<SmfSong> song_;
    std::unique_ptr<SynthOutput> output_;
    bool outputTried_ = false;
    State state_ = State::Stopped;
    double posMs_ = 0;
    std::size_t cursor_ = 0;
    Clock::time_point clockBase_{};
    double clockBaseMs_ = 0;
    std::uint32_t speed_ = 100;
    std::int32_t pitch_ = 0;
    std::uint32_t level_ = 0;
    std::uint8_t notes_[16][128] = {};
};

} // namespace tonewire
