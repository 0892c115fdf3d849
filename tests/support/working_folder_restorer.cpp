// Linked into every test program: the working folder a test starts in is the one it ends in. The
// file dialogs make the folder the user chose the working folder, as the programs that call them
// expect; a test that lets one do so in a temporary folder and then removes that folder would leave
// every later test of its program without a working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace {

class WorkingFolderRestorer : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::error_code ec;
        folder_ = std::filesystem::current_path(ec);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code ec;
        if (!folder_.empty() && std::filesystem::current_path(ec) != folder_) {
            std::filesystem::current_path(folder_, ec);
        }
    }

    std::filesystem::path folder_;
};

// The listener list owns what is appended to it.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WorkingFolderRestorer);
    return true;
}();

} // namespace
