// Manual- and auto-reset events with the semantics of the Windows kernel objects: a manual-reset event
// stays signalled until reset; an auto-reset event releases one waiter and resets itself.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/base/types.h"

namespace plat {

class Event {
public:
    explicit Event(bool manualReset, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Waits until signalled or `timeoutMs` passed (INFINITE waits for ever, 0 only tests). True when
    // signalled; an auto-reset event is consumed by a successful wait, including a zero-time test.
    bool Wait(DWORD timeoutMs = INFINITE);
    // Tests without consuming (for assertions and state probes).
    bool IsSet() const;
    bool IsManualReset() const { return manual_; }

    // Waits for any of `events`; returns the index of the first signalled one (consuming it if it is
    // auto-reset), or -1 on time-out.
    static int WaitAny(std::initializer_list<Event*> events, DWORD timeoutMs = INFINITE);

private:
    bool TryConsumeLocked();
    const bool manual_;
    bool signalled_;
};

} // namespace plat
