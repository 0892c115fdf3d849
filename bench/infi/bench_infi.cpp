// Opening a package of 1,000 entries and reading every entry, as the start-up does with its data
// packages.
#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntries = 1000;
constexpr unsigned kEntrySize = 2048;

// Owns a temporary package file for as long as it lives: the constructor writes it, the destructor
// unlinks it, and names keeps the entry names in the order they were added.
struct Package {
    std::string path;
    std::vector<std::string> names;

    Package() {
        // A writable array, since mkstemp replaces the X's in place; only the name is kept, and
        // the descriptor is closed before the writer uses the path.
        char pattern[] = "/tmp/kalevo-bench-infi-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        path = pattern;
        std::vector<unsigned char> data(kEntrySize);
        // The cast wraps at 256, so byte 37 is 259 - 256 = 3.
        for (unsigned i = 0; i < kEntrySize; ++i)
            data[i] = static_cast<unsigned char>(i * 7);
        CInFiWriter writer(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            names.push_back("entry" + std::to_string(i) + ".bin");
            writer.AddEntry(0, nullptr, names.back().c_str(), names.back().c_str(), 0, 0, 0, 0, nullptr,
                            kEntrySize, data.data());
        }
        writer.Write(path.c_str());
    }
    ~Package() { unlink(path.c_str()); }
};

void BM_OpenAndReadEveryEntry(benchmark::State& state) {
    // Static, so the package is written once even though the library may call this function
    // several times to settle its iteration count.
    static Package package;
    std::vector<unsigned char> buffer(kEntrySize);
    for (auto _ : state) {
        // Made anew in each iteration, so opening and tearing down the archive are part of the
        // time.
        CInFiArchive archive;
        if (!archive.Open(package.path.c_str())) {
            state.SkipWithError("package not written");
            return;
        }
        for (const std::string& name : package.names) {
            InFiStream* stream = archive.OpenEntry(name.c_str());
            if (!stream) {
                state.SkipWithError("entry missing");
                return;
            }
            benchmark::DoNotOptimize(stream->Read(buffer.data(), stream->GetSize()));
            archive.CloseEntry(stream);
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    // One iteration counts 1000 x 2048 = 2,048,000 bytes.
    state.SetBytesProcessed(state.iterations() * kEntries * static_cast<std::int64_t>(kEntrySize));
}
BENCHMARK(BM_OpenAndReadEveryEntry)->Unit(benchmark::kMillisecond);

} // namespace
