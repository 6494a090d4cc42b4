/*
 * Simulates the card on the master side of a pseudo-terminal whose raw slave the program opens as
 * its serial port. A thread in run() reads bytes, cuts them into frames by their first byte and
 * passes each to handleFrame, which logs it, takes the next Behaviour (the page's rules, then the
 * shared queue, then the default) and builds the reply, mostly through normalReply. writeReply
 * then sends it, optionally paced at 9600 baud or in chunks, or it is held until the next frame.
 * Memory, queues, the frame log and settings are shared with the test's thread under mutex_, and
 * changed_ wakes both frame waiters and the card's timed waits, which stop() cuts short.
 */
#include "tools/cardsim/CardSimulator.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <utility>
#include <unistd.h>

namespace cardsim {
namespace {

// Command bytes the program sends; frame lengths and replies turn on them.
constexpr std::uint8_t CardReadPage = 0xF2;
constexpr std::uint8_t CardWritePage = 0xF3;
constexpr std::uint8_t CardLearn = 0xF0;
constexpr std::uint8_t CardRemoteAccessOn = 0xA0;
constexpr std::uint8_t CardRemoteAccessOff = 0xB0;
constexpr std::uint8_t CardSetClock = 0xFE;
// Single-byte answers; a page read is answered instead with PageReply, the page number, its 32
// bytes and a checksum.
constexpr char Ack = 0x06;
constexpr char Nack = 0x15;
constexpr char PageReply = char(0xAF);

// A frame cut short is given up after this much silence on the line.
constexpr auto PartialFrameTimeout = std::chrono::milliseconds(300);

// Frame length by its first byte; 1 for a byte the card does not know.
int frameLength(std::uint8_t first)
{
    // Read and learn are command, page and checksum; the remote-access pair is the command twice;
    // a clock frame is 9 bytes; a write is command, page, 32 bytes and checksum, 35 in all.
    switch (first) {
    case CardReadPage:
    case CardLearn: return 3;
    case CardRemoteAccessOn:
    case CardRemoteAccessOff: return 2;
    case CardSetClock: return 9;
    case CardWritePage: return 35;
    default: return 1;
    }
}

// The last byte must equal the low eight bits of the sum of all bytes before it; a read of page 5
// is F2 05 F7, since 0xF2 + 5 = 0xF7.
bool checksumMatches(const QByteArray& frame)
{
    unsigned sum = 0;
    for (int i = 0; i + 1 < frame.size(); ++i)
        sum += std::uint8_t(frame[i]);
    return (sum & 0xFF) == std::uint8_t(frame.back());
}

// Keeps writing until every byte is out; a full non-blocking master (EAGAIN) or a signal waits up
// to 10 ms for room and tries again, and any other error returns false.
bool writeAll(int fd, const char* data, int size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 10);
                continue;
            }
            return false;
        }
        data += n;
        size -= int(n);
    }
    return true;
}

} // namespace

// Unwritten memory reads as 0xFF; 0xAA at byte 24 marks page 64 as the status page, with chassis
// 255 at byte 26 and zero channels at byte 29.
CardSimulator::CardSimulator()
{
    for (auto& page : pages_)
        page.fill(0xFF);
    pages_[64][24] = 0xAA;
    pages_[64][26] = 255;
    pages_[64][29] = 0;
}

CardSimulator::~CardSimulator() { stop(); }

bool CardSimulator::start(QString* error)
{
    // Each failure records the failing call with errno's text and undoes what was opened so far
    // through stop().
    auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        stop();
        return false;
    };
    char name[256] = {};
    // openpty hands back both ends and the slave's device name, which devicePath() returns.
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        return fail("openpty");
    // A new terminal is in cooked mode: it would turn CR into LF, swallow
    // XON/XOFF and echo. The program's close restores what it found, so the
    // slave must be raw before the program first opens it.
    termios raw{};
    if (::tcgetattr(slave_, &raw) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    if (::tcsetattr(slave_, TCSANOW, &raw) != 0)
        return fail("tcsetattr");
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The pipe's write end is how stop() wakes run() from a poll that has no timeout.
    if (::pipe(wake_) != 0)
        return fail("pipe");
    path_ = QString::fromLocal8Bit(name);
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    // A reply held on an earlier line must not go out on the new one.
    held_.reset();
    thread_ = std::thread([this] { run(); });
    return true;
}

