/*
 * Keeps a fixed-size block of PCM bytes that callers fill through raw pointers. Create sizes it,
 * Lock hands out one or two pieces, and Unlock works out the write cursor from what was written.
 * Until Create succeeds the other calls answer 0.
 */
#include "plugins/audio_device/pcm_ring.h"

PluginWord PcmRing::Create(const WAVEFORMATEX* format, PluginWord bytes) {
    // The size must be a whole number of blocks, so that a block never straddles the wrap.
    if (!format || format->nBlockAlign == 0 || bytes == 0 || bytes > kMaxBytes || bytes % format->nBlockAlign)
        return 0;
    format_ = *format;
    bytes_.assign(bytes, 0);
    readCursor_ = writeCursor_ = 0;
    return 1;
}

PluginWord PcmRing::LockEntire(void** data, DWORD* bytes) {
    if (!IsCreated() || !data || !bytes)
        return 0;
    *data = bytes_.data();
    *bytes = static_cast<DWORD>(bytes_.size());
    return 1;
}

PluginWord PcmRing::Lock(PluginWord offset, PluginWord bytes, void** data1, DWORD* bytes1, void** data2,
                         DWORD* bytes2) {
    const std::size_t size = bytes_.size();
    if (!IsCreated() || !data1 || !bytes1 || offset >= size || bytes > size)
        return 0;
    // With 100 bytes, a lock of 30 at 80 gives 20 here and 10 from the start.
    const std::size_t first = bytes < size - offset ? bytes : size - offset;
    *data1 = bytes_.data() + offset;
    *bytes1 = static_cast<DWORD>(first);
    if (data2)
        *data2 = first < bytes ? bytes_.data() : nullptr;
    if (bytes2)
        *bytes2 = static_cast<DWORD>(bytes - first);
    if (first < bytes && (!data2 || !bytes2))
        return 0;
    return 1;
}

PluginWord PcmRing::Unlock(void* data1, PluginWord bytes1, void* data2, PluginWord bytes2) {
    if (!IsCreated() || !data1)
        return 0;
    auto* begin = bytes_.data();
    auto* p1 = static_cast<std::uint8_t*>(data1);
    if (p1 < begin || p1 + bytes1 > begin + bytes_.size() || bytes2 > bytes_.size())
        return 0;
    // The second piece starts at byte 0, so its length is the new cursor: 10 in that example.
    if (data2 && bytes2)
        writeCursor_ = static_cast<DWORD>(bytes2 % bytes_.size());
    else
        writeCursor_ = static_cast<DWORD>((p1 - begin + bytes1) % bytes_.size());
    return 1;
}

PluginWord PcmRing::GetPos(DWORD* first, DWORD* second) const {
    if (!IsCreated())
        return 0;
    if (first)
        *first = readCursor_;
    if (second)
        *second = writeCursor_;
    return 1;
}

PluginWord PcmRing::SetPos(PluginWord pos) {
    if (!IsCreated() || pos >= bytes_.size())
        return 0;
    // With 4-byte blocks, position 10 becomes 8.
    readCursor_ = static_cast<DWORD>(pos - pos % format_.nBlockAlign);
    return 1;
}
