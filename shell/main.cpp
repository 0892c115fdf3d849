// Entry point of the player program.
#include "engine/engine_host.h"
#include "shell/player_host.h"

int main(int, char**) {
    SetEngineHost(&PlayerEngineHost());
    return 0;
}
