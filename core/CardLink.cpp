#include "core/CardLink.h"

#include "core/CardPages.h"
#include "core/Dialogs.h"
#include "core/MSComm1.h"
#include "core/MainView.h"
#include "core/Pause.h"
#include "core/ProgramState.h"
#include "core/SerialPort.h"

#include <optional>

namespace qzv {
namespace {

// The page a running page read asks for; its reply must carry it.
std::optional<int> requestedPage;
// The running request's own CommError: a refused request in between sets the
// shared flag for its caller, and this one puts it back at its end.
bool requestFailed = false;

void setCommError(bool failed)
{
    requestFailed = failed;
    Program.CommError = failed;
}

std::function<QDateTime()>& clockSource()
{
    static std::function<QDateTime()> clock;
    return clock;
}

std::uint8_t imageByte(int index)
{
    return Program.PageImage[std::size_t(index)].value_or(0);
}

// The frame of a mode, or nothing for a mode the link does not know.
QByteArray CommandFrame(int b1, int b2, int mode)
{
    QByteArray frame;
    auto add = [&](int byte) { frame.append(char(byte & 0xFF)); };
    add(b1);
    if (mode == 1) {
        add(b1);
        return frame;
    }
    add(b2);
    if (mode == 7) {
        for (int i = 0; i < PageBytes; ++i)
            add(imageByte(i));
    } else if (mode == 8) {
        const QDateTime now = linkNow();
        add(now.date().month());
        add(now.date().day());
        add(7);
        add(now.date().year());
        add(now.time().hour() == 0 ? 24 : now.time().hour());
        add(now.time().minute());
    } else if (mode != 2) {
        return {};
    }
    int sum = 0;
    for (char byte : frame)
        sum += std::uint8_t(byte);
    add(sum);
    return frame;
}

int replyTimeoutMs(int mode)
{
    const LinkTimings& t = linkTimings();
    if (mode == 1) {
        Program.TimeoutSecs = 1;
        return t.modeOneTimeoutMs;
    }
    if (mode == 2 && Program.Learning) {
        Program.TimeoutSecs = 90;
        return t.learnTimeoutMs;
    }
    Program.TimeoutSecs = 2;
    return t.replyTimeoutMs;
}

// Where data byte 0 of a reply to page p lands.
int placementBase(const QString& operation, int page)
{
    if (operation == QLatin1String("ChannelMap"))
        return page * PageBytes;
    if (operation == QLatin1String("InstallerMenu"))
        return (page - InstallerFirstPage) * PageBytes;
    if (operation == QLatin1String("HVMNVRAMVer") || operation == QLatin1String("Learn"))
        return PageBytes;
    return 0;
}

void badReply(const QString& text)
{
    setCommError(true);
    mainView().setPanel(QStringLiteral("Data"), text);
    mainView().setProgressValue(0);
}

// Receive_Data; false when the reply cannot be used at all (too short to
// hold a checksum, or landing outside PageImage): the request ends there.
// A reply for another page than the one read is a late answer to an earlier
// request: a bad reply, never stored.
bool receiveReply(const QString& operation, std::optional<int> expectedPage)
{
    const std::uint8_t kind = Program.InBuf.isEmpty() ? 0 : std::uint8_t(Program.InBuf.at(0));
    // A page read is answered only by its page: an Ack there is a bad reply too.
    if (kind == Ack && !expectedPage) {
        Clean_Up();
        return true;
    }
    if (kind != ByteReply && kind != PageReply) {
        badReply(QStringLiteral("Receive Error"));
        return true;
    }
    setCommError(false);
    const int length = kind == ByteReply ? 4 : PageFrameBytes;
    // Taken as soon as it is whole; a reply cut short or overlong is used as it
    // is, its last byte taken as the checksum.
    Program.Received = false;
    waitForComm([length] { return Program.InBuf.size() >= length; }, linkTimings().replyRestMs);
    Program.Received = false;
    const QByteArray reply = Program.InBuf;
    if (reply.size() < 3)
        return false;
    const int page = std::uint8_t(reply.at(1));
    if (expectedPage && page != *expectedPage) {
        Program.InBuf.clear();
        badReply(QStringLiteral("Receive Error"));
        return true;
    }
    const int base = placementBase(operation, page);
    const int count = int(reply.size()) - 3;
    if (count > 0 && (base < 0 || base + count > PageImageSize))
        return false;
    int sum = kind + page;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = std::uint8_t(reply.at(2 + i));
        Program.PageImage[std::size_t(base + i)] = byte;
        sum += byte;
    }
    Program.FrameHex = hexBytes(reply, QString());
    mainView().setPanel(QStringLiteral("Data"), Program.FrameHex);
    Program.InBuf.clear();
    if ((sum & 0xFF) != std::uint8_t(reply.back()))
        badReply(QStringLiteral("Checksum Error"));
    return true;
}

} // namespace

