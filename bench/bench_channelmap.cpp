// The channel-map Read and Write buttons against the simulated card paced at
// 9600 baud (960 bytes/s), with 141 channels. Each is compared with the wire
// time of the bytes it exchanges; its closing 0.5 s pause is left out of the
// ratio and printed beside it. Run by hand:
//   cmake --build build --target bench_channelmap && build/bench/bench_channelmap

#include "bench/BenchSupport.h"
#include "channelmap/ChannelRecords.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "tools/cardsim/CardSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

using namespace qzv;

namespace {

constexpr double ClosingPause = 0.5;
constexpr int Channels = 141;
constexpr int ReplyBytes = 35;

int bytesReceivedByCard(const cardsim::CardSimulator& card)
{
    int bytes = 0;
    for (const QByteArray& frame : card.frames())
        bytes += int(frame.size());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    bench::chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::CountingDialogs* dialogs = bench::prepareTransferBench(dir);
    if (!dialogs)
        return 1;

    // 141 channels on the card, logical numbers out of order.
    cardsim::CardSimulator card;
    QByteArray image;
    for (int k = 0; k < Channels; ++k) {
        ChannelRow row;
        row.Logical = (k * 37 + 5) % 1000;
        row.Physical = k % 137 + 1;
        row.Major = row.Physical;
        row.Minor = k % 4;
        row.label = QStringLiteral("CH%1").arg(k);
        row.logo_num = k % 213;
        row.Attrib = QStringLiteral("O");
        const ChannelRecord record = encodeChannelRecord(row);
        image.append(reinterpret_cast<const char*>(record.data()), ChannelRecordSize);
    }
    image.append(QByteArray(58 * 32 - image.size(), char(0xFF)));
    for (int p = 0; p < 58; ++p)
        card.setPage(p, image.mid(p * 32, 32));
    card.setByte(64, 29, Channels);
    card.setNvramVersion(12);   // after the map, on page 57: the Write keeps it
    const QByteArray page57 = card.page(57);
    if (!bench::startPacedCard(card))
        return 1;

    frmMain window;
    QElapsedTimer clock;

    // Read: the status page and pages 0 to 57, each a 3-byte request and a 35-byte reply.
    clock.start();
    window.cmdGet_Channel_Map_Click();
    const qint64 readMs = clock.elapsed();
    const int readRequests = int(card.frames().size());
    if (Program.CommError || dialogs->boxes || Program.ChannelCount != Channels || readRequests != 59) {
        std::fprintf(stderr, "Read failed\n");
        return 1;
    }
    bench::report("Read, 141 channels", readMs, bytesReceivedByCard(card) + readRequests * ReplyBytes, ClosingPause);

    // Write: the reads of page 57 and of the status page, then 58 channel
    // pages and the status page, each acknowledged by one byte.
    constexpr int WriteReads = 2;
    card.clearFrames();
    clock.restart();
    window.cmdSend_Channel_Map_Click();
    const qint64 writeMs = clock.elapsed();
    const int writeFrames = int(card.frames().size()) - WriteReads;
    if (Program.CommError || dialogs->boxes || writeFrames != 59 || card.page(64).at(29) != char(Channels) ||
        card.page(57).mid(9) != page57.mid(9)) {
        std::fprintf(stderr, "Write failed\n");
        return 1;
    }
    bench::report("Write, 141 channels", writeMs,
                  bytesReceivedByCard(card) + WriteReads * ReplyBytes + writeFrames, ClosingPause);
    card.stop();
    return 0;
}
