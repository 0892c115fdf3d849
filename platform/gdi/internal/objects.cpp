/*
 * Keeps a process-wide table from object addresses to shared ownership, and makes the bitmaps and
 * stock objects that go into it. An object gets a handle through Register, is reached through
 * Lookup and leaves by Unregister, which gives up the table's reference alone. One mutex guards
 * the table. The stock objects are built and registered together, when one of them is first asked
 * for.
 */
#include "platform/gdi/internal/objects.h"

#include <mutex>
#include <unordered_map>

namespace gdi {

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<const void*, std::shared_ptr<Object>> objects;
};

Table& TheTable() {
    static Table* table = new Table; // outlives every static destructor that may release objects
    return *table;
}

template <class T>
std::shared_ptr<T> MakeStock(UINT type) {
    // The stock mark is set before the object is registered, so LiveCount leaves it out from the
    // start.
    auto object = std::make_shared<T>();
    object->type = type;
    object->stock = true;
    return object;
}

} // namespace

void* Register(std::shared_ptr<Object> object) {
    if (!object)
        return nullptr;
    // Read before the move below, which leaves `object` empty.
    void* handle = object.get();
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<Object> Lookup(const void* handle) {
    if (!handle)
        return nullptr;
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(handle);
    // The caller gets a reference of its own, so the object outlives an Unregister on another
    // thread while it is in use.
    return it == t.objects.end() ? nullptr : it->second;
}

bool Unregister(const void* handle) {
    // Declared before the guard because locals are destroyed in reverse order: a destructor that
    // came back to the table would otherwise wait on a mutex its own thread holds.
    std::shared_ptr<Object> doomed; // destroyed outside the lock
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(handle);
    if (it == t.objects.end())
        return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

void* HandleOf(const Object* object) {
    return const_cast<Object*>(object);
}

std::size_t LiveCount() {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    std::size_t n = 0;
    for (const auto& [handle, object] : t.objects)
        n += object->stock ? 0 : 1;
    return n;
}

std::shared_ptr<Bitmap> NewBitmap(int width, int height, int bitCount, bool topDown) {
    constexpr long long kMaxBytes = 1LL << 30;
    if (width <= 0 || height <= 0 || !SupportedBitCount(bitCount))
        return nullptr;
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, 12 bytes. The sum is 64-bit so that a large width cannot overflow it.
    const long long stride = ((static_cast<long long>(width) * bitCount + 31) / 32) * 4;
    // Divided, not multiplied: a header can ask for a stride and a height whose product passes 64 bits.
    if (stride > kMaxBytes / height)
        return nullptr;
    auto b = std::make_shared<Bitmap>();
    b->type = OBJ_BITMAP;
    b->width = width;
    b->height = height;
    b->bitCount = bitCount;
    b->topDown = topDown;
    // Fits an int: the check above keeps the stride within 2^30.
    b->stride = static_cast<int>(stride);
    b->bits.assign(static_cast<std::size_t>(stride * height), 0);
    // An 8-bit bitmap gets 256 entries, all zero until filled in; deeper ones have no table.
    if (bitCount <= 8)
        b->colours.assign(std::size_t{1} << bitCount, RGBQUAD{});
    return b;
}

namespace {

struct Stock {
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Brush> brushes[6]; // white, light grey, grey, dark grey, black, hollow
    std::shared_ptr<Pen> pens[3];      // white, black, null
    std::shared_ptr<Font> font;

    Stock() {
        bitmap = NewBitmap(1, 1, 32, true);
        bitmap->stock = true;
        Register(bitmap);
        const COLORREF greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
        for (int i = 0; i < 6; ++i) {
            brushes[i] = MakeStock<Brush>(OBJ_BRUSH);
            brushes[i]->hollow = i == 5;
            brushes[i]->colour = i < 5 ? greys[i] : 0;
            Register(brushes[i]);
        }
        for (int i = 0; i < 3; ++i) {
            pens[i] = MakeStock<Pen>(OBJ_PEN);
            pens[i]->colour = i == 0 ? 0xFFFFFF : 0;
            pens[i]->style = i == 2 ? PS_NULL : PS_SOLID;
            Register(pens[i]);
        }
        font = MakeStock<Font>(OBJ_FONT);
        font->log.lfHeight = -12;
        font->log.lfWeight = FW_NORMAL;
        Register(font);
    }
};

Stock& TheStock() {
    static Stock* stock = new Stock;
    return *stock;
}

} // namespace

std::shared_ptr<Bitmap> StockBitmap() {
    return TheStock().bitmap;
}

std::shared_ptr<Brush> StockBrush(int which) {
    // WHITE_BRUSH is 0, so `which` is the index itself; pens are numbered from WHITE_PEN, which is
    // taken off below.
    return which >= WHITE_BRUSH && which <= NULL_BRUSH ? TheStock().brushes[which] : nullptr;
}

std::shared_ptr<Pen> StockPen(int which) {
    return which >= WHITE_PEN && which <= NULL_PEN ? TheStock().pens[which - WHITE_PEN] : nullptr;
}

std::shared_ptr<Font> StockFont() {
    return TheStock().font;
}

} // namespace gdi
