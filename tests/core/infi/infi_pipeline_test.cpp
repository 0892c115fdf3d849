// The package that the build's data pipeline made with the package tool reads back as its sources.
#include "core/infi/infi_archive.h"
#include "tests/core/infi/infi_test_support.h"

#include <cstdlib>

using namespace infi_test;

TEST(InFiPipeline, BuildTimePackageReadsBackByteForByte) {
    const char* source = std::getenv("KALEVO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string folder = std::string(source) + "/tests/core/infi/";
    CInFiArchive archive;
    // Tests run in the build's tests folder, where the pipeline put the package.
    ASSERT_EQ(archive.Open("infi/pipeline_check.pkg"), 1);
    EXPECT_EQ(archive.GetCount(), 2);
    EXPECT_EQ(ReadEntry(archive, "reader_test.cpp"), ReadFile(folder + "infi_reader_test.cpp"));
    EXPECT_EQ(ReadEntry(archive, "sub/writer_test.cpp"), ReadFile(folder + "infi_writer_test.cpp"));
}
