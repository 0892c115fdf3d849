#include "shell/start_page_trial_report.h"

namespace {

constexpr std::string_view kMagic = "KLVPT1";
// An address longer than a page could hold is no address of it.
constexpr std::uint32_t kMaxAddressBytes = 1u << 20;

void Put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Take(int bytes, std::uint64_t* value) {
        if (bytes_.size() < static_cast<std::size_t>(bytes)) {
            return false;
        }
        *value = 0;
        for (int i = 0; i < bytes; ++i) {
            *value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[i])) << (8 * i);
        }
        bytes_.remove_prefix(static_cast<std::size_t>(bytes));
        return true;
    }
    bool Take(std::size_t size, std::string_view* out) {
        if (bytes_.size() < size) {
            return false;
        }
        *out = bytes_.substr(0, size);
        bytes_.remove_prefix(size);
        return true;
    }
    bool AtEnd() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

} // namespace

std::string EncodeStartPageTrialReport(const StartPageTrialReport& report) {
    std::string out(kMagic);
    Put(out, static_cast<std::uint8_t>(report.verdict), 1);
    Put(out, report.layoutUs, 8);
    Put(out, report.drawUs, 8);
    Put(out, report.pictures.size(), 4);
    for (const auto& [address, picture] : report.pictures) {
        Put(out, address.size(), 4);
        out += address;
        Put(out, static_cast<std::uint8_t>(picture.state), 1);
        if (picture.state == StartPagePicture::State::Decoded) {
            Put(out, static_cast<std::uint32_t>(picture.width), 4);
            Put(out, static_cast<std::uint32_t>(picture.height), 4);
            out.append(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size());
        }
    }
    Put(out, report.fonts.families, 4);
    Put(out, report.fonts.fonts, 4);
    Put(out, static_cast<std::uint32_t>(report.fonts.largest), 4);
    Put(out, static_cast<std::uint32_t>(report.fonts.changed), 4);
    Put(out, report.canvas.size(), 8);
    out.append(reinterpret_cast<const char*>(report.canvas.data()), report.canvas.size());
    return out;
}

bool DecodeStartPageTrialReport(std::string_view bytes, std::int64_t maxPixels, std::size_t canvasBytes,
                                StartPageTrialReport* out) {
    *out = {};
    Reader in(bytes);
    std::string_view magic;
    std::uint64_t verdict = 0, count = 0;
    if (!in.Take(kMagic.size(), &magic) || magic != kMagic || !in.Take(1, &verdict) ||
        verdict > static_cast<std::uint8_t>(StartPageTrialReport::Verdict::DrawTooSlow) ||
        !in.Take(8, &out->layoutUs) || !in.Take(8, &out->drawUs) || !in.Take(4, &count)) {
        return false;
    }
    out->verdict = static_cast<StartPageTrialReport::Verdict>(verdict);
    std::int64_t pixels = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t length = 0, state = 0;
        std::string_view address;
        if (!in.Take(4, &length) || length > kMaxAddressBytes || !in.Take(length, &address) ||
            !in.Take(1, &state) || state > static_cast<std::uint8_t>(StartPagePicture::State::Refused)) {
            return false;
        }
        StartPagePicture picture;
        picture.state = static_cast<StartPagePicture::State>(state);
        if (picture.state == StartPagePicture::State::Decoded) {
            std::uint64_t width = 0, height = 0;
            std::string_view rows;
            if (!in.Take(4, &width) || !in.Take(4, &height) || width == 0 || height == 0 ||
                width > static_cast<std::uint64_t>(maxPixels) ||
                height > static_cast<std::uint64_t>(maxPixels) ||
                static_cast<std::int64_t>(width * height) > maxPixels - pixels ||
                !in.Take(width * height * 4, &rows)) {
                return false;
            }
            pixels += static_cast<std::int64_t>(width * height);
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
            picture.pixels.assign(rows.begin(), rows.end());
        }
        out->pictures.emplace_back(std::string(address), std::move(picture));
    }
    std::uint64_t families = 0, fonts = 0, largest = 0, changed = 0, drawn = 0;
    std::string_view canvas;
    if (!in.Take(4, &families) || !in.Take(4, &fonts) || !in.Take(4, &largest) || !in.Take(4, &changed) ||
        !in.Take(8, &drawn) || (drawn != 0 && drawn != canvasBytes) || !in.Take(drawn, &canvas)) {
        return false;
    }
    out->fonts.families = families;
    out->fonts.fonts = fonts;
    out->fonts.largest = static_cast<int>(largest);
    out->fonts.changed = static_cast<int>(changed);
    out->canvas.assign(canvas.begin(), canvas.end());
    return in.AtEnd();
}
