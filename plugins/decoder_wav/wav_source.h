// Our RIFF WAVE reader: uncompressed PCM of 8, 16 or 24 bits, mono or stereo, delivered as 16-bit
// stereo. Every size in the header is checked against the file.
#pragma once

#include <memory>

#include "plugins/common/byte_source.h"
#include "plugins/common/pcm_source.h"

// Null when the bytes are not a WAVE file we can play.
std::unique_ptr<PcmSource> OpenWavSource(std::unique_ptr<ByteSource> bytes);
