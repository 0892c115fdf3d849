/*
 * Keeps the device list and the open handles of MIDI input, and passes messages from a port's
 * source to the caller's callback. midiInGetNumDevs takes the list that midiInGetDevCapsA and
 * midiInOpen index, so it has to run before them. g_lock guards the list and the handles, while
 * the fields that a port's thread reads during start and stop are atomic. Callbacks run without
 * g_lock held, so they may call back into these functions.
 */
#include "platform/media/midi_in.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/clock.h"
#include "platform/media/midi_in_source.h"

struct HMIDIIN__ {
    MIDIINPROC callback = nullptr;
    DWORD_PTR instance = 0;
    std::atomic<bool> started{false};
    std::atomic<DWORD> startTick{0};
    std::unique_ptr<plat::midiin::Source> source;
};

namespace {

std::mutex g_lock;
std::vector<plat::midiin::PortInfo> g_devices;
// A handle is looked up here by address before it is dereferenced, so a closed one is turned away
// without touching freed memory.
std::vector<HMIDIIN> g_handles;
std::atomic<bool> g_useSystemPorts{true};

bool IsLiveLocked(HMIDIIN h) {
    return h && std::find(g_handles.begin(), g_handles.end(), h) != g_handles.end();
}

void Notify(HMIDIIN h, UINT message) {
    if (h->callback)
        h->callback(h, message, h->instance, 0, 0);
}

} // namespace

UINT midiInGetNumDevs() {
    std::vector<plat::midiin::PortInfo> ports;
    if (g_useSystemPorts)
        ports = plat::midiin::ListSystemPorts();
    for (auto& p : plat::midiin::ListTestPorts())
        ports.push_back(std::move(p));
    // The ports are gathered before the lock is taken; it covers only the swap of the list.
    std::lock_guard lock(g_lock);
    g_devices = std::move(ports);
    return UINT(g_devices.size());
}

MMRESULT midiInGetDevCapsA(UINT_PTR deviceId, MIDIINCAPSA* caps, UINT size) {
    if (!caps || size < sizeof(MIDIINCAPSA))
        return MMSYSERR_INVALPARAM;
    std::lock_guard lock(g_lock);
    if (deviceId >= g_devices.size())
        return MMSYSERR_BADDEVICEID;
    *caps = MIDIINCAPSA{};
    caps->vDriverVersion = 0x0100;
    const std::string& name = g_devices[deviceId].name;
    // At most 31 bytes are copied into the zeroed record, so the name stays terminated: a 40-byte
    // name loses its last 9.
    std::memcpy(caps->szPname, name.data(), std::min<std::size_t>(name.size(), MAXPNAMELEN - 1));
    return MMSYSERR_NOERROR;
}

MMRESULT midiInOpen(HMIDIIN* handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    if (!handle)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    const DWORD type = flags & CALLBACK_TYPEMASK;
    if (type != CALLBACK_NULL && type != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;
    if (type == CALLBACK_FUNCTION && !callback)
        return MMSYSERR_INVALPARAM;

    plat::midiin::PortInfo info;
    {
        std::lock_guard lock(g_lock);
        if (deviceId >= g_devices.size())
            return MMSYSERR_BADDEVICEID;
        // Copied, because another thread may replace the list once the lock is released.
        info = g_devices[deviceId];
    }
    auto h = std::make_unique<HMIDIIN__>();
    if (type == CALLBACK_FUNCTION)
        h->callback = reinterpret_cast<MIDIINPROC>(callback);
    h->instance = instance;
    HMIDIIN raw = h.get();
    // The sink keeps the plain address, which stays the same when ownership passes from h to the
    // caller. Messages that arrive while the handle is stopped are dropped here, not held back for
    // the next start.
    auto sink = [raw](DWORD message) {
        if (!raw->started.load() || !raw->callback)
            return;
        raw->callback(raw, MIM_DATA, raw->instance, message, plat::TickCount() - raw->startTick.load());
    };
    h->source = info.test ? plat::midiin::OpenTestPort(info, sink) : plat::midiin::OpenSystemPort(info, sink);
    if (!h->source)
        return MMSYSERR_NODRIVER;
    {
        std::lock_guard lock(g_lock);
        g_handles.push_back(raw);
    }
    *handle = h.release();
    // The handle is already stored and registered, so the callback may use it at once, for example
    // to start the port.
    Notify(raw, MIM_OPEN);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN handle) {
    std::lock_guard lock(g_lock);
    if (!IsLiveLocked(handle))
        return MMSYSERR_INVALHANDLE;
    // The tick is set before the flag, so a message let through by started is timed against this
    // start. Starting again moves time zero.
    handle->startTick = plat::TickCount();
    handle->started = true;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN handle) {
    std::lock_guard lock(g_lock);
    if (!IsLiveLocked(handle))
        return MMSYSERR_INVALHANDLE;
    handle->started = false;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInClose(HMIDIIN handle) {
    {
        std::lock_guard lock(g_lock);
        if (!IsLiveLocked(handle))
            return MMSYSERR_INVALHANDLE;
        // Taking the handle off the list first makes a second close fail instead of freeing it
        // twice.
        g_handles.erase(std::find(g_handles.begin(), g_handles.end(), handle));
    }
    // The lock is released by now: a callback in progress may be waiting for it in midiInStop, and
    // joining its thread with the lock held would hang both.
    std::unique_ptr<HMIDIIN__> owned(handle);
    owned->started = false;
    owned->source.reset(); // joins the port's thread: no data callback after this
    Notify(handle, MIM_CLOSE);
    return MMSYSERR_NOERROR;
}

namespace plat {

void UseSystemMidiInPorts(bool use) {
    // Takes effect at the next midiInGetNumDevs; the present list and the open handles stay as
    // they are.
    g_useSystemPorts = use;
}

} // namespace plat
