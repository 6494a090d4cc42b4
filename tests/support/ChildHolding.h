#pragma once
// Another process that takes hold of something (a lock on a file, as another
// program or a running copy does) and keeps it until the object goes. The
// child runs `take` alone, then waits; holds() tells whether `take` succeeded.

#include <QTest>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace qzv::test {

class ChildHolding {
public:
    explicit ChildHolding(const std::function<bool()>& take)
    {
        int ready[2];
        int done[2];
        QVERIFY(pipe(ready) == 0 && pipe(done) == 0);
        pid_ = fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            char c = take() ? 'y' : 'n';
            if (write(ready[1], &c, 1) == 1 && read(done[0], &c, 1) >= 0)
                _exit(0);
            _exit(1);
        }
        ::close(ready[1]);
        ::close(done[0]);
        done_ = done[1];
        char c = 0;
        holds_ = read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~ChildHolding()
    {
        ::close(done_);
        waitpid(pid_, nullptr, 0);
    }
    ChildHolding(const ChildHolding&) = delete;
    ChildHolding& operator=(const ChildHolding&) = delete;

    bool holds() const { return holds_; }

private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool holds_ = false;
};

} // namespace qzv::test
