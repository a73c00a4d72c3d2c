#include "DetachedProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harlo {
namespace {

// The program's own handlers of the signals that end it only write to its
// signal pipe: a child that takes such a signal before its exec ends as the
// program would without them, instead of ending its parent.
void defaultEndingSignals()
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            ::signal(signal, SIG_DFL);
    }
}

void closeRetrying(int descriptor)
{
    while (::close(descriptor) != 0 && errno == EINTR) {
    }
}

} // namespace

bool startDetachedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    // Everything the children need is made before they are forked: between
    // fork and exec only the system's own calls are safe.
    std::vector<std::string> words{program.native()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The program's start is told through a pipe that its exec closes; a
    // failed exec writes its errno there instead.
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        closeRetrying(started[0]);
        closeRetrying(started[1]);
        return false;
    }
    if (child == 0) {
        // The child starts the program in a session of its own and ends at
        // once, so that the program is nobody's child to wait for.
        defaultEndingSignals();
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(started[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    closeRetrying(started[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got = 0;
    while ((got = ::read(started[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    closeRetrying(started[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace harlo
