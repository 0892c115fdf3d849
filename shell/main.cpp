// Entry point of the player program.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine_host.h"
#include "panels/player/player_panels.h"
#include "platform/base/heap.h"
#include "shell/app.h"
#include "shell/player_host.h"

int main(int argc, char** argv) {
    plat::KeepHeapAcrossFrames();
    SetEngineHost(&PlayerEngineHost());
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The panels outlive the main window, which reaches them through the panel host.
    CPlayerPanels panels;
    CKLVApp app;
    return app.Run(ParseArgs(args, std::getenv("KALEVO_NO_UPDATER")), &panels);
}
