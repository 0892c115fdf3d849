// The CD-track reader plug-in: plays an audio track of the disc in the default drive through libcdio.
// Without a drive (or a disc) every open fails and the track queries answer 0.
#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <cstring>
#include <memory>
#include <vector>

#include "plugins/cd_reader/cda_file.h"
#include "plugins/common/pcm_decoder.h"
#include "plugins/common/plugin_exports.h"

namespace {

using Drive = std::shared_ptr<CdIo_t>;
// A raw CD sector is 2352 bytes, so at 4 bytes a stereo frame the next line gives 588 frames, and
// 588 * 75 sectors a second is the 44100 that Rate() reports.
constexpr std::uint32_t kSectorBytes = CDIO_CD_FRAMESIZE_RAW;
constexpr std::uint32_t kSectorFrames = kSectorBytes / kPcmFrameBytes;
constexpr std::uint32_t kSectorsPerSecond = 75;

// Hands the libcdio handle to a shared_ptr with cdio_destroy as its deleter, so the drive closes
// when the last holder lets go. An empty Drive means nothing could be opened.
Drive OpenDrive() {
    cdio_loglevel_default = CDIO_LOG_ASSERT; // no drive is an ordinary answer, not a console message
    CdIo_t* drive = cdio_open(nullptr, DRIVER_DEVICE);
    return drive ? Drive(drive, cdio_destroy) : nullptr;
}

// Reads one track as PCM through a one-sector buffer, because the drive delivers whole sectors
// while callers ask for any number of frames. It holds its own share of the drive, so
// refresh_cdrom can drop the reader's handle while this source goes on reading.
class CdTrackSource final : public PcmSource {
public:
    CdTrackSource(Drive drive, lsn_t start, std::uint32_t sectors)
        : drive_(std::move(drive)), start_(start), sectors_(sectors) {}
    DWORD Rate() const override { return 44100; }
    // Widened before multiplying, so the product is formed in 64 bits.
    std::uint64_t Frames() const override { return std::uint64_t(sectors_) * kSectorFrames; }

