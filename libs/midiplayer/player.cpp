#include "libs/midiplayer/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/base/regular_file.h"

namespace tonewire {

namespace {

// Larger than any real MIDI file; anything bigger is refused without being read.
constexpr long kMaxFileBytes = 64L << 20;

std::optional<SmfSong> ReadFile(const char* path) {
    if (!path)
        return std::nullopt;
    // The name comes from the user: opened without waiting and only as a regular file, so that a
    // FIFO or a device never holds the caller.
    std::FILE* f = plat::RegularFile::Open(path, kMaxFileBytes).ReleaseToStream();
    if (!f)
        return std::nullopt;
    std::optional<SmfSong> song;
    std::uint8_t head[kSmfProbeBytes];
    // The header decides before anything else is read: every file the user plays passes through here.
    if (std::fread(head, 1, sizeof head, f) == sizeof head && LooksLikeSmf(head) &&
        std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size())
                song = ReadSmf(bytes);
        }
    }
    std::fclose(f);
    return song;
}

bool IsNoteMessage(std::uint32_t message) {
    const std::uint32_t kind = message & 0xF0;
    return kind == 0x80 || kind == 0x90 || kind == 0xA0;
}

} // namespace

Player::~Player() {
    // The device closes first: it waits for a render in progress, which takes the state lock.
    std::unique_ptr<SynthOutput> output;
    {
        std::lock_guard lock(mutex_);
        output = std::move(output_);
    }
}

bool Player::Open(const char* path) {
    std::optional<SmfSong> song = ReadFile(path);
    if (!song)
        return false;
    Halt(true, std::make_unique<SmfSong>(std::move(*song)));
    return true;
}

void Player::Close() {
    Halt(true, nullptr);
}

void Player::Halt(bool replace, std::unique_ptr<SmfSong> song) {
    std::lock_guard control(control_);
    {
        std::lock_guard lock(mutex_);
        state_ = State::Stopped;
        if (replace)
            song_ = std::move(song);
        SeekLocked(0);
    }
    // The device is given back until the next play, so that other sound can be heard meanwhile.
    if (output_)
        output_->CloseDevice();
}

bool Player::Play() {
    std::lock_guard control(control_);
    {
        std::lock_guard lock(mutex_);
        if (!song_)
            return false;
        CatchUpLocked();
        if (state_ == State::Stopped) {
            if (posMs_ >= song_->lengthMs)
                SeekLocked(0);
            EnsureOutputLocked();
        }
        state_ = State::Playing;
        clockBase_ = Clock::now();
        clockBaseMs_ = posMs_;
    }
    SetRunning(true);
    return true;
}

bool Player::Stop() {
    Halt(false, nullptr);
    return true;
}

bool Player::Pause() {
    std::lock_guard control(control_);
    {
        std::lock_guard lock(mutex_);
        CatchUpLocked();
        if (state_ != State::Playing)
            return false;
        state_ = State::Paused;
    }
    SetRunning(false);
    return true;
}

bool Player::Resume() {
    std::lock_guard control(control_);
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Paused)
            return false;
        state_ = State::Playing;
        clockBase_ = Clock::now();
        clockBaseMs_ = posMs_;
    }
    SetRunning(true);
    return true;
}

bool Player::IsPlaying() {
    std::lock_guard lock(mutex_);
    CatchUpLocked();
    return state_ == State::Playing;
}

bool Player::IsStopped() {
    std::lock_guard lock(mutex_);
    CatchUpLocked();
    return state_ == State::Stopped;
}

bool Player::IsPaused() {
    std::lock_guard lock(mutex_);
    return state_ == State::Paused;
}

const MidiEvent* Player::Events() {
    std::lock_guard lock(mutex_);
    return song_ ? song_->events.data() : nullptr;
}

std::int32_t Player::EventCount() {
    std::lock_guard lock(mutex_);
    return song_ ? std::int32_t(song_->events.size()) : 0;
}

std::uint32_t Player::EventPos() {
    std::lock_guard lock(mutex_);
    CatchUpLocked();
    return std::uint32_t(cursor_);
}

bool Player::SetEventPos(std::uint32_t index) {
    std::lock_guard lock(mutex_);
    if (!song_ || index >= song_->events.size())
        return false;
    SeekLocked(song_->events[index].timeMs);
    return true;
}

