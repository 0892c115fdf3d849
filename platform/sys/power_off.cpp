/*
 * Sends a power-off request to the sink set by SetPowerOffSink or, when there is none, to the
 * system's sink, which asks logind over the system bus. The run's switch is checked inside the
 * system's sink, so an installed sink gets the request whether or not power-off is enabled.
 */
#include "platform/sys/power_off.h"

#include <atomic>

#include "platform/base/debug.h"

#ifdef KALEVO_HAVE_LOGIND
#include <systemd/sd-bus.h>
#endif

namespace plat {

namespace {

std::atomic<bool> enabled{false};

class SystemPowerOff : public PowerOffSink {
public:
    bool RequestPowerOff() override {
        if (!enabled.load()) {
            DebugOut("power: power-off not enabled for this run\n");
            return false;
        }
#ifdef KALEVO_HAVE_LOGIND
        sd_bus* bus = nullptr;
        if (sd_bus_open_system(&bus) < 0) {
            DebugOut("power: no system bus\n");
            return false;
        }
        sd_bus_error error = SD_BUS_ERROR_NULL;
        // The argument is logind's interactive flag: with 0 it does not ask the user to authorise
        // the request.
        const int rc =
            sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                               "org.freedesktop.login1.Manager", "PowerOff", &error, nullptr, "b", 0);
        if (rc < 0) {
            DebugOut("power: logind refused: %s\n", error.message ? error.message : "unknown");
        }
        sd_bus_error_free(&error);
        sd_bus_unref(bus);
        return rc >= 0;
#else
        DebugOut("power: built without the power-off request\n");
        return false;
#endif
    }
};

SystemPowerOff systemSink;
// Not owned: an installed sink must stay alive until another one or null replaces it.
std::atomic<PowerOffSink*> installed{nullptr};

} // namespace

void EnablePowerOff(bool on) {
    enabled.store(on);
}

bool PowerOffEnabled() {
    return enabled.load();
}

void SetPowerOffSink(PowerOffSink* sink) {
    installed.store(sink);
}

bool RequestPowerOff() {
    PowerOffSink* sink = installed.load();
    return (sink ? *sink : static_cast<PowerOffSink&>(systemSink)).RequestPowerOff();
}

} // namespace plat