LinkTimings& linkTimings()
{
    static LinkTimings timings;
    return timings;
}

void setLinkClock(std::function<QDateTime()> clock) { clockSource() = std::move(clock); }

QDateTime linkNow() { return clockSource() ? clockSource()() : QDateTime::currentDateTime(); }

LinkRequest::LinkRequest() = default;

QString hexBytes(const QByteArray& bytes, const QString& separator)
{
    QStringList parts;
    for (char byte : bytes)
        parts << QString::number(std::uint8_t(byte), 16).toUpper();
    return parts.join(separator);
}

void advanceProgress()
{
    MainView& view = mainView();
    if (view.progressValue() < view.progressMaximum())
        view.setProgressValue(view.progressValue() + 1);
}

void Comm_Send(int b1, int b2, int mode)
{
    const LinkRequest request;
    if (request.refused()) {
        Program.CommError = true;
        return;
    }
    if (!Open_Port(QStringLiteral("Open"), 0)) {
        setCommError(true);
        return;
    }
    // A request that cannot go on (unknown mode, a write on a port closed by a
    // line error, an unusable reply) ends at once.
    auto abandon = [] {
        setCommError(true);
        Open_Port(QStringLiteral("Close"), 0);
        Program.CommError = true;
    };
    const LinkTimings& timings = linkTimings();
    const QString operation = Program.Operation;
    requestedPage = b1 == CardReadPage ? std::optional<int>(b2 & 0xFF) : std::nullopt;
    for (int transmission = 1;; ) {
        const int timeoutMs = replyTimeoutMs(mode);
        const QByteArray frame = CommandFrame(b1, b2, mode);
        if (frame.isEmpty())
            return abandon();
        // A transmission sees only the reply to itself.
        Program.InBuf.clear();
        Program.Received = false;
        commPort().discardInput();
        if (!commPort().Output(frame))
            return abandon();
        const QByteArray shown = mode == 1 ? frame : QByteArray(frame.left(2) + frame.right(1));
        mainView().setPanel(QStringLiteral("Status"), hexBytes(shown, QStringLiteral(" ")));

        Program.Received = false;
        setCommError(false);
        advanceProgress();
        if (!waitForComm([] { return Program.Received; }, timeoutMs, advanceProgress, timings.progressStepMs)) {
            setCommError(true);
            if (transmission == 4) {
                msgBox(QStringLiteral("Communications Timeout - No Response\r\nClick OK and Retry Operation"),
                       MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Communication Error"));
                Clean_Up();
                break;
            }
        } else if (!receiveReply(operation, requestedPage)) {
            return abandon();
        }
        if (!requestFailed || ++transmission >= 5)
            break;
        Pause(timings.retransmitPauseSecs);
    }
    Open_Port(QStringLiteral("Close"), 0);
    Program.CommError = requestFailed;
}

void Receive_Data()
{
    if (!receiveReply(Program.Operation, requestedPage))
        setCommError(true);
}

void Clean_Up()
{
    mainView().setPanel(QStringLiteral("Status"), QString());
    mainView().setPanel(QStringLiteral("Data"), QString());
    mainView().stopTimer2();
}

void Timer2_Timer() { Clean_Up(); }

} // namespace qzv
