#pragma once
// A forked child process for tests of what holds between processes (locks,
// share modes): the child runs a body, reports whether it succeeded, and
// waits until the test lets it end. It ends with _exit, so that nothing of
// the parent's state is torn down twice.
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class ChildProcess
{
public:
    explicit ChildProcess(const std::function<bool()>& body)
    {
        if (pipe(FToParent) != 0 || pipe(FToChild) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            const char ok = body() ? 'y' : 'n';
            (void)!write(FToParent[1], &ok, 1);
            char go = 0;
            (void)!read(FToChild[0], &go, 1);
            _exit(0);
        }
        char ok = 0;
        FStarted = FPid > 0 && read(FToParent[0], &ok, 1) == 1 && ok == 'y';
    }

    ~ChildProcess()
    {
        Finish();
        for (int fd : {FToParent[0], FToParent[1], FToChild[0], FToChild[1]})
            if (fd >= 0)
                close(fd);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The body ran and returned true.
    bool Started() const { return FStarted; }

    // Lets the child end and waits for it.
    void Finish()
    {
        if (FPid <= 0)
            return;
        const char go = 'g';
        (void)!write(FToChild[1], &go, 1);
        int status = 0;
        waitpid(FPid, &status, 0);
        FPid = -1;
    }

private:
    int FToParent[2] = {-1, -1};
    int FToChild[2] = {-1, -1};
    pid_t FPid = -1;
    bool FStarted = false;
};

} // namespace testsupport
