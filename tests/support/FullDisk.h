#pragma once
// While alive, whole-file writes of the program fail as on a full disk, from
// the `from`-th on: once its temporary file is open, the file size limit drops
// to `room` bytes (nothing by default), so the bytes beyond are refused ("File
// too large") and the commit never happens; with some room, the write that
// reaches the limit is cut short first, as on a nearly full disk. The limit
// stays down until the end of the scope.

#include "core/WholeFile.h"

#include <csignal>

#include <sys/resource.h>

namespace qzv::test {

class FullDisk {
public:
    explicit FullDisk(int from = 1, rlim_t room = 0)
    {
        getrlimit(RLIMIT_FSIZE, &unlimited_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        beforeWholeFileWrite() = [this, from, room] {
            if (++writes_ < from)
                return;
            rlimit none = unlimited_;
            none.rlim_cur = room;
            setrlimit(RLIMIT_FSIZE, &none);
            ++refused_;
        };
    }
    ~FullDisk()
    {
        beforeWholeFileWrite() = {};
        setrlimit(RLIMIT_FSIZE, &unlimited_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Whole-file writes that were made to fail.
    int refused() const { return refused_; }

private:
    rlimit unlimited_{};
    void (*previousSignal_)(int) = nullptr;
    int writes_ = 0;
    int refused_ = 0;
};

} // namespace qzv::test
