/*
 * Keeps one pointer to the display host, not owned and required to outlive its use, with a static
 * base host standing in for null.
 */
#include "shell/display_host.h"

namespace {
CDisplayHost baseHost;
CDisplayHost* installed = nullptr;
} // namespace

CDisplayHost& DisplayHost() {
    return installed ? *installed : baseHost;
}

void SetDisplayHost(CDisplayHost* host) {
    installed = host;
}

bool DisplayHostInstalled() {
    return installed != nullptr;
}
