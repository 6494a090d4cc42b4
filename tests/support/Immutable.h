#pragma once
// While alive, a file or folder that nobody may change, root included
// (chattr +i): made so only where the file system and the user's rights allow
// it (isSet()), so that a row that needs it can skip cleanly elsewhere.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qzv::test {

class Immutable {
public:
    explicit Immutable(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        set_ = fd_ >= 0 && setFlag(true);
    }
    ~Immutable()
    {
        if (set_)
            setFlag(false);
        if (fd_ >= 0)
            ::close(fd_);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    bool isSet() const { return set_; }

private:
    bool setFlag(bool on) const
    {
        int flags = 0;
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int fd_;
    bool set_ = false;
};

} // namespace qzv::test
