#include "sound/plugin_post.h"

#include <atomic>

#include "platform/win/message.h"

namespace {
std::atomic<PluginPostFn> g_post{nullptr};

BOOL DefaultPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessage(window, message, wParam, lParam);
}
} // namespace

void SetPluginPostFunction(PluginPostFn post) {
    g_post.store(post);
}

// Looked up by name from the plug-ins; may be called on any thread.
extern "C" __attribute__((visibility("default"), used)) BOOL
KalevoPluginPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PluginPostFn post = g_post.load();
    return post ? post(window, message, wParam, lParam) : DefaultPost(window, message, wParam, lParam);
}
