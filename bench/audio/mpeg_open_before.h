// The MPEG reader before its frame map was bounded by half-second marks, for the open benchmark.
#pragma once

#include <memory>

#include "plugins/common/byte_source.h"
#include "plugins/common/pcm_source.h"

std::unique_ptr<PcmSource> OpenMpegSourceBefore(std::unique_ptr<ByteSource> bytes);
