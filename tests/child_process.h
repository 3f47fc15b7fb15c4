// Running part of a test in a child process (POSIX), for what changes the
// process itself: limits, or the user it runs as.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace velmora::testing {

/// The user that root becomes to act as an ordinary one.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

/// Runs `body` in a child process; returns the child's exit status.
inline int in_child_process(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Drops root's powers, so that permission bits hold: false when that fails.
/// Anyone else is an ordinary user already.
inline bool become_ordinary_user()
{
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kOrdinaryGroup) == 0 && setuid(kOrdinaryUser) == 0);
}

}  // namespace velmora::testing
