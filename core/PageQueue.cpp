#include "core/PageQueue.h"

#include "core/CardLink.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/MSComm1.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "core/SerialPort.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace qzv {
namespace {

const QString RawTable = QStringLiteral("raw");

QString dataFieldList()
{
    QStringList fields;
    for (int i = 0; i < PageBytes; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    return fields.join(QStringLiteral(", "));
}

// The queue's page-write frames in natural order; a field without a value is sent as 0.
QList<QByteArray> queuedFrames()
{
    Database work(Program.WorkDBPath);
    QSqlQuery rows = work.exec(
        QStringLiteral("SELECT Command, page, %1, checksum FROM raw ORDER BY rowid").arg(dataFieldList()));
    QList<QByteArray> frames;
    while (nextRow(rows)) {
        QByteArray frame;
        for (int i = 0; i < PageFrameBytes; ++i)
            frame.append(char(rows.value(i).toInt() & 0xFF));
        frames.append(frame);
    }
    return frames;
}

// The next answer of the card (Ack or Nack) within timeoutMs; every chunk
// received moves the progress bar on, and bytes other than answers are ignored.
std::optional<std::uint8_t> nextAnswer(int timeoutMs)
{
    std::optional<std::uint8_t> answer;
    waitForComm(
        [&answer] {
            if (Program.Received) {
                Program.Received = false;
                advanceProgress();
            }
            while (!answer && !Program.InBuf.isEmpty()) {
                const auto byte = std::uint8_t(Program.InBuf.at(0));
                Program.InBuf.remove(0, 1);
                if (byte == Ack || byte == Nack)
                    answer = byte;
            }
            return answer.has_value();
        },
        std::max(timeoutMs, 0));
    return answer;
}

} // namespace

void Clear_Raw()
{
    Database work(Program.WorkDBPath);
    work.clearTable(RawTable);
}

void Build_Raw_Status(int& page)
{
    // Page 57 comes from where an NVRAM-version read left it; a status page from index 0.
    int source = PageBytes;
    if (page != NVRAMPage) {
        if (!Program.NewStatusPage)
            page = OlderStatusPage;
        source = 0;
    }
    QVariantList values{CardWritePage, page};
    for (int i = 0; i < PageBytes; ++i) {
        const auto& element = Program.PageImage[static_cast<std::size_t>(source + i)];
        values << (element ? QVariant(int(*element)) : QVariant());
    }
    values << Program.MenuItemZero << Program.ChassisID << Program.HVMNVRAMVer;
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("INSERT INTO raw (Command, page, %1, MenuItemZero, ChassisID, HVMNVRAMVer) VALUES (%2)")
                  .arg(dataFieldList(), marks.join(QStringLiteral(", "))),
              values);
}

void appendRawPage(Database& work, int page, std::span<const std::optional<std::uint8_t>, PageBytes> data)
{
    QVariantList values{CardWritePage, page};
    for (const auto& byte : data)
        values << (byte ? QVariant(int(*byte)) : QVariant());
    work.exec(QStringLiteral("INSERT INTO raw (Command, page, %1) VALUES (?%2)")
                  .arg(dataFieldList(), QStringLiteral(", ?").repeated(2 + PageBytes - 1)),
              values);
}

int rawFieldCount(Database& db) { return db.fieldCount(RawTable); }

std::optional<RawModel> lastRawModel(Database& db, bool withNVRAM)
{
    QSqlQuery last = db.exec(QStringLiteral("SELECT MenuItemZero, ChassisID%1 FROM raw ORDER BY rowid DESC LIMIT 1")
                                 .arg(withNVRAM ? QStringLiteral(", HVMNVRAMVer") : QString()));
    if (!nextRow(last))
        return std::nullopt;
    RawModel model{last.value(0).toInt(), last.value(1).toInt()};
    if (withNVRAM)
        model.HVMNVRAMVer = last.value(2).toInt();
    return model;
}

