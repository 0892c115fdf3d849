#include "sound/plugin_post.h"

#include <atomic>

namespace {
std::atomic<PluginPostFn> g_post{nullptr};

BOOL DefaultPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
#ifdef KALEVO_HAVE_WIN_MESSAGES
    return PostMessage(window, message, wParam, lParam);
#else
    (void)window, (void)message, (void)wParam, (void)lParam;
    return FALSE;
#endif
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
