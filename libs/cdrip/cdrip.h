// The contract between the player bar and the CD library: the export names, in the order the binding
// stores them, and the signatures of the few the player calls. Every export answers a status word, 0
// for success; the library exports every name, and those it does not implement answer failure.
#pragma once

#include <cstdint>
#include <string_view>

namespace cdrip {

using Status = std::int32_t;
// Zero means success only for the exports that report how a call went, such as CR_ReadToc and
// CR_LockCD. CR_GetNumCDROM sends a count through the same Status type, so its 0 means that no
// drive was found, not that the call went well.
inline constexpr Status kOk = 0;
// Says nothing about the cause: in cdrip.cpp a missing drive, a drive that cannot be opened and a
// null status pointer all end in this value. Being 1, it looks the same as a count of one, so the
// results of CR_GetNumCDROM and CR_GetNumTocEntries must not be compared with it. The latter
// signals a missing disc with -1 instead.
inline constexpr Status kFailure = 1;

using CallFn = Status (*)();                              // CR_ReadToc, CR_GetNumTocEntries, CR_GetNumCDROM
using IsMediaLoadedFn = Status (*)(std::int32_t* status); // status 0: a disc is in the drive
using LockFn = Status (*)(std::int32_t lock);             // 0 unlocks the tray

// Both the length of the table below and the "not found" answer of ExportIndex, whose valid
// results are therefore 0 to 42. It has to change together with the list: one name too many does
// not compile, but one too few does, and leaves a null pointer at the end of the table.
inline constexpr int kExportCount = 43;
// The position of a name is its identity for the binding, so moving an entry moves the slot its
// function is stored in. The k... indices below follow by themselves because they are looked up by
// name, while a number written out by hand would not. A new name also needs a definition in the
// library: 5 of the 43 are implemented in cdrip.cpp, 37 come from CDRIP_UNSUPPORTED_ENTRIES and
// CR_GetDetailedDriveInfo is defined separately.
inline constexpr const char* kExportNames[kExportCount] = {"CR_Init",
                                                           "CR_DeInit",
                                                           "CR_GetCDRipVersion",
                                                           "CR_GetNumCDROM",
                                                           "CR_GetActiveCDROM",
                                                           "CR_SetActiveCDROM",
                                                           "CR_SelectCDROMType",
                                                           "CR_GetCDROMType",
                                                           "CR_GetCDROMParameters",
                                                           "CR_SetCDROMParameters",
                                                           "CR_OpenRipper",
                                                           "CR_CloseRipper",
                                                           "CR_GetPercentCompleted",
                                                           "CR_GetPeakValue",
                                                           "CR_GetNumberOfJitterErrors",
                                                           "CR_GetJitterPosition",
                                                           "CR_RipChunk",
                                                           "CR_LoadSettings",
                                                           "CR_SaveSettings",
                                                           "CR_NormalizeChunk",
                                                           "CR_ReadToc",
                                                           "CR_ReadCDText",
                                                           "CR_GetNumTocEntries",
                                                           "CR_GetTocEntry",
                                                           "CR_IsUnitReady",
                                                           "CR_IsMediaLoaded",
                                                           "CR_EjectCD",
                                                           "CR_IsAudioPlaying",
                                                           "CR_PlayTrack",
                                                           "CR_StopPlayTrack",
                                                           "CR_PauseCD",
                                                           "CR_GetCDStatusInfo",
                                                           "CR_LockCD",
                                                           "CR_GetSubChannelTrackInfo",
                                                           "CR_GetPlayPosition",
                                                           "CR_SetPlayPosition",
                                                           "CR_PlaySection",
                                                           "CR_GetLastJitterErrorPosition",
                                                           "CR_GetCurrentRipSector",
                                                           "CR_SetTransportLayer",
                                                           "CR_GetTransportLayer",
                                                           "CR_ScanForC2Errors",
                                                           "CR_GetDetailedDriveInfo"};

// The position of an export in the table; kExportCount for a name that is not there.
constexpr int ExportIndex(std::string_view name) {
    // A plain scan from the front is enough, since the lookups below are worked out by the
    // compiler and cost nothing at run time. If a name stood in the table twice, the first
    // position would win.
    for (int i = 0; i < kExportCount; ++i) {
        // The string_view on the left makes this a comparison of characters, not of pointers. The
        // whole name must match, including case: "CR_ReadTOC" or "CR_Read" would not find
        // "CR_ReadToc".
        if (name == kExportNames[i]) {
            // Counted from 0, so "CR_Init" gives 0 and "CR_GetDetailedDriveInfo" gives 42.
            return i;
        }
    }
    // One past the last valid position, so a caller has to compare the result with kExportCount
    // before using it as an index into kExportNames or into a table of the same length.
    return kExportCount;
}

// Being constexpr, this is fixed at compile time: three names stand before it, so it is 3. The
// function in this slot takes no arguments and fits CallFn; its result is the number of drives,
// not a success word.
inline constexpr int kGetNumCdrom = ExportIndex("CR_GetNumCDROM");
// Position 20. This call has to come before kGetNumTocEntries, because it is what reads the disc
// and stores the entry count. It answers kOk even for a drive without a disc, so success here does
// not prove that there are tracks.
inline constexpr int kReadToc = ExportIndex("CR_ReadToc");
// Position 22. The function only hands back what the last successful CR_ReadToc stored and does
// not touch the drive. The lead-out is counted too: a disc with 12 tracks gives 13, and the number
// of tracks is the result less one. Before the first read, or without a disc, it is -1.
inline constexpr int kGetNumTocEntries = ExportIndex("CR_GetNumTocEntries");
// Position 25, to be called through IsMediaLoadedFn. Two values have to be looked at: the return
// value tells whether the drive could be asked, and only if that is kOk does *status hold an
// answer, 0 with a disc and 1 without. On failure *status is left as it was.
inline constexpr int kIsMediaLoaded = ExportIndex("CR_IsMediaLoaded");
// Position 32, to be called through LockFn, where any nonzero argument locks the tray.
inline constexpr int kLockCd = ExportIndex("CR_LockCD");
// A misspelt or removed name makes ExportIndex return 43, which is not below kExportCount, so for
// these three the build stops here instead of the player indexing past the end of its table.
static_assert(kLockCd < kExportCount && kIsMediaLoaded < kExportCount && kGetNumCdrom < kExportCount);

} // namespace cdrip