    size_t ReadFrames(std::int16_t* out, size_t frames) override {
        size_t done = 0;
        while (done < frames && position_ < Frames()) {
            std::uint32_t sector = static_cast<std::uint32_t>(position_ / kSectorFrames);
            // The drive is read only when the position enters another sector; small reads within
            // one sector are served from buffer_. A failed read ends the loop with the frames
            // copied so far, and PcmDecoder::read takes that short count as the end.
            if (sector != cached_ &&
                cdio_read_audio_sectors(drive_.get(), buffer_, start_ + static_cast<lsn_t>(sector), 1) !=
                    DRIVER_OP_SUCCESS)
                break;
            cached_ = sector;
            // Copies at most to the end of this sector: at position_ 1000 the sector is 1 and the
            // offset 412, so up to 176 frames are taken before the loop moves to sector 2.
            size_t offset = position_ % kSectorFrames;
            size_t n = std::min<size_t>(frames - done, kSectorFrames - offset);
            std::memcpy(out + done * 2, buffer_ + offset * kPcmFrameBytes, n * kPcmFrameBytes);
            done += n;
            position_ += n;
        }
        return done;
    }
    bool SeekFrame(std::uint64_t frame) override {
        // The end itself is a valid position; a read from there returns 0 frames.
        if (frame > Frames())
            return false;
        position_ = frame;
        return true;
    }

private:
    Drive drive_;
    lsn_t start_;
    std::uint32_t sectors_;
    std::uint64_t position_ = 0;
    // No sector index can equal this, as the highest is sectors_ - 1, so the first read has to go
    // to the drive.
    std::uint32_t cached_ = UINT32_MAX;
    std::uint8_t buffer_[kSectorBytes];
};

class CdReader final : public PcmDecoder<quor::IManageCD> {
public:
    // Only the track number is taken from the file; start and length come from the disc now in the
    // drive. An unreadable file closes whatever was open before.
    PluginWord openFile(const char* path) override {
        std::optional<CdaTrack> track = path ? ReadCdaFile(path) : std::nullopt;
        if (!track)
            return Attach(nullptr);
        return openTrack(track->track);
    }
    PluginWord openTrack(PluginWord track) override {
        // This check also opens the drive, which is why drive_ can be used directly below and in
        // the sector queries.
        if (!IsAudioTrack(track))
            return Attach(nullptr);
        return Attach(std::make_unique<CdTrackSource>(
            drive_, cdio_get_track_lsn(drive_.get(), static_cast<track_t>(track)),
            cdio_get_track_sec_count(drive_.get(), static_cast<track_t>(track))));
    }
    PluginWord getTrackCount() override {
        Drive d = CurrentDrive();
        if (!d)
            return 0;
        track_t n = cdio_get_num_tracks(d.get());
        // libcdio's error value must not reach the caller as a count.
        return n == CDIO_INVALID_TRACK ? 0 : n;
    }
    PluginWord getStartSector(PluginWord track) override {
        return IsAudioTrack(track)
                   ? static_cast<PluginWord>(cdio_get_track_lsn(drive_.get(), static_cast<track_t>(track)))
                   : 0;
    }
    // The last sector belongs to the track: one that starts at 0 and has 750 sectors ends at 749.
    PluginWord getEndSector(PluginWord track) override {
        return IsAudioTrack(track) ? static_cast<PluginWord>(
                                         cdio_get_track_last_lsn(drive_.get(), static_cast<track_t>(track)))
                                   : 0;
    }
    PluginWord getDuringSector(PluginWord track) override {
        return IsAudioTrack(track) ? cdio_get_track_sec_count(drive_.get(), static_cast<track_t>(track)) : 0;
    }
    PluginWord getTimeMs(PluginWord track) override {
        // Multiplying first keeps the fraction: 4500 sectors give 60000 ms and a single one 13 ms,
        // where dividing first would give 0.
        return getDuringSector(track) * 1000 / kSectorsPerSecond;
    }
    PluginWord getSizeByte(PluginWord track) override { return getDuringSector(track) * kSectorBytes; }
    PluginWord refresh_cdrom() override {
        drive_.reset();
        return CurrentDrive() ? 1 : 0;
    }
    const char* getFilterString() { return "CD Audio Tracks (*.cda)|*.cda|"; }

private:
    // Opens the drive on first use and tries again on each call while there is none.
    Drive CurrentDrive() {
        if (!drive_)
            drive_ = OpenDrive();
        return drive_;
    }
    bool IsAudioTrack(PluginWord track) {
        Drive d = CurrentDrive();
        // The range is checked on the full word before the cast to the 8-bit track_t, where 257
        // would turn into 1.
        if (!d || track < 1 || track > 99)
            return false;
        track_t first = cdio_get_first_track_num(d.get());
        track_t count = cdio_get_num_tracks(d.get());
        // A disc need not begin at track 1: with first 3 and count 4, tracks 3 to 6 pass.
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || track < first ||
            track >= first + count)
            return false;
        return cdio_get_track_format(d.get(), static_cast<track_t>(track)) == TRACK_FORMAT_AUDIO;
    }

    Drive drive_;
};

} // namespace

KALEVO_PLUGIN_OBJECT(IManageCD, kManageCD, CdReader)
KALEVO_DATA_BUFFER_OPS(IManageCD, CdReader)
KALEVO_OP1(IManageCD, CdReader, openFile)
KALEVO_OP1(IManageCD, CdReader, openTrack)
KALEVO_OP0(IManageCD, CdReader, getTrackCount)
KALEVO_OP1(IManageCD, CdReader, getStartSector)
KALEVO_OP1(IManageCD, CdReader, getEndSector)
KALEVO_OP1(IManageCD, CdReader, getDuringSector)
KALEVO_OP1(IManageCD, CdReader, getTimeMs)
KALEVO_OP1(IManageCD, CdReader, getSizeByte)
KALEVO_OP0(IManageCD, CdReader, refresh_cdrom)
