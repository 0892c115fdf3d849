#include "shell/app.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/sys/power_off.h"
#include "platform/sys/single_instance.h"
#include "platform/sys/user_folders.h"
#include "platform/win/resource.h"
#include "platform/win/windows.h"
#include "resources/player/player_resources.h"

namespace {

constexpr char kRequestActivate = 'A';
constexpr char kRequestHandOff = 'H';

// The second start's side: the command line goes into the hand-off file, then the first instance is
// asked to come to the front and read it. False when no first instance answered. Starts that come
// at once (a file manager opening several files) take turns: they share the one file.
bool HandOver(plat::SingleInstance& instance, const std::string& commandLine) {
    struct Turn {
        plat::SingleInstance& instance;
        ~Turn() { instance.EndTurn(); }
    } turn{instance};
    instance.TakeTurn();
    char request = kRequestActivate;
    if (!commandLine.empty()) {
        const plat::DataFolders folders = plat::ResolveDataFolders(plat::ProgramFolder());
        const std::string path = plat::JoinPath(folders.settings, "tempDat.dat");
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            return true; // the first instance was found; there is just nothing to hand over
        }
        const bool written = std::fwrite(commandLine.data(), 1, commandLine.size(), f) == commandLine.size();
        if (std::fclose(f) != 0 || !written) {
            return true;
        }
        request = kRequestHandOff;
    }
    return instance.Send(request, 60000);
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

ParsedArgs ParseArgs(const std::vector<std::string>& args, const char* noUpdaterEnv) {
    ParsedArgs parsed;
    if (noUpdaterEnv && std::string(noUpdaterEnv) == "1") {
        parsed.switches.updater = false;
    }
    for (const std::string& a : args) {
        if (a == "--no-updater") {
            parsed.switches.updater = false;
        } else if (a == "--allow-power-off") {
            parsed.switches.powerOff = true;
        } else {
            if (!parsed.commandLine.empty()) {
                parsed.commandLine += ' ';
            }
            // A second start hands its paths to a player that runs in another folder.
            std::error_code error;
            const std::filesystem::path full = std::filesystem::absolute(a, error);
            parsed.commandLine += '"' + (error ? a : full.string()) + '"';
        }
    }
    return parsed;
}

int CKLVApp::Run(const ParsedArgs& args, CPanelHost* panels) {
    // Every thread started from here on inherits the blocked signals; one of ours waits for them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    const auto start = std::chrono::steady_clock::now();
    plat::SingleInstance instance("kalevo");
    for (int attempt = 0;; ++attempt) {
        const plat::SingleInstance::Role role = instance.Claim();
        if (role == plat::SingleInstance::Role::First) {
            break;
        }
        if (role == plat::SingleInstance::Role::Unavailable) {
            plat::DebugOut("shell: running without the single-instance check\n");
            break;
        }
        if (HandOver(instance, args.commandLine)) {
            return 0;
        }
        // The first instance ended meanwhile: try to become it.
        if (attempt >= 50) {
            return 1;
        }
        plat::Sleep(100);
    }
    plat::EnablePowerOff(args.switches.powerOff);
    plat::win::InstallResources(&res::PlayerResources());

    CloseOnSignal closer;
    CKLV main;
    main.SetPanelHost(panels);
    main.Switches = args.switches;
    main.CommandLine = args.commandLine;
    if (!main.Create()) {
        return 1;
    }
    main.StartupMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    plat::DebugOut("shell: start-up done after %.0f ms\n", main.StartupMs);
    HWND window = main.Window();
    closer.Running(window);
    // Requests of later starts waited in the socket's backlog until now: the start-up has finished.
    instance.Serve([window](char request) {
        SendMessage(window, WM_ACTIVATE_INSTANCE, 0, 0);
        if (request == kRequestHandOff) {
            SendMessage(window, WM_OPEN_HANDOFF, 0, 0);
        }
    });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (!main.PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    instance.Stop();
    return 0;
}
