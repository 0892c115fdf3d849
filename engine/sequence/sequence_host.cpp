/*
 * Keeps a non-owning pointer to the installed host and falls back to a function-local base host,
 * built on first use, so callers get a usable reference either way.
 */
#include "engine/sequence/sequence_host.h"

#include "engine/outputs/display_outputs.h"

namespace {

CSequenceHost* Installed = nullptr;

} // namespace

int CSequenceHost::ModeSwitching() {
    return DisplayOutputs ? DisplayOutputs->ModeSwitching : 0;
}

void CSequenceHost::ReapplyOutputMode() {
    if (DisplayOutputs) {
        DisplayOutputs->ReapplyOutputMode();
    }
}

CSequenceHost& SequenceHost() {
    static CSequenceHost base;
    return Installed ? *Installed : base;
}

void SetSequenceHost(CSequenceHost* host) {
    Installed = host;
}