bool Player::SetTimePos(std::uint32_t ms) {
    std::lock_guard lock(mutex_);
    if (!song_)
        return false;
    SeekLocked(ms);
    return true;
}

std::uint32_t Player::TimePos() {
    std::lock_guard lock(mutex_);
    CatchUpLocked();
    return std::uint32_t(posMs_);
}

std::uint32_t Player::TimeLength() {
    std::lock_guard lock(mutex_);
    return song_ ? song_->lengthMs : 0;
}

std::uint32_t Player::Division() {
    std::lock_guard lock(mutex_);
    return song_ ? song_->division : 0;
}

std::uint32_t Player::CurrentTempo() {
    std::lock_guard lock(mutex_);
    CatchUpLocked();
    return song_ ? TempoAt(*song_, std::uint32_t(posMs_)) : 500000;
}

std::uint32_t Player::BaseTime() {
    std::lock_guard lock(mutex_);
    if (!song_)
        return 0;
    for (const MidiEvent& e : song_->events)
        if ((e.message & 0xF0) == 0x90 && (e.message >> 16 & 0x7F) > 0)
            return e.timeMs;
    return 0;
}

bool Player::IsChannelUsed(std::uint32_t channel) {
    std::lock_guard lock(mutex_);
    return song_ && channel < 16 && (song_->channelMask >> channel & 1);
}

bool Player::PrepareOutput() {
    std::lock_guard control(control_);
    std::lock_guard lock(mutex_);
    EnsureOutputLocked();
    return output_ != nullptr;
}

void Player::ReleaseOutput() {
    std::lock_guard control(control_);
    std::unique_ptr<SynthOutput> output;
    {
        std::lock_guard lock(mutex_);
        CatchUpLocked();
        output = std::move(output_);
        outputTried_ = false;
        // Time goes on by the clock from here.
        clockBase_ = Clock::now();
        clockBaseMs_ = posMs_;
    }
}

std::uint32_t Player::OutputLevel() {
    std::lock_guard lock(mutex_);
    return level_;
}

void Player::ResetNoteInfo() {
    std::lock_guard lock(mutex_);
    std::fill(&notes_[0][0], &notes_[0][0] + sizeof notes_, std::uint8_t(0));
}

std::uint32_t Player::NoteInfo(std::uint32_t channel, std::uint32_t key) {
    std::lock_guard lock(mutex_);
    CatchUpLocked();
    return channel < 16 && key < 128 ? notes_[channel][key] : 0;
}

bool Player::SetSpeed(std::uint32_t percent) {
    if (percent < 10 || percent > 400)
        return false;
    std::lock_guard lock(mutex_);
    CatchUpLocked();
    speed_ = percent;
    clockBase_ = Clock::now();
    clockBaseMs_ = posMs_;
    return true;
}

std::uint32_t Player::Speed() {
    std::lock_guard lock(mutex_);
    return speed_;
}

bool Player::SetPitch(std::int32_t semitones) {
    if (semitones < -24 || semitones > 24)
        return false;
    std::lock_guard lock(mutex_);
    // Keys already down would be released on the wrong key.
    if (output_ && semitones != pitch_)
        output_->SoundsOff();
    pitch_ = semitones;
    return true;
}

std::int32_t Player::Pitch() {
    std::lock_guard lock(mutex_);
    return pitch_;
}

void Player::RenderThunk(void* self, std::int16_t* out, int frames) {
    static_cast<Player*>(self)->Render(out, frames);
}

