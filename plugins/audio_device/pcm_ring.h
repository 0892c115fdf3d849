// A circular PCM buffer with the lock/unlock access of the buffer objects: a locked region is at most
// two pieces (the second one when it wraps round the end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/plugin_api/audio_plugin.h"

class PcmRing {
public:
    // Sizes beyond this are refused rather than allocated.
    static constexpr DWORD kMaxBytes = 16u << 20;

    PluginWord Create(const WAVEFORMATEX* format, PluginWord bytes);
    bool IsCreated() const { return !bytes_.empty(); }
    PluginWord LockEntire(void** data, DWORD* bytes);
    PluginWord Lock(PluginWord offset, PluginWord bytes, void** data1, DWORD* bytes1, void** data2,
                    DWORD* bytes2);
    // Moves the write cursor to the end of the region that was written.
    PluginWord Unlock(void* data1, PluginWord bytes1, void* data2, PluginWord bytes2);
    PluginWord GetPos(DWORD* first, DWORD* second) const;
    PluginWord SetPos(PluginWord pos);

private:
    std::vector<std::uint8_t> bytes_;
    WAVEFORMATEX format_{};
    DWORD readCursor_ = 0;
    DWORD writeCursor_ = 0;
};
