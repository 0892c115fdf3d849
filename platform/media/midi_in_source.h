// The back ends behind the MIDI input ports: each open port is a source that hands short messages to
// a sink on a thread of its own until the source is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace plat::midiin {

using Sink = std::function<void(DWORD message)>;

class Source {
public:
    virtual ~Source() = default; // stops the thread; the sink is not called afterwards
};

struct PortInfo {
    std::string name;
    bool test = false;
    int client = 0; // sequencer address of a system port
    int port = 0;
};

std::vector<PortInfo> ListSystemPorts();
std::unique_ptr<Source> OpenSystemPort(const PortInfo& info, Sink sink);

std::vector<PortInfo> ListTestPorts();
std::unique_ptr<Source> OpenTestPort(const PortInfo& info, Sink sink);

} // namespace plat::midiin
