// The post function the plug-ins reach through the exported KalevoPluginPostMessage (the playback
// stream posts its end-of-stream message with it).
#pragma once

#include "sound/plugin_api/audio_plugin.h"

// Replaces the post function (tests); null restores the window system's thread-safe post.
void SetPluginPostFunction(PluginPostFn post);
