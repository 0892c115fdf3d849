#include "engine/engine_host.h"

namespace {
CEngineHost* installed = nullptr;
} // namespace

CEngineHost& EngineHost() {
    return installed ? *installed : PlayerEngineHost();
}

void SetEngineHost(CEngineHost* host) {
    installed = host;
}