void CardSimulator::stop()
{
    {
        // stopping_ is set first so that run() and any sleepUntil see it as soon as they wake.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Wakes a sleepUntil on the card's thread, which then returns false and drops the reply it was
    // timing.
    changed_.notify_all();
    // Before start() the pipe is -1 and no wake byte is written.
    if (wake_[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
    }
    if (thread_.joinable())
        thread_.join();
    // Each descriptor goes back to -1, so a second stop() (the destructor after an explicit call)
    // or a master already closed by a hang-up is not closed again.
    for (int* fd : {&master_, &slave_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

QString CardSimulator::devicePath() const { return path_; }

QByteArray CardSimulator::page(int number) const
{
    std::lock_guard lock(mutex_);
    // at() throws std::out_of_range for a page outside 0 to 255.
    const auto& p = pages_.at(std::size_t(number));
    return QByteArray(reinterpret_cast<const char*>(p.data()), PageSize);
}

// Bytes past the 32nd are ignored and a short array is padded with zeros, not 0xFF.
void CardSimulator::setPage(int number, const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    auto& p = pages_.at(std::size_t(number));
    for (int i = 0; i < PageSize; ++i)
        p[std::size_t(i)] = i < bytes.size() ? std::uint8_t(bytes[i]) : 0;
}

void CardSimulator::setByte(int page, int index, std::uint8_t value)
{
    std::lock_guard lock(mutex_);
    pages_.at(std::size_t(page)).at(std::size_t(index)) = value;
}

// The image must be exactly 8192 bytes; a file that cannot be opened or has any other size leaves
// memory as it was and puts the reason in error when given.
bool CardSimulator::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray image = file.readAll();
    if (image.size() != PageCount * PageSize) {
        if (error)
            *error = QStringLiteral("%1 holds %2 bytes, not %3").arg(path).arg(image.size()).arg(PageCount * PageSize);
        return false;
    }
    std::lock_guard lock(mutex_);
    // The copy fills pages_ as one run of 8192 bytes, page 0 first; the mutex is taken only after
    // the file has been read.
    std::memcpy(pages_.data(), image.constData(), std::size_t(image.size()));
    return true;
}

// The snapshot is taken under the mutex and written to the file after it is released; a short
// write counts as a failure.
bool CardSimulator::save(const QString& path, QString* error) const
{
    QFile file(path);
    QByteArray image;
    {
        std::lock_guard lock(mutex_);
        image = QByteArray(reinterpret_cast<const char*>(pages_.data()), PageCount * PageSize);
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Page 63 takes page 64's bytes with the mark at byte 24 set to 0xFF, and page 64 is blanked, so
// statusPageLocked then picks page 63, which keeps chassis and count at bytes 26 and 29.
void CardSimulator::makeOlderCard()
{
    std::lock_guard lock(mutex_);
    pages_[63] = pages_[64];
    pages_[63][24] = 0xFF;
    pages_[64].fill(0xFF);
}

QByteArray CardSimulator::image() const
{
    std::lock_guard lock(mutex_);
    return QByteArray(reinterpret_cast<const char*>(pages_.data()), PageCount * PageSize);
}

// Page 64 is the status page only while its byte 24 holds 0xAA; any other value there means page
// 63. The caller holds mutex_.
int CardSimulator::statusPageLocked() const { return pages_[64][24] == 0xAA ? 64 : 63; }

int CardSimulator::statusPage() const
{
    std::lock_guard lock(mutex_);
    return statusPageLocked();
}

void CardSimulator::setChassis(std::uint8_t chassis)
{
    std::lock_guard lock(mutex_);
    // Goes to byte 26 of whichever status page the mark selects at the time of the call.
    pages_[std::size_t(statusPageLocked())][26] = chassis;
}

void CardSimulator::setChannelCount(std::uint8_t count)
{
    std::lock_guard lock(mutex_);
    pages_[std::size_t(statusPageLocked())][29] = count;
}

void CardSimulator::setNvramVersion(std::uint8_t version)
{
    std::lock_guard lock(mutex_);
    pages_[57][9] = version;
}

// Bytes run on across pages 58 to 61, 32 to a page: byte 40 lands on page 59 at index 8, and
// anything past 128 bytes is dropped.
void CardSimulator::setInstallerBytes(const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    for (int i = 0; i < bytes.size() && i < 4 * PageSize; ++i)
        pages_[std::size_t(58 + i / PageSize)][std::size_t(i % PageSize)] = std::uint8_t(bytes[i]);
}

QByteArray CardSimulator::installerBytes(int count) const
{
    std::lock_guard lock(mutex_);
    QByteArray bytes;
    // Reads the same layout back; a count above 128 is capped at 128.
    for (int i = 0; i < count && i < 4 * PageSize; ++i)
        bytes.append(char(pages_[std::size_t(58 + i / PageSize)][std::size_t(i % PageSize)]));
    return bytes;
}

void CardSimulator::setTelevision(const QByteArray& image)
{
    std::lock_guard lock(mutex_);
    television_ = image;
}

bool CardSimulator::remoteAccess() const
{
    std::lock_guard lock(mutex_);
    return remoteAccess_;
}

void CardSimulator::learnLocked()
{
    // Without a full 8192-byte television image a learn changes nothing, though it is still
    // acknowledged.
    if (television_.size() != PageCount * PageSize)
        return;
    const auto tv = [this](int page, int index) {
        return std::uint8_t(television_[page * PageSize + index]);
    };
    // Pages 0 to 61 are copied whole, which carries the NVRAM version on page 57 and the installer
    // bytes on pages 58 to 61.
    for (int p = 0; p <= 61; ++p)
        for (int i = 0; i < PageSize; ++i)
            pages_[std::size_t(p)][std::size_t(i)] = tv(p, i);
    // Each side keeps its own status layout: chassis and count are read from the television's
    // status page and written into the card's, so an older card stores a page-64 television's
    // values on page 63.
    const int tvStatus = tv(64, 24) == 0xAA ? 64 : 63;
    auto& status = pages_[std::size_t(statusPageLocked())];
    status[26] = tv(tvStatus, 26);
    status[29] = tv(tvStatus, 29);
}

void CardSimulator::setPaced(bool paced)
{
    std::lock_guard lock(mutex_);
    paced_ = paced;
}

void CardSimulator::setChunkGapMs(int ms)
{
    std::lock_guard lock(mutex_);
    chunkGapMs_ = ms;
}

void CardSimulator::enqueue(const Behaviour& behaviour, int times)
{
    std::lock_guard lock(mutex_);
    // A times of zero or less adds nothing.
    for (int i = 0; i < times; ++i)
        queue_.push_back(behaviour);
}

void CardSimulator::enqueueForPage(int page, const Behaviour& behaviour, int times)
{
    std::lock_guard lock(mutex_);
    // operator[] creates an empty rule queue for a page on first use.
    auto& rules = pageQueues_[page];
    for (int i = 0; i < times; ++i)
        rules.push_back(behaviour);
}

void CardSimulator::setDefaultBehaviour(const Behaviour& behaviour)
{
    std::lock_guard lock(mutex_);
    default_ = behaviour;
}

QList<QByteArray> CardSimulator::frames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

void CardSimulator::clearFrames()
{
    std::lock_guard lock(mutex_);
    frames_.clear();
}

bool CardSimulator::waitForFrames(int count, int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    // False means fewer than count frames arrived within timeoutMs; handleFrame and the timeout of
    // a partial frame notify changed_.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames_.size() >= count; });
}

void CardSimulator::setFrameObserver(std::function<void(const QByteArray&)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

bool CardSimulator::sleepUntil(Clock::time_point when)
{
    std::unique_lock lock(mutex_);
    // Waits on changed_ rather than sleeping so stop() can cut the wait short; true means the time
    // came without a stop.
    return !changed_.wait_until(lock, when, [&] { return stopping_; });
}

void CardSimulator::run()
{
    QByteArray pending;
    Clock::time_point lastByte{};   // when the last byte was (or, paced, would have been) received
    for (;;) {
        // With part of a frame pending, poll waits only for what is left of the 300 ms since its
        // last byte, 180 ms if that byte came 120 ms ago; otherwise it waits without limit for
        // data or the wake pipe.
        int timeout = -1;
        if (!pending.isEmpty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                lastByte + PartialFrameTimeout - Clock::now());
            timeout = int(std::max<long long>(0, left.count()));
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        {
            std::lock_guard lock(mutex_);
            // Every wake, with data or not, checks for a stop first.
            if (stopping_)
                return;
        }
        if (ready < 0 && errno != EINTR)
            return;
        // Silence ran out on a partial frame: it is logged as received but never answered.
        if (ready == 0 && !pending.isEmpty()) {
            std::lock_guard lock(mutex_);
            frames_.append(pending);
            changed_.notify_all();
            pending.clear();
            continue;
        }
        // A wake byte without a stop, or a poll cut short by a signal, goes back to the top of the
        // loop.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[512];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // No slave open (cannot happen while we hold one) or the line is gone.
            return;
        }
        bool paced;
        {
            std::lock_guard lock(mutex_);
            paced = paced_;
        }
        const auto now = Clock::now();
        // Ten bytes read at once with pacing on end 10 × 1042 µs after now, so a reply cannot
        // start before its request would have finished arriving.
        for (ssize_t i = 0; i < n; ++i) {
            // Paced, a byte is in once its ten bits have crossed the line.
            lastByte = paced ? std::max(now, lastByte) + std::chrono::microseconds(ByteMicros) : now;
            pending.append(buffer[i]);
            // One read can hold several frames or end partway through one; each complete frame is
            // cut off and handled in turn, and the rest waits for more bytes.
            while (!pending.isEmpty() && pending.size() >= frameLength(std::uint8_t(pending[0]))) {
                const int length = frameLength(std::uint8_t(pending[0]));
                const QByteArray frame = pending.left(length);
                pending.remove(0, length);
                handleFrame(frame, lastByte);
                // A hang-up while handling the frame closed the master, so the thread ends.
                if (master_ < 0)
                    return;
            }
        }
    }
}

// The reply the card gives when nothing steers it; it also applies a write or a learn to memory
// and switches remote access.
QByteArray CardSimulator::normalReply(const QByteArray& frame)
{
    const auto command = std::uint8_t(frame[0]);
    if (frame.size() == 1)
        return {};   // a byte the card does not know: no answer
    if (command == CardRemoteAccessOn || command == CardRemoteAccessOff) {
        // Remote-access frames carry no checksum, only the command byte twice; a mismatch is
        // refused with Nack.
        if (frame[1] != frame[0])
            return QByteArray(1, Nack);
        std::lock_guard lock(mutex_);
        remoteAccess_ = command == CardRemoteAccessOn;
        return QByteArray(1, Ack);
    }
    // Every other frame of two or more bytes must pass the checksum before it has any effect.
    if (!checksumMatches(frame))
        return QByteArray(1, Nack);
    if (command == CardReadPage) {
        const int number = std::uint8_t(frame[1]);
        QByteArray reply;
        reply.append(PageReply);
        reply.append(frame[1]);
        // The reply's checksum also covers its 0xAF header and the page number, not only the 32
        // data bytes.
        unsigned sum = 0xAF + unsigned(number);
        std::lock_guard lock(mutex_);
        for (std::uint8_t b : pages_[std::size_t(number)]) {
            reply.append(char(b));
            sum += b;
        }
        reply.append(char(sum & 0xFF));
        return reply;
    }
    // A write stores bytes 2 to 33 into the page named by byte 1; writes, learns and clock frames,
    // which change no memory here, are all answered with Ack.
    if (command == CardWritePage) {
        std::lock_guard lock(mutex_);
        auto& target = pages_[std::uint8_t(frame[1])];
        for (int i = 0; i < PageSize; ++i)
            target[std::size_t(i)] = std::uint8_t(frame[2 + i]);
    }
    if (command == CardLearn) {
        std::lock_guard lock(mutex_);
        learnLocked();
    }
    return QByteArray(1, Ack);   // write, learn, clock
}

// A read or write takes the front rule of its page's queue and then leaves the shared queue
// untouched; any other frame, or a page with no rules left, takes the shared queue's front, or the
// default when it is empty.
Behaviour CardSimulator::nextBehaviour(const QByteArray& frame)
{
    const auto command = std::uint8_t(frame[0]);
    if (frame.size() >= 2 && (command == CardReadPage || command == CardWritePage)) {
        const auto rules = pageQueues_.find(std::uint8_t(frame[1]));
        if (rules != pageQueues_.end() && !rules->second.empty()) {
            const Behaviour behaviour = rules->second.front();
            rules->second.pop_front();
            return behaviour;
        }
    }
    if (queue_.empty())
        return default_;
    const Behaviour behaviour = queue_.front();
    queue_.pop_front();
    return behaviour;
}

void CardSimulator::handleFrame(const QByteArray& frame, Clock::time_point frameEnd)
{
    Behaviour behaviour;
    std::function<void(const QByteArray&)> observer;
    {
        std::lock_guard lock(mutex_);
        // The frame is logged and its behaviour taken before anything is written, so a test
        // waiting for frames sees it even when no reply follows.
        frames_.append(frame);
        behaviour = nextBehaviour(frame);
        observer = observer_;
    }
    changed_.notify_all();
    // A reply held back for the previous frame goes out now, no earlier than its own start, before
    // this frame is answered.
    if (held_) {
        // The answer to an earlier frame goes first: the card answers in order.
        const HeldReply held = *std::exchange(held_, std::nullopt);
        writeReply(held.bytes, held.behaviour, std::max(held.start, Clock::now()));
        if (master_ < 0)
            return;
    }
    // The observer runs on the card's thread without the mutex, after any held reply has gone out.
    if (observer)
        observer(frame);
    // The reply starts delayMs after the frame's last byte, or after now if that is later; with
    // pacing, frameEnd can lie ahead of now.
    const auto start = std::max(Clock::now(), frameEnd) + std::chrono::milliseconds(behaviour.delayMs);
    if (behaviour.hangUp) {
        // A delayed hang-up waits first; a stop during that wait leaves the line open.
        if (behaviour.delayMs > 0 && !sleepUntil(start))
            return;
        hangUpLine();
        return;
    }

    QByteArray reply;
    switch (behaviour.reply) {
    case Reply::Silent: return;
    case Reply::Nack: reply = QByteArray(1, Nack); break;
    case Reply::Normal:
        if (!behaviour.replyBytes.isEmpty()) {
            reply = behaviour.replyBytes;
        } else if (behaviour.replyPage >= 0 && std::uint8_t(frame[0]) == CardReadPage) {
            const auto page = std::uint8_t(behaviour.replyPage);
            const char read[] = {char(CardReadPage), char(page), char(CardReadPage + page)};
            reply = normalReply(QByteArray(read, 3));
        } else {
            reply = normalReply(frame);
        }
        break;
    // Only the last byte, the checksum of a page reply, is raised by one; a one-byte Ack or Nack
    // is left as it is.
    case Reply::BadChecksum:
        reply = normalReply(frame);
        if (reply.size() > 1)
            reply.back() = char(std::uint8_t(reply.back()) + 1);
        break;
    case Reply::WrongFirstByte:
        // The first byte becomes 0, so an Ack turns into 0x00 and a page reply loses its 0xAF
        // header.
        reply = normalReply(frame);
        if (!reply.isEmpty())
            reply[0] = 0;
        break;
    }
    // An unknown byte gets no answer from normalReply and stays unanswered whatever the behaviour
    // asked for.
    if (reply.isEmpty())
        return;
    // The held reply keeps its planned start; only the next frame's handleFrame sends it.
    if (behaviour.holdUntilNextFrame) {
        held_ = HeldReply{reply, behaviour, start};
        return;
    }
    writeReply(reply, behaviour, start);
}

void CardSimulator::writeReply(const QByteArray& reply, const Behaviour& behaviour, Clock::time_point start)
{
    bool paced;
    int gapMs;
    {
        std::lock_guard lock(mutex_);
        paced = paced_;
        gapMs = chunkGapMs_;
    }
    // Chunk sizes that fall short of the reply get one more chunk for the rest, and sizes beyond
    // it are cut by the loop: a 35-byte page reply with chunks {2, 10} goes out as 2, 10 and 23
    // bytes.
    QList<int> sizes = behaviour.chunks;
    int planned = 0;
    for (int size : sizes)
        planned += size;
    if (planned < reply.size())
        sizes.append(int(reply.size()) - planned);

    auto when = start;
    int offset = 0;
    for (int c = 0; c < sizes.size() && offset < reply.size(); ++c) {
        // Each later chunk starts gapMs after the planned time or after now, whichever is later,
        // so a slow write cannot shorten the gap.
        if (c > 0)
            when = std::max(when, Clock::now()) + std::chrono::milliseconds(gapMs);
        const int size = std::min(sizes[c], int(reply.size()) - offset);
        // Paced, each byte waits a further 1042 µs, so even the first byte goes out one byte time
        // after start.
        if (paced) {
            for (int i = 0; i < size; ++i) {
                when += std::chrono::microseconds(ByteMicros);
                // A stop during any wait, or a failed write such as one after a hang-up, drops the
                // rest of the reply.
                if (!sleepUntil(when) || !writeAll(master_, reply.constData() + offset + i, 1))
                    return;
            }
        } else {
            if (!sleepUntil(when) || !writeAll(master_, reply.constData() + offset, size))
                return;
        }
        offset += size;
    }
}

void CardSimulator::hangUpLine()
{
    // Closing the master removes the terminal: the program's reads fail and
    // the device path is gone. The slave stays open until stop() so that the
    // terminal's number is not handed to another process's card meanwhile,
    // which the program would then open in its place.
    ::close(master_);
    // run() and handleFrame watch for -1 to end the thread, and stop() does not close it again.
    master_ = -1;
}

} // namespace cardsim
