/*
 * Forks a child that gives up root, runs the work and sends its text back through a pipe, so the
 * parent keeps its own rights. Exit codes tell the parent whether dropping the rights or the work
 * itself failed. The child leaves through _exit, which skips the exit handlers and stream buffers
 * inherited from the parent.
 */
#include "Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr int CannotDrop = 255;
constexpr int WorkFailed = 254;

bool DropRoot() {
    constexpr uid_t Nobody = 65534;
    // The groups go first, because once setuid has succeeded the process may no longer change
    // them.
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::optional<std::string> RunUnprivileged(const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (!DropRoot()) {
            ::_exit(CannotDrop);
        }
        try {
            ::_exit(WriteAll(pipeEnds[1], work()) ? 0 : WorkFailed);
        } catch (...) {
            ::_exit(WorkFailed);
        }
    }
    ::close(pipeEnds[1]);
    // The pipe is read to its end before waiting: a child blocked on a full pipe would never exit.
    std::string output;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child ||
        (WIFEXITED(status) && WEXITSTATUS(status) == CannotDrop)) {
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "(the unprivileged step failed with status " + std::to_string(status) + ")";
    }
    return output;
}

} // namespace testsupport
