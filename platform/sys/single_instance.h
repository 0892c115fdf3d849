// One player per user: a lock file and a Unix socket in a private per-user folder. The first start
// holds the lock for its whole run and answers on the socket; a later start finds the lock taken and
// sends its request over the socket, waiting only until the first has taken it. Both ends check that
// the other runs as the same user.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/thread.h"
#include "platform/base/types.h"

namespace plat {

// $XDG_RUNTIME_DIR/<name> (else /tmp/<name>-<uid>), created with mode 0700. A folder of this user's that
// others may enter (left by an older version, or made by hand) is made private. Empty, and `why` says
// why, when something else stands under the name (a link, a file, a folder of another user) or the
// folder cannot be made or mended.
std::string PrivateRuntimeFolder(const std::string& name, std::string* why = nullptr);

class SingleInstance {
public:
    enum class Role { First, Second, Unavailable };

    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // First: this process holds the lock and its socket is bound (requests wait in the backlog until
    // Serve). Second: another process holds it. Unavailable: no private folder or no lock.
    Role Claim();

    enum class SendResult {
        Taken,    // the first instance's handler has run for the request and done it
        Refused,  // the handler has run but could not do what was asked
        NoAnswer, // the first holds the lock but did not take the request within the time
        Lost,     // nobody took it: the first has just ended or dropped the connection (Claim again)
    };
    // Why the last Claim answered Unavailable (empty after another answer).
    const std::string& Why() const { return why_; }

    // Second instance: delivers one request byte and waits (at most timeoutMs, the connection
    // included) until the first has taken it.
    SendResult Send(char request, DWORD timeoutMs);
    // Second instance: later starts that come at once share the hand-off, so each waits here for its
    // turn (an exclusive lock in the private folder) before it hands over, and ends it with EndTurn
    // (or the destructor). False when the turn cannot be had; hand over anyway.
    bool TakeTurn();
    void EndTurn();
    // First instance: from now on each request is handed to `handler` on a thread of the listener;
    // the sender is answered after the handler returns (Taken when it returns true, Refused when
    // false), so the handler must not wait for anything slow (a window, a user).
    bool Serve(std::function<bool(char)> handler);
    // The private folder both instances share once Claim has found it (empty before, or when there is
    // none): what a later start hands over in a file is put there, where the first is sure to look.
    const std::string& Folder() const { return folder_; }
    // Stops serving (also done by the destructor).
    void Stop();

    // A later start writes its request right after connecting: a connection that has sent nothing
    // within this time is closed, so idle connections cannot hold up the ones that follow.
    static constexpr int kRequestTimeLimitMs = 1000;
    // Connections waiting for their request at once; when another comes, the one that has waited
    // longest is closed.
    static constexpr int kMaxWaiting = 8;
    // The answer to a request the first took but could not do.
    static constexpr char kRefusedAnswer = '!';

private:
    void Listen();
    // Takes the request of a connection that has sent it; false when nothing has come yet.
    bool Answer(int fd);

    std::string name_;
    std::string folder_;
    std::string why_;
    // The private folder, held open once found: the lock and the turn are opened inside the folder
    // that was checked, whatever its name leads to later.
    int folderFd_ = -1;
    int lockFd_ = -1;
    int turnFd_ = -1;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::function<bool(char)> handler_;
    Thread listener_;
};

} // namespace plat
