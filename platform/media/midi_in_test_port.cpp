// In-memory input ports for tests: each open handle of a port gets a queue and a delivery thread,
// so messages reach the callback on a thread of their own as they do from a real port.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/media/midi_in.h"
#include "platform/media/midi_in_source.h"

namespace plat::midiin {

namespace {

// Push queues a message under mutex_, and Run takes messages out in order and hands them to the
// sink. The mutex covers the queue and both flags.
class TestSource : public Source {
public:
    TestSource(std::string name, Sink sink) : name_(std::move(name)), sink_(std::move(sink)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~TestSource() override;

    const std::string& Name() const { return name_; }

    void Push(DWORD message) {
        std::lock_guard lock(mutex_);
        queue_.push_back(message);
        wake_.notify_all();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: the last message may have been taken out while the sink is
        // still working on it.
        idle_.wait(lock, [this] { return queue_.empty() && !delivering_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Stopping comes before the queue, so messages still waiting at that moment are
            // dropped.
            if (stop_)
                return;
            const DWORD message = queue_.front();
            queue_.pop_front();
            delivering_ = true;
            // The sink runs unlocked, so feeding the port does not have to wait for a slow
            // callback.
            lock.unlock();
            sink_(message);
            lock.lock();
            delivering_ = false;
            if (queue_.empty())
                idle_.notify_all();
        }
    }

    std::string name_;
    Sink sink_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<DWORD> queue_;
    bool delivering_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// The names are what gets listed; the open sources are what gets fed. The pointers own nothing:
// each source is entered by OpenTestPort and takes itself out when destroyed.
struct TestPorts {
    std::mutex lock;
    std::vector<std::string> names;
    std::vector<TestSource*> open;
};

TestPorts& Ports() {
    static TestPorts ports;
    return ports;
}

TestSource::~TestSource() {
    {
        TestPorts& ports = Ports();
        std::lock_guard lock(ports.lock);
        // Leaving the list comes first, so that no feed or flush can reach a source that is being
        // taken down.
        std::erase(ports.open, this);
    }
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, or the change could fall between the reader's test and its sleep
        // and the wake-up would be lost.
        stop_ = true;
        wake_.notify_all();
    }
    // The mutex is free again here, since Run needs it to see the flag and return.
    thread_.join();
    std::lock_guard lock(mutex_);
    idle_.notify_all();
}

} // namespace

std::vector<PortInfo> ListTestPorts() {
    TestPorts& ports = Ports();
    std::lock_guard lock(ports.lock);
    std::vector<PortInfo> list;
    for (const std::string& name : ports.names)
        list.push_back({name, true, 0, 0});
    return list;
}

std::unique_ptr<Source> OpenTestPort(const PortInfo& info, Sink sink) {
    // The thread is already running but just sleeps: nothing can be fed to the source before it is
    // listed below.
    auto source = std::make_unique<TestSource>(info.name, std::move(sink));
    TestPorts& ports = Ports();
    std::lock_guard lock(ports.lock);
    ports.open.push_back(source.get());
    return source;
}

} // namespace plat::midiin

namespace plat {

void AddTestMidiInPort(const std::string& name) {
    auto& ports = midiin::Ports();
    std::lock_guard lock(ports.lock);
    // Names are not checked for duplicates. A name added twice is listed twice, and feeding it
    // reaches the handles opened through either entry.
    ports.names.push_back(name);
}

void RemoveTestMidiInPorts() {
    auto& ports = midiin::Ports();
    std::lock_guard lock(ports.lock);
    // Only the listing ends; handles already open can still be fed until they are closed.
    ports.names.clear();
}

// False when no open handle has this name, even if the port is listed; the message is then not
// kept. Holding the lock keeps the sources alive during the loop.
bool FeedTestMidiInPort(const std::string& name, DWORD message) {
    auto& ports = midiin::Ports();
    std::lock_guard lock(ports.lock);
    bool fed = false;
    for (midiin::TestSource* source : ports.open) {
        if (source->Name() == name) {
            source->Push(message);
            fed = true;
        }
    }
    return fed;
}

void FlushTestMidiInPort(const std::string& name) {
    auto& ports = midiin::Ports();
    // Held through the wait, so no source can be destroyed meanwhile. Callbacks delivered during a
    // flush must therefore not open, close, list or feed test ports, which all need this lock.
    std::lock_guard lock(ports.lock);
    for (midiin::TestSource* source : ports.open)
        if (source->Name() == name)
            source->WaitIdle();
}

} // namespace plat
