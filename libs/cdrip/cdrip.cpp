// The CD library over libcdio: the first CD drive of the machine, its table of contents, whether a
// disc is in it, and the tray lock. Every other export answers failure.
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/mmc_ll_cmds.h>

#include <memory>
#include <string>

#include "libs/cdrip/cdrip.h"

namespace {

using cdrip::kFailure;
using cdrip::kOk;
using cdrip::Status;

// The entries of the last table of contents read, the lead-out included; -1 without a disc.
int tocEntries = -1;

// libcdio reports an empty drive on the standard error; an empty drive is an answer here.
void QuietLog(cdio_log_level_t, const char*) {}

struct DeviceListFree {
    void operator()(char** list) const { cdio_free_device_list(list); }
};
using DeviceList = std::unique_ptr<char*, DeviceListFree>;

DeviceList Devices() {
    cdio_log_set_handler(QuietLog);
    return DeviceList(cdio_get_devices(DRIVER_DEVICE));
}

struct DriveClose {
    void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using Drive = std::unique_ptr<CdIo_t, DriveClose>;

// The first drive, opened for one call; null when there is none or it cannot be opened.
Drive OpenDrive() {
    const DeviceList list = Devices();
    if (!list || !list.get()[0]) {
        return nullptr;
    }
    return Drive(cdio_open(list.get()[0], DRIVER_DEVICE));
}

bool HasDisc(CdIo_t* cdio) {
    return cdio_get_num_tracks(cdio) != CDIO_INVALID_TRACK;
}

} // namespace

#define CDRIP_EXPORT extern "C" __attribute__((visibility("default")))

CDRIP_EXPORT Status CR_GetNumCDROM() {
    const DeviceList list = Devices();
    Status n = 0;
    for (char** d = list.get(); d && *d; ++d) {
        ++n;
    }
    return n;
}

CDRIP_EXPORT Status CR_ReadToc() {
    const Drive drive = OpenDrive();
    if (!drive) {
        return kFailure;
    }
    const track_t tracks = cdio_get_num_tracks(drive.get());
    tocEntries = tracks == CDIO_INVALID_TRACK ? -1 : int(tracks) + 1;
    return kOk;
}

CDRIP_EXPORT Status CR_GetNumTocEntries() {
    return tocEntries;
}

CDRIP_EXPORT Status CR_IsMediaLoaded(std::int32_t* status) {
    const Drive drive = OpenDrive();
    if (!drive || !status) {
        return kFailure;
    }
    *status = HasDisc(drive.get()) ? 0 : 1;
    return kOk;
}

CDRIP_EXPORT Status CR_LockCD(std::int32_t lock) {
    const Drive drive = OpenDrive();
    if (!drive) {
        return kFailure;
    }
    return mmc_prevent_allow_medium_removal(drive.get(), false, lock != 0, 0) == DRIVER_OP_SUCCESS ? kOk
                                                                                                   : kFailure;
}

CDRIP_UNSUPPORTED_ENTRIES()
CDRIP_UNSUPPORTED(CR_GetDetailedDriveInfo)
