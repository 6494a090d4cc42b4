#pragma once
// A simulated QZV card behind a pseudo-terminal. The program opens the
// terminal's device path as its serial port; the card answers on its own
// thread, so a program that blocks its main thread (a pause) does not stop
// the card. Tests steer each reply and read back every frame received.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace cardsim {

inline constexpr int PageCount = 256;
inline constexpr int PageSize = 32;
inline constexpr int ByteMicros = 1042;   // one byte at 9600 baud, 10 bits a byte

enum class Reply {
    Normal,          // what the card answers to the request
    Silent,          // no answer at all
    Nack,            // 0x15
    BadChecksum,     // the normal reply with its last byte changed
    WrongFirstByte,  // the normal reply with its first byte changed
};

// How the card answers one request.
struct Behaviour {
    Reply reply = Reply::Normal;
    QList<int> chunks;    // written in pieces of these sizes (the rest in one piece)
    // The reply starts this much later. The card answers in order: frames
    // that come in meanwhile are answered after it.
    int delayMs = 0;
    // After the frame (and delayMs) the line goes dead, as when the card is unplugged.
    bool hangUp = false;
    // Replaces the normal reply's bytes when not empty (Normal only).
    QByteArray replyBytes;
    // A page read answered with the reply for this page instead (Normal only).
    int replyPage = -1;
    // The reply goes out only once the next frame has come in (and not before
    // delayMs): a late answer that crosses the program's repeat, whatever the load.
    bool holdUntilNextFrame = false;
};

class CardSimulator {
public:
    CardSimulator();   // a page-64 card: byte 24 0xAA, chassis 255, no channels
    ~CardSimulator();
    CardSimulator(const CardSimulator&) = delete;
    CardSimulator& operator=(const CardSimulator&) = delete;

    // Opens the pseudo-terminal in raw mode and starts answering.
    bool start(QString* error = nullptr);
    void stop();
    QString devicePath() const;

    // Card memory: 256 pages of 32 bytes.
    QByteArray page(int number) const;
    void setPage(int number, const QByteArray& bytes);
    void setByte(int page, int index, std::uint8_t value);
    // The memory as one 8192-byte image.
    bool load(const QString& path, QString* error = nullptr);
    bool save(const QString& path, QString* error = nullptr) const;
    // An older card: the status moves to page 63 and page 64 is no longer marked.
    void makeOlderCard();
    QByteArray image() const;

    // The status page in use (64, or 63 on an older card), its chassis ID and
    // channel count, and the controller NVRAM version (byte 9 of page 57).
    int statusPage() const;
    void setChassis(std::uint8_t chassis);
    void setChannelCount(std::uint8_t count);
    void setNvramVersion(std::uint8_t version);
    // Installer bytes laid from byte 0 of page 58 on, as the card's layout holds them.
    void setInstallerBytes(const QByteArray& bytes);
    QByteArray installerBytes(int count = 128) const;

    // The television behind the card, as a memory image: CardLearn copies its
    // pages 0 to 61 and its status page's chassis ID and channel count. Without
    // one, a learn changes nothing.
    void setTelevision(const QByteArray& image);
    // IR remote access, switched by CardRemoteAccessOn and CardRemoteAccessOff.
    bool remoteAccess() const;

    // Bytes in both directions take their time on a 9600-baud line.
    void setPaced(bool paced);
    // Pause between the chunks of a split reply.
    void setChunkGapMs(int ms);

    // Behaviours for the next requests, one each, in order; then the default.
    void enqueue(const Behaviour& behaviour, int times = 1);
    void setDefaultBehaviour(const Behaviour& behaviour);
    // Behaviours for the next reads or writes of one page, one each, in order;
    // they go before the queue above, which such a frame leaves untouched.
    void enqueueForPage(int page, const Behaviour& behaviour, int times = 1);

    // Every frame received, in order (an unknown byte is a frame of its own;
    // a frame cut short by a silent line is kept as received).
    QList<QByteArray> frames() const;
    void clearFrames();
    bool waitForFrames(int count, int timeoutMs) const;

    // Called on the card's thread for every frame received.
    void setFrameObserver(std::function<void(const QByteArray&)> observer);

private:
    using Clock = std::chrono::steady_clock;
    void run();
    void handleFrame(const QByteArray& frame, Clock::time_point frameEnd);
    QByteArray normalReply(const QByteArray& frame);
    Behaviour nextBehaviour(const QByteArray& frame);   // caller holds mutex_
    void writeReply(const QByteArray& reply, const Behaviour& behaviour, Clock::time_point start);
    bool sleepUntil(Clock::time_point when);
    void hangUpLine();
    int statusPageLocked() const;
    void learnLocked();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::array<std::array<std::uint8_t, PageSize>, PageCount> pages_{};
    std::deque<Behaviour> queue_;
    std::map<int, std::deque<Behaviour>> pageQueues_;
    struct HeldReply {
        QByteArray bytes;
        Behaviour behaviour;
        Clock::time_point start;
    };
    std::optional<HeldReply> held_;   // only the card's thread touches it
    Behaviour default_;
    QList<QByteArray> frames_;
    std::function<void(const QByteArray&)> observer_;
    bool paced_ = false;
    int chunkGapMs_ = 20;
    bool stopping_ = false;
    QByteArray television_;
    bool remoteAccess_ = false;

    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    QString path_;
    std::thread thread_;
};

} // namespace cardsim
