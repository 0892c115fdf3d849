// Whole updater runs against a loopback update server: the version check, the signed statement and
// the question, the size reply, the download with its progress, its deadline and its cancelling, the
// archive's hash, the extraction, the patch start and the recorded version. Message boxes are
// answered with keys as a user would; the statements are signed with a key each test makes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/win/dialog.h"
#include "platform/win/icon.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/present.h"
#include "platform/win/resource.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"
#include "resources/updater/updater_resources.h"
#include "tests/support/box_answerer.h"
#include "tests/updater/loopback_server.h"
#include "tests/updater/test_signer.h"
#include "tests/updater/updater_temp_folder.h"
#include "tests/updater/zip_maker.h"
#include "updater/update_app.h"
#include "updater/update_dialog.h"

using namespace updater;
using namespace updatertest;
using testsupport::BoxAnswerer;

namespace {

// Runs the updater's application object inside the test process, with folders, limits and hooks
// the test controls, and compares the messages, the requests and the files left behind. A test
// sets the server's replies with Offer or Publish, then Run builds a new app, answers its boxes
// and collects messages and dialog states in the fixture. Those lists grow over several runs until
// a test clears them. The patch is a separate process, observed through a fifo that its script
// writes to. The last two tests open the dialog directly, without the steps that normally come
// before it.
constexpr const char* kQuestion = "Now. Update is prepared! Do you want update?";
constexpr const char* kNotVerified = "The update could not be verified.\nNothing was installed.";
constexpr const char* kCannotRead = "Can not read file.";
constexpr const char* kCannotExecute = "Can not execute update file.\n\nPlease contact administrator.";
const std::string kZipPath = "/klv_player/update/1.0.0.1.zip";

std::string StatementPath(const std::string& version) {
    return "/klv_player/update/" + version + ".statement";
}

// What the dialog's controls showed at one update.
struct Shown {
    std::string phase;
    std::string status;
    // One bar serves both phases: it holds a percentage while downloading and a file position
    // while extracting.
    int position;
};

struct UpdaterRun : ::testing::Test {
    LoopbackServer server;
    TestSigner signer;
    TempFolder program, data, cache;
    UpdaterPlaces places;
    std::vector<std::string> messages;
    std::vector<Shown> shown;
    // Run copies limits and pace into the dialog as it is prepared, so a test has to set them
    // before it calls Run.
    ExtractLimits limits;
    DownloadPace pace;
    // Called after the current state was added to shown, so a callback can read it from
    // shown.back().
    std::function<void(HWND)> onControls;
    std::string fifo;
    int fifoReader = -1;

    void SetUp() override {
        plat::win::InstallResources(&res::UpdaterResources());
        places.settingsFile = program / "KLVPUpdate.ini";
        places.versionFile = data / "kalevo/KLVPUpdate.ini";
        places.updateFolder = cache / "Update";
        WriteSettings("UPDATEURL=" + server.Host() + "\nVERSION=1.0.0.0\n");
        fifo = program / "patch.fifo";
        // The fifo must exist before it is opened below, and O_NONBLOCK lets that open return
        // although there is no writer yet.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Held open from the start, so that the patch's write never waits for a reader.
        fifoReader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    }

    void TearDown() override { close(fifoReader); }

    // The file is left read-only so that a run by an ordinary user cannot change it, and is made
    // writable just for the rewrite. On the first call there is no file yet, so the first chmod
    // simply fails and its result is ignored.
    void WriteSettings(const std::string& text) {
        chmod(places.settingsFile.c_str(), 0600);
        WriteFile(places.settingsFile, text);
        chmod(places.settingsFile.c_str(), 0444);
    }

    // Sets just the two query replies. Statements and archives stay as earlier calls left them, so
    // a test can announce a different size for a version that is already published.
    void Offer(const std::string& version, const std::string& size) {
        server.Set("/klv_player/update/update.php", {.body = version});
        server.Set("/klv_player/update/updatesize.php", {.body = size});
    }

