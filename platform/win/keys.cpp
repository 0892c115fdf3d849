// Key state: GetKeyState follows the messages taken from the queue, GetAsyncKeyState the input as
// it arrives (with the "pressed since the last query" bit).
#include <array>
#include <atomic>

#include "platform/win/input.h"
#include "platform/win/internal/keys.h"

namespace win {
namespace {

struct KeyTables {
    std::array<std::atomic<BYTE>, 256> async{};
    std::array<std::atomic<BYTE>, 256> pressedSinceQuery{};
    std::array<std::atomic<BYTE>, 256> sync{}; // 0x80 down, 0x01 toggled
};

// Allocated on first use and never freed, so key state can still be read while static objects are
// being destroyed.
KeyTables& Keys() {
    static auto* keys = new KeyTables;
    return *keys;
}

// A left or right modifier also writes its generic slot: VK_LSHIFT (0xA0) sets both 0xA0 and
// VK_SHIFT (0x10). Other keys write one slot.
void SetBoth(std::array<std::atomic<BYTE>, 256>& table, UINT vk, BYTE value) {
    table[vk & 0xFF] = value;
    const UINT generic = GenericKey(vk);
    if (generic != vk)
        table[generic & 0xFF] = value;
}

} // namespace

UINT GenericKey(UINT vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

void SetAsyncKey(UINT vk, bool down) {
    SetBoth(Keys().async, vk, down ? 0x80 : 0);
    if (down) {
        Keys().pressedSinceQuery[vk & 0xFF] = 1;
        Keys().pressedSinceQuery[GenericKey(vk) & 0xFF] = 1;
    }
}

bool AsyncKeyDown(UINT vk) {
    return Keys().async[vk & 0xFF] & 0x80;
}

// The toggle bit flips only on the change from up to down, so auto-repeat leaves it alone. From
// 0x00, a press gives 0x81, the release 0x01, the next press 0x80.
void SetSyncKey(UINT vk, bool down) {
    // For a key without a generic form both passes hit the same slot; the second finds it already
    // down and does not toggle again.
    for (UINT key : {vk, GenericKey(vk)}) {
        auto& slot = Keys().sync[key & 0xFF];
        BYTE v = slot;
        const bool wasDown = v & 0x80;
        if (down && !wasDown)
            v ^= 0x01;
        v = static_cast<BYTE>(down ? (v | 0x80) : (v & ~0x80));
        slot = v;
    }
}

bool SyncKeyDown(UINT vk) {
    return Keys().sync[vk & 0xFF] & 0x80;
}

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (SyncKeyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (SyncKeyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (SyncKeyDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (SyncKeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (SyncKeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

} // namespace win

using namespace win;

short GetKeyState(int vk) {
    const BYTE v = Keys().sync[static_cast<UINT>(vk) & 0xFF];
    // Bit 15 is the sign bit of a short, so a key that is down reads as negative.
    return static_cast<short>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
}

short GetAsyncKeyState(int vk) {
    const UINT key = static_cast<UINT>(vk) & 0xFF;
    // Reading and clearing in one atomic step reports a press to one query only. The sided and
    // generic slots keep separate bits, so querying one leaves the other's.
    const bool pressed = Keys().pressedSinceQuery[key].exchange(0) != 0;
    return static_cast<short>((AsyncKeyDown(key) ? 0x8000 : 0) | (pressed ? 1 : 0));
}
