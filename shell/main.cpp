// Entry point of the player program.
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/app.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    CKLVApp app;
    return app.Run(ParseArgs(args, std::getenv("KALEVO_NO_UPDATER")));
}