    // Publishes `version` as `zip` with its statement signed by the tool.
    void Publish(const std::string& zip, const std::string& version = "1.0.0.1") {
        // The size reply is the archive's real length, so reply, statement and archive agree until
        // a test replaces one of them.
        Offer(version, std::to_string(zip.size()));
        server.Set("/klv_player/update/" + version + ".zip", {.body = zip});
        server.Set(StatementPath(version), {.body = signer.Statement(version, zip)});
    }

    // A patch that reports its arguments through the fifo (opened read-write: that never blocks).
    std::vector<ZipEntry> PatchFiles(const std::string& info = "[PATCH]\nName=setup.sh\n") const {
        // The first entry names the second as the program to start. The 3000 bytes of the last one
        // make the download span several blocks and let a low extraction limit be exceeded.
        return {{.name = "UpdateInfo.ini", .data = info},
                {.name = "setup.sh", .data = "#!/bin/sh\nprintf '%s' \"$*\" 1<>'" + fifo + "'\n"},
                {.name = "files/player.txt", .data = std::string(3000, 'p')}};
    }

    // InitInstance is expected to return FALSE whether or not an update was installed, so the
    // outcome has to be read from the messages, requests and files. The arguments are given
    // without a program name.
    void Run(std::vector<std::string> args = {"-p"}, bool yes = true) {
        CKLVUpdateApp app(places, ParsePublicKey(signer.PublicKeyHex()));
        app.MessageShown = [this](const std::string& text) { messages.push_back(text); };
        app.PrepareDialog = [this](CUpdateDlg& dialog) {
            dialog.StartDelayMs = 1;
            dialog.Limits = limits;
            dialog.Pace = pace;
            dialog.ControlsUpdated = [this](HWND hwnd) {
                char phase[256] = {}, status[512] = {};
                GetDlgItemText(hwnd, CUpdateDlg::kPhaseText, phase, sizeof phase);
                GetDlgItemText(hwnd, CUpdateDlg::kStatusText, status, sizeof status);
                const int pos =
                    static_cast<int>(SendDlgItemMessage(hwnd, CUpdateDlg::kProgress, PBM_GETPOS, 0, 0));
                // The state is stored before the callback runs; the Escape test depends on this
                // order when it looks at the newest entry.
                shown.push_back({phase, status, pos});
                if (onControls) {
                    onControls(hwnd);
                }
            };
        };
        // The boxes and the dialog run inside InitInstance, so the answerer has to be in place
        // before that call.
        BoxAnswerer answerer(yes);
        EXPECT_EQ(app.InitInstance(args), FALSE);
    }

    // What the patch was started with; nothing when it did not start within a few seconds.
    std::optional<std::string> PatchArguments() const {
        pollfd p{fifoReader, POLLIN, 0};
        std::optional<std::string> got;
        // poll also returns 1 when the writer has merely hung up, so POLLIN is tested separately.
        // A patch that closes the fifo without writing therefore gives no result instead of an
        // empty string.
        if (poll(&p, 1, 10000) == 1 && (p.revents & POLLIN)) {
            char buffer[64];
            // Reading consumes the report, so a second call waits for another patch start. At most
            // 64 bytes are returned, which is ample for the short option expected here.
            const ssize_t n = read(fifoReader, buffer, sizeof buffer);
            got = std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        return got;
    }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const Request& r : server.Requests()) {
            paths.push_back(r.method + " " + r.path);
        }
        return paths;
    }

    // Tests just that the file exists, not what it holds. False means that no run so far in this
    // test has recorded a version.
    bool RecordedVersion() const { return std::filesystem::exists(places.versionFile); }
};

TEST_F(UpdaterRun, OnlyTheExactOptionStartsARun) {
    // A newer version is on offer, so that the missing requests below are due to the arguments and
    // not to a lack of updates.
    Offer("1.0.0.1", "100");
    // The near misses are no argument, the other letter case, a trailing blank, a second argument
    // and a missing dash.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"-P"}, {"-p "}, {"-p", "x"}, {"p"}}) {
        Run(args);
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(std::filesystem::exists(places.updateFolder)) << "the update folder is not touched";
    EXPECT_TRUE(messages.empty());
}

