// The quit-time power-off request. It reaches the system (logind over D-Bus) only in a build made with
// KALEVO_POWEROFF and a run that enabled it; otherwise it is refused. Tests install a recorder.
#pragma once

namespace plat {

class PowerOffSink {
public:
    virtual ~PowerOffSink() = default;
    // True when the system accepted the request.
    virtual bool RequestPowerOff() = 0;
};

// The run's own switch (the command line's --allow-power-off); off by default.
void EnablePowerOff(bool enabled);
bool PowerOffEnabled();
// Null restores the system's sink.
void SetPowerOffSink(PowerOffSink* sink);
// Asks the installed sink; the system's sink refuses unless enabled and built in.
bool RequestPowerOff();

} // namespace plat
