// What the panels and the shell write for the overlays and texts of screen 0, and the engine thread
// reads every frame. Single values are relaxed atomics; the capture path is a string under a lock.
#pragma once

#include <atomic>
#include <string>

// 1 while help mode is on (the texts of every code show).
extern std::atomic<int> HelpMode;
// The preset number being typed, -1 when none.
extern std::atomic<int> TypedPresetNumber;
// 1 while the preview offers its two response-frequency handles (written by preset application, the
// shape list and the display control panel).
extern std::atomic<int> FrequencyHandlesFlag;
// Which panels are open, in the bits below: the response range shows only while both the display
// control and the preset panel are.
extern std::atomic<int> PanelOpenFlags;
enum PanelOpenBit : int { kPreferPanelOpen = 1, kControlPanelOpen = 2, kPresetPanelOpen = 4 };
// The preference panel's by-time interval of the automatic preset change, in seconds.
extern std::atomic<int> AutoPresetByTimeSeconds;

// A handle's hit box on the preview: the overlay places the boxes, the preview's drag code reads and
// moves them.
struct HandleBox {
    std::atomic<int> left{0}, top{0}, right{0}, bottom{0};
    void Set(int l, int t, int r, int b) {
        left.store(l, std::memory_order_relaxed);
        top.store(t, std::memory_order_relaxed);
        right.store(r, std::memory_order_relaxed);
        bottom.store(b, std::memory_order_relaxed);
    }
};
extern HandleBox MaxHandleRect;
extern HandleBox MinHandleRect;

// The path of the image the quick capture saved last (set by the shell before kOsdCapture).
void SetCaptureFileName(const std::string& path);
std::string CaptureFileName();
