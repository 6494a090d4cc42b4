// Link speed against the simulated card paced at 9600 baud (960 bytes/s):
// a status read and pages 0..57, a queue of 59 page writes, and the CPU
// spent while waiting 10 s on a silent card. Run by hand:
//   cmake --build build --target bench_link && build/bench/bench_link

#include "core/CardLink.h"
#include "core/Database.h"
#include "core/PageQueue.h"
#include "core/PageRead.h"
#include "core/ProgramState.h"
#include "bench/BenchSupport.h"
#include "tools/cardsim/CardSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace qzv;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void report(const char* what, qint64 elapsedMs, int bytes)
{
    const double wire = bytes / bench::BytesPerSecond;
    std::printf("%-28s %5d bytes  wire %6.3f s  took %6.3f s  ratio %.3f\n", what, bytes, wire,
                double(elapsedMs) / 1000.0, double(elapsedMs) / 1000.0 / wire);
}

void queueRows(int pages)
{
    QStringList fields;
    for (int i = 0; i < 32; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    Database work(Program.WorkDBPath);
    for (int page = 0; page < pages; ++page) {
        QVariantList values{CardWritePage, page};
        for (int i = 0; i < 32; ++i)
            values << int(Program.PageImage[std::size_t(page * 32 + i)].value_or(0));
        work.exec(QStringLiteral("INSERT INTO raw (Command, page, %1) VALUES (?, ?%2)")
                      .arg(fields.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(32)),
                  values);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QZV"));
    QCoreApplication::setApplicationName(QStringLiteral("QZV"));
    QTemporaryDir dir;
    if (!bench::prepareProgramFolder(dir, {QStringLiteral("empty.mdb")}))
        return 1;

    cardsim::CardSimulator card;
    for (int page = 0; page < 58; ++page) {
        QByteArray bytes;
        for (int i = 0; i < 32; ++i)
            bytes.append(char((page * 7 + i) & 0xFF));
        card.setPage(page, bytes);
    }
    if (!bench::startPacedCard(card))
        return 1;

    // Status page and the channel pages: 59 requests of 3 bytes, 59 replies of 35.
    QElapsedTimer clock;
    clock.start();
    Program.Operation = QStringLiteral("LastPage");
    int status = 64;
    Read_Page(status);
    for (int page = 0; page <= 57 && !Program.CommError; ++page) {
        Program.Operation = QStringLiteral("ChannelMap");
        int p = page;
        Read_Page(p);
    }
    const qint64 readMs = clock.elapsed();
    if (Program.CommError || card.frames().size() != 59) {
        std::fprintf(stderr, "page reads failed\n");
        return 1;
    }
    report("status and pages 0..57", readMs, 59 * (3 + 35));

    // 58 channel pages and the status row: 59 frames of 35 bytes, 59 Acks.
    Clear_Raw();
    queueRows(58);
    status = 64;
    Build_Raw_Status(status);
    Raw_Checksum_Calc();
    card.clearFrames();
    clock.restart();
    Send_Raw();
    const qint64 writeMs = clock.elapsed();
    if (Program.CommError || card.frames().size() != 59) {
        std::fprintf(stderr, "queue failed\n");
        return 1;
    }
    report("queue of 59 page writes", writeMs, 59 * (35 + 1));

    // One transmission that waits 10 s for a card that stays silent, then a good one.
    linkTimings().replyTimeoutMs = 10000;
    linkTimings().retransmitPauseSecs = 0;
    cardsim::Behaviour silent;
    silent.reply = cardsim::Reply::Silent;
    card.enqueue(silent);
    const double cpuBefore = cpuSeconds();
    clock.restart();
    Program.Operation.clear();
    Comm_Send(CardReadPage, 64, 2);
    const double waited = double(clock.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("%-28s waited %.3f s  CPU %.3f s  %.2f %%\n", "silent card, 10 s wait", waited, cpu,
                100.0 * cpu / waited);
    card.stop();
    return Program.CommError ? 1 : 0;
}
