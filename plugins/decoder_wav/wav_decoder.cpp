// The WAVE file decoder plug-in.
#include <string>

#include "plugins/common/pcm_decoder.h"
#include "plugins/common/plugin_exports.h"
#include "plugins/decoder_wav/wav_source.h"

namespace {

// Both ways in wrap their input as a byte source and let OpenWavSource parse the header before any
// sound is read.
class WavDecoder final : public PcmDecoder<quor::IManageFile> {
public:
    PluginWord openFile(const char* path) override {
        // A null path hands Attach a null source, the same result as a header that OpenWavSource
        // refuses.
        return Attach(path ? OpenWavSource(OpenFileSource(path)) : nullptr);
    }
    PluginWord openBuffer(const void* data, PluginWord bytes) override {
        return Attach(OpenWavSource(MakeMemorySource(data, bytes)));
    }
    const char* getFilterString() { return "Wave Files (*.wav)|*.wav|"; }
};

} // namespace

KALEVO_PLUGIN_OBJECT(IManageFile, kManageFile, WavDecoder)
KALEVO_DATA_BUFFER_OPS(IManageFile, WavDecoder)
KALEVO_OP1(IManageFile, WavDecoder, openFile)
KALEVO_OP2(IManageFile, WavDecoder, openBuffer)
