// Entry point of the updater program, which the player starts with "-p" after its own start.
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/win/resource.h"
#include "resources/updater/updater_resources.h"
#include "updater/update_app.h"

#ifndef KALEVO_UPDATE_PUBLIC_KEY
#define KALEVO_UPDATE_PUBLIC_KEY ""
#endif
#ifndef KALEVO_UPDATE_HOST
#define KALEVO_UPDATE_HOST ""
#endif

int main(int argc, char** argv) {
    plat::win::InstallResources(&res::UpdaterResources());
    const std::vector<std::string> args(argv + 1, argv + argc);
    updater::CKLVUpdateApp app(updater::ResolveUpdaterPlaces(plat::ProgramFolder(), KALEVO_UPDATE_HOST),
                               updater::ParsePublicKey(KALEVO_UPDATE_PUBLIC_KEY));
    app.InitInstance(args);
    return 0;
}
