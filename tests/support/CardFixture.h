#pragma once
// For tests of the card link: a simulated card on a pseudo-terminal mapped to
// COM1, a main view that records the status panels, and short link timings.
// Needs cardsim_lib (linked into every test when the target exists).

#include "core/CardLink.h"
#include "core/MSComm1.h"
#include "core/SerialPort.h"
#include "tests/support/RecordingMainView.h"
#include "tests/support/TestEnvironment.h"
#include "tools/cardsim/CardSimulator.h"

#include <QSettings>
#include <QTest>

namespace qzv::test {

// Short enough for a fast suite, long enough for a loaded machine.
inline LinkTimings shortTimings()
{
    LinkTimings t;
    t.modeOneTimeoutMs = 250;
    t.replyTimeoutMs = 250;
    t.learnTimeoutMs = 1000;
    t.replyRestMs = 500;
    t.retransmitPauseSecs = 0.02;
    t.queueAckTimeoutMs = 250;
    return t;
}

inline void mapPort(int port, const QString& device)
{
    QSettings settings;
    settings.setValue(QStringLiteral("Ports/COM%1").arg(port), device);
}

class CardFixture {
public:
    explicit CardFixture(const LinkTimings& timings = shortTimings())
    {
        QString error;
        started = card.start(&error);
        if (!started)
            qWarning("cardsim: %s", qPrintable(error));
        mapPort(1, card.devicePath());
        commPort().setPortOpen(false);
        commPort().setCommPort(1);
        setMainView(&view);
        linkTimings() = timings;
        setLinkClock({});
    }
    ~CardFixture()
    {
        setMainView(nullptr);
        linkTimings() = LinkTimings{};
        setLinkClock({});
        commPort().setPortOpen(false);
        card.stop();
    }
    CardFixture(const CardFixture&) = delete;
    CardFixture& operator=(const CardFixture&) = delete;

    // The frames on the wire, in hexadecimal as the panels write them.
    QStringList wire() const
    {
        QStringList frames;
        for (const QByteArray& frame : card.frames())
            frames << hexBytes(frame, QStringLiteral(" "));
        return frames;
    }

    TestEnvironment env;
    RecordingMainView view;
    cardsim::CardSimulator card;
    bool started = false;
};

inline cardsim::Behaviour replyWith(cardsim::Reply reply)
{
    cardsim::Behaviour b;
    b.reply = reply;
    return b;
}

inline const QString TimeoutText =
    QStringLiteral("Communications Timeout - No Response\r\nClick OK and Retry Operation");

// The "COM Port Error" box for a port whose device will not open.
inline QString openFailureText(int port, const QString& device,
                               const QString& reason = QStringLiteral("No such file or directory"))
{
    return QStringLiteral("Unable to open COM %1. Check the port/cable connection.\r\n"
                          "Check for available COM Ports in Windows, Device Manager.\r\nDevice %2: %3.")
        .arg(QString::number(port), device, reason);
}

// A card reply built by hand: first byte, page, data, checksum over all of them.
inline QByteArray pageReply(int page, const QByteArray& data, std::uint8_t first = PageReply)
{
    QByteArray reply;
    reply.append(char(first));
    reply.append(char(page));
    reply.append(data);
    int sum = 0;
    for (char b : reply)
        sum += std::uint8_t(b);
    reply.append(char(sum & 0xFF));
    return reply;
}

// 32 bytes counting up from start.
inline QByteArray countingPage(int start)
{
    QByteArray page;
    for (int i = 0; i < 32; ++i)
        page.append(char((start + i) & 0xFF));
    return page;
}

} // namespace qzv::test
