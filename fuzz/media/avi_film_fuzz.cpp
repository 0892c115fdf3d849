// Feeds arbitrary bytes to the film reader: every frame it finds must lie inside the bytes.
#include <cstdint>
#include <cstdlib>

#include "platform/media/avi_film.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    plat::media::AviFilm film;
    if (plat::media::ReadAviFilm(data, size, &film)) {
        for (const plat::media::AviFrame& f : film.frames) {
            if (f.offset > size || f.size > size - f.offset) {
                std::abort();
            }
        }
    }
    return 0;
}
