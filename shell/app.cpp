#include "shell/app.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/media/sound_output.h"
#include "platform/sys/folder_lock.h"
#include "platform/sys/power_off.h"
#include "platform/sys/single_instance.h"
#include "platform/sys/user_folders.h"
#include "platform/win/display.h"
#include "platform/win/resource.h"
#include "platform/win/windows.h"
#include "resources/player/player_resources.h"
#include "shell/hand_off.h"
#include "shell/stale_settings_files.h"

namespace {

// How long a later start waits for the running player's listener to take its request: it answers at
// once, even while its windows wait on the user.
constexpr DWORD kHandOverTimeLimitMs = 10000;

// What became of a later start's request.
enum class HandOverResult {
    Taken,      // the running player took it
    NotWritten, // the files could not be put where the player takes them; it only came to the front
    Refused,    // the player could not take the files
    NoAnswer,
    Lost, // nobody took it: the running player has just ended
};

// The second start's side: the command line goes into the hand-off file, then the first instance is
// asked to come to the front and take it. When the file cannot be written the first is still asked to
// come to the front. Starts that come at once (a file manager opening several files) take turns: they
// share the one file.
HandOverResult HandOver(plat::SingleInstance& instance, const std::string& commandLine, std::string& why) {
    struct Turn {
        plat::SingleInstance& instance;
        ~Turn() { instance.EndTurn(); }
    } turn{instance};
    instance.TakeTurn();
    const std::string path = HandOffFilePath(instance.Folder());
    const bool written = !commandLine.empty() && WriteHandOffFile(path, commandLine, &why);
    if (!commandLine.empty() && !written) {
        why = "cannot write " + path + ": " + why;
    }
    const plat::SingleInstance::SendResult result =
        instance.Send(written ? kRequestHandOff : kRequestActivate, kHandOverTimeLimitMs);
    if (written && result != plat::SingleInstance::SendResult::Taken) {
        // Not handed over: a player that takes it later must not open what this start gave up on.
        unlink(path.c_str());
    }
    switch (result) {
    case plat::SingleInstance::SendResult::Taken:
        return written || commandLine.empty() ? HandOverResult::Taken : HandOverResult::NotWritten;
    case plat::SingleInstance::SendResult::Refused:
        return HandOverResult::Refused;
    case plat::SingleInstance::SendResult::NoAnswer:
        return HandOverResult::NoAnswer;
    case plat::SingleInstance::SendResult::Lost:
        break;
    }
    return HandOverResult::Lost;
}

// Where the player cannot run, it says why on standard error: a start without a screen has no other
// way to tell the user.
void SayWhy(const char* why) {
    std::fprintf(stderr, "kalevo: %s\n", why);
}

// Locks the folder the player keeps its settings in for the whole run; false, and the reason on
// standard error, when another player holds it. A folder that cannot be locked at all (a file system
// without locks) does not keep the player from running.
bool TakeSettingsLock(plat::FolderLock& lock) {
    const std::string folder = plat::ResolveDataFolders(plat::ProgramFolder()).settings;
    std::string why;
    switch (lock.Take(folder, &why)) {
    case plat::FolderLock::Result::Taken:
        return true;
    case plat::FolderLock::Result::Held:
        SayWhy(("another Kalevo player runs on the settings in " + folder +
                " and cannot be handed the files; this start ends")
                   .c_str());
        return false;
    case plat::FolderLock::Result::Failed:
        plat::DebugOut("shell: running without the settings lock: %s\n", why.c_str());
        return true;
    }
    return true;
}

// SIGTERM and SIGINT close the player in its orderly way once it runs; during the start-up, which
// has saved nothing yet, they end the process at once.
class CloseOnSignal {
public:
    CloseOnSignal() {
        thread_ = std::thread([this] {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGTERM);
            sigaddset(&set, SIGINT);
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0 || done_.load()) {
                    return;
                }
                HWND window = window_.load();
                if (!window) {
                    std::_Exit(128 + sig);
                }
                PostMessage(window, WM_CLOSE, 0, 0);
            }
        });
    }
    ~CloseOnSignal() {
        done_.store(true);
        pthread_kill(thread_.native_handle(), SIGTERM);
        thread_.join();
    }
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

    void Running(HWND window) { window_.store(window); }

