// The C runtime's pseudo-random sequence: the same linear congruential generator and the same
// sequence every run (unseeded state 1), one state per thread; values 0..CRT_RAND_MAX.
#pragma once

namespace plat {

constexpr int CRT_RAND_MAX = 0x7FFF;
int CrtRand();
void CrtSrand(unsigned seed);

} // namespace plat