// Defines an export the library answers with failure; callers never pass it arguments it reads.
#define CDRIP_UNSUPPORTED(name)                                                                              \
    extern "C" __attribute__((visibility("default"))) cdrip::Status name() {                                 \
        return cdrip::kFailure;                                                                              \
    }

// Every export the player binds but never calls, answered with failure (the drive-info entry is
// left out: each library decides whether it has one).
#define CDRIP_UNSUPPORTED_ENTRIES()                                                                          \
    CDRIP_UNSUPPORTED(CR_Init)                                                                               \
    CDRIP_UNSUPPORTED(CR_DeInit)                                                                             \
    CDRIP_UNSUPPORTED(CR_GetCDRipVersion)                                                                    \
    CDRIP_UNSUPPORTED(CR_GetActiveCDROM)                                                                     \
    CDRIP_UNSUPPORTED(CR_SetActiveCDROM)                                                                     \
    CDRIP_UNSUPPORTED(CR_SelectCDROMType)                                                                    \
    CDRIP_UNSUPPORTED(CR_GetCDROMType)                                                                       \
    CDRIP_UNSUPPORTED(CR_GetCDROMParameters)                                                                 \
    CDRIP_UNSUPPORTED(CR_SetCDROMParameters)                                                                 \
    CDRIP_UNSUPPORTED(CR_OpenRipper)                                                                         \
    CDRIP_UNSUPPORTED(CR_CloseRipper)                                                                        \
    CDRIP_UNSUPPORTED(CR_GetPercentCompleted)                                                                \
    CDRIP_UNSUPPORTED(CR_GetPeakValue)                                                                       \
    CDRIP_UNSUPPORTED(CR_GetNumberOfJitterErrors)                                                            \
    CDRIP_UNSUPPORTED(CR_GetJitterPosition)                                                                  \
    CDRIP_UNSUPPORTED(CR_RipChunk)                                                                           \
    CDRIP_UNSUPPORTED(CR_LoadSettings)                                                                       \
    CDRIP_UNSUPPORTED(CR_SaveSettings)                                                                       \
    CDRIP_UNSUPPORTED(CR_NormalizeChunk)                                                                     \
    CDRIP_UNSUPPORTED(CR_ReadCDText)                                                                         \
    CDRIP_UNSUPPORTED(CR_GetTocEntry)                                                                        \
    CDRIP_UNSUPPORTED(CR_IsUnitReady)                                                                        \
    CDRIP_UNSUPPORTED(CR_EjectCD)                                                                            \
    CDRIP_UNSUPPORTED(CR_IsAudioPlaying)                                                                     \
    CDRIP_UNSUPPORTED(CR_PlayTrack)                                                                          \
    CDRIP_UNSUPPORTED(CR_StopPlayTrack)                                                                      \
    CDRIP_UNSUPPORTED(CR_PauseCD)                                                                            \
    CDRIP_UNSUPPORTED(CR_GetCDStatusInfo)                                                                    \
    CDRIP_UNSUPPORTED(CR_GetSubChannelTrackInfo)                                                             \
    CDRIP_UNSUPPORTED(CR_GetPlayPosition)                                                                    \
    CDRIP_UNSUPPORTED(CR_SetPlayPosition)                                                                    \
    CDRIP_UNSUPPORTED(CR_PlaySection)                                                                        \
    CDRIP_UNSUPPORTED(CR_GetLastJitterErrorPosition)                                                         \
    CDRIP_UNSUPPORTED(CR_GetCurrentRipSector)                                                                \
    CDRIP_UNSUPPORTED(CR_SetTransportLayer)                                                                  \
    CDRIP_UNSUPPORTED(CR_GetTransportLayer)                                                                  \
    CDRIP_UNSUPPORTED(CR_ScanForC2Errors)
