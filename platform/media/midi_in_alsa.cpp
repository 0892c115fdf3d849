// System MIDI input through the ALSA sequencer: every port that others may read from is listed, and an
// open port is a client of our own subscribed to it, read on a thread of its own.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/base/debug.h"
#include "platform/media/midi_in_source.h"

namespace plat::midiin {

namespace {

// ALSA prints its own errors to standard error (for example on machines without a sequencer).
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Null when no sequencer can be opened. The error handler is global to the library, so it is
// installed once, before the first open.
snd_seq_t* OpenSequencer(int mode) {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&QuietAlsa); });
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", mode, 0) < 0)
        return nullptr;
    snd_seq_set_client_name(seq, "Kalevo");
    return seq;
}

// Owns the sequencer client, the parser and the wake descriptor, and releases them only after the
// reader thread has ended. The thread is started in the constructor body, when the members it uses
// are already set.
class AlsaSource : public Source {
public:
    AlsaSource(snd_seq_t* seq, snd_midi_event_t* parser, int wake, Sink sink)
        : seq_(seq), parser_(parser), wake_(wake), sink_(std::move(sink)) {
        thread_ = std::thread([this] { Run(); });
    }

    ~AlsaSource() override {
        // The flag is set before the write, so the reader finds it when the descriptor wakes it.
        // Without the write it could sleep in poll for good, as that has no timeout.
        stop_ = true;
        const std::uint64_t one = 1;
        if (::write(wake_, &one, sizeof one) < 0)
            DebugOut("midi input: cannot wake the reader\n");
        // Run uses the parser, the sequencer and the descriptor, so they can be freed only after
        // the join.
        thread_.join();
        snd_midi_event_free(parser_);
        snd_seq_close(seq_);
        ::close(wake_);
    }

private:
    void Run() {
        const int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
        // One slot more than the sequencer needs, for the wake descriptor at the end.
        std::vector<pollfd> fds(std::size_t(count) + 1);
        snd_seq_poll_descriptors(seq_, fds.data(), unsigned(count), POLLIN);
        fds[std::size_t(count)] = {wake_, POLLIN, 0};
        while (!stop_) {
            // A failed poll, such as one broken off by a signal, goes back to the stop test and
            // tries again.
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            snd_seq_event_t* ev = nullptr;
            // One wake-up may stand for several events, so the input is drained. The sequencer is
            // in non-blocking mode: an empty queue gives a negative result and leads back to poll,
            // where a blocking read would miss the stop.
            while (!stop_ && snd_seq_event_input(seq_, &ev) >= 0 && ev)
                Deliver(*ev);
        }
    }

    void Deliver(const snd_seq_event_t& ev) {
        unsigned char bytes[12];
        // Events with no MIDI form, such as notices about subscriptions, give a negative count and
        // are dropped below.
        const long n = snd_midi_event_decode(parser_, bytes, sizeof bytes, &ev);
        // Short messages only; system exclusive data is not passed on.
        if (n < 1 || n > 3 || bytes[0] < 0x80 || bytes[0] == 0xF0)
            return;
        DWORD message = 0;
        // The first byte goes lowest: 90 3C 64 becomes 0x643C90.
        for (long i = 0; i < n; ++i)
            message |= DWORD(bytes[i]) << (8 * i);
        sink_(message);
    }

    snd_seq_t* seq_;
    snd_midi_event_t* parser_;
    int wake_;
    Sink sink_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

std::vector<PortInfo> ListSystemPorts() {
    std::vector<PortInfo> ports;
    snd_seq_t* seq = OpenSequencer(SND_SEQ_OPEN_INPUT);
    if (!seq)
        return ports;
    // Our own temporary client shows up in the query too and has to be left out.
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The queries return the next number after the one given, so -1 starts at the first client,
    // and likewise at the first port below.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == self)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            // Both bits are needed: one permits reading, the other permits subscribing, which is
            // how OpenSystemPort connects.
            const unsigned need = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            ports.push_back({snd_seq_port_info_get_name(port), false, id, snd_seq_port_info_get_port(port)});
        }
    }
    snd_seq_close(seq);
    return ports;
}

// Makes a client with one writable port and subscribes it to the chosen one. Null on any failure,
// with everything opened so far closed again.
std::unique_ptr<Source> OpenSystemPort(const PortInfo& info, Sink sink) {
    snd_seq_t* seq = OpenSequencer(SND_SEQ_OPEN_INPUT);
    if (!seq)
        return nullptr;
    snd_midi_event_t* parser = nullptr;
    const int local =
        snd_seq_create_simple_port(seq, "Kalevo input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    // The parser is created last, so when any step fails there is none to free. Closing the
    // sequencer also removes the local port and its subscription.
    if (local < 0 || wake < 0 || snd_seq_nonblock(seq, 1) < 0 ||
        snd_seq_connect_from(seq, local, info.client, info.port) < 0 || snd_midi_event_new(64, &parser) < 0) {
        if (wake >= 0)
            ::close(wake);
        snd_seq_close(seq);
        return nullptr;
    }
    // Every message with its own status byte, as the callback's packed form needs.
    snd_midi_event_no_status(parser, 1);
    // From here the source owns all three resources.
    return std::make_unique<AlsaSource>(seq, parser, wake, std::move(sink));
}

} // namespace plat::midiin