void Player::Render(std::int16_t* out, int frames) {
    std::lock_guard lock(mutex_);
    if (!output_) {
        std::fill(out, out + 2 * frames, std::int16_t(0));
        return;
    }
    int done = 0;
    int peak = 0;
    if (state_ == State::Playing && song_) {
        const double step = MsPerFrameLocked();
        const std::vector<MidiEvent>& events = song_->events;
        while (done < frames) {
            DispatchDueLocked();
            if (cursor_ >= events.size() && posMs_ >= song_->lengthMs) {
                EndOfSongLocked();
                break;
            }
            const double target = cursor_ < events.size() ? events[cursor_].timeMs : song_->lengthMs;
            // Synthesise up to the next event so it starts on its own frame, not the block's.
            const int until = int(std::min(std::ceil((target - posMs_) / step), double(frames - done)));
            const int n = std::max(1, until);
            peak = std::max(peak, output_->Synthesise(out + 2 * done, n));
            done += n;
            posMs_ += n * step;
        }
        // An event due at the block's end is taken now, so no caller sees the time past it undone.
        DispatchDueLocked();
    }
    // Whatever is left of the block carries the release of the last notes.
    peak = std::max(peak, output_->Synthesise(out + 2 * done, frames - done));
    level_ = std::uint32_t(peak);
}

void Player::EnsureOutputLocked() {
    if (!output_ && !outputTried_) {
        outputTried_ = true;
        output_ = SynthOutput::Open(&Player::RenderThunk, this);
    }
    // A stop gave the device back. Opened paused, it calls no render before it runs. When another
    // player holds it, the song plays on the clock, silently; the next play tries again.
    if (output_ && !output_->Reopen()) {
        output_.reset();
        outputTried_ = false;
    }
}

void Player::CatchUpLocked() {
    // With a device the audio callback moves time on; without one the clock does.
    if (output_ || state_ != State::Playing || !song_)
        return;
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - clockBase_).count();
    posMs_ = clockBaseMs_ + elapsed * speed_ / 100.0;
    DispatchDueLocked();
    if (cursor_ >= song_->events.size() && posMs_ >= song_->lengthMs)
        EndOfSongLocked();
}

// The song has played to its end: notes the file never released must not sound on after the player
// says it has stopped. The device keeps running, so what it already holds plays out.
void Player::EndOfSongLocked() {
    state_ = State::Stopped;
    posMs_ = song_->lengthMs;
    std::fill(&notes_[0][0], &notes_[0][0] + sizeof notes_, std::uint8_t(0));
    if (output_)
        output_->Silence();
}

// Sends every event due by the current position, in order.
void Player::DispatchDueLocked() {
    const std::vector<MidiEvent>& events = song_->events;
    while (cursor_ < events.size() && events[cursor_].timeMs <= posMs_)
        DispatchLocked(events[cursor_++]);
}

void Player::DispatchLocked(const MidiEvent& e) {
    const std::uint32_t channel = e.message & 0x0F;
    const std::uint32_t key = e.message >> 8 & 0x7F;
    const std::uint32_t value = e.message >> 16 & 0x7F;
    switch (e.message & 0xF0) {
    case 0x80:
        notes_[channel][key] = 0;
        break;
    case 0x90:
        notes_[channel][key] = std::uint8_t(value);
        break;
    case 0xB0:
        if (key == 120 || key == 123)
            std::fill(notes_[channel], notes_[channel] + 128, std::uint8_t(0));
        break;
    default:
        break;
    }
    if (output_)
        output_->Send(e.message, pitch_);
}

void Player::SeekLocked(std::uint32_t ms) {
    std::fill(&notes_[0][0], &notes_[0][0] + sizeof notes_, std::uint8_t(0));
    if (output_) {
        output_->SoundsOff();
        output_->ResetControllers();
    }
    if (!song_) {
        posMs_ = 0;
        cursor_ = 0;
        return;
    }
    ms = std::min(ms, song_->lengthMs);
    const std::vector<MidiEvent>& events = song_->events;
    cursor_ = std::size_t(std::lower_bound(events.begin(), events.end(), ms,
                                           [](const MidiEvent& e, std::uint32_t t) { return e.timeMs < t; }) -
                          events.begin());
    // Instruments, controllers and bends set before the new position still apply after it.
    if (output_)
        for (std::size_t i = 0; i < cursor_; ++i)
            if (!IsNoteMessage(events[i].message))
                output_->Send(events[i].message, pitch_);
    posMs_ = ms;
    clockBase_ = Clock::now();
    clockBaseMs_ = ms;
}

void Player::SetRunning(bool on) {
    if (output_)
        output_->Run(on);
}

double Player::MsPerFrameLocked() const {
    return 1000.0 / output_->SampleRate() * speed_ / 100.0;
}

} // namespace tonewire
