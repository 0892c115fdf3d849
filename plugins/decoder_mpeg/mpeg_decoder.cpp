// The MPEG audio file decoder plug-in (layers 1 to 3).
#include "plugins/common/pcm_decoder.h"
#include "plugins/common/plugin_exports.h"
#include "plugins/decoder_mpeg/mpeg_source.h"

namespace {

// Files and memory blocks differ only in their byte source; OpenMpegSource then maps or rejects
// both the same way.
class MpegDecoder final : public PcmDecoder<quor::IManageFile> {
public:
    PluginWord openFile(const char* path) override {
        // A null path gives Attach a null source, as does a stream that cannot be opened;
        // OpenMpegSource itself passes a null byte source on as null.
        return Attach(path ? OpenMpegSource(OpenFileSource(path)) : nullptr);
    }
    PluginWord openBuffer(const void* data, PluginWord bytes) override {
        return Attach(OpenMpegSource(MakeMemorySource(data, bytes)));
    }
    const char* getFilterString() { return "MPEG Audio Files (*.mp3;*.mp2;*.mp1)|*.mp3;*.mp2;*.mp1|"; }
};

} // namespace

KALEVO_PLUGIN_OBJECT(IManageFile, kManageFile, MpegDecoder)
KALEVO_DATA_BUFFER_OPS(IManageFile, MpegDecoder)
KALEVO_OP1(IManageFile, MpegDecoder, openFile)
KALEVO_OP2(IManageFile, MpegDecoder, openBuffer)
