#pragma once
// The card link: command frames, replies, the page image and the status panels.

#include "core/ServicedWait.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace qzv {

inline constexpr int CardReadPage = 0xF2;
inline constexpr int CardLearn = 0xF0;
inline constexpr int CardRemoteAccessOn = 0xA0;
inline constexpr int CardRemoteAccessOff = 0xB0;
inline constexpr int CardSetClock = 0xFE;
inline constexpr std::uint8_t Ack = 0x06;
inline constexpr std::uint8_t Nack = 0x15;
inline constexpr std::uint8_t ByteReply = 0xAB;
inline constexpr std::uint8_t PageReply = 0xAF;

// Every wait and pause of the link, in one place so that tests can shorten them.
struct LinkTimings {
    int modeOneTimeoutMs = 1000;     // TimeoutSecs 1
    int replyTimeoutMs = 2000;       // TimeoutSecs 2
    int learnTimeoutMs = 90000;      // TimeoutSecs 90, mode 2 while Learning
    int replyRestMs = 3000;          // the rest of a reply after its first chunk
    double retransmitPauseSecs = 1.0;
    int queueAckTimeoutMs = 2000;    // a page-write frame's Ack
    int progressStepMs = 1000;       // the progress bar's step while waiting
};
LinkTimings& linkTimings();

// The PC clock as the clock command reads it; tests set a fixed time (null restores the clock).
void setLinkClock(std::function<QDateTime()> clock);
QDateTime linkNow();

// Sends one request (command byte, parameter byte, frame mode 1, 2, 7 or 8),
// waits for the reply and stores its data in PageImage by Operation; four
// transmissions at most. CommError tells the outcome. Refused (CommError set,
// nothing sent) while another request or any other serviced wait runs.
void Comm_Send(int b1, int b2, int mode);
// Checks the reply in InBuf and stores its data; called by Comm_Send.
void Receive_Data();
// Empties the panels "Status" and "Data" and stops Timer2.
void Clean_Up();
// Timer2's event: the same as Clean_Up.
void Timer2_Timer();

// The link serves one request at a time, and none inside another serviced
// wait (the tool's run, the guard's drain of queued input): a request holds
// this for its duration and counts as a serviced wait meanwhile.
class LinkRequest {
public:
    LinkRequest();
    LinkRequest(const LinkRequest&) = delete;
    LinkRequest& operator=(const LinkRequest&) = delete;
    // A serviced wait was running: this request must not touch the link.
    bool refused() const { return waiting_.insideAnother(); }

private:
    ServicedWaitMark waiting_;
};

// Bytes as the status panels show them: capital hexadecimal without leading zeros.
QString hexBytes(const QByteArray& bytes, const QString& separator);
// One step of the progress bar, up to its maximum.
void advanceProgress();

} // namespace qzv
