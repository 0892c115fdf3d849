// How the C library's allocator keeps memory the program frees.
#pragma once

namespace plat {

// Keeps freed heap memory for reuse instead of handing it back to the kernel. Each frame's draws make
// the graphics driver allocate and free several megabytes; with the C library's defaults the heap is
// trimmed at the end of every frame and the next frame faults the same pages in again. Call once at
// start-up, before any thread starts (the allocator's settings are process-wide). Returns false where
// the allocator refused a setting (it then keeps its defaults).
bool KeepHeapAcrossFrames();

} // namespace plat
