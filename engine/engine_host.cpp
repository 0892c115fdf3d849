/*
 * Keeps a non-owning pointer to the installed host, with a static fallback.
 */
#include "engine/engine_host.h"

namespace {
CEngineHost* installed = nullptr;
CEngineHost baseHost;
} // namespace

CEngineHost& EngineHost() {
    return installed ? *installed : baseHost;
}

void SetEngineHost(CEngineHost* host) {
    installed = host;
}
