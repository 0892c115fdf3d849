// A stand-in CD library: a drive whose disc the test puts in and takes out through the "Fake_"
// exports. With FAKE_WITHOUT_DRIVEINFO one export of the contract is missing.
#include "libs/cdrip/cdrip.h"

namespace {

std::int32_t drives = 1;
std::int32_t disc = 0;
std::int32_t readTocCalls = 0;
std::int32_t lockCalls = 0;
std::int32_t lastLock = -1;

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT void Fake_Reset(std::int32_t driveCount, std::int32_t discIn) {
    drives = driveCount;
    disc = discIn;
    readTocCalls = 0;
    lockCalls = 0;
    lastLock = -1;
}
FAKE_EXPORT void Fake_SetDisc(std::int32_t discIn) {
    disc = discIn;
}
FAKE_EXPORT std::int32_t Fake_ReadTocCalls() {
    return readTocCalls;
}
FAKE_EXPORT std::int32_t Fake_LockCalls() {
    return lockCalls;
}
FAKE_EXPORT std::int32_t Fake_LastLock() {
    return lastLock;
}

FAKE_EXPORT cdrip::Status CR_GetNumCDROM() {
    return drives;
}
FAKE_EXPORT cdrip::Status CR_ReadToc() {
    ++readTocCalls;
    return cdrip::kOk;
}
FAKE_EXPORT cdrip::Status CR_GetNumTocEntries() {
    return disc ? 11 : -1;
}
FAKE_EXPORT cdrip::Status CR_IsMediaLoaded(std::int32_t* status) {
    *status = disc ? 0 : 1;
    return cdrip::kOk;
}
FAKE_EXPORT cdrip::Status CR_LockCD(std::int32_t lock) {
    ++lockCalls;
    lastLock = lock;
    return cdrip::kOk;
}

CDRIP_UNSUPPORTED_ENTRIES()
#ifndef FAKE_WITHOUT_DRIVEINFO
CDRIP_UNSUPPORTED(CR_GetDetailedDriveInfo)
#endif
