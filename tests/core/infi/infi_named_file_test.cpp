// Packages and package sources named by users (preset files and lists on the command line, dropped
// or in a list) may be FIFOs or devices: they are refused at once instead of holding the reader.
#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "tests/core/infi/infi_test_support.h"
#include "tests/support/fifo.h"

#include <filesystem>

using namespace infi_test;

namespace {

TEST(InFiNamedFiles, FifosAndDevicesAreRefusedWithoutWaiting) {
    ScratchFolder folder;
    testsupport::Fifo fifo(folder / "look.KLV");
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_symlink("/dev/zero", folder / "zero.PSL");
    CInFiArchive archive;
    EXPECT_EQ(archive.Open(fifo.Path().c_str()), 0);
    EXPECT_EQ(archive.Open((folder / "zero.PSL").c_str()), 0);

    // A FIFO as the source of a new entry fails the write; nothing is left behind.
    CInFiWriter writer(1);
    ASSERT_EQ(writer.AddEntry(0, fifo.Path().c_str(), "picture.bmp", "picture.bmp", 0, 0, 0, 0, nullptr, 16,
                              nullptr),
              1);
    EXPECT_EQ(writer.Write((folder / "out.KLV").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.KLV"));
    EXPECT_FALSE(fifo.Rescued());
}

} // namespace