TEST_F(UpdaterRun, VersionRepliesDecideWhetherTheUserIsAsked) {
    // Both strings have 99 characters, 6 for the prefix and 93 digits, and differ in the last
    // digit. Adding one more digit to each keeps the offered version the higher one, so the
    // 100-byte case is turned down for its length.
    const std::string long99 = "1.0.0." + std::string(93, '0');
    const std::string newer99 = "1.0.0." + std::string(92, '0') + "1";
    struct Case {
        std::string installed;
        Reply reply;
        bool asked;
    };
    const Case cases[] = {
        {"1.0.0.0", {.body = "1.0.0.1"}, true},
        {"1.0.1.9", {.body = "1.0.2.0"}, true},
        {"1.0.0.0", {.body = "1.0.0.0"}, false},
        {"1.0.0.1", {.body = "1.0.0.0"}, false},
        {"1.0.0.0", {.body = "1.0.0.10"}, false},
        {"1.0.0.0", {.body = "1.0.0.1\r\n"}, false},
        {"1.0.0.0", {.body = "None"}, false},
        {"1.0.0.0", {.body = "NoVersion"}, false},
        {"1.0.0.0", {.body = "1.0.0/"}, false},
        {"1.0.0.0", {.body = "1.0.0.%"}, false},
        {"1.0.0.0", {.status = 404, .body = "1.0.0.1"}, false},
        {"1.0.0.0", {.status = 500, .body = "1.0.0.1"}, false},
        {long99, {.body = newer99}, true},              // 99 bytes are a reply
        {long99 + "0", {.body = newer99 + "1"}, false}, // 100 bytes are none
    };
    for (const Case& c : cases) {
        if (c.asked) {
            server.Set(StatementPath(c.reply.body), {.body = signer.Statement(c.reply.body, "zip")});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        messages.clear();
        WriteSettings("UPDATEURL=" + server.Host() + "\nVERSION=" + c.installed + "\n");
        server.Set("/klv_player/update/update.php", c.reply);
        // The No ends the run right after the question, which is why the loop below expects no
        // size query and no archive request.
        Run({"-p"}, false);
        EXPECT_EQ(messages, c.asked ? std::vector<std::string>{kQuestion} : std::vector<std::string>{});
    }
    for (const Request& r : server.Requests()) {
        if (r.method == "GET") {
            // The 10 is the length of .statement. A path shorter than that would make substr
            // throw, so the check relies on the longer paths used here.
            EXPECT_EQ(r.path.substr(r.path.size() - 10), ".statement") << "only statements are fetched";
            continue;
        }
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/klv_player/update/update.php") << "no size query after a No";
        EXPECT_EQ(r.agent, "SimplePost");
        EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    }
    EXPECT_FALSE(RecordedVersion());
}

TEST_F(UpdaterRun, NoServerOrAHostWithASchemeEndsQuietly) {
    std::string closed;
    {
        // This server lives just to the end of the block, which leaves an address where it no
        // longer answers.
        LoopbackServer gone;
        closed = gone.Host();
    }
    // The second host is the running server with a scheme in front. If the updater stripped the
    // scheme and went on, the request would show up in the server's list and fail the check below.
    for (const std::string& host :
         {closed, "http://" + server.Host(), std::string("up.example/x"), std::string("")}) {
        WriteSettings("UPDATEURL=" + host + "\n");
        Run();
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(UpdaterRun, SizeMustBeAPositiveDecimalWithinTheCapAndTheSignedSize) {
    const std::string zip = MakeZip(PatchFiles());
    Publish(zip);
    // All but the last fail as numbers: zero, negative, not decimal, empty or above the cap. The
    // last is well formed but one byte more than the signed size, so it is the comparison with the
    // statement that rejects it.
    const std::vector<std::string> sizes = {"0",           "-1",  "abc",  "",
                                            "99999999999", "1e3", "None", std::to_string(zip.size() + 1)};
    for (const std::string& size : sizes) {
        SCOPED_TRACE(size);
        // The statement and the archive from Publish remain available, so a download would succeed
        // if the updater asked for one.
        Offer("1.0.0.1", size);
        Run();
    }
    for (const std::string& path : Paths()) {
        EXPECT_TRUE(path.rfind("POST ", 0) == 0 || path == "GET " + StatementPath("1.0.0.1"))
            << "no download without the signed size: " << path;
    }
    // The messages add up over the loop: eight sizes give eight questions. A failure text after a
    // question would raise the count, so this also shows that the runs end quietly.
    EXPECT_EQ(messages.size(), sizes.size()) << "the user was asked each time";
}

TEST_F(UpdaterRun, SignedUpdateIsDownloadedExtractedStartedAndRecorded) {
    WriteFile(places.updateFolder + ".stale", "");
    // The leftovers lie two levels deep, so deleting just the files at the top of the update
    // folder would not be enough.
    std::filesystem::create_directories(places.updateFolder + "/old/deeper");
    WriteFile(places.updateFolder + "/old/deeper/left.zip", "old");
    const std::string zip = MakeZip(PatchFiles());
    Publish(zip);
    const std::string settingsBefore = ReadFile(places.settingsFile);

    Run();

    // The patch runs on its own after Run has returned, so its report is waited for, not just
    // looked up.
    EXPECT_EQ(PatchArguments(), "-p");
    EXPECT_EQ(messages, std::vector<std::string>{kQuestion});
    EXPECT_EQ(ReadFile(places.versionFile), "VERSION=1.0.0.1\n");
    EXPECT_EQ(ReadFile(places.settingsFile), settingsBefore) << "the installed settings are never written";
    CKLVUpdateApp after(places, std::nullopt);
    EXPECT_EQ(after.ReadSetting("VERSION", ""), "1.0.0.1");
    // A newer installation wins over the version an earlier update recorded.
    WriteSettings("UPDATEURL=" + server.Host() + "\nVERSION=1.0.0.2\n");
    // The same app object returns the new value, so the version must be read from the files again
    // and not kept from the first call.
    EXPECT_EQ(after.ReadSetting("VERSION", ""), "1.0.0.2");
    // The order matters: the version is followed by its statement, and the size and the archive
    // are requested after the user has said Yes.
    EXPECT_EQ(Paths(), (std::vector<std::string>{
                           "POST /klv_player/update/update.php", "GET " + StatementPath("1.0.0.1"),
                           "POST /klv_player/update/updatesize.php", "GET " + kZipPath}));
    // Index 3 is the archive request. It carries a different agent name from the POST queries,
    // which send SimplePost.
    EXPECT_EQ(server.Requests().at(3).agent, "KLVPUpdate");
    EXPECT_FALSE(std::filesystem::exists(places.updateFolder + "/old"));
    // After a successful run the archive stays in the update folder, whereas a failed or cancelled
    // download is deleted.
    EXPECT_EQ(ReadFile(places.updateFolder + "/1.0.0.1.zip"), zip);

    // The files went to a new folder of their own that only this user can enter.
    std::vector<std::filesystem::path> folders;
    // The extraction folder's name is not known in advance, so it is found by listing. The archive
    // lies beside it as a plain file and is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(places.updateFolder)) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        }
    }
    ASSERT_EQ(folders.size(), 1u);
    struct stat st {};
    ASSERT_EQ(stat(folders[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadFile((folders[0] / "files/player.txt").string()), std::string(3000, 'p'));

    // The dialog's flow: the start text, the download in percent of 256-byte blocks (3231 bytes:
    // 13 blocks), then the extraction with the preparing text and each path.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0].status, "Starting Update..");
    EXPECT_EQ(shown[1].phase, "Downloading update files.");
    EXPECT_EQ(shown[1].status, "0% Complete");
    std::vector<int> percents;
    for (const Shown& s : shown) {
        if (s.phase == "Downloading update files." && s.status.find("% Complete") != std::string::npos) {
            EXPECT_EQ(s.status, std::to_string(s.position) + "% Complete");
            percents.push_back(s.position);
        }
    }
    ASSERT_FALSE(percents.empty());
    // Equal neighbours count as sorted, so several updates at the same percentage are fine, but a
    // step backwards fails.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    const auto extracting = std::find_if(
        shown.begin(), shown.end(), [](const Shown& s) { return s.phase == "Extracting update files."; });
    ASSERT_NE(extracting, shown.end());
    EXPECT_EQ(extracting->status, "\xc1\xd8\xba\xf1\xc1\xdf \xc0\xd4\xb4\xcf\xb4\xd9.");
    EXPECT_EQ(shown.back().status, folders[0].string() + "/files/player.txt");
    // At the last of three files the bar stands at 2, so files are counted from 0.
    EXPECT_EQ(shown.back().position, 2);
}

TEST_F(UpdaterRun, NothingUnverifiedOrBrokenIsExtractedRunOrRecorded) {
    const std::string good = MakeZip(PatchFiles());
    // The second message tells which stage ended the run: kCannotRead for the download,
    // kNotVerified for the archive's hash, and kCannotExecute for the extraction and the patch
    // start.
    auto after = [](const char* message) { return std::vector<std::string>{kQuestion, message}; };
    struct Case {
        const char* what;
        std::function<void()> publish;
        std::vector<std::string> messages;
        // Cases that give no value get the normal limit. The over-large case uses 2000, less than
        // the 3000 bytes of player.txt alone, so the otherwise good archive fails there.
        std::uint64_t maxBytes = ExtractLimits{}.maxTotalBytes;
    };
    const Case cases[] = {
        // A statement that does not verify: the user is not even asked.
        {"no statement",
         [&] {
             Publish(good);
             server.Set(StatementPath("1.0.0.1"), {.status = 404});
         },
         {}},
        {"signed with another key",
         [&] {
             Publish(good);
             // The temporary signer has a key of its own, while Run gives the app the public key
             // of the fixture's signer. The statement's content is right and its signature does
             // not match.
             server.Set(StatementPath("1.0.0.1"), {.body = TestSigner().Statement("1.0.0.1", good)});
         },
         {}},
        {"a changed statement",
         [&] {
             Publish(good);
             std::string text = signer.Statement("1.0.0.1", good);
             // The 7 is the length of sha256=, so this flips the lowest bit of the hash's first
             // character after the text was signed.
             text[text.find("sha256=") + 7] ^= 1;
             server.Set(StatementPath("1.0.0.1"), {.body = text});
         },
         {}},
        {"a statement for another program",
         [&] {
             Publish(good);
             // The key, size and hash are all correct here, so it is the program name alone that
             // has to stop the update.
             UpdateStatement statement{
                 .program = "Other", .version = "1.0.0.1", .size = good.size(), .sha256 = HashOf(good)};
             server.Set(StatementPath("1.0.0.1"), {.body = signer.SignedText(StatementBody(statement))});
         },
         {}},
        {"the old bare signature",
         [&] {
             Publish(good);
             server.Set(StatementPath("1.0.0.1"), {.body = Sign(good)});
         },
         {}},
        // The archive must be the one the statement names.
        {"another archive of the same size",
         [&] {
             Publish(good);
             std::string changed = good;
             // One flipped bit leaves the length unchanged, so the size checks pass and the
             // difference is found by the hash.
             changed[changed.size() / 2] ^= 1;
             server.Set(kZipPath, {.body = changed});
         },
         after(kNotVerified)},
        {"missing archive",
         [&] {
             Publish(good);
             server.Set(kZipPath, {.status = 404});
         },
         after(kCannotRead)},
        {"truncated",
         [&] {
             Publish(good);
             server.Set(kZipPath, {.body = good, .sendBytes = 1000});
         },
         after(kCannotRead)},
        {"shorter than signed",
         [&] {
             // The statement and the size reply count one byte more than the server delivers, so
             // the download ends before the signed size is reached.
             Publish(good + "x");
             server.Set(kZipPath, {.body = good});
         },
         after(kCannotRead)},
        {"longer than announced",
         [&] {
             Publish(good);
             // Without an announced length, the four extra bytes can be noticed only while the
             // body is being received.
             server.Set(kZipPath, {.body = good + "tail", .noLength = true});
         },
         after(kCannotRead)},
        {"parent entry",
         [&] {
             Publish(MakeZip({PatchFiles()[0], PatchFiles()[1], {.name = "../x", .data = "x"}}));
         },
         after(kCannotExecute)},
        {"absolute entry",
         [&] {
             Publish(MakeZip({PatchFiles()[0], {.name = "/abs", .data = "x"}}));
         },
         after(kCannotExecute)},
        {"symlink entry",
         [&] {
             // The mode 0120777 marks a Unix symbolic link, and the entry's data is the link's
             // target. The link bears the name of the patch, so extracting and starting it would
             // run the system shell.
             Publish(
                 MakeZip({PatchFiles()[0], {.name = "setup.sh", .data = "/bin/sh", .unixMode = 0120777}}));
         },
         after(kCannotExecute)},
        {"over-large entry", [&] { Publish(good); }, after(kCannotExecute), 2000},
        {"patch name with ..", [&] { Publish(MakeZip(PatchFiles("[PATCH]\nName=../setup.sh\n"))); },
         after(kCannotExecute)},
        // An archive without a patch name used to count as a complete update.
        {"no patch section", [&] { Publish(MakeZip(PatchFiles("[OTHER]\nName=setup.sh\n"))); },
         after(kCannotExecute)},
        {"patch that cannot start",
         [&] {
             // The file starts like an ELF program but has no valid header, so the system refuses
             // to run it. The literal is split because a hex escape takes in all hex digits that
             // follow, and the E would become part of it.
             Publish(MakeZip({PatchFiles()[0],
                              {.name = "setup.sh",
                               .data = "\x7f"
                                       "ELF garbage"}}));
         },
         after(kCannotExecute)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        c.publish();
        // Set for every case, so that the low limit of the over-large case does not affect the
        // ones after it.
        limits.maxTotalBytes = c.maxBytes;
        Run();
        EXPECT_EQ(messages, c.messages);
        EXPECT_FALSE(RecordedVersion());
        // The entry ../x would land here if archives were unpacked straight into the update
        // folder. From a new folder inside it, the entry would land in the update folder itself,
        // which the emptiness check covers.
        EXPECT_FALSE(std::filesystem::exists(cache / "x"));
        // In the excepted case the archive has already been verified and extracted when the start
        // fails, so the folder's contents are not checked.
        if (std::string(c.what) != "patch that cannot start") {
            EXPECT_TRUE(std::filesystem::is_empty(places.updateFolder)) << "the download is deleted";
        }
    }
}

// A correctly signed old archive offered under a higher version, a version of letters, or an older
// version: nothing is asked, fetched or recorded, and a genuine newer version is still installed.
TEST_F(UpdaterRun, OnlyASignedNewerVersionIsInstalled) {
    WriteSettings("UPDATEURL=" + server.Host() + "\nVERSION=1.0.0.1\n");
    const std::string old = MakeZip(PatchFiles());
    const std::string oldStatement = signer.Statement("1.0.0.1", old);
    // An empty statement would make the replay cases pass for the wrong reason, as there would be
    // nothing signed to replay.
    ASSERT_FALSE(oldStatement.empty());
    EXPECT_TRUE(signer.Statement("z.z.z.z", old).empty()) << "the tool signs numeric versions only";
    struct Case {
        const char* offered;
        std::string statement;
    };
    // The statement for the version of letters is built by hand and signed with the right key,
    // because the tool refuses to make it. Its signature therefore holds, and the version has to
    // be rejected for its form.
    const Case cases[] = {
        {"9.9.9.9", oldStatement}, // the old statement replayed under a higher version
        {"z.z.z.z",
         signer.SignedText(StatementBody({.version = "z.z.z.z", .size = old.size(), .sha256 = HashOf(old)}))},
        {"1.0.0.0", signer.Statement("1.0.0.0", old)}, // genuinely signed, but older
        {"1.0.0.1", oldStatement},                     // the installed version again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        Offer(c.offered, std::to_string(old.size()));
        server.Set(StatementPath(c.offered), {.body = c.statement});
        // The archive is available under each offered version, so a missing .zip request shows the
        // updater's decision and not a gap on the server.
        server.Set(std::string("/klv_player/update/") + c.offered + ".zip", {.body = old});
        Run();
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(RecordedVersion());
    }
    for (const std::string& path : Paths()) {
        EXPECT_EQ(path.find(".zip"), std::string::npos) << path;
    }

    // The archive is made of the same files as the old one. What lets it be installed is the
    // higher version in its own statement.
    const std::string newer = MakeZip(PatchFiles());
    Publish(newer, "2.2.0.1");
    Run();
    EXPECT_EQ(messages, std::vector<std::string>{kQuestion});
    EXPECT_EQ(PatchArguments(), "-p");
    EXPECT_EQ(ReadFile(places.versionFile), "VERSION=2.2.0.1\n");
}

// A server that sends a byte now and then never stalls: the download's own deadline ends it.
TEST_F(UpdaterRun, ATricklingDownloadEndsAtItsDeadline) {
    const std::string zip = MakeZip(PatchFiles());
    Publish(zip);
    server.Set(kZipPath, {.body = zip, .trickleMs = 20, .trickleAfter = 300});
    // For an archive of a few kilobytes, a rate of 1 MiB per second adds only a few milliseconds
    // to the 200. At 20 ms a byte, the 3000 bytes of player.txt alone would take about a minute,
    // so the deadline comes long before the end.
    pace = {.baseMs = 200, .minBytesPerSecond = 1 << 20};
    Run();
    EXPECT_EQ(messages, (std::vector<std::string>{kQuestion, kCannotRead}));
    EXPECT_LT(server.BodyBytesSent(kZipPath), zip.size());
    EXPECT_FALSE(RecordedVersion());
    EXPECT_TRUE(std::filesystem::is_empty(places.updateFolder)) << "the partial download is deleted";
}

TEST_F(UpdaterRun, EscapeEndsADownloadAtOnceAndDeletesIt) {
    const std::string zip = MakeZip(PatchFiles());
    Publish(zip);
    // The first 600 bytes hold two whole blocks of 256, enough to move the bar off 0 before the
    // slow part begins. The rest arrives so slowly that the key is handled in the middle of the
    // download.
    server.Set(kZipPath, {.body = zip, .trickleMs = 20, .trickleAfter = 600});
    bool pressed = false;
    // Once the first blocks have arrived, the user presses Escape.
    onControls = [&](HWND) {
        // The flag keeps later updates from pressing the key again, and the check after Run uses
        // it to prove that the key was sent at all.
        if (!pressed && !shown.empty() && shown.back().phase == "Downloading update files." &&
            shown.back().position > 0) {
            pressed = true;
            plat::win::InjectKey(VK_ESCAPE, true);
            plat::win::InjectKey(VK_ESCAPE, false);
        }
    };
    Run();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(messages, std::vector<std::string>{kQuestion}) << "a cancelled download is no failure";
    EXPECT_LT(server.BodyBytesSent(kZipPath), zip.size());
    EXPECT_FALSE(RecordedVersion());
    EXPECT_TRUE(std::filesystem::is_empty(places.updateFolder)) << "the partial download is deleted";
}

TEST_F(UpdaterRun, DialogRefusesAServerPathWithAScheme) {
    CKLVUpdateApp app(places, ParsePublicKey(signer.PublicKeyHex()));
    app.MessageShown = [this](const std::string& text) { messages.push_back(text); };
    // The dialog is opened without InitInstance, so the test supplies what a run would have
    // prepared: the announced size and an existing update folder. A full run stops at such a host
    // before any dialog, so this is the way to reach the dialog's own check.
    app.UpdateSize = "100";
    std::filesystem::create_directories(places.updateFolder);
    CUpdateDlg dialog(app, "http://" + server.Host() + "/klv_player/update/", places.updateFolder,
                      "1.0.0.1.zip");
    dialog.StartDelayMs = 1;
    BoxAnswerer answerer(true);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(messages,
              std::vector<std::string>{"Can not connect to update server.\nPlease see network state."});
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdaterRun, DialogCarriesItsIconAndShowsItWhenMinimised) {
    CKLVUpdateApp app(places, ParsePublicKey(signer.PublicKeyHex()));
    app.UpdateSize = "100";
    std::filesystem::create_directories(places.updateFolder);
    CUpdateDlg dialog(app, server.Host() + "/klv_player/update/", places.updateFolder, "1.0.0.1.zip");
    dialog.StartDelayMs = 1;
    // The checks below compare handles, not pictures. This works because LoadIcon returns the same
    // shared handle each time it loads the same icon resource.
    HICON icon = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(res::kIconUpdater));
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    ASSERT_TRUE(GetIconPixels(icon, &pixels, &width, &height));
    // Where the icon's pixels show when drawn centred on the client area, and their colours.
    auto iconShows = [&](HWND hwnd) {
        RECT client;
        GetClientRect(hwnd, &client);
        // The added 1 rounds an odd difference up: a client width of 101 and an icon width of 32
        // give (101 - 32 + 1) / 2 = 35, where plain division would give 34.
        const int x0 = (client.right - width + 1) / 2, y0 = (client.bottom - height + 1) / 2;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = pixels[y * width + x];
                // Only fully opaque pixels are compared, since the others would let the background
                // through. The icon keeps red in the higher bits and a COLORREF keeps it in the
                // lowest byte, so the channels are taken apart and put together again.
                if (p >> 24 == 255 && plat::win::GetComposedPixel(hwnd, x0 + x, y0 + y) !=
                                          RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)) {
                    return false;
                }
            }
        }
        return true;
    };
    bool checked = false;
    dialog.ControlsUpdated = [&](HWND hwnd) {
        // Updates can arrive before the window is visible, when there is nothing to compare yet,
        // so those are skipped and the checks run once.
        if (checked || !IsWindowVisible(hwnd)) {
            return;
        }
        // Set before the messages below are sent, so that an update they might cause does not
        // start the checks again.
        checked = true;
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_BIG, 0)), icon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_SMALL, 0)), icon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(hwnd, WM_QUERYDRAGICON, 0, 0)), icon);
        // The counterpart to the check after minimising: it shows that iconShows can fail, so the
        // later success means something.
        EXPECT_FALSE(iconShows(hwnd)) << "shown, the dialog paints its controls";
        ShowWindow(hwnd, SW_MINIMIZE);
        InvalidateRect(hwnd, nullptr, TRUE);
        // Sent directly, so that painting has finished before the pixels are read and does not
        // wait for the message loop.
        SendMessage(hwnd, WM_PAINT, 0, 0);
        EXPECT_TRUE(iconShows(hwnd));
        EXPECT_EQ(plat::win::GetComposedPixel(hwnd, 1, 1), RGB(240, 240, 240)) << "the face around the icon";
    };
    BoxAnswerer answerer(true);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "nothing to download";
    // The checks sit in a callback, so without this line the test would pass even if the dialog
    // had never become visible.
    EXPECT_TRUE(checked);
}

} // namespace
