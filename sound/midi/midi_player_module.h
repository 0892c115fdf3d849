// The binding of the MIDI-file player library: its object and its 34 named entry points. The
// player bar opens, plays, stops and positions MIDI files through it; the engine thread asks whether
// a file plays and where it stands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sound/midi/midi_event_list.h"
#include "sound/midi/object_module.h"

class CMidiPlayerModule : public CObjectModule {
public:
    // Loads the library, creates its object and binds every named export; false, with the binding left
    // empty, when the library is missing or lacks any of them. A bare name is looked for in the program
    // folder, with the shared-object extension in place of ".dll".
    bool Bind(std::string_view libraryName);
    bool IsBound() const { return Object() && entries_.back(); }

    // Opens a file into the bound object: the event list is detached first (the library replaces its
    // event array), and on success attached to the new file's events with the cursor at the start.
    // False for anything that is not a MIDI file.
    bool Open(const char* path, CMidiEventList& events);
    // Detaches the event list, then closes the file.
    void Close(CMidiEventList& events);
    void Play() const;
    void Stop() const;
    // Holds a playing file where it stands, and lets it go on.
    void Pause() const;
    void Resume() const;
    bool IsPlay() const;
    // True when nothing plays (also when unbound).
    bool IsStop() const;
    void SetTimePos(std::uint32_t ms) const;
    std::uint32_t GetTimePos() const;
    std::uint32_t GetTimeLength() const;
    std::int32_t GetEventLength() const;
    const MidiEvent* GetEvent() const;

    // The length of a file in milliseconds, read by an object of its own so that the file that plays
    // and its event list are left alone. False when the file is not a MIDI file.
    bool MeasureFile(const char* path, std::uint32_t& lengthMs) const;

    // An entry point by its position among the named exports (null when unbound).
    void* Entry(int index) const;

private:
    void ForgetEntries() override { entries_.fill(nullptr); }
    template <typename Fn>
    Fn Get(int index) const {
        return reinterpret_cast<Fn>(entries_[std::size_t(index)]);
    }

    std::array<void*, tonewire::kExportCount> entries_{};
};

// The library file for a name: a bare name lies in the program folder; ".dll" becomes ".so".
std::string MidiPlayerLibraryPath(std::string_view libraryName);

extern CMidiPlayerModule MidiPlayer;
