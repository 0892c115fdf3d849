// The Title button's product page: the address is string resource 3, which the build fills from its
// product page setting. The desktop's opener gets it as one argument, started without a shell, so
// nothing in the address is read as a command.
#include "panels/player/product_page.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "panels/player/player_bar.h"
#include "platform/base/debug.h"
#include "platform/sys/spawn.h"
#include "platform/win/resource.h"
#include "resources/player/player_ids.h"

namespace {

// The first executable of that name in the folders of PATH; relative folders are passed over, so
// the working folder never supplies the program.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

} // namespace

std::string UIMainFrame::ProductPageAddress() {
    char text[2048] = {};
    const int length = LoadString(nullptr, res::kStringWebAddress, text, static_cast<int>(sizeof text));
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

bool OpenProductPage() {
    const std::string address = UIMainFrame::ProductPageAddress();
    if (address.empty()) {
        return false;
    }
    const std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        plat::DebugOut("player: no xdg-open to show %s\n", address.c_str());
        return false;
    }
    return plat::SpawnProgram(opener, {address});
}
