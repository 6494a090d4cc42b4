#pragma once
// Named pipes in a file's place, for tests of what must never wait on one: an
// open of a pipe for reading waits for a writer, for good if none comes.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzv::test {

// Makes a named pipe at `path`; false when it cannot.
inline bool makePipe(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Watches a pipe at `path` (made before or while it watches) for as long as it
// lives: once the grace time is over, it opens the writing end whenever a
// reader has the pipe open, which releases an open that waits and marks the
// pipe as waited on. A test of a wrongly blocking open then fails instead of
// hanging.
class PipeWatchdog {
public:
    explicit PipeWatchdog(const QString& path, std::chrono::milliseconds grace = std::chrono::seconds(3))
        : path_(QFile::encodeName(path)), watchdog_([this, grace] { watch(grace); })
    {
    }
    ~PipeWatchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        woken_.notify_all();
        watchdog_.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    // An open waited on the pipe after the grace time and had to be released.
    bool waitedOn() const { return waitedOn_; }

private:
    void watch(std::chrono::milliseconds grace)
    {
        std::unique_lock lock(mutex_);
        if (woken_.wait_for(lock, grace, [this] { return stopping_; }))
            return;
        // A writer's open that does not wait succeeds only while a reader has the pipe open.
        do {
            if (const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                waitedOn_ = true;
                ::close(fd);
            }
        } while (!woken_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; }));
    }

    const QByteArray path_;
    std::atomic<bool> waitedOn_{false};
    std::mutex mutex_;
    std::condition_variable woken_;
    bool stopping_ = false;
    std::thread watchdog_;   // last: it starts once the rest is made
};

} // namespace qzv::test
