// Integer helpers with the Windows results callers rely on.
#pragma once

namespace plat {

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0 or the result
// does not fit in an int.
int MulDiv(int a, int b, int c);

} // namespace plat
