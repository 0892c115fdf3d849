// MPEG audio layers 1, 2 and 3 through libmpg123, delivered as 16-bit stereo at the rate of the
// file's first frame.
#pragma once

#include <memory>

#include "plugins/common/byte_source.h"
#include "plugins/common/pcm_source.h"

// Null when libmpg123 finds no playable stream in the bytes.
std::unique_ptr<PcmSource> OpenMpegSource(std::unique_ptr<ByteSource> bytes);
