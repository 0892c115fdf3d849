// Our RIFF WAVE reader: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, plain or EXTENSIBLE, of
// up to 32 channels, delivered as 16-bit stereo (32-bit and float samples rounded and clipped, more
// than two channels mixed down). Every size in the header is checked against the file, and the file
// is refused when its format and sound are not found within a bounded number of chunks.
#pragma once

#include <memory>

#include "plugins/common/byte_source.h"
#include "plugins/common/pcm_source.h"

// Null when the bytes are not a WAVE file we can play.
std::unique_ptr<PcmSource> OpenWavSource(std::unique_ptr<ByteSource> bytes);
