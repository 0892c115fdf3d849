/*
 * Turns calls on a C++ object into calls through a table of function pointers taken from a loaded
 * library. Bind fills the table in the order of tonewire::kExportNames; the wrappers cast one
 * entry to its signature and pass the held object's handle first. They check IsBound, so an
 * unbound player does nothing and answers with false, zero, null or "stopped". Open and Close also
 * look after the event list, which must let go of the library's event array before a file is
 * replaced or closed.
 */
#include "sound/midi/midi_player_module.h"

#include <algorithm>
#include <cctype>

#include "platform/base/debug.h"
#include "platform/base/paths.h"

CMidiPlayerModule MidiPlayer;

namespace {

// Positions of the exports the player calls, in the order of tonewire::kExportNames.
enum Export {
    // The values index entries_ directly and Get casts without a check, so a wrong position would
    // call another export with the wrong signature.
    kOpen = 6,
    kClose = 7,
    kPlay = 8,
    kStop = 9,
    kPause = 10,
    kResume = 11,
    kIsPlay = 12,
    kIsStop = 13,
    kGetEventLength = 17,
    kSetTimePos = 18,
    kGetTimePos = 19,
    kGetTimeLength = 20,
    kGetEvent = 21,
};

// `tail` must be lower case, since only the characters of `text` are folded.
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// The low byte carries a truth value.
bool Truth(tonewire::Word w) {
    // Higher bits are ignored: 0x100 counts as false, 0x101 as true.
    return (w & 0xFF) != 0;
}

} // namespace

std::string MidiPlayerLibraryPath(std::string_view libraryName) {
    std::string name(libraryName);
    if (EndsWithNoCase(name, ".dll"))
        name.replace(name.size() - 4, 4, ".so");
    // An absolute path skips the folder lookup, but its extension has been changed already:
    // "/opt/a.DLL" gives "/opt/a.so".
    if (!name.empty() && (name[0] == '/'))
        return name;
    const std::string folder = plat::ProgramFolder();
    return folder.empty() ? std::string() : plat::JoinPath(folder, name);
}

bool CMidiPlayerModule::Bind(std::string_view libraryName) {
    if (!LoadObject(MidiPlayerLibraryPath(libraryName)))
        return false;
    // One missing export undoes the whole binding. Entries are filled in order and IsBound tests
    // the last, so a partly filled table never counts as bound.
    for (int i = 0; i < tonewire::kExportCount; ++i) {
        entries_[std::size_t(i)] = GetProc(tonewire::kExportNames[i]);
        if (!entries_[std::size_t(i)]) {
            plat::DebugOut("midi player: export %s missing\n", tonewire::kExportNames[i]);
            Release();
            return false;
        }
    }
    return true;
}

void* CMidiPlayerModule::Entry(int index) const {
    return index >= 0 && index < tonewire::kExportCount ? entries_[std::size_t(index)] : nullptr;
}

bool CMidiPlayerModule::Open(const char* path, CMidiEventList& events) {
    events.Detach();
    if (!IsBound() || !Truth(Get<tonewire::OpenFn>(kOpen)(Object(), path)))
        return false;
    // A negative count is raised to 0 first, because converting it to size_t would give a huge
    // length.
    events.Attach(GetEvent(), std::size_t(std::max(GetEventLength(), 0)));
    return true;
}

void CMidiPlayerModule::Close(CMidiEventList& events) {
    events.Detach();
    if (IsBound())
        Get<tonewire::CommandFn>(kClose)(Object());
}

void CMidiPlayerModule::Play() const {
    if (IsBound())
        Get<tonewire::CommandFn>(kPlay)(Object());
}

void CMidiPlayerModule::Stop() const {
    if (IsBound())
        Get<tonewire::CommandFn>(kStop)(Object());
}

void CMidiPlayerModule::Pause() const {
    if (IsBound())
        Get<tonewire::CommandFn>(kPause)(Object());
}

void CMidiPlayerModule::Resume() const {
    if (IsBound())
        Get<tonewire::CommandFn>(kResume)(Object());
}

bool CMidiPlayerModule::IsPlay() const {
    return IsBound() && Truth(Get<tonewire::CommandFn>(kIsPlay)(Object()));
}

bool CMidiPlayerModule::IsStop() const {
    return !IsBound() || Truth(Get<tonewire::CommandFn>(kIsStop)(Object()));
}

void CMidiPlayerModule::SetTimePos(std::uint32_t ms) const {
    if (IsBound())
        Get<tonewire::SetTimeFn>(kSetTimePos)(Object(), ms);
}

std::uint32_t CMidiPlayerModule::GetTimePos() const {
    std::uint32_t ms = 0;
    if (IsBound())
        Get<tonewire::GetTimeFn>(kGetTimePos)(Object(), &ms);
    return ms;
}

std::uint32_t CMidiPlayerModule::GetTimeLength() const {
    std::uint32_t ms = 0;
    if (IsBound())
        Get<tonewire::GetTimeFn>(kGetTimeLength)(Object(), &ms);
    return ms;
}

std::int32_t CMidiPlayerModule::GetEventLength() const {
    std::int32_t count = 0;
    if (IsBound())
        Get<tonewire::GetCountFn>(kGetEventLength)(Object(), &count);
    return count;
}

const MidiEvent* CMidiPlayerModule::GetEvent() const {
    return IsBound() ? Get<tonewire::GetEventFn>(kGetEvent)(Object()) : nullptr;
}

bool CMidiPlayerModule::MeasureFile(const char* path, std::uint32_t& lengthMs) const {
    lengthMs = 0;
    if (!IsBound())
        return false;
    const tonewire::Handle probe = CreateObject(nullptr);
    // If the library handed back the held object, opening `path` in it would replace the playing
    // file and releasing it would free a handle still in use, so the call gives up.
    if (!probe || probe == Object())
        return false;
    const bool opened = Truth(Get<tonewire::OpenFn>(kOpen)(probe, path));
    if (opened) {
        Get<tonewire::GetTimeFn>(kGetTimeLength)(probe, &lengthMs);
        Get<tonewire::CommandFn>(kClose)(probe);
    }
    ReleaseObject(probe);
    return opened;
}
