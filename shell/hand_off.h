// The hand-over between two starts of the player. A later start writes its command line into
// "tempDat.dat" in the private folder of the single-instance lock and asks the running player, over
// the socket there, to take it. Not the settings folder: each start finds that for itself, and a
// folder that turned read-only during the session sends a later start to another one (or to none)
// than the one the player reads; the private folder is the one both have met in. The running player takes the
// file on the socket's listener thread at once and answers, so the later start never waits on the player's
// windows (an error box that the opened paths raise belongs to the running player alone); the main window
// opens what was taken when it next pumps.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/window.h"

// The requests of a later start: come to the front; come to the front and take the file.
inline constexpr char kRequestActivate = 'A';
inline constexpr char kRequestHandOff = 'H';

// The largest hand-over taken: a command line longer than the system passes to a program (2 MiB with
// the default stack limit) is no command line.
inline constexpr std::uintmax_t kHandOffLimit = 4u << 20;

// The hand-off file in the single-instance lock's private folder (plat::SingleInstance::Folder).
std::string HandOffFilePath(const std::string& privateFolder);
// A later start: the file holds exactly the command line's bytes. False when it could not be written
// whole (a partial file is removed); `why` then says why.
bool WriteHandOffFile(const std::string& path, const std::string& commandLine, std::string* why = nullptr);
// The running player: the file's bytes, after which the file is deleted. False, and the file left as
// it is, when it cannot be opened or read, is a link, is not a regular file (a FIFO or a device would
// block or never end) or is larger than kHandOffLimit (plat::RegularFile, as every reader of a named
// file).
bool TakeHandOffFile(const std::string& path, std::string& text);

// What later starts handed over, between the listener thread that takes it and the main window
// that opens it.
class CHandOffInbox {
public:
    explicit CHandOffInbox(std::string path) : path_(std::move(path)) {}

    // Listener thread: one request of a later start. False when it asked to take the file and the
    // file could not be taken: the later start then tells its user that nothing was handed over.
    bool Receive(char request);
    // User-interface thread, once the start-up has made the window: requests that came before are
    // posted to it now, later ones as they come. Null detaches (the window is going).
    void Attach(HWND window);
    // User-interface thread: the command lines taken since the last call, oldest first.
    std::vector<std::string> TakeTexts();

private:
    std::mutex mutex_;
    const std::string path_;
    HWND window_ = nullptr;
    bool activate_ = false;
    std::vector<std::string> texts_;
};
