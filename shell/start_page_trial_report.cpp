/*
 * Turns a trial's report into one flat run of bytes and back, so that it can pass from the trial's
 * process to the player's. Nothing in the bytes names a field: the encoder and the decoder go
 * through the same fields in the same order and widths, so a change to one needs the same change
 * in the other. Numbers go through Put and come off the front through Reader; strings and lists
 * carry their length or count before them. The encoder checks no bounds; the decoder holds counts,
 * lengths and the page's numbers against theirs before it uses them.
 */
#include "shell/start_page_trial_report.h"

namespace {

// Six bytes without a terminator, as a string_view leaves it out; bytes that begin otherwise are
// refused before a field is read.
constexpr std::string_view kMagic = "KLVPT4";

// Low byte first whatever the machine's own order, and bits above `bytes` bytes are dropped:
// 0x1234 in 4 bytes goes out as 34 12 00 00.
void Put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// A cursor over bytes it does not own: a Take removes exactly what it returns, or fails and leaves
// the rest as it was. The views it hands out point into the caller's bytes, so what is to be kept
// must be copied.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Take(int bytes, std::uint64_t* value) {
        if (bytes_.size() < static_cast<std::size_t>(bytes)) {
            return false;
        }
        *value = 0;
        // Through unsigned char first: a plain char of 0x80 or more may be negative, and widening
        // it would set all the higher bits.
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
    Put(out, report.pictureUs, 8);
    Put(out, static_cast<std::uint64_t>(report.pictures.pixels), 8);
    Put(out, static_cast<std::uint32_t>(report.pictures.decoded), 4);
    Put(out, static_cast<std::uint32_t>(report.pictures.refused), 4);
    Put(out, report.fonts.families, 4);
    Put(out, report.fonts.fonts, 4);
    Put(out, static_cast<std::uint32_t>(report.fonts.largest), 4);
    Put(out, static_cast<std::uint32_t>(report.fonts.changed), 4);
    Put(out, report.links.size(), 4);
    // An edge may be negative: -1 goes out as FF FF FF FF, and the decoder's cast through int32_t
    // makes it -1 again.
    for (const StartPageLinkArea& link : report.links) {
        Put(out, static_cast<std::uint32_t>(link.left), 4);
        Put(out, static_cast<std::uint32_t>(link.top), 4);
        Put(out, static_cast<std::uint32_t>(link.right), 4);
        Put(out, static_cast<std::uint32_t>(link.bottom), 4);
        Put(out, link.address.size(), 4);
        out += link.address;
    }
    Put(out, report.anchors.size(), 4);
    for (const StartPageAnchor& anchor : report.anchors) {
        Put(out, static_cast<std::uint32_t>(anchor.top), 4);
        Put(out, anchor.name.size(), 4);
        out += anchor.name;
    }
    Put(out, static_cast<std::uint32_t>(report.width), 4);
    Put(out, static_cast<std::uint32_t>(report.height), 4);
    // Bit 0 for the width and bit 1 for the height, so a page cut both ways gives 3, the largest
    // value the decoder takes.
    Put(out, (report.cutWidth ? 1u : 0u) | (report.cutHeight ? 2u : 0u), 1);
    Put(out, static_cast<std::uint32_t>(report.top), 4);
    Put(out, static_cast<std::uint32_t>(report.firstBands), 4);
    return out;
}

// The report is reset and then filled as the bytes are read, so after false it may hold a part of
// them: use it only after true.
bool DecodeStartPageTrialReport(std::string_view bytes, StartPageTrialReport* out) {
    *out = {};
    Reader in(bytes);
    std::string_view magic;
    std::uint64_t verdict = 0, pixels = 0, decoded = 0, refused = 0, count = 0;
    // The verdict is held against the last enumerator before it is cast: 2 is DrawTooSlow, 3 is
    // refused.
    if (!in.Take(kMagic.size(), &magic) || magic != kMagic || !in.Take(1, &verdict) ||
        verdict > static_cast<std::uint8_t>(StartPageTrialReport::Verdict::DrawTooSlow) ||
        !in.Take(8, &out->layoutUs) || !in.Take(8, &out->drawUs) || !in.Take(8, &out->pictureUs) ||
        !in.Take(8, &pixels) || !in.Take(4, &decoded) || !in.Take(4, &refused) ||
        pixels > static_cast<std::uint64_t>(kMaxStartPagePicturePixels)) {
        return false;
    }
    out->verdict = static_cast<StartPageTrialReport::Verdict>(verdict);
    out->pictures.pixels = static_cast<std::int64_t>(pixels);
    out->pictures.decoded = static_cast<int>(decoded);
    out->pictures.refused = static_cast<int>(refused);
    std::uint64_t families = 0, fonts = 0, largest = 0, changed = 0;
    if (!in.Take(4, &families) || !in.Take(4, &fonts) || !in.Take(4, &largest) || !in.Take(4, &changed) ||
        !in.Take(4, &count) || count > kMaxStartPageLinkAreas) {
        return false;
    }
    out->fonts.families = families;
    out->fonts.fonts = fonts;
    out->fonts.largest = static_cast<int>(largest);
    out->fonts.changed = static_cast<int>(changed);
    // The count was held to its bound above; four bytes could otherwise ask for room for over four
    // billion areas.
    out->links.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t left = 0, top = 0, right = 0, bottom = 0, length = 0;
        std::string_view address;
        if (!in.Take(4, &left) || !in.Take(4, &top) || !in.Take(4, &right) || !in.Take(4, &bottom) ||
            !in.Take(4, &length) || length > kMaxStartPageLinkBytes || !in.Take(length, &address)) {
            return false;
        }
        // Areas are kept as the page placed them, off the page included: a click finds only those it
        // can reach.
        out->links.push_back({static_cast<int>(static_cast<std::int32_t>(left)),
                              static_cast<int>(static_cast<std::int32_t>(top)),
                              static_cast<int>(static_cast<std::int32_t>(right)),
                              static_cast<int>(static_cast<std::int32_t>(bottom)), std::string(address)});
    }
    if (!in.Take(4, &count) || count > kMaxStartPageAnchors) {
        return false;
    }
    out->anchors.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t top = 0, length = 0;
        std::string_view name;
        // Read as unsigned, a negative row fails the same bound as one too far down: -1 arrives as
        // 4294967295.
        if (!in.Take(4, &top) || top >= static_cast<std::uint64_t>(kMaxStartPageHeight) ||
            !in.Take(4, &length) || length > kMaxStartPageAnchorBytes || !in.Take(length, &name)) {
            return false;
        }
        out->anchors.push_back({std::string(name), static_cast<int>(top)});
    }
    std::uint64_t width = 0, height = 0, cut = 0, top = 0, first = 0;
    if (!in.Take(4, &width) || !in.Take(4, &height) || !in.Take(1, &cut) || !in.Take(4, &top) ||
        !in.Take(4, &first) || cut > 3) {
        return false;
    }
    // A page, or none at all.
    if ((width == 0) != (height == 0) || width > static_cast<std::uint64_t>(kMaxStartPageWidth) ||
        height > static_cast<std::uint64_t>(kMaxStartPageHeight)) {
        return false;
    }
    // The player holds the count against the slots of its own view.
    if (first > (width != 0 ? kMaxStartPageFirstBands : 0u) || (top != 0 && top >= height)) {
        return false;
    }
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->cutWidth = (cut & 1) != 0;
    out->cutHeight = (cut & 2) != 0;
    out->top = static_cast<int>(top);
    out->firstBands = static_cast<int>(first);
    // Bytes left over make the report false too, even though its fields are filled by now.
    return in.AtEnd();
}
