#pragma once
// Crash tests: a fixed script runs in a child process that arms the table engine's kill seam
// (TOdfFileStream::setKillAfterWritesForTesting) itself, so that what it does before is never
// the kill, and reports its progress down a pipe; the parent reads the reports and looks at
// what the files hold afterwards.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumora::test {

// The steps reported down a pipe's read end, one byte each (the last one counts), after the
// writer closed it; -1 when nothing came.
inline int lastReported(int fd)
{
    int done = -1;
    char c;
    while (::read(fd, &c, 1) == 1)
        done = int(static_cast<unsigned char>(c));
    ::close(fd);
    return done;
}

// How a child run by runKilledChild ended.
enum class ChildEnd { Finished, Killed, Failed };

// Runs child(reportFd) in a child process; it ends with 0 when child() returned true. The
// parent hands the pipe's read end to readReports (which closes it), and gets what it
// returned in `reported`.
template <class Child, class Read>
ChildEnd runKilledChild(Child child, Read readReports, int& reported)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return ChildEnd::Failed;
    const pid_t pid = ::fork();
    if (pid < 0)
        return ChildEnd::Failed;
    if (pid == 0) {
        ::close(fds[0]);
        ::_exit(child(fds[1]) ? 0 : 3);
    }
    ::close(fds[1]);
    reported = readReports(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return ChildEnd::Failed;
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? ChildEnd::Finished : ChildEnd::Failed;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? ChildEnd::Killed : ChildEnd::Failed;
}

} // namespace lumora::test
