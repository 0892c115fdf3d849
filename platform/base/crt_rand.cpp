/*
 * Steps a 32-bit state kept per thread and returns bits 16 to 30 of it.
 */
#include "platform/base/crt_rand.h"

namespace plat {

namespace {
thread_local unsigned g_state = 1;
}

int CrtRand() {
    g_state = g_state * 214013u + 2531011u;
    // From state 1 the new state is 2745024, and 2745024 >> 16 gives 41.
    return static_cast<int>((g_state >> 16) & CRT_RAND_MAX);
}

void CrtSrand(unsigned seed) {
    g_state = seed;
}

} // namespace plat
