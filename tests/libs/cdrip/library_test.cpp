// The CD library in the program folder: it carries every export of the contract, those it does not
// implement answer failure, and a machine without a drive is answered, never crashed on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "libs/cdrip/cdrip.h"
#include "platform/base/dynlib.h"

namespace {

// Loads cdrip.so from the folder named by KALEVO_APP_DIR anew for each test and calls its exports
// by their index in the contract's name table. A failed assertion in SetUp keeps the test body
// from running without a library.
class CdLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* app = std::getenv("KALEVO_APP_DIR");
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(library.Load(std::string(app) + "/cdrip.so"));
    }
    template <typename Fn>
    Fn Entry(int index) {
        // The cast is unchecked: Fn must suit the export at that index, and a missing symbol comes
        // back null.
        return reinterpret_cast<Fn>(library.Symbol(cdrip::kExportNames[index]));
    }
    plat::DynamicLibrary library;
};

TEST_F(CdLibraryTest, EveryExportIsThereAndTheUnusedOnesFail) {
    for (int i = 0; i < cdrip::kExportCount; ++i) {
        SCOPED_TRACE(cdrip::kExportNames[i]);
        // A fatal assertion, so a missing export ends the test before the call below could go
        // through a null pointer.
        ASSERT_NE(library.Symbol(cdrip::kExportNames[i]), nullptr);
        if (i != cdrip::kGetNumCdrom && i != cdrip::kReadToc && i != cdrip::kGetNumTocEntries &&
            i != cdrip::kIsMediaLoaded && i != cdrip::kLockCd) {
            EXPECT_EQ(Entry<cdrip::CallFn>(i)(), cdrip::kFailure);
        }
    }
}

TEST_F(CdLibraryTest, TheDriveCallsAnswerWithOrWithoutADrive) {
    EXPECT_EQ(Entry<cdrip::IsMediaLoadedFn>(cdrip::kIsMediaLoaded)(nullptr), cdrip::kFailure);
    const cdrip::Status drives = Entry<cdrip::CallFn>(cdrip::kGetNumCdrom)();
    EXPECT_GE(drives, 0);
    if (drives > 0) {
        GTEST_SKIP() << "this machine has a CD drive";
    }
    // 7 is a marker: the failing call must leave it as it was.
    std::int32_t status = 7;
    EXPECT_EQ(Entry<cdrip::CallFn>(cdrip::kReadToc)(), cdrip::kFailure);
    EXPECT_EQ(Entry<cdrip::CallFn>(cdrip::kGetNumTocEntries)(), -1);
    EXPECT_EQ(Entry<cdrip::IsMediaLoadedFn>(cdrip::kIsMediaLoaded)(&status), cdrip::kFailure);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(Entry<cdrip::LockFn>(cdrip::kLockCd)(0), cdrip::kFailure);
}

} // namespace
