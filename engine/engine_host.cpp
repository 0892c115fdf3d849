#include "engine/engine_host.h"

namespace {
CEngineHost defaultHost;
CEngineHost* installed = &defaultHost;
} // namespace

CEngineHost& EngineHost() {
    return *installed;
}

void SetEngineHost(CEngineHost* host) {
    installed = host ? host : &defaultHost;
}