void Raw_Checksum_Calc()
{
    Database work(Program.WorkDBPath);
    QSqlQuery rows = work.exec(QStringLiteral("SELECT rowid, Command, page, %1 FROM raw ORDER BY rowid").arg(dataFieldList()));
    QList<QPair<qint64, int>> sums;
    while (nextRow(rows)) {
        int sum = rows.value(1).toInt() + rows.value(2).toInt();
        for (int i = 0; i < PageBytes; ++i)
            sum += rows.value(3 + i).toInt();   // a field without a value adds nothing
        sums.append({rows.value(0).toLongLong(), sum & 0xFF});
    }
    for (const auto& [rowid, checksum] : sums)
        work.exec(QStringLiteral("UPDATE raw SET checksum = ? WHERE rowid = ?"), {checksum, rowid});
}

void Send_Raw()
{
    const LinkRequest request;
    if (request.refused()) {
        Program.CommError = true;
        return;
    }
    const bool commErrorBefore = Program.CommError;
    if (!Open_Port(QStringLiteral("Open"), 0)) {
        Program.CommError = true;
        return;
    }
    QList<QByteArray> frames;
    try {
        frames = queuedFrames();
    } catch (const DbError&) {
        Program.CommError = true;
        Open_Port(QStringLiteral("Close"), 0);
        return;
    }

    const int ackTimeoutMs = linkTimings().queueAckTimeoutMs;
    bool failed = false;
    int nacks = 0;
    int failures = 0;
    // Transmissions of the current row still unanswered. The card answers
    // every frame it receives, in order, so a repeated frame may earn two
    // answers: the oldest owed answer comes first.
    int owed = 0;
    auto nackLimitReached = [&] {
        if (nacks > 3) {
            failed = true;
            Program.CommError = true;
            msgBox(QStringLiteral("Communications Failure, Received NACK - Operation Aborted\r\n\t\t"
                                  "Click OK and Retry Operation"));
            return true;
        }
        ++nacks;
        return false;
    };
    for (int row = 0; row < frames.size();) {
        if (owed == 0) {
            // A transmission sees only the reply to itself.
            Program.Received = false;
            Program.InBuf.clear();
            commPort().discardInput();
        }
        if (!commPort().Output(frames[row])) {
            failed = true;   // the port was closed by a line error
            break;
        }
        ++owed;
        QElapsedTimer sent;
        sent.start();
        mainView().setPanel(QStringLiteral("Status"), hexBytes(frames[row], QStringLiteral(" ")));
        Program.FrameHex.clear();

        // Answers to earlier transmissions of this frame come before this one's.
        std::optional<std::uint8_t> answer;
        bool nackAbort = false;
        while ((answer = nextAnswer(ackTimeoutMs - int(sent.elapsed())))) {
            --owed;
            if (answer == Ack || owed == 0)
                break;
            if ((nackAbort = nackLimitReached()))   // a late Nack: counted, this frame's answer still awaited
                break;
        }
        if (nackAbort)
            break;

        if (answer == Ack) {
            mainView().setPanel(QStringLiteral("Data"), QStringLiteral("6"));
            mainView().setPanel(QStringLiteral("Status"), QStringLiteral("Success"));
            // The answers still owed to this frame's other transmissions must not
            // be taken as the next frame's.
            QElapsedTimer draining;
            draining.start();
            while (owed > 0 && nextAnswer(ackTimeoutMs - int(draining.elapsed())))
                --owed;
            owed = 0;
            nacks = 0;
            failures = 0;
            Program.Received = false;
            Program.InBuf.clear();
            ++row;
            continue;
        }
        if (answer == Nack && nackLimitReached())
            break;
        // A failed transmission is repeated at once.
        if (++failures >= 5) {
            failed = true;
            Program.CommError = true;
            msgBox(QStringLiteral("Communications Failure - Retries Exceeded\r\n\tClick OK and Retry Operation"));
            break;
        }
    }
    Open_Port(QStringLiteral("Close"), 0);
    // Left as it was on success.
    Program.CommError = failed || commErrorBefore;
}

} // namespace qzv
