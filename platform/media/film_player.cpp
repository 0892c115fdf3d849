/*
 * Loads a whole film into memory, then decodes, scales and presents its frames one by one on a
 * worker thread. The constructor fills bytes_ and film_, which the thread reads without a lock, so
 * they stay unchanged while it runs. Close signals stop_ and joins; Play and the destructor both
 * go through it.
 */
#include "platform/media/film_player.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/base/debug.h"
#include "platform/gdi/image_decode.h"
#include "platform/win/present.h"

namespace plat::media {

namespace {
constexpr std::size_t kMaxFilmBytes = 64u << 20;
} // namespace

CAviPlayer::CAviPlayer(int x, int y, int width, int height, const std::string& file, HWND window)
    : x_(x), y_(y), width_(width), height_(height), window_(window) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        DebugOut("film: cannot open %s\n", file.c_str());
        return;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, which this test refuses along with an empty file.
    if (size <= 0 || static_cast<std::size_t>(size) > kMaxFilmBytes) {
        return;
    }
    in.seekg(0);
    bytes_.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes_.data()), size) ||
        !ReadAviFilm(bytes_.data(), bytes_.size(), &film_)) {
        DebugOut("film: %s is no motion-JPEG film\n", file.c_str());
        bytes_.clear();
        // Without frames Opened is false, and Play then starts no thread.
        film_ = AviFilm{};
    }
}

CAviPlayer::~CAviPlayer() {
    Close();
}

int CAviPlayer::Play() {
    // The previous thread must be gone before stop_ is reset, or it would play on beside the new
    // one.
    Close();
    if (!Opened() || width_ <= 0 || height_ <= 0) {
        return 1;
    }
    stop_.Reset();
    shown_.store(0);
    thread_.Start([this] { Run(); });
    return 1;
}

void CAviPlayer::Close() {
    // The signal ends the pause between frames, so the join waits at most for the frame in work.
    stop_.Set();
    thread_.Join();
}

bool CAviPlayer::WaitDone(std::uint32_t ms) {
    return thread_.JoinFor(ms);
}

void CAviPlayer::Run() {
    // A header without a period gets 40000 microseconds, or 25 frames a second.
    const auto period = std::chrono::microseconds(film_.microsPerFrame ? film_.microsPerFrame : 40000);
    auto due = std::chrono::steady_clock::now();
    for (const AviFrame& frame : film_.frames) {
        plat::DecodedImage picture;
        plat::DecodedImage fitted;
        // A frame that does not decode is skipped; the film goes on.
        if (plat::DecodeImage(bytes_.data() + frame.offset, frame.size, &picture) &&
            plat::ResizeImage(picture, width_, height_, &fitted)) {
            win::PresentPixels(window_, x_, y_, fitted.pixels.data(), fitted.width, fitted.height,
                               fitted.width * 4);
            shown_.fetch_add(1);
        }
        // The due time advances by whole periods from the start, so decoding time does not add up.
        // With a 40 ms period and 15 ms of work, the wait is about 25 ms; a late frame waits 0 ms
        // but still checks for a stop.
        due += period;
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        if (stop_.Wait(wait.count() > 0 ? static_cast<DWORD>(wait.count()) : 0)) {
            return;
        }
    }
}

} // namespace plat::media