private:
    std::atomic<HWND> window_{nullptr};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace

int CKLVApp::Run(const ParsedArgs& args, CPanelHost* panels) {
    // Before the look for a running player: these answers hand nothing over to it.
    if (const int status = AnswerWithoutStarting(args, stdout, stderr); status >= 0) {
        return status;
    }
    if (args.soundCheck) {
        std::string why;
        if (!plat::SoundOutputAvailable(why)) {
            SayWhy(("no sound output can be opened: " + why).c_str());
            return 1;
        }
        return 0;
    }
    // Every thread started from here on inherits the blocked signals; one of ours waits for them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    const auto start = std::chrono::steady_clock::now();
    // Declared first: the listener that feeds it ends with the instance below. Made once the
    // instance has found its private folder, where the hand-off file is.
    std::optional<CHandOffInbox> inbox;
    plat::SingleInstance instance("kalevo");
    for (int attempt = 0;; ++attempt) {
        const plat::SingleInstance::Role role = instance.Claim();
        if (role == plat::SingleInstance::Role::First) {
            break;
        }
        if (role == plat::SingleInstance::Role::Unavailable) {
            // The settings lock below still keeps a second player off this one's settings; the user
            // learns why no later start can hand its files over.
            SayWhy(("cannot look for another Kalevo player of this user: " + instance.Why() +
                    "; no files can be handed over between players")
                       .c_str());
            break;
        }
        std::string why;
        switch (HandOver(instance, args.commandLine, why)) {
        case HandOverResult::Taken:
            return 0;
        case HandOverResult::NotWritten:
            SayWhy(("cannot hand the files over to the Kalevo player that runs (" + why +
                    "); it was brought to the front, and nothing was handed over")
                       .c_str());
            return 1;
        case HandOverResult::Refused:
            SayWhy("the Kalevo player that runs could not take the files; nothing was handed over");
            return 1;
        case HandOverResult::NoAnswer:
            SayWhy("another Kalevo player of this user runs but does not answer; nothing was handed over");
            return 1;
        case HandOverResult::Lost:
            break;
        }
        // The first instance ended meanwhile: try to become it.
        if (attempt >= 50) {
            SayWhy("another Kalevo player of this user did not take the request; nothing was handed over");
            return 1;
        }
        plat::Sleep(100);
    }
    // Whatever the look above found (a start from another runtime folder, another user's start of the
    // same copy), two players never run on one settings folder: both would write its files.
    plat::FolderLock settingsLock;
    if (!TakeSettingsLock(settingsLock)) {
        return 1;
    }
    // Only the player that stays cleans up after one that was killed while it wrote its settings.
    RemoveStaleSettingsFiles(plat::ProgramFolder());
    // Every window, message box included, needs the display: without one the start-up would wait for
    // ever on a box nobody sees.
    std::string why;
    if (!plat::win::OpenDisplay(why)) {
        SayWhy(("cannot open the display: " + why).c_str());
        return 1;
    }
    // Later starts hand over from now on; what comes during the start-up waits in the inbox.
    inbox.emplace(HandOffFilePath(instance.Folder()));
    instance.Serve([&inbox](char request) { return inbox->Receive(request); });
    plat::EnablePowerOff(args.switches.powerOff);
    plat::win::InstallResources(&res::PlayerResources());

    CloseOnSignal closer;
    CKLV main;
    main.SetPanelHost(panels);
    main.Switches = args.switches;
    main.CommandLine = args.commandLine;
    main.HandOffs = &*inbox;
    if (!main.Create()) {
        return 1;
    }
    main.StartupMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    plat::DebugOut("shell: start-up done after %.0f ms\n", main.StartupMs);
    HWND window = main.Window();
    closer.Running(window);
    inbox->Attach(window);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        main.HandleLoopMessage(msg);
    }
    instance.Stop();
    inbox->Attach(nullptr);
    return 0;
}
