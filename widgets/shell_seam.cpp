/*
 * Holds the pointer to the installed shell and answers with one shared default shell while none is
 * installed.
 */
#include "widgets/shell_seam.h"

#include "core/thread/timer.h"

namespace {

WidgetShell* g_installed = nullptr;

} // namespace

double WidgetShell::AppClockMs() {
    static const CTimer clock;
    return clock.Elapsed();
}

void InstallWidgetShell(WidgetShell* shell) {
    g_installed = shell;
}

WidgetShell& GetWidgetShell() {
    static WidgetShell defaults;
    return g_installed ? *g_installed : defaults;
}
