// klvpack: the InFi package tool.
//   klvpack list <package>
//   klvpack extract <package> <entry> <out-file>
//   klvpack extract <package> <folder>
//   klvpack build <out-package> <entry>=<path> ...
#include "tools/klvpack/pack_commands.h"

#include <cstdio>
#include <cstring>

namespace {

int Usage() {
    std::fputs("usage: klvpack list <package>\n"
               "       klvpack extract <package> <entry> <out-file>\n"
               "       klvpack extract <package> <folder>\n"
               "       klvpack build <out-package> <entry>=<path> ...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const char* command = argv[1];
    if (std::strcmp(command, "list") == 0 && argc == 3)
        return ListPackage(argv[2], stdout);
    if (std::strcmp(command, "extract") == 0 && argc == 5)
        return ExtractEntry(argv[2], argv[3], argv[4]);
    if (std::strcmp(command, "extract") == 0 && argc == 4)
        return ExtractAll(argv[2], argv[3]);
    if (std::strcmp(command, "build") == 0 && argc >= 4)
        return BuildPackage(argv[2], argc - 3, argv + 3);
    return Usage();
}
